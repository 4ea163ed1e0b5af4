// Status bars in form data: every stored property comes back, the style's class
// name is read before the style, widths are stored only once assigned, an unknown
// style name gives a panel without style, and the main window's bar read from its
// form text shares its width as the program shows it.
#include <gtest/gtest.h>

#include <string>

#include "framework/ClassRegistry.h"
#include "framework/ComponentStreams.h"
#include "framework/ImageList.h"
#include "framework/MemoryStreams.h"
#include "framework/ObjectText.h"
#include "framework/Panel.h"
#include "suite/navbar/StatusBarContainer.h"
#include "suite/navbar/StatusBarKeyboardState.h"
#include "suite/navbar/StatusBarStateIndicators.h"
#include "tests/suite_statusbar/StatusBarFixture.h"

namespace {

// Builds forms in code or from form text, passes them through memory streams and compares what a
// fresh form reads back with what was set. Write and BinaryOf both hand out a binary stream
// rewound to its start, ready for ReadComponent, and Text renders the same binary as text, so that
// a test can search for properties that were stored or left out. This form supplies empty
// handlers, published by name, for the events to point at. Two constants register the component
// classes during static initialization, before a test asks the reader to create them by name.
class TStatusForm : public TForm {
  SONVELT_CLASS(TStatusForm, TForm)
public:
  explicit TStatusForm(TComponent* AOwner) : TForm(AOwner) {}
  static void Publish(TPublisher<TStatusForm>& P);
  void PanelClick(TObject*) {}
  void PanelDblClick(TObject*) {}
  void StyleEvents(TObject*) {}
  void BarHint(TObject*) {}
  void DrawPanel(TdxStatusBarPanel*, TcxCanvas*, const RECT&, bool&) {}
  void GetText(TObject*, const RECT&, std::string&) {}
};

}  // namespace

// Pairs each handler with the name it goes by in form data. The events read back must equal the
// same methods bound to the form that was read, so a handler assigned in a test has to be listed
// here too.
SONVELT_PUBLISHED(TStatusForm, P) {
  P.Handler("PanelClick", &TStatusForm::PanelClick);
  P.Handler("PanelDblClick", &TStatusForm::PanelDblClick);
  P.Handler("StyleEvents", &TStatusForm::StyleEvents);
  P.Handler("BarHint", &TStatusForm::BarHint);
  P.Handler("DrawPanel", &TStatusForm::DrawPanel);
  P.Handler("GetText", &TStatusForm::GetText);
}

