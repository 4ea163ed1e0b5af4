/*
 * Mirrors the system menu of a child window as bar items and sends the chosen command back to that
 * window. A click on the item rebuilds the entries: PreparedSystemMenu brings the window's menu up
 * to date, then AddMenuEntries walks it, sub-menus by recursion, and keeps each command's
 * identifier in its button's Tag. SysCommandClick later sends that Tag as WM_SYSCOMMAND. The
 * control paints the child's icon and answers a double click with the menu's default command.
 * While FChildWnd is null there are no entries, no icon and no command.
 */
#include "suite/bars/BarMDI.h"

#include <string>

#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "framework/Menus.h"
#include "framework/Unicode.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarRoutines.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/cxCanvas.h"

namespace {
// The bitmap of a system-menu entry as the bars draw it: the unit's own pictures
// for the four window commands, else the entry's check mark or its bitmap.
void TakeEntryGlyph(TdxBarItem* Item, const MENUITEMINFOW& Info) {
  HBITMAP Source = nullptr;
  bool Own = false;
  UINT_PTR Kind = reinterpret_cast<UINT_PTR>(Info.hbmpItem);
  if (Kind >= reinterpret_cast<UINT_PTR>(HBMMENU_POPUP_CLOSE) &&
      Kind <= reinterpret_cast<UINT_PTR>(HBMMENU_POPUP_MINIMIZE)) {
    Source = LoadSystemMenuBitmap(Kind);
    // A picture loaded here has to be deleted at the end; check marks and item bitmaps belong to
    // the menu and must be left alone.
    Own = true;
  } else if (HBITMAP Check = (Info.fState & MFS_CHECKED) ? Info.hbmpChecked : Info.hbmpUnchecked) {
    Source = Check;
  } else if (Info.hbmpItem && Kind > 11) {
    // Small numbers in hbmpItem name predefined menu pictures and are not bitmap handles, so they
    // are passed over.
    Source = Info.hbmpItem;
  }
  if (!Source) return;
  TOwned<TBitmap> Glyph(TBitmap::Create());
  // The glyph takes over the handle it is given, so it gets a copy; otherwise releasing it would
  // destroy the menu's own bitmap. If the copy fails the glyph stays empty and the item gets no
  // picture.
  Glyph->SetHandle(static_cast<HBITMAP>(CopyImage(Source, IMAGE_BITMAP, 0, 0, 0)));
  if (!Glyph->GetEmpty()) Item->SetGlyph(Glyph.get());
  if (Own) DeleteObject(Source);
}
}  // namespace

// The caller owns the returned bitmap and must delete it. The result is null for a number outside
// 8 to 11 and for a resource the executable does not hold.
HBITMAP LoadSystemMenuBitmap(UINT_PTR MenuBitmap) {
  const wchar_t* Name = nullptr;
  switch (MenuBitmap) {
    case 8:  // HBMMENU_POPUP_CLOSE
      Name = L"DXBARMENUCLOSE";
      break;
    case 9:  // HBMMENU_POPUP_RESTORE
      Name = L"DXBARMENURESTORE";
      break;
    case 10:  // HBMMENU_POPUP_MAXIMIZE
      Name = L"DXBARMENUMAXIMIZE";
      break;
    case 11:  // HBMMENU_POPUP_MINIMIZE
      Name = L"DXBARMENUMINIMIZE";
      break;
    default:
      return nullptr;
  }
  return static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), Name, IMAGE_BITMAP, 0, 0, 0));
}

