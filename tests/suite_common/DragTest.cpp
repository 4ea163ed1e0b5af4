// Dragging from a suite control: inside the control, and the framework's drag
// with the copy cursor, driven by posted messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Panel.h"
#include "framework/Screen.h"
#include "suite/common/ControlsUnit.h"
#include "tests/suite_common/ControlTestSupport.h"

namespace {
// Posts mouse and key messages to a control and checks the order of the events that follow. In the
// internal drags the control makes a TLoggingDragObject on the press, begins it on movement and
// frees it at the end, while the object writes these stages into DragLog. The last test uses the
// framework's own drag instead, where messages go to the window that holds the mouse and a TTarget
// sink records the ending.
std::vector<std::string> DragLog;
int Moves = 0;

class TLoggingDragObject : public TcxDragAndDropObject {
  SONVELT_CLASS(TLoggingDragObject, TcxDragAndDropObject)
public:
  explicit TLoggingDragObject(TcxControl* Control) : TcxDragAndDropObject(Control) { DragLog.push_back("create"); }
  ~TLoggingDragObject() override { DragLog.push_back("free"); }
  void BeginDragging() override {
    DragLog.push_back("begin");
    TcxDragAndDropObject::BeginDragging();
  }
  void DragMoved(POINT P, bool& Accepted) override {
    // Moves are counted apart from DragLog, because their number depends on the system's own mouse
    // messages and would upset the exact comparisons of the log.
    ++Moves;
    Accepted = true;
    TcxDragAndDropObject::DragMoved(P, Accepted);
  }
  void StopDragging(bool Accepted) override { DragLog.push_back(Accepted ? "stop accepted" : "stop refused"); }
  void DropCompleted(bool Accepted) override { DragLog.push_back(Accepted ? "dropped" : "not dropped"); }
};

struct InternalDragFixture : SuiteControlFixture {
  void SetUp() override {
    SuiteControlFixture::SetUp();
    // DragLog and Moves are globals that outlive a test, so what an earlier test left in them has
    // to go.
    DragLog.clear();
    Moves = 0;
    Control->SetDragAndDropObjectClass(TLoggingDragObject::StaticClass());
    // Only the left half of the 200-pixel control starts a drag; a press at x = 150 does not.
    Control->OnStartsDragAndDrop = [](POINT P) { return P.x < 100; };
  }
};
}  // namespace

