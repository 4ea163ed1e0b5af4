// Side bars in form data: a group's links come back in their order, bound to the
// items they name, also when the items are read after the group; a group's hosted
// control comes back bound to its group; the bar's shortcuts are read into its
// option objects and written once, under their paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Action.h"
#include "framework/ClassRegistry.h"
#include "framework/ComponentStreams.h"
#include "framework/Edit.h"
#include "framework/Form.h"
#include "framework/ImageList.h"
#include "suite/common/SuiteException.h"
#include "suite/navbar/NavBar.h"
#include "suite/navbar/NavBarCollections.h"
#include "suite/navbar/NavBarConsts.h"
#include "tests/suite_common_more/StreamSupport.h"

namespace {

// The comma expression turns the call into a bool initializer, so the classes are registered
// during static initialization, before the tests run, and the class names in the form texts can be
// resolved.
const bool Registered =
    (RegisterClasses({TdxNavBar::StaticClass(), TdxNavBarGroup::StaticClass(), TdxNavBarItem::StaticClass()}), true);

// Gives the captions of the links in link order. A missing bar, or a group count other than one,
// gives an empty list, so the caller's comparison fails instead of a null bar being used. A link
// without an item adds "(none)", which keeps the later captions at their positions.
std::vector<std::string> LinkCaptions(TComponent* Root) {
  auto* Bar = dynamic_cast<TdxNavBar*>(Root->FindComponent("Bar"));
  std::vector<std::string> R;
  if (!Bar || Bar->GetGroups()->Count() != 1) return R;
  TdxNavBarGroup* Group = Bar->GetGroups()->Items(0);
  for (int L = 0; L < Group->LinkCount(); ++L)
    R.push_back(Group->Links(L)->GetItem() ? Group->Links(L)->GetItem()->GetCaption() : "(none)");
  return R;
}

}  // namespace

// The group with its links stands before the two items in the text, so the names Save and Open
// cannot be resolved at the moment the links are read; the binding has to be completed later in
// the same read.
TEST(NavBarStream, GroupLinksComeBackBoundToTheirItems) {
  const std::string Text = R"(object F: TForm
  object Bar: TdxNavBar
    Width = 180
    Height = 300
    object Files: TdxNavBarGroup
      Caption = 'Files'
      Links = <
        item
          Item = Save
        end
        item
          Item = Open
        end>
    end
    object Open: TdxNavBarItem
      Caption = 'Open'
    end
    object Save: TdxNavBarItem
      Caption = 'Save'
    end
  end
end
)";
  // This is the order of the links, the reverse of the order in which the item objects are
  // declared. Links rebuilt from item order would give Open, Save and fail.
  const std::vector<std::string> Expected{"Save", "Open"};
  TOwned<TForm> First(TForm::Create(nullptr));
  // The owner that BinaryOf returns is a temporary that lives until the end of this full
  // expression, so the raw stream pointer stays valid for the whole read.
  ReadComponent(BinaryOf(Text).get(), First.get());
  EXPECT_EQ(Expected, LinkCaptions(First.get()));

  // Written and read again, nothing is lost.
  TOwned<TMemoryStream> Stream(TMemoryStream::Create());
  WriteComponent(Stream.get(), First.get());
  // Writing leaves the position behind the data, so without the rewind the read would start at the
  // end of the stream.
  Stream->SetPosition(0);
  TOwned<TForm> Second(TForm::Create(nullptr));
  ReadComponent(Stream.get(), Second.get());
  EXPECT_EQ(Expected, LinkCaptions(Second.get()));
}

namespace {

// A form whose methods serve as event handlers for the bar. The bodies are empty because the tests
// compare only which method an event is bound to; the parameter lists have to match the event
// types, or Bind would not give comparable values.
class TShortcutForm : public TForm {
  SONVELT_CLASS(TShortcutForm, TForm)
public:
  explicit TShortcutForm(TComponent* AOwner) : TForm(AOwner) {}
  static void Publish(TPublisher<TShortcutForm>& P);
  void DrawView(TObject*, TCanvas*, TdxNavBarViewInfo*, bool&) {}
  void DrawGroup(TObject*, TCanvas*, TdxNavBarGroupViewInfo*, bool&) {}
  void DrawLink(TObject*, TCanvas*, TdxNavBarLinkViewInfo*, bool&) {}
  void DrawGroupHint(TObject*, TCanvas*, TdxNavBarGroup*, const std::string&, const RECT&, bool&) {}
  void DrawLinkHint(TObject*, TCanvas*, TdxNavBarItemLink*, const std::string&, const RECT&, bool&) {}
  void CalcPaneHint(TObject*, TObject*, TdxNavBarViewInfo*, RECT&) {}
};

}  // namespace