namespace {

// The comma expression turns the call into an initializer, so registration runs before main. The
// form data names TImageList and TPanel, and the reader has to find those classes by name.
const bool Registered = (RegisterClasses({TImageList::StaticClass(), TPanel::StaticClass()}), true);

// The caller owns the stream. Writing leaves the position at the end, so it is set back to 0;
// otherwise a read that follows would find no data.
TOwned<TMemoryStream> Write(TComponent* Root) {
  TOwned<TMemoryStream> S(TMemoryStream::Create());
  WriteComponent(S.get(), Root);
  S->SetPosition(0);
  return S;
}

// Rewinds before converting, since the position may be anywhere, and again afterwards, so that the
// same stream can still be read into a form. EveryStoredPropertyComesBack relies on this when it
// calls Text and then ReadComponent.
std::string Text(TMemoryStream* Binary) {
  TOwned<TMemoryStream> T(TMemoryStream::Create());
  Binary->SetPosition(0);
  ObjectBinaryToText(Binary, T.get());
  Binary->SetPosition(0);
  // The length is passed explicitly, so the string does not depend on a terminating zero in the
  // stream's memory.
  return std::string(static_cast<const char*>(T->GetMemory()), static_cast<size_t>(T->GetSize()));
}

// The reverse of Text: form text goes in, and the binary form that ReadComponent expects comes
// out, positioned at 0.
TOwned<TMemoryStream> BinaryOf(const std::string& FormText) {
  TOwned<TMemoryStream> In(TMemoryStream::Create()), Out(TMemoryStream::Create());
  In->Write(FormText.data(), static_cast<int>(FormText.size()));
  In->SetPosition(0);
  ObjectTextToBinary(In.get(), Out.get());
  Out->SetPosition(0);
  return Out;
}

// A status bar of panels of its own class, as a derived bar declares them.
class TNotedPanel : public TdxStatusBarPanel {
  SONVELT_CLASS(TNotedPanel, TdxStatusBarPanel)
public:
  using TdxStatusBarPanel::TdxStatusBarPanel;
};

class TNotedStatusBar : public TdxStatusBar {
  SONVELT_CLASS(TNotedStatusBar, TdxStatusBar)
public:
  using TdxStatusBar::TdxStatusBar;
  // The single point where the derived bar names its panel class. The last test checks that
  // creating, adding, reading and assigning panels all go through it.
  TClass PanelClass() const override { return TNotedPanel::StaticClass(); }
};

// Reading a stored TNotedStatusBar needs the class registered as well; the test below expects the
// derived type back and not a plain TdxStatusBar.
const bool NotedRegistered = (RegisterClass(TNotedStatusBar::StaticClass()), true);

// Gives null both when the panel has no style and when its style is of another class, so callers
// assert on the result before using it. The index must be within the collection.
template <class T>
T* StyleOf(TdxStatusBar* Bar, int Index) {
  return dynamic_cast<T*>(Bar->GetPanels()->Items(Index)->GetPanelStyle());
}

// Fills one bar with five panels (text, lamps, keyboard, container, untouched), stores the form,
// reads it into a second one and compares. Writing that second form again must give identical
// text, which also covers properties without a check of their own.
TEST(StatusBarStream, EveryStoredPropertyComesBack) {
  TOwned<TStatusForm> Source(TStatusForm::Create(nullptr));
  Source->SetName("StatusForm");
  // The list is owned by the form and has a name, so the bar's reference to it can be found again
  // among the components of the form read.
  TImageList* Images = TImageList::Create(Source.get());
  Images->SetName("Images");
  auto* Bar = TdxStatusBar::Create(Source.get());
  Bar->SetName("Bar");
  Bar->SetParent(Source.get());
  Bar->SetImages(Images);
  Bar->SetPaintStyle(stpsOffice11);
  Bar->SetSizeGrip(false);
  Bar->GetLookAndFeel()->SetKind(lfOffice11);
  Bar->GetLookAndFeel()->SetNativeStyle(true);
  Bar->SetBorderWidth(2);
  Bar->SetColor(clInfoBk);
  Bar->GetFont()->SetHeight(-13);
  Bar->OnHint = Bind(Source.get(), &TStatusForm::BarHint);

  TdxStatusBarPanel* Text0 = Bar->GetPanels()->Add();
  Text0->SetText("Ready");
  Text0->SetBevel(dxpbRaised);
  // Setting a reading direction also detaches the panel from its parent's, which the check of
  // GetParentBiDiMode on the panel read confirms.
  Text0->SetBiDiMode(bdRightToLeft);
  Text0->SetFixed(false);
  Text0->SetMinWidth(30);
  Text0->SetWidth(140);
  Text0->SetVisible(false);
  Text0->OnClick = Bind(Source.get(), &TStatusForm::PanelClick);
  Text0->OnDblClick = Bind(Source.get(), &TStatusForm::PanelDblClick);
  Text0->OnDrawPanel = Bind(Source.get(), &TStatusForm::DrawPanel);
  Text0->PanelStyleEvents = Bind(Source.get(), &TStatusForm::StyleEvents);
  // No class name was set here: a panel added in code starts with the text style, and the cast
  // depends on that.
  auto* T = static_cast<TdxStatusBarTextPanelStyle*>(Text0->GetPanelStyle());
  T->SetAlignment(taCenter);
  T->SetAutoHint(true);
  T->SetColor(clBlack);
  T->SetImageIndex(2);
  T->SetEllipsisType(dxetSmartPath);
  // Changing the font ends the style's use of the parent font. The keyboard style below leaves its
  // font alone and is expected to keep ParentFont true.
  T->GetFont()->SetName("Tahoma");
  T->OnGetText = Bind(Source.get(), &TStatusForm::GetText);

  TdxStatusBarPanel* Lamps1 = Bar->GetPanels()->Add();
  // The class name has to be set before the style is fetched, because it decides which class of
  // style object the panel holds and so whether the cast is valid.
  Lamps1->SetPanelStyleClassName("TdxStatusBarStateIndicatorPanelStyle");
  auto* L = static_cast<TdxStatusBarStateIndicatorPanelStyle*>(Lamps1->GetPanelStyle());
  L->SetColor(clYellow);
  L->SetSpacing(6);
  L->GetIndicators()->Add()->SetIndicatorType(sitRed);
  TdxStatusBarStateIndicatorItem* Hidden = L->GetIndicators()->Add();
  Hidden->SetIndicatorType(sitGreen);
  Hidden->SetVisible(false);

  TdxStatusBarPanel* Keys2 = Bar->GetPanels()->Add();
  Keys2->SetPanelStyleClassName("TdxStatusBarKeyboardStatePanelStyle");
  auto* K = static_cast<TdxStatusBarKeyboardStatePanelStyle*>(Keys2->GetPanelStyle());
  K->SetColor(clAqua);
  K->SetKeyboardStates({dxksCapsLock, dxksInsert});
  K->SetFullRect(true);
  K->GetCapsLockKeyAppearance()->SetActiveCaption("CAP");
  K->GetCapsLockKeyAppearance()->SetActiveFontColor(clRed);
  K->GetCapsLockKeyAppearance()->SetInactiveFontColor(clGray);
  // Only the inactive caption is changed; the active one must come back as its default, "OVR".
  K->GetInsertKeyAppearance()->SetInactiveCaption("INSERT");

  TdxStatusBarPanel* Box3 = Bar->GetPanels()->Add();
  Box3->SetPanelStyleClassName("TdxStatusBarContainerPanelStyle");
  auto* C = static_cast<TdxStatusBarContainerPanelStyle*>(Box3->GetPanelStyle());
  C->SetAlignControl(false);
  // The container comes with the style instead of being created here. Its name lets the test look
  // it up in the form read.
  C->GetContainer()->SetName("Box");
  // Owned by the form but parented to the container, so the data must restore both the component
  // and its place inside the box.
  TPanel* Inner = TPanel::Create(Source.get());
  Inner->SetName("Inner");
  Inner->SetParent(C->GetContainer());

  Bar->GetPanels()->Add();  // all defaults

  TOwned<TMemoryStream> Stream = Write(Source.get());
  const std::string FormText = Text(Stream.get());
  // The class name precedes the style's properties; only assigned widths are stored.
  EXPECT_LT(FormText.find("PanelStyleClassName = 'TdxStatusBarTextPanelStyle'"), FormText.find("PanelStyle.Alignment"));
  EXPECT_NE(FormText.find("MinWidth = 30"), std::string::npos);
  // 20 and 50 are the values of a panel whose widths were never assigned. The search for "Width =
  // 50" would also match a MinWidth or BorderWidth of 50, so no panel or bar in this test may use
  // that number.
  EXPECT_EQ(FormText.find("MinWidth = 20"), std::string::npos);
  EXPECT_EQ(FormText.find("Width = 50"), std::string::npos);
  // The bar keeps its default bottom alignment, so nothing is stored for it. "Alignment =" and
  // "AlignControl =" do not match, because the search needs a space and an equals sign right after
  // "Align".
  EXPECT_EQ(FormText.find("Align ="), std::string::npos);

  TOwned<TStatusForm> Read(TStatusForm::Create(nullptr));
  ReadComponent(Stream.get(), Read.get());
  auto* B = dynamic_cast<TdxStatusBar*>(Read->FindComponent("Bar"));
  ASSERT_NE(B, nullptr);
  // The reference must lead to the new form's own image list, not to the one in Source.
  EXPECT_EQ(B->GetImages(), Read->FindComponent("Images"));
  EXPECT_EQ(B->GetPaintStyle(), stpsOffice11);
  EXPECT_FALSE(B->GetSizeGrip());
  EXPECT_EQ(B->GetLookAndFeel()->GetKind(), lfOffice11);
  EXPECT_TRUE(B->GetLookAndFeel()->GetNativeStyle());
  EXPECT_EQ(B->GetBorderWidth(), 2);
  EXPECT_EQ(B->GetColor(), clInfoBk);
  EXPECT_EQ(B->GetFont()->GetHeight(), -13);
  EXPECT_EQ(B->GetAlign(), alBottom);
  // The handler is bound to the form read, although it was assigned with Source as its object.
  EXPECT_TRUE(B->OnHint == Bind(Read.get(), &TStatusForm::BarHint));
  ASSERT_EQ(B->GetPanels()->GetCount(), 5);

  TdxStatusBarPanel* P0 = B->GetPanels()->Items(0);
  EXPECT_EQ(P0->GetText(), "Ready");
  EXPECT_EQ(P0->GetBevel(), dxpbRaised);
  EXPECT_EQ(P0->GetBiDiMode(), bdRightToLeft);
  EXPECT_FALSE(P0->GetParentBiDiMode());
  EXPECT_FALSE(P0->GetFixed());
  EXPECT_EQ(P0->GetMinWidth(), 30);
  EXPECT_EQ(P0->GetWidth(), 140);
  EXPECT_FALSE(P0->GetVisible());
  EXPECT_TRUE(P0->OnClick == Bind(Read.get(), &TStatusForm::PanelClick));
  EXPECT_TRUE(P0->OnDblClick == Bind(Read.get(), &TStatusForm::PanelDblClick));
  EXPECT_TRUE(P0->OnDrawPanel == Bind(Read.get(), &TStatusForm::DrawPanel));
  EXPECT_TRUE(P0->PanelStyleEvents == Bind(Read.get(), &TStatusForm::StyleEvents));
  auto* RT = StyleOf<TdxStatusBarTextPanelStyle>(B, 0);
  ASSERT_NE(RT, nullptr);
  EXPECT_EQ(RT->GetAlignment(), taCenter);
  EXPECT_TRUE(RT->GetAutoHint());
  EXPECT_EQ(RT->GetColor(), clBlack);
  EXPECT_EQ(RT->GetImageIndex(), 2);
  EXPECT_EQ(RT->GetEllipsisType(), dxetSmartPath);
  EXPECT_FALSE(RT->GetParentFont());
  EXPECT_EQ(RT->GetFont()->GetName(), "Tahoma");
  EXPECT_TRUE(RT->OnGetText == Bind(Read.get(), &TStatusForm::GetText));

  auto* RL = StyleOf<TdxStatusBarStateIndicatorPanelStyle>(B, 1);
  ASSERT_NE(RL, nullptr);
  EXPECT_EQ(RL->GetColor(), clYellow);
  EXPECT_EQ(RL->GetSpacing(), 6);
  ASSERT_EQ(RL->GetIndicators()->GetCount(), 2);
  EXPECT_EQ(RL->GetIndicators()->Items(0)->GetIndicatorType(), sitRed);
  EXPECT_EQ(RL->GetIndicators()->Items(1)->GetIndicatorType(), sitGreen);
  EXPECT_FALSE(RL->GetIndicators()->Items(1)->GetVisible());

  auto* RK = StyleOf<TdxStatusBarKeyboardStatePanelStyle>(B, 2);
  ASSERT_NE(RK, nullptr);
  EXPECT_EQ(RK->GetColor(), clAqua);
  EXPECT_EQ(RK->GetKeyboardStates(), (TdxStatusBarKeyboardStates{dxksCapsLock, dxksInsert}));
  EXPECT_TRUE(RK->GetFullRect());
  EXPECT_TRUE(RK->GetParentFont());
  EXPECT_EQ(RK->GetCapsLockKeyAppearance()->GetActiveCaption(), "CAP");
  EXPECT_EQ(RK->GetCapsLockKeyAppearance()->GetActiveFontColor(), clRed);
  EXPECT_EQ(RK->GetCapsLockKeyAppearance()->GetInactiveFontColor(), clGray);
  EXPECT_EQ(RK->GetInsertKeyAppearance()->GetInactiveCaption(), "INSERT");
  EXPECT_EQ(RK->GetInsertKeyAppearance()->GetActiveCaption(), "OVR");

  auto* RC = StyleOf<TdxStatusBarContainerPanelStyle>(B, 3);
  ASSERT_NE(RC, nullptr);
  EXPECT_FALSE(RC->GetAlignControl());
  ASSERT_NE(RC->GetContainer(), nullptr);
  // The style's container and the component found by name must be one object; a second container
  // made while reading would fail here.
  EXPECT_EQ(RC->GetContainer(), Read->FindComponent("Box"));
  EXPECT_EQ(RC->GetContainer()->GetPanelStyle(), RC);
  EXPECT_EQ(RC->GetContainer()->GetParent(), B);
  EXPECT_EQ(static_cast<TControl*>(Read->FindComponent("Inner"))->GetParent(), RC->GetContainer());
  // Counts direct children only: the container is the bar's one child, and Inner sits inside the
  // container.
  EXPECT_EQ(B->GetControlCount(), 1);

  TdxStatusBarPanel* P4 = B->GetPanels()->Items(4);
  // Reading must not mark widths as assigned, or the next write would store them. The panel still
  // reports the default of 50.
  EXPECT_FALSE(P4->IsWidthStored());
  EXPECT_FALSE(P4->IsMinWidthStored());
  EXPECT_EQ(P4->GetWidth(), 50);
  EXPECT_TRUE(P4->GetParentBiDiMode());
  EXPECT_NE(P4->GetPanelStyle(), nullptr);

  // Written again, the bar gives the same data.
  EXPECT_EQ(Text(Write(Read.get()).get()), FormText);
}

// A style class that cannot be found must not stop the reading: the panel's other properties and
// the items after it still arrive.
TEST(StatusBarStream, UnknownStyleNameGivesAPanelWithoutStyle) {
  TOwned<TMemoryStream> Stream = BinaryOf(
      "object F: TForm\n"
      "  object Bar: TdxStatusBar\n"
      "    Panels = <\n"
      "      item\n"
      "        PanelStyleClassName = 'TMissingPanelStyle'\n"
      "        Text = 'kept'\n"
      "      end\n"
      "      item\n"
      "        Width = 70\n"
      "      end>\n"
      "  end\n"
      "end\n");
  TOwned<TForm> F(TForm::Create(nullptr));
  ReadComponent(Stream.get(), F.get());
  auto* Bar = static_cast<TdxStatusBar*>(F->FindComponent("Bar"));
  ASSERT_EQ(Bar->GetPanels()->GetCount(), 2);
  EXPECT_EQ(Bar->GetPanels()->Items(0)->GetPanelStyle(), nullptr);
  EXPECT_EQ(Bar->GetPanels()->Items(0)->GetText(), "kept");
  // A stored panel without a class name has no style either.
  EXPECT_EQ(Bar->GetPanels()->Items(1)->GetPanelStyle(), nullptr);
  EXPECT_EQ(Bar->GetPanels()->Items(1)->GetWidth(), 70);
}

TEST(StatusBarStream, MainWindowBarFromItsFormText) {
  TOwned<TForm> F(TForm::Create(nullptr));
  ReadComponentRes("MainStatusBar", F.get());
  auto* Bar = static_cast<TdxStatusBar*>(F->FindComponent("dxStatusBar1"));
  ASSERT_NE(Bar, nullptr);
  // The form is shown and its messages are handled first, so that the bar is aligned and laid out
  // before it is measured.
  F->Show();
  Pump();
  EXPECT_EQ(Bar->GetHeight(), 21);
  EXPECT_EQ(Bar->GetPaintStyle(), stpsXP);
  EXPECT_EQ(Bar->GetFont()->GetName(), "MS Sans Serif");
  EXPECT_EQ(Bar->GetFont()->GetHeight(), -11);
  EXPECT_EQ(Bar->GetAlign(), alBottom);
  EXPECT_EQ(Bar->GetWidth(), F->GetClientWidth());
  EXPECT_EQ(Bar->GetTop() + Bar->GetHeight(), F->GetClientHeight());
  ASSERT_EQ(Bar->GetPanels()->GetCount(), 2);
  EXPECT_EQ(Bar->GetPanels()->Items(1)->GetWidth(), 400);
  const TdxStatusBarViewInfo* V = Bar->GetViewInfo();
  // Separators count as widths too: two panels with one separator between them give three entries.
  ASSERT_EQ(V->WidthCount(), 3);
  EXPECT_EQ(V->Width(0), 132);
  EXPECT_EQ(V->Width(1), Bar->GetPainter()->SeparatorWidth(Bar));
  const RECT Area = Bar->PanelArea();
  // The entries fill the panel area exactly. The last panel is therefore shown at the area's width
  // less 132 and the separator, whatever its stored 400 says.
  EXPECT_EQ(V->Width(0) + V->Width(1) + V->Width(2), Area.right - Area.left);
  EXPECT_TRUE(Bar->SizeGripVisible());
}

}  // namespace