TEST_F(InternalDragFixture, AClickWithoutMovingOnlyMakesAndFreesTheObject) {
  PostMessageW(Wnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  PostMessageW(Wnd(), WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
  Pump();
  // There is no "begin" and no "stop": without movement the object is freed before its dragging
  // starts.
  EXPECT_EQ(DragLog, (std::vector<std::string>{"create", "free"}));
  EXPECT_EQ(Control->GetDragAndDropState(), ddsNone);
}

TEST_F(InternalDragFixture, MovingDragsAndReleasingDrops) {
  PutCursor(20, 20);
  PostMessageW(Wnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  PostMessageW(Wnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 20));
  // Pumped before the release is posted, so that the state and the capture can be seen in
  // mid-drag.
  Pump();
  EXPECT_EQ(Control->GetDragAndDropState(), ddsInProcess);
  EXPECT_EQ(GetCapture(), Wnd());
  PostMessageW(Wnd(), WM_LBUTTONUP, 0, MAKELPARAM(60, 20));
  Pump();
  EXPECT_EQ(DragLog, (std::vector<std::string>{"create", "begin", "stop accepted", "dropped", "free"}));
  EXPECT_GT(Moves, 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InternalDragFixture, EscapeEndsTheDragRefusedAndGivesTheCursorBack) {
  // A cursor other than the default, so that the check after Escape can tell giving it back from a
  // reset to crDefault.
  Screen->SetCursor(crHourGlass);
  PutCursor(20, 20);
  PostMessageW(Wnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  PostMessageW(Wnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(70, 20));
  Pump();
  EXPECT_EQ(Screen->GetCursor(), crDrag);
  PostMessageW(Wnd(), WM_KEYDOWN, VK_ESCAPE, 1);
  Pump();
  EXPECT_EQ(DragLog, (std::vector<std::string>{"create", "begin", "stop refused", "not dropped", "free"}));
  EXPECT_EQ(Screen->GetCursor(), crHourGlass);
  EXPECT_EQ(Control->GetDragAndDropState(), ddsNone);
  // Screen outlives the test, so the hourglass must not stay for the next one.
  Screen->SetCursor(crDefault);
  // A click where no drag may start leaves nothing behind.
  PostMessageW(Wnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 20));
  PostMessageW(Wnd(), WM_LBUTTONUP, 0, MAKELPARAM(150, 20));
  Pump();
  // These are still the five entries of the finished drag: no object was made for this press.
  EXPECT_EQ(DragLog.size(), 5u);
}

// Another window taking the mouse ends the drag refused, without a cancel-mode
// message; a drag that is only starting ends too.
TEST_F(InternalDragFixture, LosingTheMouseEndsTheDragRefused) {
  Screen->SetCursor(crHourGlass);
  PutCursor(20, 20);
  PostMessageW(Wnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  PostMessageW(Wnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(70, 20));
  Pump();
  ASSERT_EQ(Control->GetDragAndDropState(), ddsInProcess);
  // SetCapture sends WM_CAPTURECHANGED to the old holder before it returns, so the results are
  // checked without pumping.
  SetCapture(Form->GetHandle());
  EXPECT_EQ(DragLog, (std::vector<std::string>{"create", "begin", "stop refused", "not dropped", "free"}));
  EXPECT_EQ(Control->GetDragAndDropState(), ddsNone);
  EXPECT_EQ(Screen->GetCursor(), crHourGlass);
  EXPECT_EQ(GetCapture(), Form->GetHandle()) << "the new holder keeps the mouse";
  ReleaseCapture();
  Screen->SetCursor(crDefault);

  DragLog.clear();
  // Sent: after a posted press the system's own move starts the drag at once.
  SendMessageW(Wnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  ASSERT_EQ(Control->GetDragAndDropState(), ddsStarting);
  ReleaseCapture();
  EXPECT_EQ(Control->GetDragAndDropState(), ddsNone);
  // The drag was only starting, so the object goes without "begin" or any "stop" entry.
  EXPECT_EQ(DragLog, (std::vector<std::string>{"create", "free"}));
  // The button's own release still drops.
  DragLog.clear();
  PostMessageW(Wnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  PostMessageW(Wnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(70, 20));
  PostMessageW(Wnd(), WM_LBUTTONUP, 0, MAKELPARAM(70, 20));
  Pump();
  // A drop gives up the mouse as well, and that loss must not turn the accepted drag into a
  // refused one.
  EXPECT_EQ(DragLog, (std::vector<std::string>{"create", "begin", "stop accepted", "dropped", "free"}));
}

namespace {
struct TTarget {
  std::vector<std::string> Log;
  void Over(TObject*, TObject*, int, int, TDragState, bool& Accept) { Accept = true; }
  // A null Target is how the event reports a drag that ended without a drop.
  void Ended(TObject*, TObject* Target, int, int) { Log.push_back(Target ? "dropped" : "cancelled"); }
};
}  // namespace

TEST_F(SuiteControlFixture, DraggingWithCtrlShowsTheCopyCursorAndEscapeEndsIt) {
  auto* Target = TPanel::Create(Form);
  Target->SetBounds(250, 150, 100, 100);
  Target->SetParent(Form);
  TTarget Sink;
  Target->OnDragOver = TDragOverEvent(&Sink, &TTarget::Over);
  Control->OnEndDrag = TEndDragEvent(&Sink, &TTarget::Ended);
  Control->SetDragMode(dmAutomatic);
  Pump();

  PutCursor(20, 20);
  PostMessageW(Wnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  // Leaving the drag square starts the framework's drag.
  PostMessageW(Wnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 20));
  Pump();
  ASSERT_TRUE(Control->Dragging());
  // The drag's further messages must go to the window holding the capture, so the test asks for it
  // instead of posting to the control.
  HWND Session = GetCapture();
  ASSERT_NE(Session, nullptr);

  // Screen coordinates: the borderless form stands at (100, 100), and (300, 200) on it is the
  // middle of the panel, which spans 250 to 350 by 150 to 250.
  SetCursorPos(100 + 300, 100 + 200);  // over the target
  {
    // Ctrl counts as held only within this block; the same move posted after it must bring the
    // plain drag cursor back.
    THeldKeys Ctrl({VK_CONTROL});
    PostMessageW(Session, WM_MOUSEMOVE, 0, 0);
    Pump();
    EXPECT_EQ(GetCursor(), Screen->GetCursors(crcxDragCopy));
  }
  PostMessageW(Session, WM_MOUSEMOVE, 0, 0);
  Pump();
  EXPECT_EQ(GetCursor(), Screen->GetCursors(crDrag));

  PostMessageW(Session, WM_KEYDOWN, VK_ESCAPE, 1);
  Pump();
  EXPECT_FALSE(Control->Dragging());
  EXPECT_EQ(GetCursor(), Screen->GetCursors(crDefault));
  EXPECT_EQ(Sink.Log, std::vector<std::string>{"cancelled"});
  // The suite's drag object frees itself once it has finished.
  ProcessDeferredFrees();
}
