// The design controller: the toolbars popup of a right click on a dock site,
// the selection it remembers, Del and Esc, the customizing popup's commands per
// window kind and its caption editor, the quick-customization list, and, while
// a designer holds the selection, deleting it, the add-item entries and the
// commands applied to every selected link.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/Edit.h"
#include "suite/bars/BarApplicationMenuControl.h"
#include "suite/bars/BarButtonControls.h"
#include "suite/bars/BarCategories.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarCustomizingPopups.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarDockControl.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarSubItems.h"
#include "suite/bars/BarUnit.h"
#include "suite/bars/Bars.h"
#include "suite/common/ObjectLinks.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/suite_bars/BarTestDesigner.h"
#include "tests/suite_bars/BarTestSupport.h"
#include "tests/support/MemoryDC.h"
#include "tests/support/MessageBoxWords.h"
#include "tests/support/Screenshot.h"

namespace {
struct TEntry {
  std::string Caption;
  bool Enabled = true;
  bool Down = false;
  bool BeginGroup = false;
  bool operator==(const TEntry&) const = default;
};
std::ostream& operator<<(std::ostream& S, const TEntry& E) {
  return S << "{" << E.Caption << (E.Enabled ? "" : " disabled") << (E.Down ? " down" : "")
           << (E.BeginGroup ? " group" : "") << "}";
}

std::vector<TEntry> Entries(TdxBarItemLinks* Links) {
  std::vector<TEntry> R;
  for (int I = 0; Links && I < Links->GetCount(); ++I) {
    TdxBarItemLink* L = Links->GetLink(I);
    auto* B = dynamic_cast<TdxBarButton*>(L->GetItem());
    R.push_back({L->GetItem()->GetCaption(), L->GetItem()->GetEnabled(), B && B->GetDown(), L->GetBeginGroup()});
  }
  return R;
}

std::vector<std::string> Captions(TdxBarItemLinks* Links) {
  std::vector<std::string> R;
  for (const TEntry& E : Entries(Links)) R.push_back(E.Caption);
  return R;
}

TdxBarItem* ItemCaptioned(TdxBarItemLinks* Links, const std::string& Caption) {
  for (int I = 0; Links && I < Links->GetCount(); ++I)
    if (Links->GetLink(I)->GetItem()->GetCaption() == Caption) return Links->GetLink(I)->GetItem();
  return nullptr;
}

// The text of the message box that the timer answers (with BoxAnswer: IDOK,
// IDYES, IDNO), while a test waits for it, and how many it answered.
std::wstring ClosedMessage;
int BoxAnswer = IDOK;
int BoxesAnswered = 0;
BOOL CALLBACK CloseMessageBox(HWND Wnd, LPARAM) {
  wchar_t Class[16]{};
  GetClassNameW(Wnd, Class, 16);
  if (std::wstring(Class) != L"#32770" || !IsWindowVisible(Wnd)) return TRUE;
  if (GetDlgItem(Wnd, 0xFFFF)) ClosedMessage = MessageBoxWideWords(Wnd);
  ++BoxesAnswered;
  PostMessageW(Wnd, WM_COMMAND, BoxAnswer, 0);
  return FALSE;
}
void CALLBACK CloseMessageBoxTimer(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), CloseMessageBox, 0);
}

// The frame where a menu window's client begins, its top two rows and left two
// columns, as it paints now in a memory bitmap: they show the look whatever the
// menu's size and the places of its rows.
std::vector<COLORREF> PaintedFrame(TdxBarSubMenuControl* W) {
  const int Length = 16;
  RECT R = W->GetClientRect();
  TMemoryDC Mem(R.right, R.bottom);
  W->PaintAnimationImage(Mem.DC());
  std::vector<COLORREF> Pixels;
  for (int I = 0; I < Length; ++I)
    for (int Edge = 0; Edge < 2; ++Edge) {
      Pixels.push_back(Mem.Pixel(I, Edge));
      Pixels.push_back(Mem.Pixel(Edge, I));
    }
  return Pixels;
}
}  // namespace

struct DesignControllerFixture : BarFormFixture {
  TdxBarManager* M = nullptr;
  TdxBarDockControl* Site = nullptr;
  TdxBarDesignController* D = nullptr;

  void AddControls() override {
    M = NewManager();
    Site = Add<TdxBarDockControl>({0, 0, 400, 0});
    Site->SetDockAlign(dalNone);
    Site->SetBounds(0, 0, 400, 30);
    Site->SetBarManager(M);
    D = BarDesignControllerInstance();
  }
  void TearDown() override {
    D->ClearInternalItems();
    Pump();
    Free(M);
    BarFormFixture::TearDown();
  }
  TdxBar* NewBar(const std::string& Caption, bool Visible = true) {
    TdxBar* Bar = M->GetBars()->Add();
    Bar->SetCaption(Caption);
    Bar->SetVisible(Visible);
    return Bar;
  }
  void RightClickSite() {
    PostMessageW(Site->GetHandle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(390, 5));
    PostMessageW(Site->GetHandle(), WM_RBUTTONUP, 0, MAKELPARAM(390, 5));
    Pump();
  }
  // Every visible menu window of the thread that the controller built.
  static int VisibleInternalPopups() {
    int Count = 0;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND Wnd, LPARAM Param) -> BOOL {
          if (IsWindowVisible(Wnd) && dynamic_cast<TdxBarInternalSubMenuControl*>(TWinControl::FindControl(Wnd)))
            ++*reinterpret_cast<int*>(Param);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&Count));
    return Count;
  }
};

// The toolbars popup lists the bars a user may close and show again, checked
// when shown, and "&Customize..." only for a manager that allows customizing;
// clicking an entry shows or hides its bar.
TEST_F(DesignControllerFixture, ToolbarsPopupListsClosableBarsAndTogglesThem) {
  TdxBar* Menu = NewBar("Menu");
  Menu->SetIsMainMenu(true);
  NewBar("Standard");
  TdxBar* Format = NewBar("Format", false);
  NewBar("Secret")->SetHidden(true);
  NewBar("Fixed")->SetAllowClose(false);
  for (bool CanCustomize : {true, false}) {
    SCOPED_TRACE(CanCustomize);
    M->SetCanCustomize(CanCustomize);
    Format->SetVisible(false);
    RightClickSite();
    TdxBarToolbarsPopup* Popup = D->GetToolbarsPopup();
    ASSERT_NE(nullptr, Popup);
    EXPECT_TRUE(IsWindowVisible(Popup->GetHandle()));
    std::vector<TEntry> Expected{{"Standard", true, true, false}, {"Format", true, false, false}};
    if (CanCustomize) Expected.push_back({"&Customize...", true, false, true});
    EXPECT_EQ(Expected, Entries(Popup->GetItemLinks()));
    if (CanCustomize) SaveScreenshot("toolbars-popup");
    ItemCaptioned(Popup->GetItemLinks(), "Format")->DoClick();
    EXPECT_TRUE(Format->GetVisible());
    Popup->CloseBar();
    Pump();
    EXPECT_EQ(nullptr, D->GetToolbarsPopup());
  }
}

// A toolbar the manager hid because hiding a category emptied it is still a
// toolbar the user may show again from the list; a bar the application left out
// of the lists stays out of them, and hidden when the category comes back.
TEST_F(DesignControllerFixture, ABarHiddenForAnEmptyCategoryStaysListedAndKeepsItsOwnHidden) {
  M->GetCategories()->Add("File");
  M->SetAutoHideEmptyBars(true);
  auto WithCommand = [&](TdxBar* Bar, int Category = 1) {
    TdxBarButton* B = TdxBarButton::Create(Form);
    B->SetCategory(Category);
    Bar->GetItemLinks()->AddItem(B);
    return Bar;
  };
  TdxBar* File = WithCommand(NewBar("File"));
  TdxBar* Secret = WithCommand(NewBar("Secret", false), 0);
  Secret->SetHidden(true);
  TdxBar* Tools = WithCommand(NewBar("Tools"));
  M->SetCategoryItemsVisible(1, ivNever);
  ASSERT_FALSE(File->GetVisible());
  EXPECT_FALSE(File->GetHidden());
  RightClickSite();
  TdxBarToolbarsPopup* Popup = D->GetToolbarsPopup();
  ASSERT_NE(nullptr, Popup);
  EXPECT_EQ((std::vector<TEntry>{
                {"File", true, false, false}, {"Tools", true, false, false}, {"&Customize...", true, false, true}}),
            Entries(Popup->GetItemLinks()));
  Popup->CloseBar();
  Pump();
  // Shown and hidden again by the user: no longer the manager's to show.
  Tools->SetVisible(true);
  Tools->SetVisible(false);

  M->SetCategoryItemsVisible(1, ivAlways);
  EXPECT_TRUE(File->GetVisible());
  EXPECT_FALSE(Tools->GetVisible());
  EXPECT_FALSE(Secret->GetVisible());
  EXPECT_TRUE(Secret->GetHidden());
  M->SetAutoHideEmptyBars(false);
  EXPECT_TRUE(Secret->GetHidden());
}

