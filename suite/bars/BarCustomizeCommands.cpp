// The commands of a link's customizing popup: which actions the link offers
// (its item's set less what the window kind leaves out), the add-item entries
// while designing, and the entries that change the link, and with it every
// selected link.
#include "framework/Menus.h"
#include "suite/bars/BarAddItemEditors.h"
#include "suite/bars/BarComponents.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarEditItems.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarStrings.h"
#include "suite/bars/BarSubItems.h"

namespace {
// The action goes into the bits from 16 up and the sub value into the lower 16, so action 7 with
// sub value 5 gives 0x70005. The mask keeps a negative sub value from spilling into the action.
std::intptr_t CommandTag(int Action, int SubValue) {
  return static_cast<std::intptr_t>((Action << 16) | (SubValue & 0xFFFF));
}

// The actions the customized object announces.
std::uint16_t AnnouncedActions(TObject* Selected) {
  // Bit n of the result stands for action n. A link answers for its item, and one without an item
  // offers nothing.
  if (auto* Link = dynamic_cast<TdxBarItemLink*>(Selected))
    return Link->GetItem() ? Link->GetItem()->GetCustomizeActions() : 0;
  if (IdxBarSelectableItem* S = QuerySelectableItem(Selected)) return S->GetCustomizeActions();
  return 0;
}

// The identifiers of the values the position, view-level and button-group
// entries set, which is what those entries show.
const std::string PositionNames[] = {"ipBeginsNewRow", "ipBeginsNewColumn", "ipContinuesRow"};
const std::string ViewLevelNames[] = {"ivlLargeIconWithText", "ivlSmallIconWithText", "ivlSmallIcon", "ivlControlOnly"};
const std::string ButtonGroupNames[] = {"bgpNone", "bgpStart", "bgpMember"};

const TResStringRec* const PaintStyleCaptions[] = {&dxSBAR_CP_DEFAULTSTYLE, &dxSBAR_CP_TEXTONLYALWAYS,
                                                   &dxSBAR_CP_TEXTONLYINMENUS, &dxSBAR_CP_IMAGEANDTEXT};
}  // namespace

std::uint16_t TdxBarDesignController::CustomizeActionsFor(TCustomdxBarControl* Window, TObject* Selected) const {
  // The helper lives only for this call. Unlike FillCustomizingCommands, this asks about Selected
  // alone and does not narrow the result by the rest of the selection.
  TOwned<TCustomdxBarControlDesignHelper> Helper(
      static_cast<TCustomdxBarControlDesignHelper*>(DesignHelperFor(Window)->CreateInstance()));
  return Helper->AdjustActions(AnnouncedActions(Selected));
}