// Form data names handlers by these strings, both when read (OnCustomDrawLink = DrawLink) and when
// written back. Each string therefore has to stay equal to the name used in the form texts below.
SONVELT_PUBLISHED(TShortcutForm, P) {
  P.Handler("DrawView", &TShortcutForm::DrawView);
  P.Handler("DrawGroup", &TShortcutForm::DrawGroup);
  P.Handler("DrawLink", &TShortcutForm::DrawLink);
  P.Handler("DrawGroupHint", &TShortcutForm::DrawGroupHint);
  P.Handler("DrawLinkHint", &TShortcutForm::DrawLinkHint);
  P.Handler("CalcPaneHint", &TShortcutForm::CalcPaneHint);
}

namespace {

const bool ShortcutClasses = (RegisterClasses({TShortcutForm::StaticClass(), TImageList::StaticClass()}), true);

// Eight style items S0 to S7 inside a bar.
std::string StyleItemsText() {
  // The four leading spaces put the objects at the level of the bar's children, and each one
  // closes itself, so the result can be spliced between the bar's properties and its closing end.
  // For I = 0 it adds "object S0: TdxNavBarStyleItem" and its end.
  std::string Text;
  for (int I = 0; I < 8; ++I) Text += "    object S" + std::to_string(I) + ": TdxNavBarStyleItem\n    end\n";
  return Text;
}

// Every shortcut of the bar set away from its default, as older forms wrote them.
const std::string ShortcutText = R"(object ShortcutForm: TShortcutForm
  object Large: TImageList
  end
  object Small: TImageList
  end
  object Bar: TdxNavBar
    Width = 180
    Height = 300
    DragCopyCursor = crHandPoint
    HotTrackedGroupCursor = crHelp
    HotTrackedLinkCursor = dxcrDrag
    DragDropFlags = [fAllowDropGroup]
    ShowGroupsHint = True
    ShowLinksHint = True
    ShowGroupCaptions = False
    ShowSpecialGroup = True
    SpaceBetweenGroups = 7
    AllowSelectLinks = True
    EachGroupHasSelectedLink = True
    NavigationPaneMaxVisibleGroups = 2
    NavigationPaneOverflowPanelUseSmallImages = False
    ShowNavigationPaneOverflowPanelHints = False
    LargeImages = Large
    SmallImages = Small
    DefaultStyles.Hint.BackColor = clYellow
    DefaultStyles.Item.Font.Name = 'Courier New'
    StyleBackground = S0
    StyleHint = S1
    StyleDropTargetGroup = S2
    StyleDropTargetLink = S3
    StyleButton = S4
    StyleButtonHotTracked = S5
    StyleButtonPressed = S6
    StyleNavigationPaneHeader = S7
    OnCustomDrawBackground = DrawView
    OnCustomDrawBottomScrollButton = DrawView
    OnCustomDrawGroupCaption = DrawGroup
    OnCustomDrawGroupClientBackground = DrawGroup
    OnCustomDrawGroupClientForeground = DrawGroup
    OnCustomDrawGroupHint = DrawGroupHint
    OnCustomDrawLink = DrawLink
    OnCustomDrawLinkHint = DrawLinkHint
    OnCustomDrawNavigationPaneHeader = DrawView
    OnCustomDrawNavigationPaneOverflowPanel = DrawView
    OnCustomDrawNavigationPaneOverflowPanelHint = DrawGroupHint
    OnCustomDrawNavigationPaneSplitter = DrawView
    OnCustomDrawTopScrollButton = DrawView
)" + StyleItemsText() + R"(  end
end
)";