// A manager without closable bars that may not be customized (the main window's)
// shows nothing on a right click, and keeps no popup or items behind.
TEST_F(DesignControllerFixture, RightClickShowsNothingWithoutClosableBars) {
  NewBar("Menu")->SetIsMainMenu(true);
  NewBar("Toolbar")->SetAllowClose(false);
  M->SetCanCustomize(false);
  RightClickSite();
  EXPECT_EQ(nullptr, D->GetToolbarsPopup());
  EXPECT_EQ(0, VisibleInternalPopups());
  EXPECT_EQ(0, D->InternalItemCount());
}

// Building the next popup frees the items the open toolbars popup shows: that
// popup is closed first, and frees itself afterwards.
TEST_F(DesignControllerFixture, NextPopupClosesTheOpenToolbarsPopupFirst) {
  NewBar("Standard");
  M->SetCanCustomize(false);
  RightClickSite();
  TdxBarToolbarsPopup* First = D->GetToolbarsPopup();
  ASSERT_NE(nullptr, First);
  TcxObjectLinkGuard FirstAlive(First);
  RightClickSite();
  EXPECT_FALSE(FirstAlive.Alive() && IsWindowVisible(First->GetHandle()));
  Pump();
  EXPECT_FALSE(FirstAlive.Alive());
  ASSERT_NE(nullptr, D->GetToolbarsPopup());
  EXPECT_EQ(std::vector<std::string>{"Standard"}, Captions(D->GetToolbarsPopup()->GetItemLinks()));
  EXPECT_EQ(1, VisibleInternalPopups());
}

// The selected object is dropped as soon as it is freed, a component through
// its free notification and a link by telling the controller.
TEST_F(DesignControllerFixture, FreedSelectionIsForgotten) {
  TdxBarButton* Button = TdxBarButton::Create(M);
  D->SelectObject(QuerySelectableItem(Button), 2);
  EXPECT_EQ(Button, D->GetLastSelected());
  Free(Button);
  EXPECT_EQ(nullptr, D->GetLastSelected());

  TdxBar* Bar = NewBar("Standard");
  TdxBarItemLink* Link = Bar->GetItemLinks()->AddItem(TdxBarButton::Create(M));
  D->RememberLastSelected(Link);
  EXPECT_EQ(Link, M->SelectedLinkInDesigner());
  Free(Link);
  EXPECT_EQ(nullptr, D->GetLastSelected());

  TdxBar* Other = NewBar("Other");
  D->RememberLastSelected(Other);
  EXPECT_EQ(Other, D->GetLastSelected());
  Free(Other);
  EXPECT_EQ(nullptr, D->GetLastSelected());
}

