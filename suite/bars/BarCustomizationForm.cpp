/*
 * Builds the customization dialog of a bar manager in code and keeps its option controls in step
 * with that manager. The constructor creates the pages and their controls first; texts, and the
 * sizes that depend on them, are filled in afterwards by the Initialize methods, which therefore
 * need the controls to exist. Settings travel both ways: RefreshOptions copies them from the
 * manager into the controls, and the click handlers write a user's change back, with
 * FRefreshingOptions telling the two directions apart. The manager holds the settings, so the
 * dialog keeps no copy beyond what its controls show. Adding members to a group is also checked
 * here, so that no group can come to contain itself.
 */
#include "suite/bars/BarCustomizationForm.h"

#include <algorithm>
#include <utility>

#include "framework/Action.h"
#include "framework/Application.h"
#include "framework/BitBtn.h"
#include "framework/Button.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/Menus.h"
#include "framework/PageControl.h"
#include "framework/Panel.h"
#include "framework/Shape.h"
#include "suite/bars/BarComponents.h"
#include "suite/bars/BarCustomizationLists.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarStrings.h"
#include "suite/common/SuiteException.h"
#include "suite/common/cxGraphicsRoutines.h"

namespace {
// The client width of a page of the dialog as first laid out (366 less the
// margins and the page frame); lines drawn to its right keep that margin.
constexpr int OptionsPageWidth = 346;

// Owner and Parent are separate roles: the owner frees the control, the parent is the window it
// appears in. The callers pass the form as owner even when the control sits on a nested panel or
// page.
template <class T>
T* Place(TComponent* Owner, TWinControl* Parent, int Left, int Top, int Width, int Height) {
  T* C = T::Create(Owner);
  C->SetBounds(Left, Top, Width, Height);
  C->SetParent(Parent);
  return C;
}

// Size is used for both width and height because the alignment decides which one counts: a top or
// bottom strip keeps its height, a left or right strip its width, and the other side is stretched
// to the parent.
TPanel* PlainPanel(TComponent* Owner, TWinControl* Parent, TAlign Align, int Size) {
  TPanel* P = TPanel::Create(Owner);
  P->SetBevelOuter(bvNone);
  P->SetCaption("");
  P->SetBounds(0, 0, Size, Size);
  P->SetAlign(Align);
  P->SetParent(Parent);
  return P;
}

TLabel* PlaceLabel(TComponent* Owner, TWinControl* Parent, int Left, int Top, const std::string& Caption) {
  TLabel* L = Place<TLabel>(Owner, Parent, Left, Top, 200, 13);
  // The 200 by 13 bounds are only a start. With automatic sizing on, the width follows the
  // caption, which StartAfter and InitializeOptionsPage rely on when they read it.
  L->SetAutoSize(true);
  L->SetCaption(Caption);
  return L;
}

// The box is created without a caption; InitializeOptionsPage supplies the text later.
TCheckBox* PlaceCheck(TComponent* Owner, TWinControl* Parent, int Left, int Top, TNotifyEvent Click) {
  TCheckBox* C = Place<TCheckBox>(Owner, Parent, Left, Top, 300, 17);
  C->OnClick = Click;
  return C;
}

// The list is left empty and the width of 110 is provisional: InitializeOptionsPage adds the
// entries and measures them.
TComboBox* PlaceAnimations(TComponent* Owner, TWinControl* Parent, int Left, int Top, TNotifyEvent Change) {
  TComboBox* C = Place<TComboBox>(Owner, Parent, Left, Top, 110, 21);
  C->SetStyle(csDropDownList);
  C->OnChange = Change;
  return C;
}

// The etched line of a section, ending at Right (the dialog never grows wider).
TBevel* SectionLine(TComponent* Owner, TWinControl* Parent, int Top, int Right) {
  // Right is an edge, not a width. With Right at 330 the line starts at 80 and is 250 wide;
  // StartAfter later moves the start and keeps the end.
  TBevel* B = Place<TBevel>(Owner, Parent, 80, Top, Right - 80, 2);
  B->SetShape(bsTopLine);
  return B;
}

// What a push button's caption takes in its font, without its access-key marks.
int ButtonCaptionWidth(TButton* Button) {
  // The access-key mark is not drawn as a character of its own, so measuring it would make the
  // button too wide.
  return TextWidthInFont(Button->GetFont(), StripHotkey(Button->GetCaption()));
}
}  // namespace