// What the shortcuts reached, inside the option objects.
void ExpectShortcuts(TShortcutForm* F) {
  // Runs on the form read from the shortcuts and again on the form read from the written paths, so
  // both spellings have to reach the same option objects. The assertion on the next line leaves
  // only this helper, before the null bar would be used.
  auto* B = dynamic_cast<TdxNavBar*>(F->FindComponent("Bar"));
  ASSERT_NE(B, nullptr);
  TdxNavBarCursors* C = B->GetCursors();
  EXPECT_EQ(C->GetDragCopyCursor(), crHandPoint);
  EXPECT_EQ(C->GetHotTrackedGroupCursor(), crHelp);
  EXPECT_EQ(C->GetHotTrackedLinkCursor(), dxcrDrag);
  TdxNavBarCommonBehaviorOptions* Common = B->GetOptionsBehavior()->GetCommon();
  // The whole set is compared, so any further flag left on from a default would fail here too.
  EXPECT_EQ(Common->GetDragDropFlags(), TdxNavBarDragDropFlags{fAllowDropGroup});
  EXPECT_TRUE(Common->GetShowGroupsHint());
  EXPECT_TRUE(Common->GetShowLinksHint());
  EXPECT_FALSE(B->GetOptionsView()->GetCommon()->GetShowGroupCaptions());
  EXPECT_TRUE(B->GetOptionsView()->GetExplorerBar()->GetShowSpecialGroup());
  EXPECT_EQ(B->GetOptionsView()->GetExplorerBar()->GetSpaceBetweenGroups(), 7);
  EXPECT_TRUE(B->GetOptionsBehavior()->GetSideBar()->GetAllowSelectLinks());
  EXPECT_TRUE(B->GetOptionsBehavior()->GetSideBar()->GetEachGroupHasSelectedLink());
  EXPECT_EQ(B->GetOptionsView()->GetNavigationPane()->GetMaxVisibleGroups(), 2);
  EXPECT_FALSE(B->GetOptionsView()->GetNavigationPane()->GetOverflowPanelUseSmallImages());
  EXPECT_FALSE(B->GetOptionsBehavior()->GetNavigationPane()->GetShowOverflowPanelHints());
  // The image lists are compared by pointer with the components of this same form: the names Large
  // and Small have to resolve to the form's own objects, not merely to some image list.
  EXPECT_EQ(B->GetOptionsImage()->GetList(TdxNavBarImageOptions::ikLarge), F->FindComponent("Large"));
  EXPECT_EQ(B->GetOptionsImage()->GetList(TdxNavBarImageOptions::ikSmall), F->FindComponent("Small"));
  TdxNavBarDefaultStyles* D = B->GetOptionsStyle()->GetDefaultStyles();
  // Default styles are fetched by number here, so the numbers 12 and 13 have to stay in step with
  // the order of the styles in the class.
  EXPECT_EQ(D->GetIndexedStyle(12)->GetBackColor(), clYellow);             // Hint
  EXPECT_EQ(D->GetIndexedStyle(13)->GetFont()->GetName(), "Courier New");  // Item
  // The text hands out S0 to S7 in slot order, StyleBackground = S0 being slot 0 and
  // StyleNavigationPaneHeader = S7 slot 7. As each slot has a style of its own, two swapped slots
  // are noticed.
  for (int I = 0; I < 8; ++I)
    EXPECT_EQ(B->GetOptionsStyle()->GetCustomStyles()->StyleSlotAt(I), F->FindComponent("S" + std::to_string(I)))
        << "style slot " << I;
  TdxNavBarCustomDrawEvents* E = B->GetOnCustomDraw();
  // The expected handlers are bound to the form passed in, so after the second read the events
  // have to point at the second form and not at the first.
  const auto View = Bind(F, &TShortcutForm::DrawView);
  const auto Group = Bind(F, &TShortcutForm::DrawGroup);
  const auto GroupHint = Bind(F, &TShortcutForm::DrawGroupHint);
  // These six events share one signature and one handler. The slots are listed by address so that
  // a single loop can compare them all.
  for (const TdxNavBarCustomDrawEvent* Slot :
       {&E->Background, &E->BottomScrollButton, &E->NavigationPaneHeader, &E->NavigationPaneOverflowPanel,
        &E->NavigationPaneSplitter, &E->TopScrollButton})
    EXPECT_TRUE(*Slot == View);
  for (const TdxNavBarCustomDrawGroupEvent* Slot :
       {&E->GroupCaption, &E->GroupClientBackground, &E->GroupClientForeground})
    EXPECT_TRUE(*Slot == Group);
  // The hint of a group and the hint of the overflow panel take the same parameters, so both are
  // bound to DrawGroupHint in the text.
  EXPECT_TRUE(E->GroupHint == GroupHint);
  EXPECT_TRUE(E->NavigationPaneOverflowPanelHint == GroupHint);
  EXPECT_TRUE(E->Link == Bind(F, &TShortcutForm::DrawLink));
  EXPECT_TRUE(E->LinkHint == Bind(F, &TShortcutForm::DrawLinkHint));
}

}  // namespace

