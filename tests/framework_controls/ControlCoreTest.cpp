// The control hierarchy under real windows: layout, focus, mouse routing to
// window-less controls, enter/leave notices, painting.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "framework/CustomControl.h"
#include "framework/DragObject.h"
#include "framework/Edit.h"
#include "framework/Exceptions.h"
#include "framework/Form.h"
#include "framework/GraphicControl.h"
#include "framework/HintWindow.h"
#include "tests/framework_controls/UiTestSupport.h"

namespace {

// Checks how controls behave once they have real windows: alignment, focus, mouse and drag
// routing, painting, hints and the replacing of a window. The small classes fill themselves with
// one colour or note what they hear, and FormFixture gives each test a form to place them on. A
// test builds its controls, shows the form, lets Pump handle the messages and then compares
// bounds, logged events or pixels read back from the screen. Handlers that point at a local object
// are taken off Application or the form before that object goes.
class TBox : public TCustomControl {
  SONVELT_CLASS(TBox, TCustomControl)
public:
  explicit TBox(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
  TColor Fill = clRed;

protected:
  void Paint() override {
    GetCanvas()->GetBrush()->SetColor(Fill);
    RECT R = GetClientRect();
    GetCanvas()->FillRect(R);
  }
};

// A box with a frame the system draws around its client area.
class TFramedBox : public TBox {
  SONVELT_CLASS(TFramedBox, TBox)
public:
  explicit TFramedBox(TComponent* AOwner) : TBox(AOwner) {}
  // Read when the window is created, so both have to be set before the form is shown; a later
  // change has no effect until the window is made again.
  DWORD Style = WS_BORDER, ExStyle = 0;

protected:
  // The base class fills in its styles first and the extra bits are added to them, so nothing it
  // asked for is lost. A value of 0 adds nothing.
  void CreateParams(TCreateParams& Params) override {
    TBox::CreateParams(Params);
    Params.Style |= Style;
    Params.ExStyle |= ExStyle;
  }
};

// Has no window of its own, so it shows only when its parent paints it and gets the mouse only
// through its parent. It still draws in its own coordinates, from (0, 0).
class TSpot : public TGraphicControl {
  SONVELT_CLASS(TSpot, TGraphicControl)
public:
  explicit TSpot(TComponent* AOwner) : TGraphicControl(AOwner) {}
  TColor Fill = clBlue;

protected:
  void Paint() override {
    GetCanvas()->GetBrush()->SetColor(Fill);
    RECT R = GetClientRect();
    GetCanvas()->FillRect(R);
  }
};

struct FormFixture : ::testing::Test {
  TForm* Form = nullptr;
  std::vector<std::string> Log;
  void SetUp() override {
    Form = TForm::Create(nullptr);
    // Without a border the client area is the whole form, so client and layout coordinates run
    // from 0 to 400 and 0 to 300.
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(40, 40, 400, 300);
  }
  void TearDown() override { Free(Form); }
  // Takes the edges of a rectangle and turns them into position and size: {100, 50, 140, 80}
  // becomes 40 by 30 at (100, 50). The form owns the control even when Parent is another control,
  // so freeing the form in TearDown covers it.
  template <class T>
  T* Add(TWinControl* Parent, RECT R, const char* Name) {
    T* C = T::Create(Form);
    C->SetName(Name);
    C->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
    C->SetParent(Parent);
    return C;
  }
  // A box of one colour.
  TBox* AddBox(RECT R, const char* Name, TColor Fill) {
    TBox* B = Add<TBox>(Form, R, Name);
    B->Fill = Fill;
    return B;
  }
  // Each point of the form's client area shows its colour.
  struct TPixelAt {
    int X, Y;
    COLORREF Colour;
  };
  // Reads the screen, not a control's own surface, so overlapping and hiding count too. The form
  // has to be shown and its painting pumped first.
  void ExpectPixels(std::initializer_list<TPixelAt> Points) {
    for (const TPixelAt& P : Points)
      EXPECT_EQ(P.Colour, ScreenPixel(Form->GetHandle(), P.X, P.Y)) << "at " << P.X << "," << P.Y;
  }
  // The entry starts with the sender's name, so a control needs one to be told apart. Tests that
  // log the form itself call SetName on it for this reason.
  void Note(TObject* Sender, const char* What) {
    Log.push_back(static_cast<TComponent*>(Sender)->GetName() + ":" + What);
  }
  void Enter(TObject* S) { Note(S, "enter"); }
  void Exit(TObject* S) { Note(S, "exit"); }
  void Clicked(TObject* S) { Note(S, "click"); }
  void MouseEnter(TObject* S) { Note(S, "in"); }
  void MouseLeave(TObject* S) { Note(S, "out"); }
};

TEST_F(FormFixture, AlignedAndAnchoredControlsFollowTheParentSize) {
  // Top and bottom take the full width first, left and right share the height between them, and
  // the client gets the rest. At 400 by 300 that leaves 50 to 360 across and 30 to 280 down, 310
  // by 250.
  auto* Top = Add<TBox>(Form, {0, 0, 10, 30}, "Top");
  Top->SetAlign(alTop);
  auto* Bottom = Add<TBox>(Form, {0, 0, 10, 20}, "Bottom");
  Bottom->SetAlign(alBottom);
  auto* Left = Add<TBox>(Form, {0, 0, 50, 10}, "Left");
  Left->SetAlign(alLeft);
  auto* Right = Add<TBox>(Form, {0, 0, 40, 10}, "Right");
  Right->SetAlign(alRight);
  auto* Client = Add<TBox>(Form, {0, 0, 10, 10}, "Client");
  Client->SetAlign(alClient);
  auto* Corner = Add<TBox>(Client, {200, 150, 260, 170}, "Corner");
  // Keeps its distance from the right and bottom edges and its own size. When the form grows from
  // 400 by 300 to 500 by 360, it moves by 100 and 60, from (200, 150) to (300, 210).
  Corner->SetAnchors({akRight, akBottom});
  auto* Stretch = Add<TBox>(Client, {10, 10, 300, 30}, "Stretch");
  // Anchored on both sides, so it changes width instead of moving: the right edge goes from 300 to
  // 400 on the wider form and to 200 on the narrower one.
  Stretch->SetAnchors({akLeft, akTop, akRight});
  Form->Show();
  Pump();

  struct Case {
    int W, H;
    RECT Top, Bottom, Left, Right, Client, Corner, Stretch;
  } Cases[] = {
      {400,
       300,
       {0, 0, 400, 30},
       {0, 280, 400, 300},
       {0, 30, 50, 280},
       {360, 30, 400, 280},
       {50, 30, 360, 280},
       {200, 150, 260, 170},
       {10, 10, 300, 30}},
      {500,
       360,
       {0, 0, 500, 30},
       {0, 340, 500, 360},
       {0, 30, 50, 340},
       {460, 30, 500, 340},
       {50, 30, 460, 340},
       {300, 210, 360, 230},
       {10, 10, 400, 30}},
      {300,
       250,
       {0, 0, 300, 30},
       {0, 230, 300, 250},
       {0, 30, 50, 230},
       {260, 30, 300, 230},
       {50, 30, 260, 230},
       {100, 100, 160, 120},
       {10, 10, 200, 30}},
  };
  // The same controls go through all sizes in turn, first the starting size, then larger, then
  // smaller than at the start, so an error left by one resize would show in the next.
  for (const Case& C : Cases) {
    Form->SetBounds(40, 40, C.W, C.H);
    Pump();
    auto Check = [&](TControl* Ctl, RECT Want) {
      RECT Got = Ctl->GetBoundsRect();
      EXPECT_TRUE(EqualRect(&Got, &Want)) << Ctl->GetName() << " at " << C.W << "x" << C.H << ": " << Got.left << ","
                                          << Got.top << "," << Got.right << "," << Got.bottom;
      // The control's own record of its bounds could be right while its window lags behind, so the
      // real window is measured too, in its parent's coordinates. Controls without a window skip
      // this part.
      if (auto* W = dynamic_cast<TWinControl*>(Ctl)) {
        RECT Real;
        GetWindowRect(W->GetHandle(), &Real);
        MapWindowPoints(nullptr, GetParent(W->GetHandle()), reinterpret_cast<POINT*>(&Real), 2);
        EXPECT_TRUE(EqualRect(&Real, &Want)) << Ctl->GetName() << " window";
      }
    };
    Check(Top, C.Top);
    Check(Bottom, C.Bottom);
    Check(Left, C.Left);
    Check(Right, C.Right);
    Check(Client, C.Client);
    Check(Corner, C.Corner);
    Check(Stretch, C.Stretch);
  }
}

TEST_F(FormFixture, ConstraintsLimitTheSizeAndHiddenAlignedControlsGiveUpTheirSpace) {
  auto* Left = Add<TBox>(Form, {0, 0, 80, 10}, "Left");
  Left->SetAlign(alLeft);
  auto* Client = Add<TBox>(Form, {0, 0, 10, 10}, "Client");
  Client->SetAlign(alClient);
  // Alignment alone would give the full height of 300; the constraint has to win and hold it at
  // 100.
  Client->GetConstraints()->SetMaxHeight(100);
  Form->Show();
  Pump();
  EXPECT_EQ(80, Client->GetLeft());
  EXPECT_EQ(100, Client->GetHeight());
  // Hiding the control has to trigger a new layout: its 80 pixels go to the client, which then
  // starts at 0 and is 400 wide.
  Left->SetVisible(false);
  Pump();
  EXPECT_EQ(0, Client->GetLeft());
  EXPECT_EQ(400, Client->GetWidth());
}

TEST_F(FormFixture, TabMovesFocusInTabOrderWithExitBeforeEnter) {
  auto* A = Add<TBox>(Form, {10, 10, 60, 30}, "A");
  auto* B = Add<TBox>(Form, {10, 40, 60, 60}, "B");
  auto* C = Add<TBox>(Form, {10, 70, 60, 90}, "C");
  auto* Skip = Add<TBox>(Form, {10, 100, 60, 120}, "Skip");
  Skip->SetTabStop(false);
  // Moving C to the front pushes A and B back by one, so the order differs from the order of
  // creation and the test can tell the two apart.
  C->SetTabOrder(0);  // C, A, B, Skip
  for (TBox* X : {A, B, C}) {
    X->OnEnter = Bind(this, &FormFixture::Enter);
    X->OnExit = Bind(this, &FormFixture::Exit);
  }
  Form->Show();
  // Nothing sets the focus here: showing the form has to give it to the first control in tab
  // order.
  ASSERT_TRUE(PumpUntil([&] { return C->Focused(); }));
  EXPECT_EQ(C, Form->GetActiveControl());
  // Drops what was logged when the form first gave C the focus, so only the moves made by the Tab
  // key are compared.
  Log.clear();
  PressKey(VK_TAB);
  EXPECT_TRUE(A->Focused());
  PressKey(VK_TAB);
  EXPECT_TRUE(B->Focused());
  // The step from B passes over Skip, which is not a tab stop, and wraps round to C.
  PressKey(VK_TAB);
  EXPECT_TRUE(C->Focused());
  std::vector<std::string> Want{"C:exit", "A:enter", "A:exit", "B:enter", "B:exit", "C:enter"};
  EXPECT_EQ(Want, Log);
}

TEST_F(FormFixture, FocusIntoANestedControlEntersItsContainers) {
  auto* Outer = Add<TBox>(Form, {10, 10, 200, 200}, "Outer");
  Outer->SetTabStop(false);
  auto* Inner = Add<TBox>(Outer, {10, 10, 50, 30}, "Inner");
  auto* Other = Add<TBox>(Form, {250, 10, 300, 30}, "Other");
  for (TBox* X : {Outer, Inner, Other}) {
    X->OnEnter = Bind(this, &FormFixture::Enter);
    X->OnExit = Bind(this, &FormFixture::Exit);
  }
  Form->Show();
  Other->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return Other->Focused(); }));
  Log.clear();
  Inner->SetFocus();
  Pump();
  // Outer never has the focus itself, but is entered because the focus went to a control inside
  // it. The old control is left first, then the new ones are entered from the outside in.
  std::vector<std::string> Want{"Other:exit", "Outer:enter", "Inner:enter"};
  EXPECT_EQ(Want, Log);
  EXPECT_EQ(Inner, Form->GetActiveControl());
}