TdxBarCustomizationForm::TdxBarCustomizationForm(TdxBarManager* AManager) : TdxBarCustomCustomizationForm(AManager) {
  SetClientWidth(366);
  SetClientHeight(310);
  PlainPanel(this, this, alTop, 8);
  Panel1 = PlainPanel(this, this, alBottom, 36);
  PlainPanel(this, this, alLeft, 6);
  Panel3 = PlainPanel(this, this, alRight, 6);
  BHelp = Place<TBitBtn>(this, Panel1, 6, 8, 24, 23);
  BHelp->OnClick = Bind(this, &TdxBarCustomizationForm::BHelpClick);
  BClose = Place<TButton>(this, Panel1, 366 - 6 - 75, 8, 75, 23);
  // Anchoring to the right and bottom edges keeps the button in its corner when the panel is
  // resized.
  BClose->SetAnchors(TAnchors{akRight, akBottom});
  BClose->SetDefault(true);
  BClose->SetCancel(true);
  BClose->OnClick = Bind(this, &TdxBarCustomizationForm::BCloseClick);
  PageControl = TPageControl::Create(this);
  PageControl->SetAlign(alClient);
  PageControl->SetParent(this);
  BuildToolbarsPage();
  BuildCommandsPage();
  BuildOptionsPage();
  BuildAllCommandsPage();
  BuildGroupsPage();
  PageControl->SetActivePage(tsToolbars);
  FChosenGroupMembers.reset(TdxBarComponentList::Create());
  // The loop below reads label widths, and Label2 and Label3 are created with empty captions. It
  // has to stay behind the step that sets the texts, or those lines would start at the labels'
  // left edge and run through the words.
  InitializeForm();
  // Each section line starts where its label's text ends, whatever the text.
  for (auto [Label, Bevel] :
       {std::pair{LabelDescription, Bevel1}, std::pair{Label3, Bevel3}, std::pair{Label2, Bevel2}})
    StartAfter(Bevel, Label);
}

// Moves only the left end of the line. A bevel from 80 with width 250 ends at 330; beside a label
// at 8 that is 60 wide it becomes 68 with width 262. If the label reaches past 330 the width is
// held at 0 instead of going negative.
void TdxBarCustomizationForm::StartAfter(TBevel* Bevel, TLabel* Label) {
  const int Right = Bevel->GetLeft() + Bevel->GetWidth();
  const int Left = Label->GetLeft() + Label->GetWidth();
  Bevel->SetBounds(Left, Bevel->GetTop(), std::max(Right - Left, 0), Bevel->GetHeight());
}

void TdxBarCustomizationForm::BuildToolbarsPage() {
  tsToolbars = TTabSheet::Create(this);
  tsToolbars->SetPageControl(PageControl);
  tsToolbars->SetCaption(BarString(dxSBAR_TABSHEET1));
  TLabel* Label = PlaceLabel(this, tsToolbars, 8, 6, BarString(dxSBAR_TOOLBARS));
  lbBarsList = Place<TdxBarCustomizationListBox>(this, tsToolbars, 8, 22, 227, 213);
  lbBarsList->SetAnchors(TAnchors{akLeft, akTop, akBottom});
  Label->SetFocusControl(lbBarsList);
  // The two arrays are paired by index, so an action and its button must keep the same position in
  // both. The buttons stand 28 pixels apart, with tops at 22, 50, 78 and 106.
  TAction* Actions[] = {aNewToolBar, aRenameToolBar, aDeleteToolBar, aResetToolBar};
  TButton** Buttons[] = {&BBarNew, &BBarRename, &BBarDelete, &BBarReset};
  for (int I = 0; I < 4; ++I) {
    *Buttons[I] = Place<TButton>(this, tsToolbars, 240, 22 + I * 28, 104, 22);
    (*Buttons[I])->SetAction(Actions[I]);
  }
}