// Goes from shortcut text to options, from options to path text, and from path text back to
// options. The middle text is checked for what it must and must not contain.
TEST(NavBarStream, ShortcutsAreReadIntoTheOptionsAndWrittenOnceUnderTheirPaths) {
  TOwned<TShortcutForm> First = ReadFormText<TShortcutForm>(ShortcutText);
  ExpectShortcuts(First.get());

  const std::string Written = FormTextOf(First.get());
  for (const char* Path :
       {"Cursors.DragCopyCursor = crHandPoint", "Cursors.HotTrackedLinkCursor = dxcrDrag",
        "OptionsBehavior.Common.DragDropFlags = [fAllowDropGroup]", "OptionsView.ExplorerBar.SpaceBetweenGroups = 7",
        "OptionsView.NavigationPane.MaxVisibleGroups = 2", "OptionsImage.LargeImages = Large",
        "OptionsStyle.DefaultStyles.Hint.BackColor = clYellow", "OptionsStyle.CustomStyles.NavigationPaneHeader = S7",
        "OnCustomDraw.NavigationPaneSplitter = DrawView"})
    EXPECT_NE(Written.find(Path), std::string::npos) << Path;
  // The shortcuts are not written again, and defaults are not written at all.
  for (const char* Line :
       {"\n    DragCopyCursor", "\n    ShowLinksHint", "\n    LargeImages", "\n    DefaultStyles", "\n    StyleHint",
        "\n    OnCustomDrawLink", "Cursors.Cursor", "ShowHeader", "AdjustWidthByPopup"})
    EXPECT_EQ(Written.find(Line), std::string::npos) << Line;

  TOwned<TShortcutForm> Second = ReadFormText<TShortcutForm>(Written);
  ExpectShortcuts(Second.get());
  // The second form must write exactly the text it was read from, which also catches lost or
  // reordered properties that the checks above do not name.
  EXPECT_EQ(FormTextOf(Second.get()), Written);
}

namespace {

// TEdit is registered along with the group control because the hosted control in the text below
// carries a field of that class.
const bool GroupControlClasses = (RegisterClasses({TdxNavBarGroupControl::StaticClass(), TEdit::StaticClass()}), true);

// A group hosting a control of its own, the control holding a field, and a
// group that asks for a control the form does not carry.
const char GroupControlText[] = R"(object F: TForm
  object Bar: TdxNavBar
    Width = 180
    Height = 300
    object Files: TdxNavBarGroup
      Caption = 'Files'
      OptionsGroupControl.ShowControl = True
      OptionsGroupControl.UseControl = True
    end
    object Tools: TdxNavBarGroup
      Caption = 'Tools'
    end
    object ToolsControl: TdxNavBarGroupControl
      Left = 0
      Top = 40
      Width = 180
      Height = 80
      Alignment = taLeftJustify
      Caption = 'Tool box'
      Color = clWindow
      UseStyle = True
      GroupIndex = 1
      OriginalHeight = 64
      object Field: TEdit
        Left = 4
        Top = 4
        Width = 100
        Height = 21
        TabOrder = 0
      end
    end
  end
end
)";

// What one read produced, filled by StateOf and judged by ExpectHosted, so the same expectations
// serve the original text and the written one.
struct TGroupControlState {
  bool Bound, FilesUseControl, ToolsUseControl, ToolsShowControl, UseStyle, FieldInside;
  int GroupIndex, OriginalHeight;
  std::string Caption;
  TAlignment Alignment;
  TColor Color;
};