TEST_F(FormFixture, WindowlessControlGetsClicksThroughItsParent) {
  auto* Spot = Add<TSpot>(Form, {100, 50, 140, 80}, "Spot");
  auto* Box = Add<TBox>(Form, {0, 0, 20, 20}, "Box");
  Spot->OnClick = Bind(this, &FormFixture::Clicked);
  Form->OnClick = Bind(this, &FormFixture::Clicked);
  Form->SetName("Form");
  (void)Box;
  Form->Show();
  Pump();
  // The point (110, 60) lies on the spot, which spans 100 to 140 by 50 to 80. The second click, at
  // (300, 200), hits the bare form. Both are sent to the form's window, as the spot has none.
  Click(Form->GetHandle(), 110, 60);
  Click(Form->GetHandle(), 300, 200);
  // Pressed on the control and released off it: captured, so no click anywhere.
  PostMouse(Form->GetHandle(), WM_LBUTTONDOWN, 110, 60, MK_LBUTTON);
  PostMouse(Form->GetHandle(), WM_LBUTTONUP, 300, 200);
  Pump();
  std::vector<std::string> Want{"Spot:click", "Form:click"};
  EXPECT_EQ(Want, Log);
  // A disabled window-less control lets the click through to its parent.
  Spot->SetEnabled(false);
  // The same point as the first click now has to give a click of the form instead of the spot.
  Log.clear();
  Click(Form->GetHandle(), 110, 60);
  EXPECT_EQ(std::vector<std::string>{"Form:click"}, Log);
}