void TdxBarCustomizationForm::BuildCommandsPage() {
  tsItems = TTabSheet::Create(this);
  tsItems->SetPageControl(PageControl);
  tsItems->SetCaption(BarString(dxSBAR_TABSHEET2));
  TPanel* Top = PlainPanel(this, tsItems, alTop, 25);
  LabelCategories = PlaceLabel(this, Top, 8, 8, BarString(dxSBAR_CATEGORIES));
  LabelCommands = PlaceLabel(this, Top, 151, 8, BarString(dxSBAR_COMMANDS));
  // These two panels only reserve a position and size. InitializePages hands them to
  // ReplacePopupButtonPlace, together with the label and the menu that belong to each button.
  CategoriesPopupButtonPlace = Place<TPanel>(this, Top, 72, 5, 71, 18);
  CommandsPopupButtonPlace = Place<TPanel>(this, Top, 218, 5, 127, 18);
  TLabel* Categories = LabelCategories;
  TLabel* Commands = LabelCommands;
  TPanel* Description = PlainPanel(this, tsItems, alBottom, 66);
  LabelDescription = PlaceLabel(this, Description, 8, 6, BarString(dxSBAR_DESCRIPTION));
  Bevel1 = SectionLine(this, Description, 12, OptionsPageWidth - 16);
  DescriptionLabel = Place<TLabel>(this, Description, 8, 22, 322, 40);
  // Automatic sizing is off so that a long description wraps inside the fixed area and does not
  // stretch the label over the rest of the page.
  DescriptionLabel->SetAutoSize(false);
  DescriptionLabel->SetWordWrap(true);
  DescriptionLabel->SetAnchors(TAnchors{akLeft, akTop, akRight});
  DescriptionLabel->SetCaption("");
  PlainPanel(this, tsItems, alLeft, 8);
  PlainPanel(this, tsItems, alRight, 8);
  lbCategories = TListBox::Create(this);
  lbCategories->SetBounds(0, 0, 135, 100);
  lbCategories->SetAlign(alLeft);
  lbCategories->SetParent(tsItems);
  // The margin, the category list and this gap take 8 + 135 + 8 = 151 pixels, which is the left
  // given to LabelCommands above. Change one of these widths and the command list no longer lines
  // up with its caption.
  PlainPanel(this, tsItems, alLeft, 8);
  lbItems = TdxBarCustomizationListBox::Create(this);
  lbItems->SetBounds(151, 0, 194, 100);
  lbItems->SetAlign(alClient);
  lbItems->SetParent(tsItems);
  Categories->SetFocusControl(lbCategories);
  Commands->SetFocusControl(lbItems);
}