// Expects a bar named Bar with at least two groups, as the cast and Items(1) are not checked.
// Group 0 is Files and group 1 is Tools.
TGroupControlState StateOf(TComponent* Root) {
  auto* Bar = static_cast<TdxNavBar*>(Root->FindComponent("Bar"));
  auto* Control = dynamic_cast<TdxNavBarGroupControl*>(Root->FindComponent("ToolsControl"));
  TdxNavBarGroup* Tools = Bar->GetGroups()->Items(1);
  // The empty braces set all members to false, zero or empty. If the control is missing, this
  // state is returned as it stands and ExpectHosted fails on Bound.
  TGroupControlState S{};
  if (!Control) return S;
  // The binding has to hold from both ends: the control knows its group, the group knows its
  // control, and the control is a child window of the bar.
  S.Bound = Control->GetGroup() == Tools && Tools->GetControl() == Control && Control->GetParent() == Bar;
  S.FilesUseControl = Bar->GetGroups()->Items(0)->GetUseControl();
  S.ToolsUseControl = Tools->GetUseControl();
  S.ToolsShowControl = Tools->GetShowControl();
  S.UseStyle = Control->GetUseStyle();
  auto* Field = dynamic_cast<TControl*>(Root->FindComponent("Field"));
  // The field is found by name through the root but must have the group control as its parent, so
  // being read somewhere on the form is not enough.
  S.FieldInside = Field && Field->GetParent() == Control;
  S.GroupIndex = Control->GetGroupIndex();
  S.OriginalHeight = Control->GetOriginalHeight();
  S.Caption = Control->GetCaption();
  S.Alignment = Control->GetAlignment();
  S.Color = Control->GetColor();
  return S;
}

void ExpectHosted(const TGroupControlState& S) {
  EXPECT_TRUE(S.Bound);
  // Files asks for a control in the text, yet no control there has GroupIndex = 0, so the flag has
  // to be off once the form is read.
  EXPECT_FALSE(S.FilesUseControl) << "a group whose control the form lacks uses none";
  // The text sets neither flag on Tools. Both are expected on because ToolsControl names that
  // group with GroupIndex = 1.
  EXPECT_TRUE(S.ToolsUseControl);
  EXPECT_TRUE(S.ToolsShowControl);
  EXPECT_TRUE(S.UseStyle);
  EXPECT_TRUE(S.FieldInside);
  EXPECT_EQ(S.GroupIndex, 1);
  // The text gives the control Height = 80 and OriginalHeight = 64; the different numbers show
  // that one was not taken for the other.
  EXPECT_EQ(S.OriginalHeight, 64);
  EXPECT_EQ(S.Caption, "Tool box");
  EXPECT_EQ(S.Alignment, taLeftJustify);
  EXPECT_EQ(S.Color, clWindow);
}

// Turns a read into a string that can be compared: the message of an EdxException, "other: " and
// the message for a different Exception, or "read" if nothing was thrown. A wrong exception type
// or an accepted form thus shows up in the failure output. The specific handler stands first
// because handlers are tried in order.
std::string EdxMessageReading(const std::string& Text) {
  try {
    ReadFormText<TForm>(Text);
  } catch (const EdxException& E) {
    return E.GetMessage();
  } catch (const Exception& E) {
    return "other: " + E.GetMessage();
  }
  return "read";
}

}  // namespace

TEST(NavBarStream, AGroupsHostedControlComesBackBoundWithItsHeight) {
  TOwned<TForm> First = ReadFormText<TForm>(GroupControlText);
  ExpectHosted(StateOf(First.get()));

  std::string Written = FormTextOf(First.get());
  EXPECT_NE(Written.find("GroupIndex = 1"), std::string::npos) << Written;
  EXPECT_NE(Written.find("OriginalHeight = 64"), std::string::npos) << Written;
  TOwned<TForm> Second = ReadFormText<TForm>(Written);
  ExpectHosted(StateOf(Second.get()));
  // This comparison has to come before the groups are moved below, since the move changes what the
  // second form writes.
  EXPECT_EQ(FormTextOf(Second.get()), Written);

  // Groups moved before writing: the control names its group's new place.
  auto* Bar = static_cast<TdxNavBar*>(Second->FindComponent("Bar"));
  // Tools goes from place 1 to place 0 and Files takes place 1. The control must follow its group,
  // so the text written next has to carry index 0 for it.
  Bar->GetGroups()->Items(1)->MoveToIndex(0);
  TOwned<TForm> Third = ReadFormText<TForm>(FormTextOf(Second.get()));
  auto* Moved = static_cast<TdxNavBarGroupControl*>(Third->FindComponent("ToolsControl"));
  auto* ThirdBar = static_cast<TdxNavBar*>(Third->FindComponent("Bar"));
  EXPECT_EQ(Moved->GetGroup(), ThirdBar->GetGroups()->Items(0));
  // The pointer check above holds for whichever group is first; the caption shows that this group
  // is the moved one and not Files.
  EXPECT_EQ(ThirdBar->GetGroups()->Items(0)->GetCaption(), "Tools");
}