TEST_F(FormFixture, MouseEnterAndLeaveAreToldToTheControlAndItsParent) {
  auto* Spot = Add<TSpot>(Form, {100, 50, 140, 80}, "Spot");
  Form->SetName("Form");
  Spot->OnMouseEnter = Bind(this, &FormFixture::MouseEnter);
  Spot->OnMouseLeave = Bind(this, &FormFixture::MouseLeave);
  std::vector<LPARAM> ParentHeard;
  // Stands in for the form's window procedure, notes each enter notice and passes every message on
  // to the old procedure, so the form behaves as before.
  struct THook {
    TForm* Form;
    TWndMethod Old;
    std::vector<LPARAM>* Heard;
    void Proc(TMessage& M) {
      if (M.Msg == CM_MOUSEENTER) Heard->push_back(M.LParam);
      Old(M);
    }
  } Hook{Form, Form->WindowProc, &ParentHeard};
  Form->WindowProc = TWndMethod(&Hook, &THook::Proc);
  Form->Show();
  Pump();
  PostMouse(Form->GetHandle(), WM_MOUSEMOVE, 10, 10);
  Pump();
  PostMouse(Form->GetHandle(), WM_MOUSEMOVE, 110, 60);
  Pump();
  // A move within the spot. It must not log a second "in", which is why only two entries are
  // expected.
  PostMouse(Form->GetHandle(), WM_MOUSEMOVE, 115, 65);
  Pump();
  PostMouse(Form->GetHandle(), WM_MOUSEMOVE, 200, 200);
  Pump();
  // Put back before the hook goes out of scope, because the form is freed later, in TearDown, and
  // still gets messages until then.
  Form->WindowProc = Hook.Old;
  EXPECT_EQ((std::vector<std::string>{"Spot:in", "Spot:out"}), Log);
  // The form heard its own entry, then the spot's (named in LParam).
  ASSERT_GE(ParentHeard.size(), 2u);
  EXPECT_EQ(reinterpret_cast<LPARAM>(Form), ParentHeard[0]);
  EXPECT_EQ(reinterpret_cast<LPARAM>(Spot), ParentHeard[1]);
}