// Works out a bit mask of the allowed actions first, then adds the entries for the set bits in a
// fixed order. The mask may come from the last selected object, but the checks and the caption
// text are read from FCustomizedLink; when that is null, nothing is checked.
void TdxBarDesignController::FillCustomizingCommands(TdxBarItemLinks* Links) {
  TdxBarItemLink* Link = FCustomizedLink;
  TdxBarManager* Manager = FCustomizingManager ? FCustomizingManager : Links->GetBarManager();
  bool Design = Manager && Manager->InDesignMode();
  TOwned<TCustomdxBarControlDesignHelper> Helper(
      static_cast<TCustomdxBarControlDesignHelper*>(DesignHelperFor(FCustomizingBarControl)->CreateInstance()));
  TObject* Announcing = GetLastSelected() ? GetLastSelected() : Link;
  std::uint16_t Actions = AnnouncedActions(Announcing);
  if (Design) {
    TOwned<TdxObjectList> Selection(TdxObjectList::CreateNonOwning());
    GetSelection(Selection.get());
    // While designing, only actions common to the whole selection stay: 0b1110 and 0b0110 leave
    // 0b0110.
    for (int I = 0; I < Selection->GetCount(); ++I) Actions &= AnnouncedActions(Selection->GetItem(I));
  }
  Actions = Helper->AdjustActions(Actions);
  auto Has = [&](int Action) { return (Actions & (1u << Action)) != 0; };
  TNotifyEvent Execute = Bind(this, &TdxBarDesignController::ExecuteCustomizeCommand);
  auto Button = [&](int Action, int Sub, const TResStringRec& Caption, bool BeginGroup) {
    TdxBarItemLink* L = AddCommandItem(Links, TdxBarButton::StaticClass(), BarString(Caption), Execute,
                                       CommandTag(Action, Sub), BeginGroup);
    return static_cast<TdxBarButton*>(L->GetItem());
  };
  // The temporary items send the manager no change notice.
  TdxBarComponentList* Items = Manager ? Manager->ItemList() : nullptr;
  // This lock and the BeginUpdate after it are undone on both ways out, after an exception too; a
  // lock left behind would keep the list's updates held back.
  if (Items) Items->LockUpdates();
  Links->BeginUpdate();
  try {
    if (Design && HasSingleSelection(Manager)) {
      std::vector<TClass> Editors;
      Helper->GetEditors(Editors);
      for (TClass Editor : Editors) static_cast<TdxBarControlEditor*>(EditorInstance(Editor))->AddCommand(Links);
    }
    if (Has(0)) Button(0, 0, dxSBAR_CP_RESET, true);
    if (Has(1)) {
      TdxBarButton* B = Button(1, 0, dxSBAR_CP_DELETE, true);
      B->SetEnabled(CanDeleteSelection());
      B->SetShortCut(VK_DELETE);
    }
    if (Has(2)) {
      TdxBarButton* B = Button(2, 0, dxSBAR_CP_DELETEITEM, false);
      B->SetEnabled(Link && Link->GetItem() && Link->GetItem()->CanDelete(true));
      B->SetShortCut(ShortCut(VK_DELETE, TShiftState{ssCtrl}));
    }
    if (Has(3)) Button(3, 0, Design ? dxSBAR_CP_DELETELINK : dxSBAR_CP_DELETE, false);
    if (Has(4)) {
      TdxBarItemLink* L =
          AddCommandItem(Links, TdxBarEdit::StaticClass(), BarString(Design ? dxSBAR_CP_CAPTION : dxSBAR_CP_NAME),
                         TNotifyEvent(), 0, true);
      auto* Edit = static_cast<TdxBarEdit*>(L->GetItem());
      // The text is set before OnChange is bound, so filling the box does not run
      // ApplyCaptionEdit.
      if (Link) Edit->SetText(Link->GetEffectiveCaption());
      Edit->OnChange = Bind(this, &TdxBarDesignController::ApplyCaptionEdit);
    }
    if (Has(5))
      for (int Style = psStandard; Style <= psCaptionGlyph; ++Style) {
        TdxBarButton* B = Button(5, Style, *PaintStyleCaptions[Style], Style == psStandard);
        B->SetButtonStyle(bsChecked);
        // The styles share one group number, which ties them together as one choice.
        B->SetGroupIndex(-1000);
        B->SetEnabled(Link && Link->ItemHasPaintStyles());
        B->SetDown(Link && Link->GetEffectivePaintStyle() == Style);
      }
    AddCommandSubMenus(Links, Actions);
    if (Has(9)) {
      TdxBarButton* B = Button(9, 0, dxSBAR_CP_DISTRIBUTED, false);
      B->SetButtonStyle(bsChecked);
      B->SetDown(Link && Link->GetDistributed());
    }
    if (Has(10)) {
      TdxBarButton* B = Button(10, 0, dxSBAR_CP_BEGINAGROUP, true);
      B->SetButtonStyle(bsChecked);
      // The first link has nothing before it to be separated from.
      B->SetEnabled(Link && Link->GetIndex() > 0);
      B->SetDown(Link && Link->GetBeginGroup());
    }
    if (Has(11)) {
      // Opens the group itself when the begin-group entry, which otherwise does so, is left out.
      TdxBarButton* B = Button(11, 0, dxSBAR_CP_VISIBLE, !Has(10));
      B->SetButtonStyle(bsChecked);
      B->SetDown(Link && Link->GetVisible());
    }
    if (Has(12)) {
      TdxBarButton* B = Button(12, 0, dxSBAR_CP_MOSTRECENTLYUSED, false);
      B->SetButtonStyle(bsChecked);
      B->SetDown(Link && Link->GetMostRecentlyUsed());
    }
  } catch (...) {
    Links->EndUpdate();
    if (Items) Items->CancelUpdates();
    throw;
  }
  Links->EndUpdate();
  if (Items) Items->CancelUpdates();
}