// Covers four ways in which a group control can lack a usable group: an index past the last group,
// no index, a group already taken, and a parent that is not a bar.
TEST(NavBarStream, AGroupControlWithoutItsGroupIsRefused) {
  const std::string Refused = "Invalid the TdxNavBarGroupControl parent or group.";
  std::string Text = GroupControlText;
  // Works on a fresh copy each time, so the variants do not build on each other. From has to occur
  // in the text: otherwise find gives npos and replace throws std::out_of_range. Only the first
  // occurrence is replaced.
  auto With = [&](const std::string& From, const std::string& To) {
    std::string T = Text;
    T.replace(T.find(From), From.size(), To);
    return T;
  };
  // The bar has groups 0 and 1, so 2 is the first index without a group.
  EXPECT_EQ(EdxMessageReading(With("GroupIndex = 1", "GroupIndex = 2")), Refused);
  // The indentation and the line break are removed with the property, which leaves the other lines
  // of the object as they were.
  EXPECT_EQ(EdxMessageReading(With("      GroupIndex = 1\n", "")), Refused);
  // Two controls for one group.
  const std::string Second = R"(    object Other: TdxNavBarGroupControl
      Width = 50
      Height = 20
      GroupIndex = 1
    end
  end
end
)";
  // The last "  end\nend\n" closes the bar and the form. Cutting there reopens both, and Second
  // adds another control with GroupIndex = 1 before closing them again. ToolsControl already holds
  // that group.
  std::string Twice = Text.substr(0, Text.rfind("  end\nend\n")) + Second;
  EXPECT_EQ(EdxMessageReading(Twice), Refused);
  // On the form instead of inside the bar.
  const std::string Loose = R"(object F: TForm
  object Loose: TdxNavBarGroupControl
    Width = 50
    Height = 20
    GroupIndex = 0
  end
end
)";
  EXPECT_EQ(EdxMessageReading(Loose), Refused);
}

namespace {

// Groups and an item set through the shortcuts older forms wrote: a group's
// expansion and control flags and its style slots, an item's style slots.
const std::string AliasText = R"(object F: TForm
  object Bar: TdxNavBar
    Width = 180
    Height = 300
)" + StyleItemsText() + R"(    object Files: TdxNavBarGroup
      Caption = 'Files'
      Expandable = False
      Expanded = False
      ShowExpandButton = False
      StyleBackground = S0
      StyleControl = S1
      StyleHeader = S2
      StyleHeaderActive = S3
      StyleHeaderActiveHotTracked = S4
      StyleHeaderActivePressed = S5
      StyleHeaderHotTracked = S6
      StyleHeaderPressed = S7
    end
    object Tools: TdxNavBarGroup
      Caption = 'Tools'
      UseControl = True
      ShowControl = False
    end
    object ToolsControl: TdxNavBarGroupControl
      Width = 180
      Height = 80
      GroupIndex = 1
      OriginalHeight = 80
    end
    object Open: TdxNavBarItem
      Caption = 'Open'
      Style = S4
      StyleDisabled = S5
      StyleHotTracked = S6
      StylePressed = S7
    end
  end
end
)";

// Used for the form read from the shortcuts and for the one read from the paths. It relies on the
// order in the text: Files is group 0, Tools is group 1 and Open is the first item.
void ExpectAliases(TComponent* Root) {
  auto* Bar = dynamic_cast<TdxNavBar*>(Root->FindComponent("Bar"));
  ASSERT_NE(Bar, nullptr);
  TdxNavBarGroup* Files = Bar->GetGroups()->Items(0);
  TdxNavBarGroupExpansionOptions* X = Files->GetOptionsExpansion();
  EXPECT_FALSE(X->GetExpandable());
  EXPECT_FALSE(X->GetExpanded());
  EXPECT_FALSE(X->GetShowExpandButton());
  for (int I = 0; I < 8; ++I)
    EXPECT_EQ(Files->GetCustomStyles()->StyleSlotAt(I), Root->FindComponent("S" + std::to_string(I))) << I;
  TdxNavBarGroupControlOptions* C = Bar->GetGroups()->Items(1)->GetOptionsGroupControl();
  // Here the text turns ShowControl off while a control is hosted, and that must survive: binding
  // the control may not turn the flag back on.
  EXPECT_TRUE(C->GetUseControl());
  EXPECT_FALSE(C->GetShowControl());
  // S0 to S7 are declared before Open, yet Open has to be at index 0, so style items may not be
  // counted among the bar's items.
  TdxNavBarItem* Open = Bar->GetItems()->Items(0);
  // The item's four slots use the upper half of the styles: slot 0 is Style = S4 and slot 3 is
  // StylePressed = S7.
  for (int I = 0; I < 4; ++I)
    EXPECT_EQ(Open->GetCustomStyles()->StyleSlotAt(I), Root->FindComponent("S" + std::to_string(I + 4))) << I;
}

}  // namespace