// A window the system destroys (its parent window went) leaves the control
// alive without a handle; freeing it then must not leave it as the control
// under the mouse, or the next move tells freed memory it was left.
TEST_F(FormFixture, AControlFreedAfterItsWindowWentIsNotToldItWasLeft) {
  Form->SetName("Form");
  Form->OnMouseEnter = Bind(this, &FormFixture::MouseEnter);
  Form->Show();
  // A plain system window that no control stands behind, so destroying it takes the box's window
  // away from outside the framework.
  HWND Host = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 500, 40, 100, 100, nullptr,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, Host);
  auto* Box = TBox::Create(nullptr);
  Box->SetBounds(0, 0, 80, 80);
  // Gives the box a raw window as its parent and no parent control. It also has no owner, so the
  // test frees it itself.
  Box->SetParentWindow(Host);
  Box->HandleNeeded();
  Pump();
  // Makes the box the control under the mouse, the state that has to be forgotten when it is
  // freed.
  SendMessageW(Box->GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  DestroyWindow(Host);
  EXPECT_FALSE(Box->HandleAllocated());
  Free(Box);
  // Scribble over the freed block the way a reuse would.
  std::vector<std::unique_ptr<char[]>> Reuse;
  // Many blocks of the same size make it likely that one of them gets the freed memory. Filled
  // with 0xFF, it makes a use of the old control go wrong visibly.
  for (int I = 0; I < 64; ++I) {
    Reuse.emplace_back(new char[sizeof(TBox)]);
    std::fill_n(Reuse.back().get(), sizeof(TBox), static_cast<char>(0xFF));
  }
  // The real cursor may have entered the form already; only this move counts.
  Log.clear();
  SendMessageW(Form->GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  EXPECT_EQ(std::vector<std::string>{"Form:in"}, Log);
}

TEST_F(FormFixture, ParentPaintsWindowlessChildrenAndCustomControlsPaintThemselves) {
  Form->SetColor(clWhite);
  auto* Spot = Add<TSpot>(Form, {100, 50, 140, 80}, "Spot");
  AddBox({200, 50, 240, 80}, "Box", clLime);
  Form->Show();
  Pump();
  ExpectPixels({{120, 60, RGB(0, 0, 255)}, {220, 60, RGB(0, 255, 0)}, {20, 20, RGB(255, 255, 255)}});
  Spot->Fill = clRed;
  // The spot has no window to invalidate, so the request has to reach the part of the parent that
  // it covers.
  Spot->Invalidate();
  Pump();
  ExpectPixels({{120, 60, RGB(255, 0, 0)}});
  // White has to come back where the spot was, so hiding it must make the form repaint the area
  // underneath.
  Spot->SetVisible(false);
  Pump();
  ExpectPixels({{120, 60, RGB(255, 255, 255)}});
}

// Paints only its left half, and leaves its background unerased; the first
// also leaves its drawing surface shifted, as a careless paint may.
class TPartPainter : public TCustomControl {
  SONVELT_CLASS(TPartPainter, TCustomControl)
public:
  explicit TPartPainter(TComponent* AOwner) : TCustomControl(AOwner) { SetDoubleBuffered(true); }
  TColor Fill = clLime;
  bool Shift = false;
  // The clipping box as the latest Paint found it, taken before the origin is shifted, so a test
  // can compare it with the control's own size.
  RECT Clip{};

protected:
  // Answers that the background is erased without touching it. Whatever Paint leaves undrawn is
  // then the buffer's own content, which is what the test wants to see.
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_ERASEBKGND) {
      Message.Result = 1;
      return;
    }
    TCustomControl::Dispatch(Message);
  }
  void Paint() override {
    HDC DC = GetCanvas()->GetHandle();
    GetClipBox(DC, &Clip);
    RECT R = GetClientRect();
    R.right /= 2;
    GetCanvas()->GetBrush()->SetColor(Fill);
    GetCanvas()->FillRect(R);
    if (Shift) SetViewportOrgEx(DC, 30, 30, nullptr);
  }
};