void TdxBarCustomizationForm::BuildOptionsPage() {
  tsOptions = TTabSheet::Create(this);
  tsOptions->SetPageControl(PageControl);
  auto On = [this](void (TdxBarCustomizationForm::*Method)(TObject*)) { return Bind(this, Method); };
  // This panel and EnhancedOptionsPanel both fill the page, so only one may be visible at a time;
  // RefreshOptions chooses by the manager's effective style.
  StandardOptionsPanel = PlainPanel(this, tsOptions, alClient, OptionsPageWidth);
  CBLargeIcons = PlaceCheck(this, StandardOptionsPanel, 12, 12, On(&TdxBarCustomizationForm::CBLargeIconsClick));
  CBHint1 = PlaceCheck(this, StandardOptionsPanel, 12, 36, On(&TdxBarCustomizationForm::CBHint1Click));
  CBHint2 = PlaceCheck(this, StandardOptionsPanel, 12, 60, On(&TdxBarCustomizationForm::CBHint2Click));
  LabelMenuAnimations = PlaceLabel(this, StandardOptionsPanel, 12, 90, "");
  ComboBoxMenuAnimations =
      PlaceAnimations(this, StandardOptionsPanel, 120, 86, On(&TdxBarCustomizationForm::ComboBoxMenuAnimationsClick));
  LabelMenuAnimations->SetFocusControl(ComboBoxMenuAnimations);

  EnhancedOptionsPanel = PlainPanel(this, tsOptions, alClient, OptionsPageWidth);
  Label3 = PlaceLabel(this, EnhancedOptionsPanel, 8, 8, "");
  Bevel3 = SectionLine(this, EnhancedOptionsPanel, 15, OptionsPageWidth - 8);
  CBMenusShowRecentItemsFirst =
      PlaceCheck(this, EnhancedOptionsPanel, 12, 28, On(&TdxBarCustomizationForm::CBMenusShowRecentItemsFirstClick));
  // The indent of 28 against 12 marks this box as dependent on the one above: it is enabled only
  // while that one is checked. CBHint2Ex is indented under CBHint1Ex for the same reason.
  CBShowFullMenusAfterDelay =
      PlaceCheck(this, EnhancedOptionsPanel, 28, 50, On(&TdxBarCustomizationForm::CBShowFullMenusAfterDelayClick));
  BResetUsageData = Place<TButton>(this, EnhancedOptionsPanel, 12, 74, 140, 23);
  BResetUsageData->OnClick = On(&TdxBarCustomizationForm::BResetUsageDataClick);
  Label2 = PlaceLabel(this, EnhancedOptionsPanel, 8, 110, "");
  Bevel2 = SectionLine(this, EnhancedOptionsPanel, 117, OptionsPageWidth - 8);
  // Both large-icon boxes share one handler, which works because it reads the state from Sender
  // and not from a named box. CBHint1Ex has its own handler because it must also enable CBHint2Ex.
  CBLargeIconsEx = PlaceCheck(this, EnhancedOptionsPanel, 12, 130, On(&TdxBarCustomizationForm::CBLargeIconsClick));
  CBHint1Ex = PlaceCheck(this, EnhancedOptionsPanel, 12, 152, On(&TdxBarCustomizationForm::CBHint1ExClick));
  CBHint2Ex = PlaceCheck(this, EnhancedOptionsPanel, 28, 174, On(&TdxBarCustomizationForm::CBHint2Click));
  Label1 = PlaceLabel(this, EnhancedOptionsPanel, 12, 202, "");
  ComboBoxMenuAnimationsEx =
      PlaceAnimations(this, EnhancedOptionsPanel, 120, 198, On(&TdxBarCustomizationForm::ComboBoxMenuAnimationsClick));
  Label1->SetFocusControl(ComboBoxMenuAnimationsEx);
}