TEST(NavBarStream, GroupAndItemShortcutsAreReadAndWrittenUnderTheirPaths) {
  TOwned<TForm> First = ReadFormText<TForm>(AliasText);
  ExpectAliases(First.get());

  const std::string Written = FormTextOf(First.get());
  // The shortcut names differ from the paths in more than their prefix: an item's Style becomes
  // CustomStyles.Item and its StylePressed becomes CustomStyles.ItemPressed.
  for (const char* Path : {"OptionsExpansion.Expandable = False", "OptionsExpansion.Expanded = False",
                           "OptionsExpansion.ShowExpandButton = False", "OptionsGroupControl.UseControl = True",
                           "CustomStyles.Background = S0", "CustomStyles.HeaderPressed = S7", "CustomStyles.Item = S4",
                           "CustomStyles.ItemPressed = S7"})
    EXPECT_NE(Written.find(Path), std::string::npos) << Path;
  // Each name begins with one space and five more are put before it, which makes the six-space
  // indentation of a property inside a group or item. So " Expandable =" is looked for only at the
  // start of a line and does not match "OptionsExpansion.Expandable =". The closing " =" keeps "
  // Style =" from matching longer names.
  for (const char* Line : {" Expandable =", " Expanded =", " ShowExpandButton =", " UseControl =", " ShowControl =",
                           " StyleBackground =", " StyleHeaderPressed =", " Style =", " StylePressed ="})
    EXPECT_EQ(Written.find(std::string("\n     ") + Line), std::string::npos) << Line;

  TOwned<TForm> Second = ReadFormText<TForm>(Written);
  ExpectAliases(Second.get());
  EXPECT_EQ(FormTextOf(Second.get()), Written);
}

// Looks each class up by its own name and expects the very same class back. The two link classes
// are not among the RegisterClasses calls in these tests, so their lookup does not rest on those
// calls.
TEST(NavBarStream, TheContentClassesAreRegistered) {
  for (TClass C : {TdxNavBarItemLink::StaticClass(), TdxNavBarItemLinks::StaticClass(),
                   TdxNavBarGroupControl::StaticClass(), TdxNavBarGroup::StaticClass(), TdxNavBarItem::StaticClass()})
    EXPECT_EQ(GetClass(C->ClassName()), C) << C->ClassName();
}

namespace {

// A collapsed navigation pane with a single frame, its hint event bound.
const std::string CollapsedPaneText = R"(object ShortcutForm: TShortcutForm
  object Bar: TdxNavBar
    Width = 230
    Height = 300
    BorderStyle = bsSingle
    Ctl3D = False
    View = 13
    OptionsBehavior.NavigationPane.Collapsible = True
    OptionsBehavior.NavigationPane.Collapsed = True
    OnCalcNavigationPaneOverflowPanelHintRect = CalcPaneHint
    OriginalWidth = 230
    object Files: TdxNavBarGroup
      Caption = 'Files'
    end
  end
end
)";

}  // namespace