// Builds the submenus for actions 6, 7 and 8. Their entries carry the same kind of tag and run the
// same handler as the plain buttons, so a new sub value needs its counterpart in
// ExecuteCustomizeCommand or ExecuteButtonGroup.
void TdxBarDesignController::AddCommandSubMenus(TdxBarItemLinks* Links, std::uint16_t Actions) {
  TdxBarItemLink* Link = FCustomizedLink;
  TNotifyEvent Execute = Bind(this, &TdxBarDesignController::ExecuteCustomizeCommand);
  auto SubMenu = [&](const TResStringRec& Caption, bool BeginGroup) {
    TdxBarItemLink* L =
        AddCommandItem(Links, TdxBarSubItem::StaticClass(), BarString(Caption), TNotifyEvent(), 0, BeginGroup);
    auto* Sub = static_cast<TdxBarSubItem*>(L->GetItem());
    Sub->SetServiceItem(true);
    return Sub->GetItemLinks();
  };
  auto Entry = [&](TdxBarItemLinks* Menu, int Action, int Sub, const std::string& Caption, bool Checked, bool Down,
                   bool BeginGroup) {
    TdxBarItemLink* L =
        AddCommandItem(Menu, TdxBarButton::StaticClass(), Caption, Execute, CommandTag(Action, Sub), BeginGroup);
    auto* B = static_cast<TdxBarButton*>(L->GetItem());
    B->SetButtonStyle(Checked ? bsChecked : bsDefault);
    B->SetDown(Down);
    return B;
  };
  if (Actions & (1u << 6)) {
    TdxBarItemLinks* Menu = SubMenu(dxSBAR_CP_POSITIONMENU, true);
    for (int P = ipBeginsNewRow; P <= ipContinuesRow; ++P)
      Entry(Menu, 6, P, PositionNames[P], true, Link && Link->GetPosition() == P, false);
  }
  if (Actions & (1u << 7)) {
    TdxBarItemLinks* Menu = SubMenu(dxSBAR_CP_VIEWLEVELSMENU, false);
    // The menu stays open while levels are toggled.
    auto Level = [&](int Sub, const std::string& Caption, bool Checked, bool BeginGroup) {
      Entry(Menu, 7, Sub, Caption, Checked, false, BeginGroup)->SetCloseSubMenuOnClick(false);
    };
    // Sub values 0 to 3 toggle one level, 4 sets all of them, and 5 to 8 leave a single level, the
    // one numbered Sub - 5.
    for (int L = 0; L < 4; ++L) Level(L, ViewLevelNames[L], true, false);
    Level(4, BarString(dxSBAR_CP_ALLVIEWLEVELS), false, true);
    for (int L = 0; L < 4; ++L)
      Level(5 + L, ViewLevelNames[L] + BarString(dxSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX), false, L == 0);
    // The entries were added unchecked; this sets their marks from the link's levels.
    UpdateViewLevelChecks(Menu);
  }
  if (Actions & (1u << 8)) {
    TdxBarItemLinks* Menu = SubMenu(dxSBAR_CP_BUTTONGROUPMENU, false);
    for (int G = bgpNone; G <= bgpMember; ++G)
      Entry(Menu, 8, G, ButtonGroupNames[G], true, Link && Link->GetButtonGroup() == G, false);
    // 3 and 4 follow the enum values 0 to 2. They are commands and not positions, so they carry no
    // check.
    Entry(Menu, 8, 3, BarString(dxSBAR_CP_BUTTONGROUP), false, false, true);
    Entry(Menu, 8, 4, BarString(dxSBAR_CP_BUTTONUNGROUP), false, false, false);
  }
}

void TdxBarDesignController::UpdateViewLevelChecks(TdxBarItemLinks* Links) {
  TdxBarItemViewLevels Levels = FCustomizedLink ? FCustomizedLink->GetViewLevels() : TdxBarItemViewLevels{};
  for (int I = 0; Links && I < Links->GetCount(); ++I) {
    auto* B = dynamic_cast<TdxBarButton*>(Links->GetLink(I)->GetItem());
    // Anything but a button counts as 4 and is skipped, as are the entries for all levels and for
    // a single one. The low byte is enough, since sub values go up to 8.
    int Sub = B ? static_cast<int>(B->GetTag() & 0xFF) : 4;
    if (Sub < 4) B->SetDown(Levels.Contains(static_cast<TdxBarItemViewLevel>(Sub)));
  }
}