TEST_F(FormFixture, ADoubleBufferedPaintShowsNothingOfAnEarlierOne) {
  Form->SetColor(clWhite);
  auto* Big = Add<TPartPainter>(Form, {10, 10, 210, 160}, "Big");
  Big->Fill = clRed;
  Big->Shift = true;
  Form->Show();
  Pump();
  ExpectPixels({{20, 20, RGB(255, 0, 0)}});
  // A smaller control painted after it sees a surface of its own size, at its
  // own origin, black where it draws nothing, as on a new bitmap.
  auto* Small = Add<TPartPainter>(Form, {250, 10, 350, 110}, "Small");
  Pump();
  // Small spans 250 to 350, so its painted half ends at 300: the pixel at 298 is lime and the one
  // at 302 is black. Red there would be left over from Big.
  ExpectPixels(
      {{252, 12, RGB(0, 255, 0)}, {298, 108, RGB(0, 255, 0)}, {302, 12, RGB(0, 0, 0)}, {348, 108, RGB(0, 0, 0)}});
  EXPECT_EQ(0, Small->Clip.left);
  EXPECT_EQ(0, Small->Clip.top);
  // Exactly the control's own 100 by 100, not the 200 by 150 of the larger control painted before
  // it.
  EXPECT_EQ(100, Small->Clip.right);
  EXPECT_EQ(100, Small->Clip.bottom);
  Big->Invalidate();
  Pump();
  // The point (160, 100) is 150 pixels into Big, in its unpainted right half, so it is black; (12,
  // 12) is in the red half. The shift left by its first paint must not carry over to this one.
  ExpectPixels({{160, 100, RGB(0, 0, 0)}, {12, 12, RGB(255, 0, 0)}});
}

TEST_F(FormFixture, FramesAndEdgesAreDrawnAroundTheClientAreaAndBareBoxesFillTheirWholeRectangle) {
  // Windows without any frame skip the system's non-client painting; those
  // with one must still get it.
  Form->SetColor(clWhite);
  auto* Bordered = Add<TFramedBox>(Form, {10, 10, 60, 40}, "Bordered");
  Bordered->Fill = clGreen;
  auto* Edged = Add<TFramedBox>(Form, {80, 10, 130, 40}, "Edged");
  // Takes away the default WS_BORDER, so the sunken edge is the only frame on this box.
  Edged->Style = 0;
  Edged->ExStyle = WS_EX_CLIENTEDGE;
  Edged->Fill = clGreen;
  AddBox({150, 10, 200, 40}, "Bare", clGreen);
  Form->Show();
  Pump();
  const COLORREF Frame = GetSysColor(COLOR_WINDOWFRAME), Green = static_cast<COLORREF>(ColorToRGB(clGreen));
  ExpectPixels({{10, 10, Frame},
                {59, 39, Frame},
                {11, 11, Green},  // one-pixel frame, then the client
                {150, 10, Green},
                {199, 39, Green},
                {105, 25, Green}});  // bare: filled to the edge
  // The colours of an edge depend on the system, so the test only asks that the client's green
  // does not reach these points.
  for (POINT P : {POINT{80, 10}, POINT{81, 11}, POINT{129, 39}})
    EXPECT_NE(Green, ScreenPixel(Form->GetHandle(), P.x, P.y)) << "edge at " << P.x << "," << P.y;
}

TEST_F(FormFixture, LaterControlsLieAboveEarlierOnes) {
  Form->SetColor(clWhite);
  AddBox({20, 20, 120, 120}, "A", clRed);
  auto* B = AddBox({60, 60, 160, 160}, "B", clLime);
  AddBox({100, 100, 200, 200}, "C", clBlue);
  // Windows made together, with the form.
  Form->Show();
  Pump();
  // The point (80, 80) lies in A and B, and (110, 110) in A, B and C, so each shows the colour of
  // the last one made.
  ExpectPixels({{40, 40, RGB(255, 0, 0)}, {80, 80, RGB(0, 255, 0)}, {110, 110, RGB(0, 0, 255)}});
  // A window made later, into the shown form, and one made again.
  AddBox({90, 90, 190, 190}, "D", clYellow);
  Pump();
  ExpectPixels({{110, 110, RGB(255, 255, 0)}});
  // The new window has to return to B's old place in the stack: above A, so (80, 80) stays lime,
  // but below D, so (110, 110) stays yellow.
  B->RecreateWnd();
  Pump();
  ExpectPixels({{80, 80, RGB(0, 255, 0)}, {110, 110, RGB(255, 255, 0)}});
}

class TFaultySpot : public TSpot {
  SONVELT_CLASS(TFaultySpot, TSpot)
public:
  explicit TFaultySpot(TComponent* AOwner) : TSpot(AOwner) {}
  bool Fail = false;

protected:
  // Throws before anything is drawn, so a failed paint leaves no blue of its own behind.
  void Paint() override {
    if (Fail) throw EConvertError("Cannot paint");
    TSpot::Paint();
  }
};

struct TErrorCount : TObject {
  int Count = 0;
  void Report(TObject*, const Exception&) { ++Count; }
};

