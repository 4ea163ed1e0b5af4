// Window routines, the drag-detection loop and mouse-leave tracking under Xvfb.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/CustomControl.h"
#include "framework/Form.h"
#include "framework/Interfaces.h"
#include "framework/MemoryChecks.h"
#include "framework/OwnedObject.h"
#include "framework/Panel.h"
#include "framework/Screen.h"
#include "suite/common/ControlsUnit.h"
#include "suite/common/MouseTracking.h"
#include "suite/common/WindowUtils.h"
#include "tests/suite_common/FormFixture.h"

TEST(WindowUtils, RemoveAccelMarks) {
  // A doubled mark stands for one literal "&" and a single one is dropped. In "&&&Both" the first
  // two give "&" and the third marks the B, leaving "&Both". MarkTrailing turns a lone mark at the
  // very end into "_"; a doubled one there is still a literal, so "A&&" gives "A&". The last row
  // checks that multi-byte UTF-8 text comes through whole.
  struct Case {
    const char* Caption;
    bool MarkTrailing;
    const char* Expected;
  } Cases[] = {
      {"&Open", false, "Open"},
      {"Save &As", false, "Save As"},
      {"Fish && Chips", false, "Fish & Chips"},
      {"&&&Both", false, "&Both"},
      {"End&", true, "End_"},
      {"End&", false, "End"},
      {"A&&", true, "A&"},
      {"", true, ""},
      {"\xC3\xA9&t\xC3\xA9", false, "\xC3\xA9t\xC3\xA9"},
  };
  for (const Case& C : Cases) EXPECT_EQ(RemoveAccelMarks(C.Caption, C.MarkTrailing), C.Expected) << C.Caption;
}

TEST(WindowUtils, SmallRoutines) {
  // Alt and the double-click state have no MK_ bit, so they add nothing to the result.
  EXPECT_EQ(ShiftToMouseKeys(TShiftState{ssShift, ssCtrl, ssLeft, ssRight, ssMiddle, ssAlt, ssDouble}),
            static_cast<WPARAM>(MK_SHIFT | MK_CONTROL | MK_LBUTTON | MK_RBUTTON | MK_MBUTTON));
  EXPECT_EQ(ShiftToMouseKeys(TShiftState{ssAlt}), 0u);
  POINT Origin{100, 100};
  // The area reaches less than T pixels from the origin on either axis: an offset of T - 1 is
  // still inside, and T itself is outside.
  const int T = Mouse->GetDragThreshold();
  EXPECT_TRUE(InDragDetectArea(Origin, 100 + T - 1, 100 - T + 1));
  EXPECT_FALSE(InDragDetectArea(Origin, 100 + T, 100));
  EXPECT_TRUE(IsAboveControlCodes(L' '));
  EXPECT_FALSE(IsAboveControlCodes(L'\t'));
  // A handle that belongs to no window gives an empty rectangle instead of leftover values, and so
  // does a null control on the next check.
  RECT Bad = QueryWindowRect(reinterpret_cast<HWND>(0x7654));
  EXPECT_EQ(Bad.right, 0);
  EXPECT_EQ(ControlScreenRect(nullptr).bottom, 0);
  EXPECT_EQ(DottedNamePath(nullptr), "");
}

TEST(ControlsUnit, SuiteCursorsAndPicturesComeFromTheProgramsResources) {
  // Must come before the cursors are read, since this is what puts the suite's own into Screen.
  EnsureControlsUnit();
  // Each suite cursor is a picture of its own, none the arrow a missing one falls back to.
  std::vector<HCURSOR> Seen{Screen->GetCursors(crDefault)};
  // Each cursor is compared with the default and with all those before it, so two ids sharing one
  // picture fail as well.
  for (TCursor Id = crcxDragCopy; Id <= crcxColorPicker; ++Id) {
    HCURSOR C = Screen->GetCursors(Id);
    EXPECT_EQ(std::count(Seen.begin(), Seen.end(), C), 0) << Id;
    Seen.push_back(C);
  }
  EXPECT_EQ(Screen->GetCursors(crcxHandPoint), LoadCursorW(nullptr, IDC_HAND));

  struct Picture {
    const wchar_t* Name;
    // A Bits of 0 means that the colour depth is not checked.
    int Width, Height, Bits;
  } Pictures[] = {{L"CX_VERSCROLLBITMAP", 29, 29, 4},   {L"CX_HORSCROLLBITMAP", 29, 29, 4},
                  {L"CX_FULLSCROLLBITMAP", 29, 29, 4},  {L"DXSUBMENUEXPAND", 16, 16, 8},
                  {L"DXEXPANDBUTTON_MINUS", 11, 11, 0}, {L"DXEXPANDBUTTON_PLUS", 11, 11, 0}};
  for (const Picture& P : Pictures) {
    // LR_CREATEDIBSECTION keeps the resource's own colour depth, where a plain load would convert
    // it to the display's. GetObjectW can then fill a DIBSECTION with it. The zero sizes ask for
    // the picture's actual width and height.
    HBITMAP B =
        static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), P.Name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(B, nullptr) << P.Name;
    DIBSECTION Info{};
    GetObjectW(B, sizeof Info, &Info);
    EXPECT_EQ(Info.dsBm.bmWidth, P.Width) << P.Name;
    EXPECT_EQ(Info.dsBm.bmHeight, P.Height) << P.Name;
    if (P.Bits) {
      EXPECT_EQ(Info.dsBmih.biBitCount, P.Bits) << P.Name;
    }
    DeleteObject(B);
  }
}