// The text gives the width as 230 and the pane as collapsed, so after reading the bar must be
// narrower while OriginalWidth still holds the 230 to go back to.
TEST(NavBarStream, ACollapsedPaneComesBackWithTheWidthItExpandsTo) {
  TOwned<TShortcutForm> First = ReadFormText<TShortcutForm>(CollapsedPaneText);
  auto* Bar = static_cast<TdxNavBar*>(First->FindComponent("Bar"));
  EXPECT_EQ(Bar->GetOriginalWidth(), 230);
  EXPECT_LT(Bar->GetWidth(), 230);
  EXPECT_EQ(Bar->GetBorderStyle(), bsSingle);
  EXPECT_FALSE(Bar->GetCtl3D());
  // Equality with a handler bound to the first form shows that the event points at this form's own
  // CalcPaneHint.
  EXPECT_TRUE(Bar->OnCalcNavigationPaneOverflowPanelHintRect == Bind(First.get(), &TShortcutForm::CalcPaneHint));

  const std::string Written = FormTextOf(First.get());
  for (const char* Line : {"OriginalWidth = 230", "BorderStyle = bsSingle", "Ctl3D = False",
                           "OnCalcNavigationPaneOverflowPanelHintRect = CalcPaneHint"})
    EXPECT_NE(Written.find(Line), std::string::npos) << Line << "\n" << Written;
  TOwned<TShortcutForm> Second = ReadFormText<TShortcutForm>(Written);
  EXPECT_EQ(FormTextOf(Second.get()), Written);
  // Expanded, the pane takes the width it had.
  auto* Again = static_cast<TdxNavBar*>(Second->FindComponent("Bar"));
  EXPECT_EQ(Again->GetOriginalWidth(), 230);
  Again->GetOptionsBehavior()->GetNavigationPane()->SetCollapsed(false);
  // Called after the option has changed, so that it works from the new value; the width must then
  // be the 230 kept in OriginalWidth.
  Again->CheckCollapseState();
  EXPECT_EQ(Again->GetWidth(), 230);
  // An expanded pane writes no width; a bar without a frame and following its
  // parent's look writes neither.
  EXPECT_EQ(FormTextOf(Second.get()).find("OriginalWidth"), std::string::npos);
  Again->SetBorderStyle(bsNone);
  Again->SetParentCtl3D(true);
  const std::string Plain = FormTextOf(Second.get());
  // The names are searched for as plain substrings of the whole form text, so "Ctl3D" would also
  // be found inside "ParentCtl3D". Neither spelling may be written, by the bar or by the form.
  for (const char* Line : {"BorderStyle", "Ctl3D"}) EXPECT_EQ(Plain.find(Line), std::string::npos) << Line;
}

// Enabled is worth writing only when it is off by the item's own setting. The three rows are an
// enabled item, a disabled one, and a disabled one whose action is off as well.
TEST(NavBarStream, AnItemWritesEnabledOnlyWhenOffAndNotTakenFromItsAction) {
  TOwned<TForm> Form(TForm::Create(nullptr));
  // The bar and the action are created with the form as their owner, so the raw pointers are not
  // freed here.
  auto* Bar = TdxNavBar::Create(Form.get());
  Bar->SetName("Bar");
  Bar->SetParent(Form.get());
  TAction* Off = TAction::Create(Form.get());
  Off->SetName("OffAction");
  Off->SetEnabled(false);
  // Written tells whether "Enabled = False" is expected in the item's part of the text.
  struct Row {
    const char* Name;
    bool Enabled;
    TAction* Action;
    bool Written;
  } Rows[] = {{"Plain", true, nullptr, false}, {"Disabled", false, nullptr, true}, {"FromAction", false, Off, false}};
  for (const Row& R : Rows) {
    TdxNavBarItem* Item = Bar->GetItems()->Add();
    // The name is needed for the check below, which finds the item by its "object Name:
    // TdxNavBarItem" line.
    Item->SetName(R.Name);
    Item->SetAction(R.Action);
    // Set after the action, so that the row's value is the last one applied.
    Item->SetEnabled(R.Enabled);
  }
  const std::string Text = FormTextOf(Form.get());
  for (const Row& R : Rows) {
    size_t At = Text.find(std::string("object ") + R.Name + ": TdxNavBarItem");
    ASSERT_NE(At, std::string::npos) << R.Name;
    // Cuts out this item alone, from its object line up to the end at the same indentation of four
    // spaces, so that another item's Enabled line is not counted.
    const std::string Block = Text.substr(At, Text.find("\n    end", At) - At);
    // Compares two bools, so a line that is missing and a line that should not be there both fail.
    EXPECT_EQ(Block.find("Enabled = False") != std::string::npos, R.Written) << Block;
    EXPECT_EQ(Block.find("Enabled = True"), std::string::npos) << Block;
  }
}