TEST_F(FormFixture, AFailingPaintIsReportedAndLeavesTheDrawingSurfaceAsItWas) {
  Form->SetColor(clWhite);
  auto* Spot = Add<TFaultySpot>(Form, {100, 50, 140, 80}, "Spot");
  Spot->Fail = true;
  // Painted into a caller's surface: the error reaches the caller, whose origin
  // and clipping must not stay shifted onto the failing control.
  HDC ScreenDC = GetDC(nullptr);
  HDC DC = CreateCompatibleDC(ScreenDC);
  // Its 400 by 300 size is also the clipping box a fresh DC reports, which is what the checks
  // below expect to find unchanged.
  HBITMAP Bmp = CreateCompatibleBitmap(ScreenDC, 400, 300);
  ReleaseDC(nullptr, ScreenDC);
  HGDIOBJ Old = SelectObject(DC, Bmp);
  EXPECT_THROW(Form->PaintTo(DC, 5, 5), EConvertError);
  POINT Org;
  GetViewportOrgEx(DC, &Org);
  RECT Clip;
  GetClipBox(DC, &Clip);
  // The old bitmap goes back first, because a bitmap that is still selected into a DC cannot be
  // deleted.
  SelectObject(DC, Old);
  DeleteObject(Bmp);
  DeleteDC(DC);
  EXPECT_EQ(0, Org.x);
  EXPECT_EQ(0, Org.y);
  EXPECT_EQ(400, Clip.right);
  EXPECT_EQ(300, Clip.bottom);
  // Painted by the system, on a plain and a double-buffered form: reported each
  // time, and the form paints again once the control recovers.
  for (bool Buffered : {false, true}) {
    Form->SetDoubleBuffered(Buffered);
    Form->Show();
    TErrorCount Errors;
    // When the system asks for the paint there is no caller to catch the error, so it has to
    // arrive here instead.
    Application->OnException = TExceptionEvent(&Errors, &TErrorCount::Report);
    Spot->Fail = true;
    for (int I = 0; I < 3; ++I) {
      Spot->Invalidate();
      // Paints at once. Without it the three invalidated areas would merge into a single paint and
      // the count would not reach 3.
      UpdateWindow(Form->GetHandle());
    }
    // Cleared in each round, because the counter is local to the loop body and Application would
    // keep pointing at it.
    Application->OnException = nullptr;
    EXPECT_EQ(3, Errors.Count) << Buffered;
    Spot->Fail = false;
    Spot->Invalidate();
    Pump();
    EXPECT_EQ(RGB(0, 0, 255), ScreenPixel(Form->GetHandle(), 120, 60)) << Buffered;
  }
}

TEST_F(FormFixture, ParentFontAndColorReachChildrenUntilTheyChooseTheirOwn) {
  auto* Box = Add<TBox>(Form, {0, 0, 20, 20}, "Box");
  auto* Own = Add<TBox>(Form, {0, 0, 20, 20}, "Own");
  // Choosing a size of its own is enough to cut the control off from the parent's font, so the
  // form's later size of 14 must leave it at 20.
  Own->GetFont()->SetSize(20);
  EXPECT_FALSE(Own->GetParentFont());
  Form->GetFont()->SetName("Courier New");
  Form->GetFont()->SetSize(14);
  EXPECT_EQ("Courier New", Box->GetFont()->GetName());
  EXPECT_EQ(14, Box->GetFont()->GetSize());
  EXPECT_TRUE(Box->GetParentFont());
  EXPECT_EQ(20, Own->GetFont()->GetSize());
  // Turned on before the form changes colour, so the yellow read back has to have come through the
  // parent.
  Box->SetParentColor(true);
  Form->SetColor(clYellow);
  EXPECT_EQ(clYellow, Box->GetColor());
}

// A control's canvas, used outside painting, holds a DC of the control's window;
// the system takes that DC with the window, so a new window must get a new DC.
TEST_F(FormFixture, ACanvasUsedOutsidePaintingMeasuresOnTheControlsNewWindow) {
  auto* Box = Add<TBox>(Form, {10, 10, 50, 30}, "Box");
  Form->Show();
  Pump();
  TCanvas* Canvas = Box->GetCanvas();
  // Measuring outside a paint makes the canvas take a DC of the current window, the one that is
  // about to go.
  const SIZE Before = Canvas->TextExtent("Measured text");
  ASSERT_GT(Before.cx, 0);
  // Changing the form style makes the form's window again, and the windows of its children with
  // it.
  Form->SetFormStyle(fsStayOnTop);
  Pump();
  HDC DC = Canvas->GetHandle();
  EXPECT_EQ(Box->GetHandle(), WindowFromDC(DC));
  // A new DC starts with the system's default font, so the canvas has to select its own again;
  // otherwise the second measurement would differ from the first.
  EXPECT_NE(nullptr, GetCurrentObject(DC, OBJ_FONT));
  const SIZE After = Canvas->TextExtent("Measured text");
  EXPECT_EQ(Before.cx, After.cx);
  EXPECT_EQ(Before.cy, After.cy);
}