void TdxBarDesignController::ExecuteCustomizeCommand(TObject* Sender) {
  auto* Item = dynamic_cast<TdxBarItem*>(Sender);
  if (!Item) return;
  // Undoes CommandTag: 0x70005 gives action 7 and sub value 5.
  int Action = static_cast<int>(Item->GetTag() >> 16) & 0xFFFF;
  int Sub = static_cast<int>(Item->GetTag() & 0xFFFF);
  TdxBarItemLink* Link = FCustomizedLink;
  switch (Action) {
    // The deleting actions come before the test for a link, so they also run without one. They
    // return at once, because the customized link may be gone afterwards and Link must not be used
    // again.
    case 1:
    case 2:
      DeleteSelectedObjects(Action == 2, false);
      return;
    case 3:
      DeleteCustomizedLink();
      return;
    default:
      break;
  }
  if (!Link) return;
  switch (Action) {
    case 0:
      Link->SetUserDefine(TdxBarUserDefines{});
      break;
    case 5:
      Link->SetUserPaintStyle(static_cast<TdxBarPaintStyle>(Sub));
      break;
    case 6:
      Link->SetPosition(static_cast<TdxBarItemPosition>(Sub));
      break;
    case 7: {
      TdxBarItemViewLevels Levels = Link->GetViewLevels();
      if (Sub < 4) {
        auto Level = static_cast<TdxBarItemViewLevel>(Sub);
        if (Levels.Contains(Level))
          Levels.Exclude(Level);
        else
          Levels.Include(Level);
      } else if (Sub == 4) {
        Levels = ivlAllRealLevels;
      } else {
        // Sub value 6, for example, leaves only level 1.
        Levels = TdxBarItemViewLevels{static_cast<TdxBarItemViewLevel>(Sub - 5)};
      }
      Link->SetViewLevels(Levels);
      // The clicked entry's own link leads to the menu it sits in, which is still open and needs
      // its marks refreshed.
      if (Item->LinkCount() > 0) UpdateViewLevelChecks(Item->GetLink(0)->GetOwnerLinks());
      break;
    }
    case 8:
      // ExecuteButtonGroup deals with the other selected links itself, so the call at the end is
      // skipped.
      ExecuteButtonGroup(Sub);
      return;
    case 9:
      Link->SetDistributed(!Link->GetDistributed());
      break;
    case 10:
      Link->SetBeginGroup(!Link->GetBeginGroup());
      break;
    case 11:
      Link->SetVisible(!Link->GetVisible());
      break;
    case 12:
      Link->SetMostRecentlyUsed(!Link->GetMostRecentlyUsed());
      break;
    default:
      return;
  }
  ApplyActionToSelection(Action);
}

// Expects a customized link; the caller has ruled out null. Sub values up to bgpMember set that
// position directly, while 3 groups the selected links and 4 ungroups them.
void TdxBarDesignController::ExecuteButtonGroup(int SubValue) {
  TdxBarItemLink* Link = FCustomizedLink;
  if (SubValue <= bgpMember) {
    Link->SetButtonGroup(static_cast<TdxBarButtonGroupPosition>(SubValue));
    ApplyActionToSelection(8);
    return;
  }
  TdxBarItemLinks* Links = FCustomizingLinks;
  if (!Links) return;
  bool Group = SubValue == 3;
  TdxBarItemLink* First = nullptr;
  Links->BeginUpdate();
  try {
    // Runs backwards, so First ends up as the selected link with the lowest index. With links 2, 4
    // and 5 selected, each becomes bgpMember and then link 2 is set to bgpStart.
    for (int I = Links->GetCount() - 1; I >= 0; --I) {
      TdxBarItemLink* L = Links->GetLink(I);
      if (!L->IsDesignSelected()) continue;
      L->SetButtonGroup(Group ? bgpMember : bgpNone);
      First = L;
    }
    // With nothing selected in this list, the customized link alone becomes the start of a group;
    // ungrouping then changes nothing.
    if (Group) (First ? First : Link)->SetButtonGroup(bgpStart);
  } catch (...) {
    Links->EndUpdate();
    throw;
  }
  Links->EndUpdate();
}