namespace {
struct FormFixture : ShownFormFixture {
  TPanel* Panel = nullptr;
  void AddControls() override {
    Form->SetName("Main");
    // 150 by 100 pixels at (20, 30) in the form's client area; the numbers in the mapping checks
    // follow from this rectangle.
    Panel = Add<TPanel>(RECT{20, 30, 170, 130});
    Panel->SetName("Side");
  }
};
}  // namespace

TEST_F(FormFixture, WindowRelationsAndMapping) {
  HWND F = Form->GetHandle(), P = Panel->GetHandle();
  // The outer window comes first, then the one looked for in it. A window counts as being within
  // itself.
  EXPECT_TRUE(IsSameOrChildWindow(F, P));
  EXPECT_TRUE(IsSameOrChildWindow(F, F));
  EXPECT_FALSE(IsSameOrChildWindow(P, F));
  EXPECT_FALSE(IsSameOrChildWindow(nullptr, F));
  EXPECT_TRUE(IsOwnedBy(F, P));
  EXPECT_TRUE(IsChildStyleWindow(P));
  EXPECT_FALSE(IsChildStyleWindow(F));
  EXPECT_TRUE(IsWindowChainEnabled(P));
  // Disabling the form leaves the panel's own enabled state as it was. Only the check that walks
  // up the parents notices that the panel can take no input.
  EnableWindow(F, FALSE);
  EXPECT_TRUE(IsWindowEnabled(P));
  EXPECT_FALSE(IsWindowChainEnabled(P));
  EnableWindow(F, TRUE);

  // The panel's offset of (20, 30) is added: left 1 + 20 = 21, bottom 12 + 30 = 42.
  RECT R{1, 2, 11, 12};
  MapRectBetweenWindows(P, F, R);
  EXPECT_EQ(R.left, 21);
  EXPECT_EQ(R.bottom, 42);
  POINT Pt{0, 0};
  // A null target means screen coordinates. The form's client area starts at (100, 100), so the
  // panel's corner is at x 100 + 20 = 120 and y 100 + 30 = 130.
  MapPointBetweenWindows(P, nullptr, Pt);
  EXPECT_EQ(Pt.x, 120);
  EXPECT_EQ(ControlScreenRect(Panel).top, 130);
  EXPECT_EQ(QueryClientRect(P).right, 150);
  EXPECT_TRUE(CanGetWindowHandle(Panel));
  EXPECT_EQ(DottedNamePath(Panel), "Main.Side");
  EXPECT_FALSE(IsRunTimeMDIForm(Form));
}