// A derived status bar's panels are of the class it names: those it creates, those
// added to its collection, those assigned from another bar and those read with it.
TEST(StatusBarStream, ADerivedBarMakesPanelsOfItsOwnClass) {
  TOwned<TStatusForm> Source(TStatusForm::Create(nullptr));
  Source->SetName("StatusForm");
  auto* Bar = TNotedStatusBar::Create(Source.get());
  Bar->SetName("Bar");
  Bar->SetParent(Source.get());
  // CreatePanel also puts the panel into the bar's collection, which is why the count is 2 after a
  // single Add.
  TdxStatusBarPanel* Made = Bar->CreatePanel();
  Made->SetText("made");
  TdxStatusBarPanel* Added = Bar->GetPanels()->Add();
  Added->SetText("added");
  ASSERT_EQ(Bar->GetPanels()->GetCount(), 2);
  EXPECT_EQ(Bar->GetPanels()->Items(0), Made);
  EXPECT_TRUE(Is<TNotedPanel>(Made));
  EXPECT_TRUE(Is<TNotedPanel>(Added));

  TOwned<TMemoryStream> Stream = Write(Source.get());
  TOwned<TStatusForm> Read(TStatusForm::Create(nullptr));
  ReadComponent(Stream.get(), Read.get());
  auto* B = dynamic_cast<TNotedStatusBar*>(Read->FindComponent("Bar"));
  ASSERT_NE(B, nullptr);
  ASSERT_EQ(B->GetPanels()->GetCount(), 2);
  for (int I = 0; I < 2; ++I) EXPECT_TRUE(Is<TNotedPanel>(B->GetPanels()->Items(I))) << I;
  EXPECT_EQ(B->GetPanels()->Items(1)->GetText(), "added");

  TOwned<TdxStatusBar> Plain(TdxStatusBar::Create(nullptr));
  Plain->GetPanels()->Add()->SetText("plain");
  // Assigning replaces the two panels with one. The source panel is a plain one, yet the result
  // must be of this bar's class, with the text carried over.
  B->SetPanels(Plain->GetPanels());
  ASSERT_EQ(B->GetPanels()->GetCount(), 1);
  EXPECT_TRUE(Is<TNotedPanel>(B->GetPanels()->Items(0)));
  EXPECT_EQ(B->GetPanels()->Items(0)->GetText(), "plain");
}