TEST_F(FormFixture, RecreatingAWindowKeepsTextChildrenAndFocus) {
  auto* Box = Add<TBox>(Form, {10, 10, 50, 30}, "Box");
  Form->SetText("Caption one");
  Form->Show();
  Box->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return Box->Focused(); }));
  HWND Old = Form->GetHandle();
  // Staying on top is set up when the window is created, so the form gets a new handle here. The
  // caption and the child must carry over to it.
  Form->SetFormStyle(fsStayOnTop);
  Pump();
  EXPECT_NE(Old, Form->GetHandle());
  EXPECT_EQ("Caption one", Form->GetText());
  EXPECT_EQ(Form->GetHandle(), GetParent(Box->GetHandle()));
  EXPECT_TRUE(GetWindowLongW(Form->GetHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

// A control that notes which of its windows hear a private message and WM_DESTROY.
class TListeningBox : public TBox {
  SONVELT_CLASS(TListeningBox, TBox)
public:
  using TBox::TBox;
  static constexpr UINT Ping = WM_APP + 7;
  std::vector<HWND> Heard, Destroyed;

protected:
  // Notes GetHandle(), the window the control holds at that moment, so the lists tell which of its
  // windows a message was counted for. Every message still goes on to the base class.
  void WndProc(TMessage& Message) override {
    if (Message.Msg == Ping) Heard.push_back(GetHandle());
    if (Message.Msg == WM_DESTROY) Destroyed.push_back(GetHandle());
    TBox::WndProc(Message);
  }
};

TEST_F(FormFixture, ADetachedWindowLivesOnQuietlyUntilTheControlTakesItBack) {
  auto* Box = Add<TListeningBox>(Form, {10, 10, 50, 30}, "Box");
  Form->Show();
  HWND First = Box->GetHandle();
  // Hands the window over to the caller and leaves the control without one. The window itself
  // stays alive but no longer leads back to the control.
  ASSERT_EQ(First, Box->DetachHandle());
  EXPECT_FALSE(Box->HandleAllocated());
  EXPECT_TRUE(IsWindow(First));
  EXPECT_EQ(nullptr, TWinControl::FindControl(First));
  SendMessageW(First, TListeningBox::Ping, 0, 0);
  EXPECT_TRUE(Box->Heard.empty()) << "a detached window is not the control's";

  // The control makes a new window when it needs one; the detached one stays apart.
  HWND Second = Box->GetHandle();
  EXPECT_NE(First, Second);
  SendMessageW(Second, TListeningBox::Ping, 0, 0);
  ASSERT_EQ(std::vector<HWND>{Second}, Box->Heard);

  // Swapped back: the first window speaks for the control again, the second is
  // destroyed without the control hearing of it.
  ASSERT_EQ(Second, Box->DetachHandle());
  Box->AdoptHandle(First);
  EXPECT_EQ(First, Box->GetHandle());
  EXPECT_EQ(Box, TWinControl::FindControl(First));
  SendMessageW(First, TListeningBox::Ping, 0, 0);
  EXPECT_EQ((std::vector<HWND>{Second, First}), Box->Heard);
  // A detached window is the test's to destroy. The control must not take that for the loss of its
  // own window, so Destroyed stays empty.
  DestroyWindow(Second);
  EXPECT_TRUE(Box->Destroyed.empty());
  EXPECT_TRUE(IsWindow(First));
  EXPECT_THROW(Box->AdoptHandle(Second), EInvalidOperation) << "a control has one window at a time";

  Free(Box);
  EXPECT_FALSE(IsWindow(First)) << "the adopted window goes with the control";

  // A system control's window detached keeps working as that control.
  auto* Field = Add<TEdit>(Form, {10, 40, 80, 60}, "Field");
  HWND Detached = Field->DetachHandle();
  // The default window procedure would answer 0 to this message, so a non-zero limit shows that
  // the edit's own code still handles it.
  EXPECT_NE(0, SendMessageW(Detached, EM_GETLIMITTEXT, 0, 0)) << "answered by the edit's own procedure";
  DestroyWindow(Detached);
}

TEST_F(FormFixture, BorderStyleChangesInPlaceWhileShown) {
  Form->SetBorderStyle(bsSizeable);
  Form->Show();
  Pump();
  HWND H = Form->GetHandle();
  EXPECT_TRUE(GetWindowLongW(H, GWL_STYLE) & WS_THICKFRAME);
  Form->SetBorderStyle(bsDialog);
  Form->SetBorderIcons({biSystemMenu});
  // The same handle shows that the styles were changed on the existing window instead of making it
  // again.
  EXPECT_EQ(H, Form->GetHandle());
  LONG S = GetWindowLongW(H, GWL_STYLE);
  EXPECT_FALSE(S & WS_THICKFRAME);
  EXPECT_FALSE(S & WS_MINIMIZEBOX);
  EXPECT_TRUE(S & WS_VISIBLE);
  EXPECT_TRUE(GetWindowLongW(H, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
}

struct TDragLog : TObject {
  std::vector<std::string> Log;
  TControl* Wanted = nullptr;
  // Accepts just the one source the test named and logs the entry alone, so the number of moves
  // over the target does not change the log.
  void Over(TObject*, TObject* Source, int, int, TDragState State, bool& Accept) {
    Accept = Source == Wanted;
    if (State == dsDragEnter) Log.push_back("enter");
  }
  void Drop(TObject*, TObject* Source, int X, int Y) {
    Log.push_back("drop " + static_cast<TComponent*>(Source)->GetName() + " " + std::to_string(X) + "," +
                  std::to_string(Y));
  }
  // Target is null when the drag ended where nothing accepts it, and is then logged as "none".
  void End(TObject*, TObject* Target, int, int) {
    Log.push_back(std::string("end ") + (Target ? static_cast<TComponent*>(Target)->GetName() : "none"));
  }
};

TEST_F(FormFixture, DraggingAControlOntoAnAcceptingTargetDropsIt) {
  auto* Spot = Add<TSpot>(Form, {20, 20, 60, 50}, "Spot");
  Spot->SetDragMode(dmAutomatic);
  auto* Target = Add<TBox>(Form, {200, 100, 300, 200}, "Target");
  TDragLog L;
  L.Wanted = Spot;
  Target->OnDragOver = TDragOverEvent(&L, &TDragLog::Over);
  Target->OnDragDrop = TDragDropEvent(&L, &TDragLog::Drop);
  Spot->OnEndDrag = TEndDragEvent(&L, &TDragLog::End);
  Form->Show();
  Pump();
  // Plays one whole drag: press on the spot, move, release. The press at (30, 30) on the form is
  // the same place as (10, 10) on the spot, where the cursor is put first.
  auto DragTo = [&](POINT To) {
    POINT From = Spot->ClientToScreen(POINT{10, 10});
    SetCursorPos(From.x, From.y);
    PostMouse(Form->GetHandle(), WM_LBUTTONDOWN, 30, 30, MK_LBUTTON);
    Pump();
    ASSERT_TRUE(Spot->Dragging());
    SetCursorPos(To.x, To.y);
    // The posted move carries no position of its own, so the drag has to go by the real cursor set
    // just before. It is sent to the window holding the capture, which gets the mouse during a
    // drag.
    PostMessageW(GetCapture(), WM_MOUSEMOVE, MK_LBUTTON, 0);
    Pump();
    PostMessageW(GetCapture(), WM_LBUTTONUP, 0, 0);
    Pump();
  };
  DragTo(Target->ClientToScreen(POINT{15, 25}));
  EXPECT_FALSE(Spot->Dragging());
  EXPECT_EQ((std::vector<std::string>{"enter", "drop Spot 15,25", "end Target"}), L.Log);
  // Released over a control that takes nothing: the source hears of no target.
  L.Log.clear();
  DragTo(Form->ClientToScreen(POINT{350, 250}));
  EXPECT_EQ(std::vector<std::string>{"end none"}, L.Log);
}

struct THintLog : TObject {
  std::string Replace;
  // Replaces the text when the test supplies one and allows the hint in either case.
  void Show(std::string& HintStr, bool& CanShow, THintInfo& Info) {
    (void)Info;
    if (!Replace.empty()) HintStr = Replace;
    CanShow = true;
  }
};

TEST_F(FormFixture, HintShowsAfterThePauseAndGoesWhenTheMouseLeaves) {
  auto* Box = Add<TBox>(Form, {100, 50, 180, 90}, "Box");
  // The bar splits the hint: the part before it is for the pop-up window, the part after it is
  // what Application reports as the current hint. OnShowHint replaces only the first.
  Box->SetHint("Play|Starts playing");
  Box->SetShowHint(true);
  Application->SetHintPause(20);
  Form->Show();
  Pump();
  THintLog H;
  H.Replace = "Play (F9)";
  Application->OnShowHint = TShowHintEvent(&H, &THintLog::Show);
  POINT At = Box->ClientToScreen(POINT{10, 10});
  // The real cursor is moved as well as a message posted, so both agree on where the mouse is.
  SetCursorPos(At.x, At.y);
  PostMouse(Box->GetHandle(), WM_MOUSEMOVE, 10, 10);
  bool Shown = PumpUntil([] { return Application->GetHintWindow() && Application->GetHintWindow()->IsHintVisible(); });
  // Cleared before the assertion, which returns from the test on failure and would leave
  // Application pointing at the local log.
  Application->OnShowHint = nullptr;
  ASSERT_TRUE(Shown);
  THintWindow* W = Application->GetHintWindow();
  EXPECT_EQ("Play (F9)", W->GetText());
  EXPECT_EQ("Starts playing", Application->GetHint());
  RECT R;
  GetWindowRect(W->GetHandle(), &R);
  // The hint opens below the cursor and starts at its column, so it does not cover the place
  // pointed at.
  EXPECT_GT(R.top, At.y);
  EXPECT_NEAR(R.left, At.x, 2);
  // Moving onto a part of the form without a hint takes the hint away.
  POINT Off = Form->ClientToScreen(POINT{300, 250});
  SetCursorPos(Off.x, Off.y);
  PostMouse(Form->GetHandle(), WM_MOUSEMOVE, 300, 250);
  EXPECT_TRUE(PumpUntil([&] { return !W->IsHintVisible(); }));
  Application->SetHintPause(500);
}

}  // namespace