// The last selection lapses when another program takes over, as the call-window
// hook hears it from the form; it stays while the program is active.
TEST_F(DesignControllerFixture, LeavingTheProgramDropsTheLastSelection) {
  struct TDesigner final : TListDesigner {
  } Designer;
  M->SetDesigner(&Designer);
  SetForegroundWindow(Form->GetHandle());
  Pump();
  TdxBarButton* Button = TdxBarButton::Create(M);
  D->SelectObject(QuerySelectableItem(Button), 2);
  ASSERT_EQ(Button, D->GetLastSelected());
  SendMessageW(Form->GetHandle(), WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_EQ(Button, D->GetLastSelected());
  SendMessageW(Form->GetHandle(), WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_EQ(nullptr, D->GetLastSelected());
  SendMessageW(Form->GetHandle(), WM_ACTIVATEAPP, TRUE, 0);
  M->SetDesigner(nullptr);
}

// Outside customizing a selection left over from it is no reason to take Del.
TEST_F(DesignControllerFixture, DeleteOutsideCustomizingDoesNothing) {
  TdxBar* Bar = NewBar("Standard");
  TdxBarItemLink* Link = Bar->GetItemLinks()->AddItem(TdxBarButton::Create(M));
  D->RememberLastSelected(Link);
  EXPECT_FALSE(D->DeleteSelectedObjects(false, false));
  EXPECT_EQ(1, Bar->GetItemLinks()->GetCount());
  EXPECT_EQ(Link, D->GetLastSelected());
}

// What the customizing popup offers for a link by window kind: paint styles only
// on toolbars, no paint styles in menus, "Begin a Group" disabled for the first link.
TEST_F(DesignControllerFixture, CustomizingCommandsPerWindowKind) {
  TdxBar* Bar = NewBar("Standard");
  TdxBarItemLink* First = Bar->GetItemLinks()->AddItem(TdxBarButton::Create(M));
  TdxBarItemLink* Second = Bar->GetItemLinks()->AddItem(TdxBarButton::Create(M));
  TdxBarItemLink* Sub = Bar->GetItemLinks()->AddItem(TdxBarSubItem::Create(M));
  First->GetItem()->SetCaption("Open");
  Second->GetItem()->SetCaption("Save");
  Sub->GetItem()->SetCaption("Recent");
  TdxBarControl* Toolbar = TdxBarControl::Create(Form);
  TdxBarSubMenuControl* SubMenu = TdxBarSubMenuControl::Create(Form);
  TdxBarApplicationMenuControl* AppMenu = TdxBarApplicationMenuControl::Create(Form);
  for (TCustomdxBarControl* W : std::vector<TCustomdxBarControl*>{Toolbar, SubMenu, AppMenu}) W->SetBarManager(M);
  const std::vector<std::string> Styles{"Defa&ult style", "&Text Only (Always)", "Text &Only (in Menus)",
                                        "Image &and Text"};
  auto With = [](std::vector<std::string> A, const std::vector<std::string>& B, std::vector<std::string> C) {
    A.insert(A.end(), B.begin(), B.end());
    A.insert(A.end(), C.begin(), C.end());
    return A;
  };
  const std::vector<std::string> Plain{"&Reset", "&Delete", "&Name:", "Begin a &Group"};
  const struct {
    const char* Name;
    TCustomdxBarControl* Window;
    TdxBarItemLink* Link;
    std::vector<std::string> Captions;
  } Cases[] = {
      {"button on a toolbar", Toolbar, Second, With({"&Reset", "&Delete", "&Name:"}, Styles, {"Begin a &Group"})},
      {"button in a menu", SubMenu, Second, Plain},
      {"button in an application menu", AppMenu, Second, Plain},
      {"sub-item on a toolbar", Toolbar, Sub, Plain},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    D->ShowItemPopup(C.Window, C.Link);
    ASSERT_NE(nullptr, D->GetCustomizingPopup());
    TdxBarItemLinks* Links = D->GetCustomizingPopup()->GetItemLinks();
    EXPECT_EQ(C.Captions, Captions(Links));
    EXPECT_TRUE(ItemCaptioned(Links, "Begin a &Group")->GetEnabled());
    if (C.Window == Toolbar && C.Link == Second) SaveScreenshot("customizing-popup");
    D->GetCustomizingPopup()->CloseBar();
    Pump();
  }
  // The first link cannot begin a group; the name editor shows the link's caption.
  D->ShowItemPopup(Toolbar, First);
  TdxBarItemLinks* Links = D->GetCustomizingPopup()->GetItemLinks();
  EXPECT_FALSE(ItemCaptioned(Links, "Begin a &Group")->GetEnabled());
  EXPECT_EQ("Open", static_cast<TdxBarEdit*>(ItemCaptioned(Links, "&Name:"))->GetText());
  // "Image and Text" sets the link's paint style; "Begin a Group" is a check.
  ItemCaptioned(Links, "Image &and Text")->DoClick();
  EXPECT_EQ(psCaptionGlyph, First->GetUserPaintStyle());
  D->GetCustomizingPopup()->CloseBar();
  Pump();
  for (TCustomdxBarControl* W : std::vector<TCustomdxBarControl*>{Toolbar, SubMenu, AppMenu}) Free(W);
}

// A blank name in the popup's own editor closes the popup and says why, but only
// after the editor's change is handled (the popup is still there meanwhile); a
// name that is not blank becomes the link's caption.
TEST_F(DesignControllerFixture, BlankNameClosesThePopupAfterTheEditorsChange) {
  TdxBar* Bar = NewBar("Standard");
  TdxBarItemLink* Link = Bar->GetItemLinks()->AddItem(TdxBarButton::Create(M));
  Link->GetItem()->SetCaption("Open");
  TdxBarControl* Toolbar = TdxBarControl::Create(Form);
  Toolbar->SetBarManager(M);
  D->ShowItemPopup(Toolbar, Link);
  TdxBarCustomizingPopup* Popup = D->GetCustomizingPopup();
  ASSERT_NE(nullptr, Popup);
  TcxObjectLinkGuard Alive(Popup);
  auto* Name = static_cast<TdxBarEdit*>(ItemCaptioned(Popup->GetItemLinks(), "&Name:"));
  Name->SetText("");
  EXPECT_TRUE(Alive.Alive());
  EXPECT_TRUE(IsWindowVisible(Popup->GetHandle()));
  ClosedMessage.clear();
  UINT_PTR Timer = SetTimer(nullptr, 0, 50, CloseMessageBoxTimer);
  PumpUntil([&] { return !Alive.Alive(); }, 3000);
  KillTimer(nullptr, Timer);
  EXPECT_FALSE(Alive.Alive());
  EXPECT_EQ(L"A command name cannot be blank. Please enter a name.", ClosedMessage);
  EXPECT_EQ("Open", Link->GetEffectiveCaption());

  D->ShowItemPopup(Toolbar, Link);
  Name = static_cast<TdxBarEdit*>(ItemCaptioned(D->GetCustomizingPopup()->GetItemLinks(), "&Name:"));
  Name->SetText("Open...");
  EXPECT_EQ("Open...", Link->GetEffectiveCaption());
  D->GetCustomizingPopup()->CloseBar();
  Pump();
  Free(Toolbar);
}

// "Add or Remove Buttons": one shared check item, an entry per link of the
// toolbar standing for it (links whose control shows another manager's item are
// left out); an entry's click hides or shows its link.
TEST_F(DesignControllerFixture, QuickCustomizeListTogglesTheToolbarsLinks) {
  TdxBar* Bar = NewBar("Standard");
  TdxBarItemLink* Open = Bar->GetItemLinks()->AddItem(TdxBarButton::Create(M));
  TdxBarItemLink* Save = Bar->GetItemLinks()->AddItem(TdxBarButton::Create(M));
  Open->GetItem()->SetCaption("Open");
  Save->GetItem()->SetCaption("Save");
  // A link to another manager's item, shown by a control of the toolbar's window.
  TForm* OtherForm = TForm::Create(nullptr);
  TdxBarManager* Other = NewManager(OtherForm);
  TdxBarItemLink* Foreign = Bar->GetItemLinks()->AddItem(TdxBarButton::Create(Other));
  ASSERT_NE(nullptr, Foreign->GetControl());
  ASSERT_FALSE(Foreign->GetControl()->IsOwnItem());
  M->SetCanCustomize(true);
  TdxBarToolbarsPopup* Host = TdxBarToolbarsPopup::Create(M);
  TdxBarItemLinks* Links = Host->GetItemLinks();
  D->FillQuickCustomizeLinks(Links, Bar);
  ASSERT_EQ(3, Links->GetCount());
  EXPECT_EQ(Links->GetLink(0)->GetItem(), Links->GetLink(1)->GetItem());
  EXPECT_EQ(Open, D->RepresentedLink(Links->GetLink(0)));
  EXPECT_EQ(Save, D->RepresentedLink(Links->GetLink(1)));
  EXPECT_EQ("&Customize...", Links->GetLink(2)->GetItem()->GetCaption());
  EXPECT_TRUE(Links->GetLink(2)->GetBeginGroup());
  TdxBarItem* Shared = Links->GetLink(1)->GetItem();
  for (bool Visible : {false, true}) {
    Shared->SetClickItemLink(Links->GetLink(1));
    Shared->DoClick();
    EXPECT_EQ(Visible, Save->GetVisible());
    EXPECT_TRUE(Open->GetVisible());
  }
  // An entry whose toolbar link went stands for nothing and its click does nothing.
  TdxBarItemLink* Entry = Links->GetLink(0);
  Free(Open);
  EXPECT_EQ(nullptr, D->RepresentedLink(Entry));
  Shared->SetClickItemLink(Entry);
  Shared->DoClick();
  Free(Host);
  Free(Foreign);
  Free(OtherForm);
}

// A popup open while the manager whose painter it uses changes style paints in
// the new style, as a popup opened afterwards does; so does one that shows
// another manager's painter.
TEST_F(DesignControllerFixture, OpenPopupsPaintInTheirPaintersNewStyle) {
  NewBar("Standard");
  TdxBar* Bar = NewBar("Format");
  TdxBarItemLink* Link = Bar->GetItemLinks()->AddItem(TdxBarButton::Create(M));
  Link->GetItem()->SetCaption("Open");
  TdxBarControl* Toolbar = TdxBarControl::Create(Form);
  Toolbar->SetBarManager(M);
  TForm* OtherForm = TForm::Create(nullptr);
  TdxBarManager* Other = TdxBarManager::Create(OtherForm);
  M->SetCanCustomize(false);
  const struct {
    const char* Name;
    TdxBarManager* Painting;
    std::function<TdxBarSubMenuControl*()> Open;
  } Cases[] = {
      {"toolbars popup of a right click", M,
       [&]() -> TdxBarSubMenuControl* {
         RightClickSite();
         return D->GetToolbarsPopup();
       }},
      {"customizing popup of a link", M,
       [&]() -> TdxBarSubMenuControl* {
         D->ShowItemPopup(Toolbar, Link);
         return D->GetCustomizingPopup();
       }},
      {"toolbars popup in another manager's look", Other,
       [&]() -> TdxBarSubMenuControl* {
         D->ShowToolbarsPopup(M, Other->GetPainter());
         return D->GetToolbarsPopup();
       }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    M->SetStyle(bmsStandard);
    Other->SetStyle(bmsStandard);
    TdxBarSubMenuControl* Popup = C.Open();
    ASSERT_NE(nullptr, Popup);
    TcxObjectLinkGuard Alive(Popup);
    std::vector<COLORREF> Before = PaintedFrame(Popup);
    C.Painting->SetStyle(bmsOffice11);
    Pump();
    ASSERT_TRUE(Alive.Alive());
    std::vector<COLORREF> After = PaintedFrame(Popup);
    SaveScreenshot("popup-after-style-change-" + std::to_string(&C - Cases));
    Popup->CloseBar();
    Pump();
    Popup = C.Open();
    ASSERT_NE(nullptr, Popup);
    std::vector<COLORREF> Fresh = PaintedFrame(Popup);
    SaveScreenshot("popup-opened-in-new-style-" + std::to_string(&C - Cases));
    EXPECT_NE(Before, After);
    EXPECT_EQ(Fresh, After);
    Popup->CloseBar();
    Pump();
  }
  // The manager whose painter a popup shows goes away: the popup paints as its
  // own manager's popups do.
  Other->SetStyle(bmsOffice11);
  M->SetStyle(bmsStandard);
  D->ShowToolbarsPopup(M, M->GetPainter());
  const std::vector<COLORREF> Own = PaintedFrame(D->GetToolbarsPopup());
  D->ShowToolbarsPopup(M, Other->GetPainter());
  TdxBarSubMenuControl* Popup = D->GetToolbarsPopup();
  ASSERT_NE(nullptr, Popup);
  EXPECT_NE(Own, PaintedFrame(Popup));
  Free(OtherForm);
  EXPECT_EQ(Own, PaintedFrame(Popup));
  Popup->CloseBar();
  Pump();
  Free(Toolbar);
}

namespace {
struct TSelectionDesigner final : TListDesigner {};

// The screen point in the middle of a link's entry.
POINT LinkPoint(TdxBarItemLink* Link) {
  RECT R = Link->GetItemRect();
  POINT P = CentreOf(R);
  ClientToScreen(Link->GetControl()->GetParent()->GetHandle(), &P);
  return P;
}

TdxBarItemLink* LinkCaptioned(TdxBarItemLinks* Links, const std::string& Caption) {
  for (int I = 0; Links && I < Links->GetCount(); ++I)
    if (Links->GetLink(I)->GetItem()->GetCaption() == Caption) return Links->GetLink(I);
  return nullptr;
}

// A toolbar kind whose design helper offers every action (as a ribbon's would).
class TGroupingToolbar : public TdxBarControl {
  SONVELT_CLASS(TGroupingToolbar, TdxBarControl)
public:
  explicit TGroupingToolbar(TComponent* AOwner) : TdxBarControl(AOwner) {}
};
class TGroupingToolbarDesignHelper : public TCustomdxBarControlDesignHelper {
  SONVELT_CLASS(TGroupingToolbarDesignHelper, TCustomdxBarControlDesignHelper)
public:
  TGroupingToolbarDesignHelper() = default;
  std::uint16_t GetUnsupportedActions() const override { return 0; }
};
}  // namespace

// A docked toolbar "Standard" with Cut, Copy, Paste and a sub-item "More" whose
// menu holds Undo; the manager either customized at run time or designed.
struct CustomizedBarsFixture : DesignControllerFixture {
  TSelectionDesigner Designer;
  TdxBar* Standard = nullptr;
  std::vector<TdxBarItem*> Items;
  TdxBarSubItem* More = nullptr;
  TEdit* Edit = nullptr;

  void AddControls() override {
    DesignControllerFixture::AddControls();
    Edit = Add<TEdit>({10, 200, 200, 224});
    M->SetHideFloatingBarsWhenInactive(false);
    Standard = NewBar("Standard");
    Standard->SetDockingStyle(dsTop);
    for (const char* Caption : {"Cut", "Copy", "Paste"}) {
      TdxBarButton* B = TdxBarButton::Create(M);
      B->SetCaption(Caption);
      B->SetPaintStyle(psCaptionGlyph);
      Items.push_back(B);
      Standard->GetItemLinks()->AddItem(B);
    }
    More = TdxBarSubItem::Create(M);
    More->SetCaption("More");
    Standard->GetItemLinks()->AddItem(More);
    TdxBarButton* Undo = TdxBarButton::Create(M);
    Undo->SetCaption("Undo");
    More->GetItemLinks()->AddItem(Undo);
    Items.push_back(Undo);
  }
  void TearDown() override {
    D->ClearInternalItems();
    if (M->IsCustomizing()) M->SetCustomizing(false);
    EndDesign();
    DesignControllerFixture::TearDown();
  }
  void Design() {
    TComponentState State = M->GetComponentState();
    State.Include(csDesigning);
    M->SetComponentState(State);
    M->SetDesigner(&Designer);
    Pump();
  }
  void EndDesign() {
    if (M->GetDesigner() == &Designer) M->SetDesigner(nullptr);
    TComponentState State = M->GetComponentState();
    State.Exclude(csDesigning);
    M->SetComponentState(State);
  }
  TdxBarItemLink* Link(int Index) const { return Standard->GetItemLinks()->GetLink(Index); }
  std::vector<std::string> BarCaptions() const {
    std::vector<std::string> R;
    for (int I = 0; I < Standard->GetItemLinks()->GetCount(); ++I) R.push_back(Link(I)->GetItem()->GetCaption());
    return R;
  }
  // The popup a real right click on the link opens (on the press: the release
  // follows once it has opened).
  TdxBarCustomizingPopup* RightClick(TdxBarItemLink* L) {
    POINT P = LinkPoint(L);
    MoveTo(P);
    SendMouse(P, MOUSEEVENTF_RIGHTDOWN);
    Pump();
    SendMouse(P, MOUSEEVENTF_RIGHTUP);
    Pump();
    return D->GetCustomizingPopup();
  }
  // A real click on the entry of the open customizing popup (or its open sub-menu).
  void ClickEntry(TdxBarItemLinks* Links, const std::string& Caption) {
    TdxBarItemLink* Entry = LinkCaptioned(Links, Caption);
    ASSERT_NE(nullptr, Entry) << Caption;
    ASSERT_NE(nullptr, Entry->GetControl()) << Caption;
    ClickAt(LinkPoint(Entry));
  }
};

// At run time deleting while customizing frees the link a click selected and
// answers no (a key goes on to the focused control); the selection reaches the
// Customize dialog, and Del there is the dialog's.
TEST_F(CustomizedBarsFixture, RunTimeDelFreesTheSelectedLinkAndTheKeyGoesOn) {
  M->SetCanCustomize(true);
  M->SetCustomizing(true);
  Pump();
  ASSERT_NE(nullptr, Link(1)->GetControl());
  ClickAt(LinkPoint(Link(1)));
  EXPECT_EQ(Link(1), D->GetLastSelected());
  EXPECT_EQ(Link(1), M->SelectedLinkInDesigner());
  EXPECT_TRUE(M->IsObjectDesignSelected(Items[1]));
  // The "Delete" command's call: the link goes, and the answer lets a key go on.
  EXPECT_FALSE(D->DeleteSelectedObjects(false, false));
  EXPECT_EQ((std::vector<std::string>{"Cut", "Paste", "More"}), BarCaptions());
  EXPECT_EQ(nullptr, D->GetLastSelected());
  EXPECT_FALSE(D->DeleteSelectedObjects(false, false));
  // The Del key while the Customize dialog holds the focus is the dialog's.
  ClickAt(LinkPoint(Link(0)));
  EXPECT_EQ(Link(0), D->GetLastSelected());
  SendKey(VK_DELETE, true);
  SendKey(VK_DELETE, false);
  Pump();
  EXPECT_EQ((std::vector<std::string>{"Cut", "Paste", "More"}), BarCaptions());
}

// While customizing at run time the customizing popup is used, not customized:
// it opens on the right button's press, and a real click on one of its entries
// runs that command (no drag of the entry starts).
TEST_F(CustomizedBarsFixture, RunTimeCustomizingPopupEntriesRunOnAClick) {
  M->SetCanCustomize(true);
  M->SetCustomizing(true);
  Pump();
  MoveTo(LinkPoint(Link(1)));
  SendMouse(LinkPoint(Link(1)), MOUSEEVENTF_RIGHTDOWN);
  Pump();
  TdxBarCustomizingPopup* Popup = D->GetCustomizingPopup();
  ASSERT_NE(nullptr, Popup) << "the popup opens on the press";
  EXPECT_TRUE(IsWindowVisible(Popup->GetHandle()));
  SendMouse(LinkPoint(Link(1)), MOUSEEVENTF_RIGHTUP);
  Pump();
  ASSERT_EQ(Popup, D->GetCustomizingPopup()) << "the release leaves it open";
  ClickEntry(Popup->GetItemLinks(), "Begin a &Group");
  Pump();
  EXPECT_TRUE(Link(1)->GetBeginGroup());
  EXPECT_EQ(nullptr, D->GetCustomizingPopup());
  Popup = RightClick(Link(1));
  ASSERT_NE(nullptr, Popup);
  ClickEntry(Popup->GetItemLinks(), "&Delete");
  Pump();
  EXPECT_EQ((std::vector<std::string>{"Cut", "Paste", "More"}), BarCaptions());
}

// While customizing at run time only the items of bars and menus that allow it
// can be picked: a bar or a sub-item with AllowCustomizing off offers none (a
// press there picks the bar or menu as a whole, or nothing).
TEST_F(CustomizedBarsFixture, ItemsOfABarOrMenuThatDisallowsCustomizingCannotBePicked) {
  M->SetCanCustomize(true);
  M->SetCustomizing(true);
  Pump();
  TdxBarItemLink* Undo = More->GetItemLinks()->GetLink(0);
  for (bool Allow : {true, false}) {
    SCOPED_TRACE(Allow);
    D->RememberLastSelected(nullptr);
    More->SetAllowCustomizing(Allow);
    ClickAt(LinkPoint(Link(3)));
    TCustomdxBarControl* Menu = More->GetItemLinks()->GetBarControl();
    ASSERT_TRUE(Menu && IsWindowVisible(Menu->GetHandle())) << "a click on the sub-item opens its menu";
    ASSERT_TRUE(Undo->GetControl());
    EXPECT_EQ(Allow ? Undo->GetControl() : nullptr, Menu->ItemControlAtPos(CentreOf(Undo->GetItemRect())));
    ClickAt(LinkPoint(Undo));
    EXPECT_EQ(Allow, D->GetLastSelected() == Undo);
    if (TCustomdxBarControl* Top = TopActiveBarControl()) Top->CloseBar();
    Pump();
  }
  Standard->SetAllowCustomizing(false);
  D->RememberLastSelected(nullptr);
  ClickAt(LinkPoint(Link(1)));
  EXPECT_NE(Link(1), D->GetLastSelected());
  EXPECT_EQ(nullptr, Standard->GetBarControl()->ItemControlAtPos(CentreOf(Link(1)->GetItemRect())));
}

// A toolbar made while designing becomes the only object the designer selects.
TEST_F(CustomizedBarsFixture, ANewToolbarIsSelectedAlone) {
  Design();
  Designer.Selection = {Items[0], Standard};
  TdxBar* Made = M->CreateUserBar(false, false);
  Pump();
  ASSERT_TRUE(Made);
  EXPECT_EQ(std::vector<TObject*>{Made}, Designer.Selection);
}

// An empty nested menu has no entry to customize: a right click inside it opens
// the popup of the entry that opened it, whose commands act on that entry.
TEST_F(CustomizedBarsFixture, AnEmptyNestedMenuOffersThePopupOfItsOpeningEntry) {
  TdxBarSubItem* Empty = TdxBarSubItem::Create(M);
  Empty->SetCaption("Empty");
  More->GetItemLinks()->AddItem(Empty);
  M->SetCanCustomize(true);
  M->SetCustomizing(true);
  Pump();
  ClickAt(LinkPoint(Link(3)));
  TCustomdxBarControl* MoreMenu = More->GetItemLinks()->GetBarControl();
  ASSERT_TRUE(MoreMenu && IsWindowVisible(MoreMenu->GetHandle()));
  TdxBarItemLink* Opener = More->GetItemLinks()->GetLink(1);
  auto EmptyShown = [&] {
    TCustomdxBarControl* W = Empty->GetItemLinks()->GetBarControl();
    return W && W->HandleAllocated() && IsWindowVisible(W->GetHandle());
  };
  // Resting on the entry may open its menu already; a click then would close it.
  MoveTo(LinkPoint(Opener));
  if (!PumpUntil(EmptyShown, 800)) ClickAt(LinkPoint(Opener));
  ASSERT_TRUE(PumpUntil(EmptyShown, 2000)) << "the nested menu opens";
  TCustomdxBarControl* EmptyMenu = Empty->GetItemLinks()->GetBarControl();
  RECT R;
  GetWindowRect(EmptyMenu->GetHandle(), &R);
  POINT Inside{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
  MoveTo(Inside);
  SendMouse(Inside, MOUSEEVENTF_RIGHTDOWN);
  Pump();
  SendMouse(Inside, MOUSEEVENTF_RIGHTUP);
  Pump();
  TdxBarCustomizingPopup* Popup = D->GetCustomizingPopup();
  ASSERT_NE(nullptr, Popup);
  EXPECT_EQ(Opener, D->GetCustomizedLink());
  ClickEntry(Popup->GetItemLinks(), "&Delete");
  Pump();
  ASSERT_EQ(1, More->GetItemLinks()->GetCount()) << "Delete took the opening entry away";
  EXPECT_EQ(Items[3], More->GetItemLinks()->GetLink(0)->GetItem());
}

// Del and Ctrl+Del while designing: what the designer selected goes (an item
// with several links only after the question, a link together with its item
// only once), and the selection moves to the next surviving object after it,
// else to its parent.
TEST_F(CustomizedBarsFixture, DesignTimeDeleteAsksFiltersAndSelectsTheNext) {
  Design();
  // Copy has a second link, in the sub-item's menu.
  More->GetItemLinks()->AddItem(Items[1]);
  struct Case {
    const char* What;
    std::function<std::vector<TObject*>()> Select;
    bool DeleteItems;
    int Answer;  // 0: no question expected
    bool Result;
    std::vector<std::string> Bar, Menu;
    std::function<std::vector<TObject*>()> SelectedAfter;
  };
  const Case Cases[] = {
      {"nothing selected",
       [&] { return std::vector<TObject*>{}; },
       false,
       0,
       false,
       {"Cut", "Copy", "Paste", "More"},
       {"Undo", "Copy"},
       [&] { return std::vector<TObject*>{}; }},
      {"declined: an item with two links",
       [&] { return std::vector<TObject*>{Items[1]}; },
       false,
       IDNO,
       true,
       {"Cut", "Copy", "Paste", "More"},
       {"Undo", "Copy"},
       [&] { return std::vector<TObject*>{Items[1]}; }},
      {"Cut's only link, then Copy selected",
       [&] { return std::vector<TObject*>{Items[0]}; },
       false,
       0,
       true,
       {"Copy", "Paste", "More"},
       {"Undo", "Copy"},
       [&] { return std::vector<TObject*>{Items[1]}; }},
      {"confirmed: both links of Copy, Paste next",
       [&] { return std::vector<TObject*>{Items[1]}; },
       false,
       IDYES,
       true,
       {"Paste", "More"},
       {"Undo"},
       [&] { return std::vector<TObject*>{Items[2]}; }},
      {"a link and its item with Ctrl: the item goes once",
       [&] {
         return std::vector<TObject*>{Link(0), Items[2]};
       },
       true,
       0,
       true,
       {"More"},
       {"Undo"},
       [&] { return std::vector<TObject*>{More}; }},
      {"the last link: its bar is selected",
       [&] { return std::vector<TObject*>{More}; },
       false,
       0,
       true,
       {},
       {"Undo"},
       [&] { return std::vector<TObject*>{Standard}; }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    Designer.Selection = C.Select();
    D->RememberLastSelected(nullptr);
    BoxesAnswered = 0;
    ClosedMessage.clear();
    BoxAnswer = C.Answer ? C.Answer : IDOK;
    UINT_PTR Timer = SetTimer(nullptr, 0, 50, CloseMessageBoxTimer);
    bool Result = D->DeleteSelectedObjects(C.DeleteItems, false);
    KillTimer(nullptr, Timer);
    EXPECT_EQ(C.Result, Result);
    EXPECT_EQ(C.Answer ? 1 : 0, BoxesAnswered);
    if (C.Answer) {
      EXPECT_EQ(
          L"One of the selected objects is an item which has several links. Are you sure you want to delete "
          L"these links?",
          ClosedMessage);
    }
    Pump();
    EXPECT_EQ(C.Bar, BarCaptions());
    EXPECT_EQ(C.Menu, Captions(More->GetItemLinks()));
    EXPECT_EQ(C.SelectedAfter(), Designer.Selection);
  }
}

// While designing, a right click on a link offers the add-item entries for a
// single selection (a menu adds "Add Separator") and only the actions every
// selected object supports; the window kind leaves its own out.
TEST_F(CustomizedBarsFixture, DesignPopupOffersEditorsAndTheSelectionsCommonActions) {
  Design();
  TdxBarSubMenuControl* Menu = TdxBarSubMenuControl::Create(Form);
  Menu->SetBarManager(M);
  const std::vector<std::string> Editors{"Add &SubItem", "Add &Button", "Add &Item"};
  const std::vector<std::string> Styles{"Defa&ult style", "&Text Only (Always)", "Text &Only (in Menus)",
                                        "Image &and Text"};
  auto Join = [](std::vector<std::vector<std::string>> Parts) {
    std::vector<std::string> R;
    for (const auto& P : Parts) R.insert(R.end(), P.begin(), P.end());
    return R;
  };
  const std::vector<std::string> Deletes{"&Reset", "&Delete", "Delete Item", "Delete Link", "&Caption:"};
  const struct {
    const char* What;
    bool InMenu;
    std::vector<TObject*> AlsoSelected;
    std::vector<std::string> Captions;
  } Cases[] = {
      {"a button on a toolbar", false, {}, Join({Editors, Deletes, Styles, {"Begin a &Group", "&Visible"}})},
      {"a button and a sub-item", false, {More}, Join({Deletes, {"Begin a &Group", "&Visible"}})},
      {"a button in a menu",
       true,
       {},
       Join({Editors, {"Add &Separator"}, Deletes, {"Begin a &Group", "&Visible", "&Most recently used"}})},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    Designer.Selection = C.AlsoSelected;
    D->RememberLastSelected(nullptr);
    if (!C.InMenu) {
      // Adding to a selection already held keeps it whole.
      if (!C.AlsoSelected.empty()) Designer.Selection.push_back(Items[1]);
      ASSERT_NE(nullptr, RightClick(Link(1)));
    } else {
      Designer.Selection = {Items[1]};
      D->ApplySelection(Link(1), 2);
      D->ShowItemPopup(Menu, Link(1));
    }
    TdxBarCustomizingPopup* Popup = D->GetCustomizingPopup();
    ASSERT_NE(nullptr, Popup);
    EXPECT_TRUE(IsWindowVisible(Popup->GetHandle()));
    EXPECT_EQ(C.Captions, Captions(Popup->GetItemLinks()));
    EXPECT_EQ(C.AlsoSelected.size() + 1, Designer.Selection.size());
    EXPECT_EQ(Link(1), D->GetCustomizedLink());
    if (&C == Cases) SaveScreenshot("design-popup-toolbar");
    Popup->CloseBar();
    Pump();
  }
  Free(Menu);
}

// The add-item entries make an item of their class, named and captioned as new
// (a sub-item "New SubItem", a list or container "New Item"),
// linked right after the clicked link and selected; "Add Item" lists the
// registered item classes by name.
TEST_F(CustomizedBarsFixture, AddItemEntriesInsertANewItemAfterTheLinkAndSelectIt) {
  Design();
  const struct {
    const char* Entry;
    const char* SubEntry;
    const char* Class;
    std::string Name, Caption;
  } Cases[] = {
      {"Add &Button", nullptr, "TdxBarButton", "dxBarButton1", "New Button"},
      {"Add &SubItem", nullptr, "TdxBarSubItem", "dxBarSubItem2", "New SubItem"},
      {"Add &Item", "TdxBarButton", "TdxBarButton", "dxBarButton3", "New Button"},
      // Kinds with links of their own other than sub-items are plain new items.
      {"Add &Item", "TdxBarListItem", "TdxBarListItem", "dxBarListItem4", "New Item"},
      {"Add &Item", "TdxBarContainerItem", "TdxBarContainerItem", "dxBarContainerItem5", "New Item"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Entry);
    Designer.Selection.clear();
    TdxBarCustomizingPopup* Popup = RightClick(Link(0));
    ASSERT_NE(nullptr, Popup);
    ClickEntry(Popup->GetItemLinks(), C.Entry);
    if (C.SubEntry) {
      auto* Sub = static_cast<TdxBarSubItem*>(ItemCaptioned(Popup->GetItemLinks(), C.Entry));
      TdxBarItemLinks* Classes = Sub->GetItemLinks();
      ASSERT_NE(nullptr, LinkCaptioned(Classes, "TdxBarButton"));
      EXPECT_NE(nullptr, LinkCaptioned(Classes, "TdxBarSubItem"));
      ClickEntry(Classes, C.SubEntry);
    }
    Pump();
    TdxBarItem* New = Link(1)->GetItem();
    EXPECT_EQ(C.Class, New->ClassName());
    EXPECT_EQ(C.Name, New->GetName());
    EXPECT_EQ(C.Caption, New->GetCaption());
    EXPECT_EQ(std::vector<TObject*>{New}, Designer.Selection);
    EXPECT_EQ(Link(1), D->GetLastSelected());
    EXPECT_EQ("Cut", Link(0)->GetItem()->GetCaption());
  }
}

// The position, view-level and button-group sub-menus of a window kind that
// offers them, and the paint styles: a command changes the customized link,
// and every other selected link copies the new value (Group and Ungroup work
// on the selected links of the window).
TEST_F(CustomizedBarsFixture, CommandsChangeTheLinkAndTheWholeSelection) {
  static bool Registered = false;
  if (!Registered) {
    D->RegisterDesignHelper(TGroupingToolbar::StaticClass(), TGroupingToolbarDesignHelper::StaticClass());
    Registered = true;
  }
  Design();
  TGroupingToolbar* Window = TGroupingToolbar::Create(Form);
  Window->SetBarManager(M);
  Window->AssignItemLinks(Standard->GetItemLinks());
  TdxBarItemLink* Copy = Link(1);
  auto Levels = [](TdxBarItemLink* L) { return static_cast<int>(L->GetViewLevels().Bits()); };
  auto Groups = [&] {
    std::vector<int> R;
    for (int I = 0; I < 4; ++I) R.push_back(Link(I)->GetButtonGroup());
    return R;
  };
  struct Step {
    const char* Menu;  // null: entries of the popup itself
    std::vector<const char*> Entries;
    std::vector<TObject*> Selected;
    std::function<void(TdxBarItemLinks* Menu)> Check;
  };
  const Step Steps[] = {
      {nullptr,
       {"&Text Only (Always)"},
       {Items[0], Items[1], Items[2]},
       [&](TdxBarItemLinks*) {
         for (int I = 0; I < 3; ++I) EXPECT_EQ(psCaption, Link(I)->GetUserPaintStyle()) << I;
         EXPECT_EQ(psStandard, Link(3)->GetUserPaintStyle());
       }},
      {"&Position",
       {"ipBeginsNewColumn"},
       {Items[0], Items[1]},
       [&](TdxBarItemLinks*) {
         EXPECT_EQ(ipBeginsNewColumn, Link(0)->GetPosition());
         EXPECT_EQ(ipBeginsNewColumn, Copy->GetPosition());
         EXPECT_EQ(ipBeginsNewRow, Link(2)->GetPosition());
       }},
      // The levels menu stays open while its entries are clicked one after another.
      {"View&Levels",
       {"ivlSmallIcon ONLY", "ivlLargeIconWithText"},
       {Items[1], Items[2]},
       [&](TdxBarItemLinks* Menu) {
         EXPECT_EQ(5, Levels(Copy));
         EXPECT_EQ(5, Levels(Link(2)));
         EXPECT_EQ(15, Levels(Link(0)));
         std::vector<bool> Down;
         for (int I = 0; I < 4; ++I) Down.push_back(static_cast<TdxBarButton*>(Menu->GetLink(I)->GetItem())->GetDown());
         EXPECT_EQ((std::vector<bool>{true, false, true, false}), Down);
       }},
      {"View&Levels", {"All"}, {Items[1], Items[2]}, [&](TdxBarItemLinks*) { EXPECT_EQ(15, Levels(Link(2))); }},
      {"ButtonG&roup",
       {"bgpMember"},
       {Items[1], Items[2]},
       [&](TdxBarItemLinks*) {
         EXPECT_EQ((std::vector<int>{bgpNone, bgpMember, bgpMember, bgpNone}), Groups());
       }},
      {"ButtonG&roup",
       {"Group"},
       {Items[0], Items[2], More},
       [&](TdxBarItemLinks*) {
         EXPECT_EQ((std::vector<int>{bgpStart, bgpMember, bgpMember, bgpMember}), Groups());
       }},
      {"ButtonG&roup",
       {"Ungroup"},
       {Items[0], Items[2], More},
       [&](TdxBarItemLinks*) {
         EXPECT_EQ((std::vector<int>{bgpNone, bgpMember, bgpNone, bgpNone}), Groups());
       }},
  };
  for (const Step& S : Steps) {
    SCOPED_TRACE(std::string(S.Menu ? S.Menu : "popup") + " " + S.Entries.front());
    Designer.Selection = S.Selected;
    D->RememberLastSelected(Copy);
    D->ShowItemPopup(Window, Copy);
    TdxBarCustomizingPopup* Popup = D->GetCustomizingPopup();
    ASSERT_NE(nullptr, Popup);
    ASSERT_TRUE(Settle());
    TdxBarItemLinks* Links = Popup->GetItemLinks();
    if (S.Menu) {
      ClickEntry(Links, S.Menu);
      auto* Sub = dynamic_cast<TdxBarSubItem*>(ItemCaptioned(Links, S.Menu));
      ASSERT_NE(nullptr, Sub);
      Links = Sub->GetItemLinks();
    }
    for (const char* Entry : S.Entries) {
      ClickEntry(Links, Entry);
      Pump();
    }
    if (S.Menu && std::string(S.Menu) == "View&Levels") {
      EXPECT_NE(nullptr, D->GetCustomizingPopup());
      SaveScreenshot("view-levels-menu");
    }
    S.Check(Links);
    if (D->GetCustomizingPopup()) D->GetCustomizingPopup()->CloseBar();
    Pump();
  }
  Free(Window);
}

namespace {
// Toolbar kinds with two design helpers each, registered one after the other.
class TPlainThenGroupingToolbar : public TdxBarControl {
  SONVELT_CLASS(TPlainThenGroupingToolbar, TdxBarControl)
public:
  explicit TPlainThenGroupingToolbar(TComponent* AOwner) : TdxBarControl(AOwner) {}
};
class TGroupingThenPlainToolbar : public TdxBarControl {
  SONVELT_CLASS(TGroupingThenPlainToolbar, TdxBarControl)
public:
  explicit TGroupingThenPlainToolbar(TComponent* AOwner) : TdxBarControl(AOwner) {}
};
}  // namespace

// A helper registered later for a window class wins over the earlier one: the
// grouping helper offers the position menu, the plain toolbar's does not.
TEST_F(CustomizedBarsFixture, TheHelperRegisteredLastForAClassDecidesItsPopup) {
  static bool Registered = false;
  if (!Registered) {
    D->RegisterDesignHelper(TPlainThenGroupingToolbar::StaticClass(), TdxBarControlDesignHelper::StaticClass());
    D->RegisterDesignHelper(TPlainThenGroupingToolbar::StaticClass(), TGroupingToolbarDesignHelper::StaticClass());
    D->RegisterDesignHelper(TGroupingThenPlainToolbar::StaticClass(), TGroupingToolbarDesignHelper::StaticClass());
    D->RegisterDesignHelper(TGroupingThenPlainToolbar::StaticClass(), TdxBarControlDesignHelper::StaticClass());
    Registered = true;
  }
  Design();
  const struct {
    TdxBarControl* (*Make)(TComponent* Owner);
    bool OffersPosition;
  } Cases[] = {
      {[](TComponent* O) -> TdxBarControl* { return TPlainThenGroupingToolbar::Create(O); }, true},
      {[](TComponent* O) -> TdxBarControl* { return TGroupingThenPlainToolbar::Create(O); }, false},
  };
  for (const auto& C : Cases) {
    TdxBarControl* Window = C.Make(Form);
    SCOPED_TRACE(Window->ClassName());
    Window->SetBarManager(M);
    Window->AssignItemLinks(Standard->GetItemLinks());
    Designer.Selection = {Items[1]};
    D->RememberLastSelected(Link(1));
    D->ShowItemPopup(Window, Link(1));
    ASSERT_NE(nullptr, D->GetCustomizingPopup());
    EXPECT_EQ(C.OffersPosition, ItemCaptioned(D->GetCustomizingPopup()->GetItemLinks(), "&Position") != nullptr);
    D->GetCustomizingPopup()->CloseBar();
    Pump();
    Free(Window);
  }
}

// The captions of the three sub-menus, in their order with group lines.
TEST_F(CustomizedBarsFixture, SubMenusListTheValuesByIdentifier) {
  Design();
  TGroupingToolbar* Window = TGroupingToolbar::Create(Form);
  Window->SetBarManager(M);
  Window->AssignItemLinks(Standard->GetItemLinks());
  Link(1)->SetButtonGroup(bgpStart);
  Designer.Selection = {Items[1]};
  D->RememberLastSelected(Link(1));
  D->ShowItemPopup(Window, Link(1));
  ASSERT_NE(nullptr, D->GetCustomizingPopup());
  TdxBarItemLinks* Links = D->GetCustomizingPopup()->GetItemLinks();
  auto MenuOf = [&](const char* Caption) {
    return static_cast<TdxBarSubItem*>(ItemCaptioned(Links, Caption))->GetItemLinks();
  };
  EXPECT_EQ((std::vector<TEntry>{{"ipBeginsNewRow", true, true}, {"ipBeginsNewColumn"}, {"ipContinuesRow"}}),
            Entries(MenuOf("&Position")));
  EXPECT_EQ((std::vector<TEntry>{{"ivlLargeIconWithText", true, true},
                                 {"ivlSmallIconWithText", true, true},
                                 {"ivlSmallIcon", true, true},
                                 {"ivlControlOnly", true, true},
                                 {"All", true, false, true},
                                 {"ivlLargeIconWithText ONLY", true, false, true},
                                 {"ivlSmallIconWithText ONLY"},
                                 {"ivlSmallIcon ONLY"},
                                 {"ivlControlOnly ONLY"}}),
            Entries(MenuOf("View&Levels")));
  EXPECT_EQ((std::vector<TEntry>{
                {"bgpNone"}, {"bgpStart", true, true}, {"bgpMember"}, {"Group", true, false, true}, {"Ungroup"}}),
            Entries(MenuOf("ButtonG&roup")));
  EXPECT_TRUE(ItemCaptioned(Links, "&Position")->GetEnabled());
  D->GetCustomizingPopup()->CloseBar();
  Pump();
  Free(Window);
}

// What the bar windows ask to choose a selected object's frame, and the popup
// kept above the Customize dialog while its editor hands the focus there.
TEST_F(CustomizedBarsFixture, SelectionQueriesAndTopmostPopup) {
  Design();
  More->GetItemLinks()->AddItem(Items[1]);  // Copy now has two links
  const struct {
    const char* What;
    std::vector<TObject*> Selected;
    bool Single, Several;
    bool SolidCut, SolidCopy;  // while the popup is open for Copy's bar link
  } Cases[] = {
      {"Cut alone", {Items[0]}, true, false, true, true},
      {"Copy alone, with two links", {Items[1]}, true, true, false, true},
      {"Cut and Paste", {Items[0], Items[2]}, false, false, false, false},
      {"a bar alone", {Standard}, true, false, true, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    Designer.Selection = C.Selected;
    D->RememberLastSelected(nullptr);
    D->ShowItemPopup(Standard->GetBarControl(), Link(1));
    ASSERT_NE(nullptr, D->GetCustomizingPopup());
    EXPECT_EQ(C.Single, D->HasSingleSelection(M));
    EXPECT_EQ(C.Several, D->SelectionSpansSeveral(M));
    EXPECT_TRUE(D->IsCustomizedObject(Link(1)));
    EXPECT_FALSE(D->IsCustomizedObject(Link(0)));
    EXPECT_EQ(C.SolidCut, D->UsesSolidFrame(Link(0)));
    EXPECT_EQ(C.SolidCopy, D->UsesSolidFrame(Link(1)));
    HWND Popup = D->GetCustomizingPopup()->GetHandle();
    SetWindowPos(Popup, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    D->SetCustomizingPopupTopmost(true);
    EXPECT_TRUE((GetWindowLongW(Popup, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0);
    D->GetCustomizingPopup()->CloseBar();
    Pump();
    EXPECT_FALSE(D->IsCustomizedObject(Link(1)));
  }
  // At run time the last selected link alone has the solid frame.
  EndDesign();
  D->RememberLastSelected(Link(0));
  EXPECT_TRUE(D->UsesSolidFrame(Link(0)));
  EXPECT_FALSE(D->UsesSolidFrame(Link(2)));
}

// Esc while designing selects the parent of the designer's last selected
// object (a bar link's bar); a link no window shows has none.
TEST_F(CustomizedBarsFixture, EscSelectsTheParentOfTheSelection) {
  Design();
  ::SetFocus(Edit->GetHandle());
  Pump();
  Designer.Selection = {Items[1]};
  D->ApplySelection(Link(1), 2);
  EXPECT_TRUE(D->SelectSelectionParent());
  EXPECT_EQ(std::vector<TObject*>{Standard}, Designer.Selection);
  Designer.Selection = {Items[3]};
  D->ApplySelection(More->GetItemLinks()->GetLink(0), 2);
  EXPECT_FALSE(D->SelectSelectionParent());
  EXPECT_EQ(std::vector<TObject*>{Items[3]}, Designer.Selection);
}

namespace {
// A screen point of a bar window's client beside its items (at its far end).
POINT BesideTheItems(TCustomdxBarControl* W) {
  RECT C = W->GetClientRect();
  return W->ClientPointToScreen(POINT{C.right - 4, C.bottom / 2});
}

// How many pixels along the top edge of R (a window's client rectangle) show Color.
int TopEdgePixels(TCustomdxBarControl* W, const RECT& R, COLORREF Color) {
  int Count = 0;
  for (int X = R.left; X < R.right; ++X) Count += ScreenPixel(W->GetHandle(), X, R.top) == Color;
  return Count;
}
}  // namespace

// While designing, a press beside a toolbar's items selects the bar, which its
// window frames; Del deletes it and selects the next bar, Ctrl+Del that one too.
TEST_F(CustomizedBarsFixture, APressBesideTheItemsSelectsTheBarAndDelDeletesIt) {
  Design();
  TdxBar* Format = NewBar("Format");
  Format->SetDockingStyle(dsTop);
  TdxBarButton* Bold = TdxBarButton::Create(M);
  Bold->SetCaption("Bold");
  Format->GetItemLinks()->AddItem(Bold);
  Pump();
  ::SetFocus(Edit->GetHandle());
  Pump();
  TCustomdxBarControl* W = Standard->GetBarControl();
  ASSERT_TRUE(W);
  ClickAt(BesideTheItems(W));
  EXPECT_EQ(std::vector<TObject*>{Standard}, Designer.Selection);
  EXPECT_EQ(Standard, D->GetLastSelected());
  EXPECT_EQ(nullptr, W->GetSelectedLink()) << "no item stays selected";
  // The bar alone is selected: a solid double frame around the client.
  RECT Client = W->GetClientRect();
  EXPECT_EQ(Client.right, TopEdgePixels(W, Client, GetSysColor(COLOR_WINDOWTEXT)));
  RECT Inner = Client;
  InflateRect(&Inner, -1, -1);
  EXPECT_EQ(Inner.right - Inner.left, TopEdgePixels(W, Inner, GetSysColor(COLOR_WINDOWTEXT)));
  SaveScreenshot("design-frame-bar");
  SendKey(VK_DELETE, true);
  SendKey(VK_DELETE, false);
  Pump();
  ASSERT_EQ(1, M->GetBars()->NumberOfItems());
  EXPECT_EQ(Format, M->GetBars()->GetBar(0));
  Standard = nullptr;
  EXPECT_EQ(std::vector<TObject*>{Format}, Designer.Selection) << "the next bar";
  SendKey(VK_CONTROL, true);
  Tap(VK_DELETE);
  SendKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(0, M->GetBars()->NumberOfItems());
  EXPECT_TRUE(std::find(Designer.Selection.begin(), Designer.Selection.end(), Format) == Designer.Selection.end());
}

// Every selected link is framed, not only the last one: with two selected, each
// gets the dotted frame; a link not selected gets none.
TEST_F(CustomizedBarsFixture, EverySelectedLinkIsFramed) {
  Design();
  Designer.Selection = {Items[0], Items[2]};
  D->ApplySelection(Link(2), 0);
  TCustomdxBarControl* W = Standard->GetBarControl();
  ASSERT_TRUE(W);
  W->Repaint();
  Pump();
  COLORREF Dots = ColorToRGB(clBtnText);
  for (int I = 0; I < 3; ++I) {
    SCOPED_TRACE(I);
    RECT R = Link(I)->GetItemRect();
    int Width = R.right - R.left;
    int Count = TopEdgePixels(W, R, Dots);
    if (I == 1)
      EXPECT_LT(Count, Width / 4) << "Copy is not selected";
    else
      EXPECT_GE(Count, Width / 2 - 1) << "a dotted frame";
  }
  SaveScreenshot("design-frames-links");
}

// A right click beside a floating bar's items while designing opens a popup that
// belongs to the bar's window, with the add-item entries and "&Delete", which
// deletes the bar.
TEST_F(CustomizedBarsFixture, ABarsDesignPopupBelongsToItsWindowAndDeletesIt) {
  Design();
  TdxBar* Format = NewBar("Format", false);
  TdxBarButton* Bold = TdxBarButton::Create(M);
  Bold->SetCaption("Bold");
  Format->GetItemLinks()->AddItem(Bold);
  POINT At = Form->ClientToScreen(POINT{60, 120});
  Format->SetFloatLeft(At.x);
  Format->SetFloatTop(At.y);
  Format->SetFloatClientWidth(120);
  Format->SetDockingStyle(dsNone);
  Format->SetVisible(true);
  Pump();
  TCustomdxBarControl* W = Format->GetBarControl();
  ASSERT_TRUE(W && W->IsFloating());
  ClickAt(BesideTheItems(W), true);
  TdxBarCustomizingPopup* Popup = D->GetCustomizingPopup();
  ASSERT_NE(nullptr, Popup);
  EXPECT_EQ(std::vector<TObject*>{Format}, Designer.Selection);
  EXPECT_EQ(W->GetHandle(), GetWindow(Popup->GetHandle(), GW_OWNER));
  EXPECT_EQ((std::vector<std::string>{"Add &SubItem", "Add &Button", "Add &Item", "&Delete"}),
            Captions(Popup->GetItemLinks()));
  EXPECT_TRUE(ItemCaptioned(Popup->GetItemLinks(), "&Delete")->GetEnabled());
  SaveScreenshot("design-popup-bar");
  ClickEntry(Popup->GetItemLinks(), "&Delete");
  Pump();
  EXPECT_EQ(1, M->GetBars()->NumberOfItems());
  EXPECT_EQ(Standard, M->GetBars()->GetBar(0));
}

// On a frame being designed no items may be added: the Add Item entry is disabled
// and neither hovering nor a click opens its (empty) menu.
TEST_F(CustomizedBarsFixture, ADisabledAddItemMenuStaysShutOnAFrame) {
  Design();
  TComponentState Plain = Form->GetComponentState();
  TComponentState Frame = Plain;
  Frame.Include(csDesigning);
  Frame.Include(csInline);
  Form->SetComponentState(Frame);
  TdxBarCustomizingPopup* Popup = RightClick(Link(0));
  ASSERT_NE(nullptr, Popup);
  auto* Sub = static_cast<TdxBarSubItem*>(ItemCaptioned(Popup->GetItemLinks(), "Add &Item"));
  ASSERT_NE(nullptr, Sub);
  EXPECT_FALSE(Sub->GetEnabled());
  auto MenuShown = [&] {
    TCustomdxBarControl* W = Sub->GetItemLinks()->GetBarControl();
    return W && W->HandleAllocated() && IsWindowVisible(W->GetHandle());
  };
  TdxBarItemLink* Entry = LinkCaptioned(Popup->GetItemLinks(), "Add &Item");
  MoveTo(LinkPoint(Entry));
  // Watched through a menu's pause before it opens, and a loaded machine's margin.
  EXPECT_FALSE(PumpUntil(MenuShown, TdxBarButtonLikeControl::DropDownDelay + 200)) << "hovering opened it";
  ClickAt(LinkPoint(Entry));
  Pump();
  EXPECT_FALSE(MenuShown()) << "a click opened it";
  Form->SetComponentState(Plain);
  TapKeyboardKey(VK_ESCAPE);
  Pump();
  TapKeyboardKey(VK_ESCAPE);
  Pump();
}