void TdxBarCustomizationForm::InitializeOptionsPage() {
  tsOptions->SetCaption(BarString(dxSBAR_TABSHEET3));
  // Both panels get their texts and sizes, so that a change of style while the
  // dialog is open shows the other one laid out as well. Each combo is as wide
  // as its widest entry and clear of its label.
  auto Animations = [](TLabel* Label, TComboBox* Combo) {
    Label->SetCaption(BarString(dxSBAR_MENUANIMATIONS));
    // Clearing first keeps the entries from being added twice if the texts are set again.
    Combo->GetItems()->Clear();
    int Widest = 0;
    // The order of these texts is part of the logic: an entry's index is cast to and from
    // TdxBarMenuAnimations, so a text moved here would select a different animation.
    for (const TResStringRec* Rec :
         {&dxSBAR_MENUANIM1, &dxSBAR_MENUANIM2, &dxSBAR_MENUANIM3, &dxSBAR_MENUANIM4, &dxSBAR_MENUANIM5}) {
      Combo->GetItems()->Add(BarString(*Rec));
      Widest = std::max(Widest, TextWidthInFont(Combo->GetFont(), BarString(*Rec)));
    }
    // The added 54 leaves room beyond the text, and it is also the least width the combo may
    // shrink to below.
    Combo->SetWidth(Widest + 54);
    const int LabelRight = Label->GetLeft() + Label->GetWidth();
    // Take a label at 12 that is 120 wide: it ends at 132, so a combo at 120 moves to 142. If the
    // widest entry is 160, the combo is 214 wide and would end at 356, past the limit of 338, so
    // its width is cut to 196.
    if (Combo->GetLeft() < LabelRight + 10) Combo->SetLeft(LabelRight + 10);
    // A combo pushed past the page's edge would lose its button: it ends there.
    if (Combo->GetLeft() + Combo->GetWidth() > OptionsPageWidth - 8)
      Combo->SetWidth(std::max(OptionsPageWidth - 8 - Combo->GetLeft(), 54));
  };
  CBLargeIcons->SetCaption(BarString(dxSBAR_LARGEICONS));
  CBHint1->SetCaption(BarString(dxSBAR_HINTOPT1));
  CBHint2->SetCaption(BarString(dxSBAR_HINTOPT2));
  Animations(LabelMenuAnimations, ComboBoxMenuAnimations);
  Label3->SetCaption(BarString(dxSBAR_PERSMENUSANDTOOLBARS));
  CBMenusShowRecentItemsFirst->SetCaption(BarString(dxSBAR_MENUSSHOWRECENTITEMS));
  CBShowFullMenusAfterDelay->SetCaption(BarString(dxSBAR_SHOWFULLMENUSAFTERDELAY));
  BResetUsageData->SetCaption(BarString(dxSBAR_RESETUSAGEDATA));
  // The caption must be set before this line, since the width is measured from it.
  BResetUsageData->SetWidth(ButtonCaptionWidth(BResetUsageData) + 17);
  Label2->SetCaption(BarString(dxSBAR_OTHEROPTIONS));
  CBLargeIconsEx->SetCaption(BarString(dxSBAR_LARGEICONS));
  CBHint1Ex->SetCaption(BarString(dxSBAR_HINTOPT1));
  CBHint2Ex->SetCaption(BarString(dxSBAR_HINTOPT2));
  Animations(Label1, ComboBoxMenuAnimationsEx);
}

// Meant to run once for a form, after the pages are built: it uses up the two placeholder panels
// and clears their pointers, so a second run would pass null to ReplacePopupButtonPlace.
void TdxBarCustomizationForm::InitializePages() {
  BResetUsageData->SetEnabled(!InDesign());
  BClose->SetCaption(BarString(dxSBAR_CLOSE));
  BClose->SetWidth(ButtonCaptionWidth(BClose) + 49);
  // The left edge is derived from the new width, so the width is set first. Panel3 serves as the
  // measure of the right margin: with a panel of 366, a margin of 6 and a button 84 wide, the
  // button starts at 276.
  BClose->SetLeft(Panel1->GetWidth() - Panel3->GetWidth() - BClose->GetWidth());
  // Resetting bars is offered only at run time, and then only if the manager reports that it can
  // do it.
  BBarReset->SetVisible(!InDesign() && GetBarManager()->CanResetBars());
  RefreshHelpButton();
  CategoriesPopupButton = ReplacePopupButtonPlace(CategoriesPopupButtonPlace, LabelCategories, CategoriesPopupMenu);
  CommandsPopupButton = ReplacePopupButtonPlace(CommandsPopupButtonPlace, LabelCommands, CommandsPopupMenu);
  // The members are cleared so that nothing uses the placeholders once the real buttons have taken
  // their place.
  CategoriesPopupButtonPlace = CommandsPopupButtonPlace = nullptr;
  InitializeOptionsPage();
  InitializeDesignPages();
}