HMENU PreparedSystemMenu(HWND Wnd) {
  // FALSE asks for the window's own menu, so the changes below alter it in place. It stays the
  // window's property and callers must not destroy it.
  HMENU Menu = Wnd ? GetSystemMenu(Wnd, FALSE) : nullptr;
  if (!Menu) return nullptr;
  // The system brings these up to date only for the menus it shows itself.
  const LONG_PTR Style = GetWindowLongPtrW(Wnd, GWL_STYLE);
  const bool Zoomed = (Style & WS_MAXIMIZE) != 0, Iconic = (Style & WS_MINIMIZE) != 0;
  auto Enable = [Menu](UINT Command, bool On) {
    EnableMenuItem(Menu, Command, MF_BYCOMMAND | (On ? MF_ENABLED : MF_GRAYED));
  };
  // For a maximized child with a sizing frame and both boxes, Size, Move and Maximize are grayed,
  // Minimize and Restore are enabled, and Close becomes the default entry.
  Enable(SC_SIZE, (Style & WS_THICKFRAME) && !Zoomed && !Iconic);
  Enable(SC_MOVE, !Zoomed);
  Enable(SC_MINIMIZE, (Style & WS_MINIMIZEBOX) && !Iconic);
  Enable(SC_MAXIMIZE, (Style & WS_MAXIMIZEBOX) && !Zoomed);
  Enable(SC_RESTORE, Zoomed || Iconic);
  if (GetClassLongPtrW(Wnd, GCL_STYLE) & CS_NOCLOSE) Enable(SC_CLOSE, false);
  SetMenuDefaultItem(Menu, Iconic ? SC_RESTORE : SC_CLOSE, FALSE);
  return Menu;
}

void TSystemMenuSubItem::RebuildFromSystemMenu() {
  BarDesignControllerInstance()->ClearInternalItems();
  // The old links go before new ones are added, or each opening would append the entries once
  // more. Without a menu the list simply stays empty.
  GetItemLinks()->Clear();
  if (HMENU Menu = PreparedSystemMenu(FChildWnd)) AddMenuEntries(Menu, GetItemLinks());
}

void TSystemMenuSubItem::AddMenuEntries(HMENU Menu, TdxBarItemLinks* Links) {
  bool BeginGroup = false;
  for (int Pos = 0, Count = GetMenuItemCount(Menu); Pos < Count; ++Pos) {
    wchar_t Text[1024] = {};
    // The structure is set up afresh for each entry because GetMenuItemInfoW writes over its cch
    // and dwTypeData.
    MENUITEMINFOW Info{};
    Info.cbSize = sizeof Info;
    // The bitmap too, where the window commands name their pictures; the type and
    // text then come by their own flags, as the system refuses the older combined one.
    Info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_FTYPE | MIIM_STRING | MIIM_BITMAP;
    Info.dwTypeData = Text;
    Info.cch = 1024;
    if (!GetMenuItemInfoW(Menu, static_cast<UINT>(Pos), TRUE, &Info)) continue;
    if (Info.fType & MFT_SEPARATOR) {
      // A separator makes no item of its own: it marks the next link added as the start of a
      // group. Two in a row give one group, and one at the end has no effect.
      BeginGroup = true;
      continue;
    }
    if (Info.fType & MFT_BITMAP) {
      Text[0] = 0;
      GetMenuStringW(Menu, static_cast<UINT>(Pos), Text, 1024, MF_BYPOSITION);
    }
    if (!Info.dwTypeData) Text[0] = 0;
    std::string Entry = WideToUtf8(Text);
    std::string ShortCutText;
    // The menu text carries its shortcut after a tab: "Close\tAlt+F4" is split into the caption
    // "Close" and the shortcut text "Alt+F4".
    if (auto Tab = Entry.find('\t'); Tab != std::string::npos) {
      ShortCutText = Entry.substr(Tab + 1);
      Entry.resize(Tab);
    }
    TdxBarItem* Item;
    if (Info.hSubMenu) {
      auto* Sub = TdxBarSubItem::Create(GetOwner());
      BarDesignControllerInstance()->AddInternalItem(Sub, nullptr);
      // Buttons of a nested menu are bound to this same object, so their commands go to the same
      // child window.
      AddMenuEntries(Info.hSubMenu, Sub->GetItemLinks());
      Item = Sub;
    } else {
      auto* Button = TdxBarButton::Create(GetOwner());
      BarDesignControllerInstance()->AddInternalItem(Button, nullptr);
      Button->SetTag(static_cast<std::intptr_t>(Info.wID));
      Button->OnClick = Bind(this, &TSystemMenuSubItem::SysCommandClick);
      if (Info.fState & MFS_CHECKED) {
        Button->SetButtonStyle(bsChecked);
        Button->SetDown(true);
      }
      Item = Button;
    }
    Item->SetCaption(Entry);
    Item->SetEnabled(!(Info.fState & (MFS_GRAYED | MFS_DISABLED)));
    TakeEntryGlyph(Item, Info);
    if (!ShortCutText.empty()) Item->SetShortCut(TextToShortCut(ShortCutText));
    TdxBarItemLink* Link = Links->AddItem(Item);
    Link->SetBeginGroup(BeginGroup);
    BeginGroup = false;
  }
}