TEST_F(FormFixture, WaitForDragStartTellsClickFromDrag) {
  HWND P = Panel->GetHandle();
  SetCursorPos(170, 180);  // the panel's client point (50, 50)
  // The expected results are 0 for a click, 1 for a drag and 2 for a wait ended by Escape. The
  // second case drags by moving to x 90, 40 pixels from the start; in the last, releasing the
  // right button also counts as a click.
  struct Case {
    std::vector<MSG> Queued;
    int Expected;
  } Cases[] = {
      {{{P, WM_MOUSEMOVE, 0, MAKELPARAM(51, 52)}, {P, WM_LBUTTONUP, 0, MAKELPARAM(51, 52)}}, 0},
      {{{P, WM_MOUSEMOVE, 0, MAKELPARAM(52, 50)}, {P, WM_MOUSEMOVE, 0, MAKELPARAM(50 + 2 * 20, 50)}}, 1},
      {{{P, WM_KEYDOWN, VK_ESCAPE, 1}}, 2},
      {{{P, WM_RBUTTONUP, 0, MAKELPARAM(50, 50)}}, 0},
  };
  for (const Case& C : Cases) {
    // The messages are queued beforehand because WaitForDragStart runs a loop of its own and
    // returns only when it has an answer.
    for (const MSG& M : C.Queued) PostMessageW(M.hwnd, M.message, M.wParam, M.lParam);
    EXPECT_EQ(WaitForDragStart(P), C.Expected);
    // However the wait ends, the mouse capture must be given up.
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

namespace {
class TTrackedBox : public TCustomControl {
  SONVELT_CLASS(TTrackedBox, TCustomControl)
public:
  explicit TTrackedBox(TComponent* AOwner) : TCustomControl(AOwner) {}
  std::vector<TControl*> Leaves;
  void WndProc(TMessage& Message) override {
    // The message's LParam carries the control that the mouse left. It is noted down before the
    // inherited handling.
    if (Message.Msg == CM_MOUSELEAVE) Leaves.push_back(reinterpret_cast<TControl*>(Message.LParam));
    TCustomControl::WndProc(Message);
  }
};

// A tracking caller as a bar window is one: counted, optionally hit-testing itself.
class TCaller : public TInterfacedObject, public IcxMouseTrackingCaller, public IcxMouseTrackingHitTest {
  SONVELT_CLASS(TCaller, TInterfacedObject)
public:
  // Inside belongs to the fixture and is only pointed to, so a test can change the answer while
  // the tracking runs.
  TCaller(bool HitTests, bool* Inside) : FHitTests(HitTests), FInside(Inside) {}
  int Left = 0;
  int Asked = 0;  // the tracking's ticks that hit-tested this caller
  // The hit-test interface is offered only when asked for in the constructor; otherwise the query
  // goes to the base class, and the tracking goes by the bounds. Each pointer handed out carries a
  // reference that its receiver must release.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IcxMouseTrackingCaller)
      *ppv = static_cast<IcxMouseTrackingCaller*>(this);
    else if (riid == IID_IcxMouseTrackingHitTest && FHitTests)
      *ppv = static_cast<IcxMouseTrackingHitTest*>(this);
    else
      return TInterfacedObject::QueryInterface(riid, ppv);
    AddRef();
    return S_OK;
  }
  // Both interfaces and the base class declare these two, so a single override sends them all to
  // the same reference count.
  ULONG STDMETHODCALLTYPE AddRef() override { return TInterfacedObject::AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return TInterfacedObject::Release(); }
  void STDMETHODCALLTYPE MouseLeave() override { ++Left; }
  BOOL STDMETHODCALLTYPE PtInCaller(POINT) override {
    ++Asked;
    return *FInside;
  }

private:
  bool FHitTests;
  bool* FInside;
};

struct TrackingFixture : FormFixture {
  TTrackedBox* Box = nullptr;
  bool Inside = true;
  void AddControls() override {
    FormFixture::AddControls();
    Box = Add<TTrackedBox>(RECT{200, 20, 280, 100});
  }
  void SetUp() override {
    FormFixture::SetUp();
    // The box starts at (300, 120) on the screen, so this is its client point (40, 40), the middle
    // of Bounds().
    SetCursorPos(340, 160);  // inside the box
  }
  RECT Bounds() const { return RECT{0, 0, 80, 80}; }
};
}  // namespace

TEST_F(TrackingFixture, DisablingTheControlEndsTrackingWithMouseLeave) {
  TInterfacePtr<TCaller> Caller(TCaller::Create(false, &Inside));
  StartMouseTracking(Box, Bounds(), Caller.Get());
  // A second start for the same caller adds no second tracking.
  StartMouseTracking(Box, Bounds(), Caller.Get());
  EXPECT_EQ(MouseTrackingCount(), 1);
  // Through many of the tracking's looks at the cursor: it stays.
  EXPECT_FALSE(PumpUntil([&] { return !IsMouseTracking(Caller.Get()) || Caller->Left != 0; }, 200));
  Box->SetEnabled(false);
  ASSERT_TRUE(PumpUntil([&] { return Caller->Left > 0; }));
  // Here the control is told as well as the caller, and just once.
  EXPECT_EQ(Box->Leaves, std::vector<TControl*>{Box});
  EXPECT_FALSE(IsMouseTracking(Caller.Get()));
  EXPECT_EQ(MouseTrackingCount(), 0);
  // Only the test's own pointer is left: the ended tracking has released its reference.
  EXPECT_EQ(Caller->GetRefCount(), 1);
}

TEST_F(TrackingFixture, LeavingTheBoundsOrTheCallersOwnAreaEndsTracking) {
  TInterfacePtr<TCaller> Plain(TCaller::Create(false, &Inside));
  // The cursor is at client x 40, and the right edge of a rectangle is not part of it, so the
  // point is just outside these bounds.
  StartMouseTracking(Box, RECT{0, 0, 40, 80}, Plain.Get());
  // The cursor is in the control but not in the tracked bounds: the caller hears of
  // it, the control does not.
  ASSERT_TRUE(PumpUntil([&] { return Plain->Left > 0; }));
  EXPECT_TRUE(Box->Leaves.empty());

  TInterfacePtr<TCaller> Self(TCaller::Create(true, &Inside));
  // The bounds of one pixel do not hold the cursor. The tracking still goes on, because a caller
  // that hit-tests itself decides in place of the bounds.
  StartMouseTracking(Box, RECT{0, 0, 1, 1}, Self.Get());
  // Ticks have asked it, not a time gone by.
  ASSERT_TRUE(PumpUntil([&] { return Self->Asked >= 2; }));
  EXPECT_EQ(Self->Left, 0);  // it says the mouse is still in it
  Inside = false;
  ASSERT_TRUE(PumpUntil([&] { return Self->Left > 0; }));
  // Now the cursor is outside the control too, so Box hears of it. This is the only entry in
  // Leaves, as the two earlier endings had the cursor still in the box.
  SetCursorPos(10, 10);
  TInterfacePtr<TCaller> Moved(TCaller::Create(false, &Inside));
  StartMouseTracking(Box, Bounds(), Moved.Get());
  ASSERT_TRUE(PumpUntil([&] { return Moved->Left > 0; }));
  EXPECT_EQ(Box->Leaves, std::vector<TControl*>{Box});
}

TEST_F(TrackingFixture, AControlFreedWhileTrackedEndsTrackingAtTheNextTick) {
  // Poisoned, the freed control would be read as garbage by a timer that kept it.
  TPoisonFreedMemory Poison;
  auto* Victim = Add<TTrackedBox>(RECT{200, 20, 280, 100});
  // The caller hit-tests itself and keeps answering yes, so nothing but the freed control can end
  // this tracking.
  TInterfacePtr<TCaller> Caller(TCaller::Create(true, &Inside));
  StartMouseTracking(Victim, Bounds(), Caller.Get());
  ASSERT_TRUE(PumpUntil([&] { return Caller->Asked >= 1; }));
  EXPECT_EQ(Caller->Left, 0);
  Free(Victim);
  ASSERT_TRUE(PumpUntil([&] { return Caller->Left > 0; }));
  EXPECT_EQ(Caller->Left, 1);
  EXPECT_FALSE(IsMouseTracking(Caller.Get()));
  EXPECT_EQ(Box->Leaves, std::vector<TControl*>{}) << "no other control hears of it";
}

TEST_F(TrackingFixture, ShutDownFreesTimersStillRunning) {
  TInterfacePtr<TCaller> Caller(TCaller::Create(false, &Inside));
  StartMouseTracking(Box, Bounds(), Caller.Get());
  // One reference is the test's, the other is held by the running tracking.
  EXPECT_EQ(Caller->GetRefCount(), 2);
  EndMouseTrackingUnit();
  EXPECT_EQ(Caller->GetRefCount(), 1);
  EXPECT_FALSE(IsMouseTracking(Caller.Get()));
  // After the shut-down a start is ignored until RestartMouseTrackingUnit is called.
  StartMouseTracking(Box, Bounds(), Caller.Get());
  EXPECT_EQ(MouseTrackingCount(), 0);
  // Disabling the control would end a live tracking with MouseLeave, so hearing nothing for 200 ms
  // shows that none is running.
  Box->SetEnabled(false);
  EXPECT_FALSE(PumpUntil([&] { return Caller->Left != 0; }, 200)) << "a tracking left running after the shut-down";
  RestartMouseTrackingUnit();
  StartMouseTracking(Box, Bounds(), Caller.Get());
  // Checked without pumping in between: Box is still disabled, and the next tick would end the
  // tracking.
  EXPECT_TRUE(IsMouseTracking(Caller.Get()));
  StopMouseTracking(Caller.Get());
  EXPECT_EQ(MouseTrackingCount(), 0);
}