TListBox* TdxBarCustomizationForm::BarsListBox() const { return lbBarsList; }
TListBox* TdxBarCustomizationForm::CategoriesListBox() const { return lbCategories; }
TListBox* TdxBarCustomizationForm::ItemsListBox() const { return lbItems; }

void TdxBarCustomizationForm::RefreshAllLists() {
  RefreshList(lbBarsList, nullptr, 0);
  RefreshList(lbCategories, nullptr, 0);
  RefreshList(lbItems, nullptr, 0);
  RefreshList(LAllCommands, nullptr, 0);
  RefreshList(lbGroups, nullptr, 0);
}

void TdxBarCustomizationForm::SelectionChanged() {
  // While the form is being destroyed its lists may already be gone, so a late notice of a
  // selection change must not touch them.
  if (GetComponentState().Contains(csDestroying)) return;
  PullSelectionFromDesigner(lbBarsList);
  PullSelectionFromDesigner(lbItems);
  PullSelectionFromDesigner(LAllCommands);
  PullSelectionFromDesigner(lbGroups);
}

void TdxBarCustomizationForm::ShowPageAt(int Index) { PageControl->SetActivePageIndex(Index); }
void TdxBarCustomizationForm::ShowCommandsPage() { PageControl->SetActivePage(tsItems); }

void TdxBarCustomizationForm::RefreshHelpButton() {
  BHelp->SetGlyph(GetBarManager()->GetHelpButtonGlyph());
  BHelp->SetVisible(GetBarManager()->GetShowHelpButton());
}

void TdxBarCustomizationForm::ShowDescription(const std::string& Text) { DescriptionLabel->SetCaption(Text); }

// Fills the controls of both panels, not just the visible one, so either is current when the style
// changes.
void TdxBarCustomizationForm::RefreshOptions() {
  TdxBarManager* M = GetBarManager();
  bool Standard = M->GetEffectiveStyle() == bmsStandard;
  // Setting a check box from code can raise its click event just as a user's click does. While
  // this flag is set the handlers skip the manager, so values being read are not written back
  // halfway through the refresh.
  FRefreshingOptions = true;
  StandardOptionsPanel->SetVisible(Standard);
  EnhancedOptionsPanel->SetVisible(!Standard);
  CBMenusShowRecentItemsFirst->SetChecked(M->GetMenusShowRecentItemsFirst());
  CBShowFullMenusAfterDelay->SetChecked(M->GetShowFullMenusAfterDelay());
  // Reads the box that was filled two lines earlier, so it must come after that assignment; the
  // same holds for CBHint2Ex and CBHint1Ex.
  CBShowFullMenusAfterDelay->SetEnabled(CBMenusShowRecentItemsFirst->GetChecked());
  CBLargeIcons->SetChecked(M->GetLargeIcons());
  CBLargeIconsEx->SetChecked(M->GetLargeIcons());
  CBHint1->SetChecked(M->GetShowHint());
  CBHint1Ex->SetChecked(M->GetShowHint());
  CBHint2->SetChecked(M->GetShowShortCutInHint());
  CBHint2Ex->SetChecked(M->GetShowShortCutInHint());
  CBHint2Ex->SetEnabled(CBHint1Ex->GetChecked());
  ComboBoxMenuAnimations->SetItemIndex(static_cast<int>(M->GetMenuAnimations()));
  ComboBoxMenuAnimationsEx->SetItemIndex(static_cast<int>(M->GetMenuAnimations()));
  FRefreshingOptions = false;
}

// ---- option boxes

void TdxBarCustomizationForm::CBLargeIconsClick(TObject* Sender) {
  if (!FRefreshingOptions) GetBarManager()->SetLargeIcons(static_cast<TCheckBox*>(Sender)->GetChecked());
}

void TdxBarCustomizationForm::CBHint1Click(TObject* Sender) {
  if (!FRefreshingOptions) GetBarManager()->SetShowHint(static_cast<TCheckBox*>(Sender)->GetChecked());
}