void TSystemMenuSubItem::DoClick() {
  RebuildFromSystemMenu();
  TCustomdxBarSubItem::DoClick();
}

void TSystemMenuSubItem::SysCommandClick(TObject* Sender) {
  auto* Item = dynamic_cast<TComponent*>(Sender);
  // The call returns only after the child has handled the command, and a close may have destroyed
  // the window by then, so nothing here uses the child afterwards.
  if (Item && FChildWnd) SendMessageW(FChildWnd, WM_SYSCOMMAND, static_cast<WPARAM>(Item->GetTag()), 0);
}

bool TSystemMenuSubItemControl::CanSelect() const {
  TdxBarManager* M = LinkManager();
  return !(M && M->IsCustomizingOrDesigning()) && TdxBarSubItemControl::CanSelect();
}

void TSystemMenuSubItemControl::PaintControl(const RECT& R, int PaintTypeValue) {
  (void)PaintTypeValue;
  auto* Item = dynamic_cast<TSystemMenuSubItem*>(LinkedItem());
  if (!Item || !Item->GetChildWnd()) return;
  HDC DC = PaintCanvas()->DeviceContext();
  // The icon stands on the bar's own background (its look's fill or picture).
  if (TCustomdxBarControl* W = GetParent())
    W->FillItemBackground(DC, R, W->BackgroundBrush(), clNone, true);
  else
    FillRect(DC, &R, GetSysColorBrush(COLOR_BTNFACE));
  // The window is asked for its small icon, then its big one, before its class is tried. These
  // handles belong to the window or class, so only the copy made below is destroyed.
  auto Icon = reinterpret_cast<HICON>(SendMessageW(Item->GetChildWnd(), WM_GETICON, ICON_SMALL, 0));
  if (!Icon) Icon = reinterpret_cast<HICON>(SendMessageW(Item->GetChildWnd(), WM_GETICON, ICON_BIG, 0));
  // A child given no icon of its own shows its class's, as its caption would.
  if (!Icon) Icon = reinterpret_cast<HICON>(GetClassLongPtrW(Item->GetChildWnd(), GCLP_HICONSM));
  if (!Icon) Icon = reinterpret_cast<HICON>(GetClassLongPtrW(Item->GetChildWnd(), GCLP_HICON));
  if (!Icon) return;
  // With LR_COPYFROMRESOURCE the system can load the 16 by 16 image from the icon's resource
  // instead of shrinking a larger one.
  auto Small = static_cast<HICON>(CopyImage(Icon, IMAGE_ICON, 16, 16, LR_COPYFROMRESOURCE));
  if (!Small) return;
  // The icon is centred in R: in a rectangle 22 wide it starts (22 - 16) / 2 = 3 pixels from the
  // left.
  DrawIconEx(DC, R.left + (R.right - R.left - 16) / 2, R.top + (R.bottom - R.top - 16) / 2, Small, 16, 16, 0, nullptr,
             DI_NORMAL);
  DestroyIcon(Small);
}

void TSystemMenuSubItemControl::DblClick() {
  auto* Item = dynamic_cast<TSystemMenuSubItem*>(LinkedItem());
  // The handle is taken before anything closes, since the item may be gone by the time the command
  // is sent.
  HWND Child = Item ? Item->GetChildWnd() : nullptr;
  TdxBarSubItemControl::DblClick();
  // The menu the first click opened closes with the bar: the child's close may
  // take this item and its menu with it.
  TcxObjectLinkGuard Alive(this);
  if (TCustomdxBarControl* Menu = DropDownWindow();
      Menu && Menu->HandleAllocated() && IsWindowVisible(Menu->GetHandle()))
    Menu->CloseBar();
  // Closing the menu can destroy this control, so GetParent is called only if the guard still
  // finds it alive.
  if (TCustomdxBarControl* W = Alive.Alive() ? GetParent() : nullptr) W->CloseBar();
  if (!Child) return;
  // No default entry answers -1: then there is nothing to send.
  UINT Default = GetMenuDefaultItem(PreparedSystemMenu(Child), FALSE, 0);
  if (Default != static_cast<UINT>(-1)) SendMessageW(Child, WM_SYSCOMMAND, Default, 0);
}