void TdxBarCustomizationForm::CBHint1ExClick(TObject* Sender) {
  // Done outside the refresh check, so the dependent box follows its parent whether the change
  // came from the user or from code. The rest is left to CBHint1Click, which applies that check
  // before it writes.
  CBHint2Ex->SetEnabled(CBHint1Ex->GetChecked());
  CBHint1Click(Sender);
}

void TdxBarCustomizationForm::CBHint2Click(TObject* Sender) {
  if (!FRefreshingOptions) GetBarManager()->SetShowShortCutInHint(static_cast<TCheckBox*>(Sender)->GetChecked());
}

void TdxBarCustomizationForm::ComboBoxMenuAnimationsClick(TObject* Sender) {
  int Index = static_cast<TComboBox*>(Sender)->GetItemIndex();
  // An index of -1 means that nothing is selected, and it has no matching animation, so it is
  // dropped. Index 2 would store the animation whose text was added third.
  if (!FRefreshingOptions && Index >= 0) GetBarManager()->SetMenuAnimations(static_cast<TdxBarMenuAnimations>(Index));
}

void TdxBarCustomizationForm::CBMenusShowRecentItemsFirstClick(TObject*) {
  CBShowFullMenusAfterDelay->SetEnabled(CBMenusShowRecentItemsFirst->GetChecked());
  if (!FRefreshingOptions) GetBarManager()->SetMenusShowRecentItemsFirst(CBMenusShowRecentItemsFirst->GetChecked());
}

void TdxBarCustomizationForm::CBShowFullMenusAfterDelayClick(TObject*) {
  if (!FRefreshingOptions) GetBarManager()->SetShowFullMenusAfterDelay(CBShowFullMenusAfterDelay->GetChecked());
}

namespace {
// Group or one of the groups it holds, at any depth, is Target.
bool GroupReaches(TdxBarGroup* Group, TdxBarGroup* Target) {
  // A group counts as reaching itself, which also refuses adding a group to itself. The search
  // goes depth first and ends only because groups hold no cycles, the rule that
  // AddChosenGroupMembers keeps.
  if (Group == Target) return true;
  for (int I = 0; I < Group->MemberCount(); ++I)
    if (auto* Inner = dynamic_cast<TdxBarGroup*>(Group->MemberByIndex(I)); Inner && GroupReaches(Inner, Target))
      return true;
  return false;
}
}  // namespace

// Adding a component closes a cycle exactly when that component already leads back to Group. If A
// holds B and A is chosen for B, GroupReaches(A, B) finds B inside A and the whole choice is
// refused with an exception.
void TdxBarCustomizationForm::AddChosenGroupMembers(TdxBarGroup* Group, const std::vector<TdxBarComponent*>& Chosen) {
  // Every component is checked before any is added, so a refused choice leaves
  // the group as it was.
  for (TdxBarComponent* C : Chosen)
    if (auto* G = dynamic_cast<TdxBarGroup*>(C); G && GroupReaches(G, Group))
      throw EdxException(BarString(dxSBAR_RECURSIVEGROUPS));
  for (TdxBarComponent* C : Chosen) Group->AddMember(C);
  // Reported once after the last addition, not per member. An empty choice adds nothing but is
  // still reported as a change.
  GetBarManager()->NotifyModified();
}

void TdxBarCustomizationForm::BResetUsageDataClick(TObject*) { GetBarManager()->AskResetUsageData(); }
void TdxBarCustomizationForm::BCloseClick(TObject*) { Close(); }
void TdxBarCustomizationForm::BHelpClick(TObject*) {
  TdxBarManager* M = GetBarManager();
  // At design time the button does nothing, so neither the manager's click handling nor the help
  // system is started from the designer.
  if (M->InDesignMode()) return;
  M->DoHelpButtonClick();
  // The manager's own click handling runs first in every case. A help context of 0 means no topic
  // is assigned, so the application's help is opened only for another value, and only if an
  // application object exists.
  if (M->GetHelpContext() != 0 && Application) Application->HelpContext(M->GetHelpContext());
}
