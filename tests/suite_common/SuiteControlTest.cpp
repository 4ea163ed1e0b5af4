// The base control with real messages: dialog keys, context menus, shortcuts of
// popup menus and a control freed by its own mouse handler.
#include <gtest/gtest.h>

#include <vector>

#include "framework/ClassRegistry.h"
#include "framework/Menus.h"
#include "suite/common/ObjectLinks.h"
#include "tests/suite_common/ControlTestSupport.h"
#include "tests/suite_common_more/StreamSupport.h"

namespace {
// A suite popup menu as the bar popup menu is one.
class TSuiteMenu : public TComponent, public IcxPopupMenuIntf {
  SONVELT_CLASS(TSuiteMenu, TComponent)
public:
  explicit TSuiteMenu(TComponent* AOwner) : TComponent(AOwner) {}
  std::vector<POINT> Shown;
  WPARAM ShortCutKey = 'K';
  // Looks at the key code alone, so an ordinary and a system key message with the same key both
  // match.
  bool IsShortCutKey(TMessage& Message) override { return Message.WParam == ShortCutKey; }
  // Records the point and opens nothing, so no menu loop holds up the test.
  void PopupAt(int X, int Y) override { Shown.push_back(POINT{X, Y}); }
};

class TBorderedControl : public TProbeControl {
  SONVELT_CLASS(TBorderedControl, TProbeControl)
public:
  using TProbeControl::TProbeControl;

protected:
  // The inherited call comes first because it fills in the style that the border bit is added to.
  void CreateParams(TCreateParams& Params) override {
    TProbeControl::CreateParams(Params);
    Params.Style |= WS_BORDER;
  }
};

class TListeningForm : public TForm {
  SONVELT_CLASS(TListeningForm, TForm)
public:
  using TForm::TForm;
  int ContextMenus = 0;
  // Counts the message before the form handles it. A context menu message sent to a child shows up
  // here when the child passes it on.
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_CONTEXTMENU) ++ContextMenus;
    TForm::WndProc(Message);
  }
};
}  // namespace

TEST_F(SuiteControlFixture, DialogCodesFollowTheKeysAndCtrl) {
  // With Ctrl held the wish for Tab is dropped and the arrows stay, so the second row expects
  // DLGC_WANTARROWS alone. A control that asks for no keys answers 0.
  struct Case {
    TcxKeys Keys;
    bool Ctrl;
    LRESULT Code;
  } Cases[] = {
      {{kArrows, kTab}, false, DLGC_WANTARROWS | DLGC_WANTTAB},
      {{kArrows, kTab}, true, DLGC_WANTARROWS},
      {{kAll, kChars}, false, DLGC_WANTALLKEYS | DLGC_WANTCHARS},
      {{}, false, 0},
  };
  for (const Case& C : Cases) {
    Control->SetKeys(C.Keys);
    LRESULT Got;
    if (C.Ctrl) {
      // The key counts as held while this object lives. SendMessageW returns after the control has
      // answered, so the answer is worked out inside that time.
      THeldKeys Ctrl({VK_CONTROL});
      Got = SendMessageW(Wnd(), WM_GETDLGCODE, 0, 0);
    } else {
      Got = SendMessageW(Wnd(), WM_GETDLGCODE, 0, 0);
    }
    EXPECT_EQ(Got, C.Code) << C.Ctrl;
  }
}

TEST_F(SuiteControlFixture, ContextMenusOpenAtThePointOrTheClientOriginForTheKeyboard) {
  auto* Menu = TSuiteMenu::Create(Form);
  Control->SetSuitePopupMenu(Menu);
  // The point -1,-1 is how Windows marks a context menu asked for by keyboard. The menu then opens
  // at the control's client origin, which is 130,140 on the screen.
  SendMessageW(Wnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Wnd()), MAKELPARAM(-1, -1));
  SendMessageW(Wnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Wnd()), MAKELPARAM(150, 160));
  ASSERT_EQ(Menu->Shown.size(), 2u);
  EXPECT_EQ(Menu->Shown[0].x, 130);
  EXPECT_EQ(Menu->Shown[0].y, 140);
  EXPECT_EQ(Menu->Shown[1].x, 150);
  EXPECT_EQ(Menu->Shown[1].y, 160);

  // A component that is no popup menu is not kept; a freed menu is forgotten.
  Control->SetSuitePopupMenu(TComponent::Create(Form));
  EXPECT_EQ(Control->GetSuitePopupMenu(), nullptr);
  auto* Plain = TPopupMenu::Create(Form);
  Control->SetSuitePopupMenu(Plain);
  // A platform popup menu can be read through the framework's getter too, unlike a suite menu, for
  // which that getter gives null.
  EXPECT_EQ(Control->GetPopupMenu(), Plain);
  Free(Plain);
  EXPECT_EQ(Control->GetSuitePopupMenu(), nullptr);
}

namespace {
// The form text in the next test names these classes, and the reader looks them up by name. The
// form itself is made by the test and passed in as the root.
const bool SuiteControlTestRegistered =
    (RegisterClasses({TProbeControl::StaticClass(), TSuiteMenu::StaticClass(), TPopupMenu::StaticClass()}), true);
}  // namespace

TEST_F(SuiteControlFixture, OnePopupMenuWhicheverRoadGaveItIsShownAndWritten) {
  // The framework's setter, as a caller holding a plain control uses it.
  auto* Plain = TPopupMenu::Create(Form);
  // The cast picks the setter as TControl declares it, so the test shows that a value given by
  // that road reaches the suite's getter, and that null clears both.
  static_cast<TControl*>(Control)->SetPopupMenu(Plain);
  EXPECT_EQ(Control->GetSuitePopupMenu(), Plain);
  EXPECT_EQ(Control->GetPopupMenu(), Plain);
  static_cast<TControl*>(Control)->SetPopupMenu(nullptr);
  EXPECT_EQ(Control->GetSuitePopupMenu(), nullptr);

  // Form data may name a suite popup menu as well.
  const std::string Text = R"(object F: TForm
  object Probe: TProbeControl
    Left = 10
    Top = 10
    Width = 100
    Height = 60
    PopupMenu = Menu
  end
  object Menu: TSuiteMenu
  end
end
)";
  TOwned<TForm> Read(TForm::Create(nullptr));
  Read->SetBounds(100, 100, 300, 200);
  // Probe names Menu before the text has defined it, so the reference can be settled only once the
  // later object has been read.
  ReadComponent(BinaryOf(Text).get(), Read.get());
  auto* Probe = dynamic_cast<TProbeControl*>(Read->FindComponent("Probe"));
  auto* Menu = dynamic_cast<TSuiteMenu*>(Read->FindComponent("Menu"));
  ASSERT_NE(Probe, nullptr);
  ASSERT_NE(Menu, nullptr);
  EXPECT_EQ(Probe->GetSuitePopupMenu(), Menu);
  EXPECT_EQ(Probe->GetPopupMenu(), nullptr) << "no platform menu";
  SendMessageW(Probe->GetHandle(), WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1));
  EXPECT_EQ(Menu->Shown.size(), 1u);
  // Four spaces place the line inside an object nested one level in the form, so the match is
  // Probe's own property. The text form ends its lines with CR LF.
  EXPECT_NE(FormTextOf(Read.get()).find("    PopupMenu = Menu\r\n"), std::string::npos) << FormTextOf(Read.get());
}

TEST_F(SuiteControlFixture, MouseEnterAndLeaveFireForTheControlAndTheControlsInsideIt) {
  Control->SetName("Probe");
  auto* Child = TCustomControl::Create(Form);
  Child->SetName("Child");
  Child->SetBounds(100, 20, 60, 40);
  Child->SetParent(Control);
  std::vector<std::string> Log;
  struct TSink {
    std::vector<std::string>* Log;
    void Enter(TObject* Sender) { Log->push_back("enter " + static_cast<TComponent*>(Sender)->GetName()); }
    void Leave(TObject* Sender) { Log->push_back("leave " + static_cast<TComponent*>(Sender)->GetName()); }
  } Sink{&Log};
  // Handlers are set on the outer control alone. The child's entries in the log therefore come
  // through these same handlers, with the child as Sender.
  Control->OnMouseEnter = Bind(&Sink, &TSink::Enter);
  Control->OnMouseLeave = Bind(&Sink, &TSink::Leave);
  Pump();
  // Puts the real cursor and the last mouse move on the form, outside the control, and then drops
  // what that logged, so the sequence below starts from a known state.
  SetCursorPos(5, 5);
  PostMouse(Form->GetHandle(), WM_MOUSEMOVE, 5, 5);
  Pump();
  Log.clear();
  PostMouse(Wnd(), WM_MOUSEMOVE, 20, 20);
  Pump();
  PostMouse(Child->GetHandle(), WM_MOUSEMOVE, 10, 10);
  Pump();
  PostMouse(Wnd(), WM_MOUSEMOVE, 30, 30);
  Pump();
  PostMouse(Form->GetHandle(), WM_MOUSEMOVE, 5, 5);
  Pump();
  EXPECT_EQ((std::vector<std::string>{"enter Probe", "leave Probe", "enter Child", "leave Child", "enter Probe",
                                      "leave Probe"}),
            Log);
}

TEST(SuiteControl, AClickOnTheBorderIsPassedOn) {
  auto* Form = TListeningForm::Create(nullptr);
  // Without a frame the form's client area starts at its own corner, 100,100. The control at 30,40
  // then has its top-left pixel at 130,140 on the screen.
  Form->SetBorderStyle(bsNone);
  Form->SetBounds(100, 100, 400, 300);
  auto* Control = TBorderedControl::Create(Form);
  Control->SetBounds(30, 40, 200, 100);
  Control->SetParent(Form);
  auto* Menu = TSuiteMenu::Create(Form);
  Control->SetSuitePopupMenu(Menu);
  Form->Show();
  Pump();
  // The window's top-left pixel is its border; the client starts one pixel in.
  SendMessageW(Control->GetHandle(), WM_CONTEXTMENU, 0, MAKELPARAM(130, 140));
  EXPECT_TRUE(Menu->Shown.empty());
  EXPECT_EQ(Form->ContextMenus, 1);
  // This point lies inside the client area, so the menu opens and the form's count stays at 1.
  SendMessageW(Control->GetHandle(), WM_CONTEXTMENU, 0, MAKELPARAM(150, 150));
  EXPECT_EQ(Menu->Shown.size(), 1u);
  EXPECT_EQ(Form->ContextMenus, 1);
  Free(Form);
}

TEST_F(SuiteControlFixture, ShortcutsReachThePopupMenusOfParentControls) {
  auto* Child = TProbeControl::Create(Form);
  Child->SetBounds(5, 5, 50, 30);
  Child->SetParent(Control);
  auto* Menu = TSuiteMenu::Create(Form);
  Control->SetSuitePopupMenu(Menu);
  // The child has no popup menu of its own, so the answer 1 must come from the menu of its parent.
  // 'J' is not that menu's key and gives 0.
  EXPECT_EQ(SendMessageW(Child->GetHandle(), CN_KEYDOWN, 'K', 0), 1);
  EXPECT_EQ(SendMessageW(Child->GetHandle(), CN_SYSKEYDOWN, 'K', 0), 1);
  EXPECT_EQ(SendMessageW(Child->GetHandle(), CN_KEYDOWN, 'J', 0), 0);
  // The menu is merely asked whether the key is its own; the search for a shortcut must not open
  // it.
  EXPECT_TRUE(Menu->Shown.empty());
}

namespace {
struct TFreeOnDown {
  int Downs = 0;
  // The count lives in the handler object and not in the control, so it can still be read after
  // Sender has been freed.
  void Down(TObject* Sender, TMouseButton, TShiftState, int, int) {
    ++Downs;
    Free(Sender);
  }
};
}  // namespace

TEST_F(SuiteControlFixture, AMouseDownHandlerMayFreeTheControl) {
  // Both drag modes are tried because a button press may also start a drag, and neither road may
  // touch the control once its handler has freed it.
  for (TDragMode Mode : {dmManual, dmAutomatic}) {
    auto* Victim = TProbeControl::Create(Form);
    Victim->SetBounds(240, 40, 100, 100);
    Victim->SetParent(Form);
    Victim->SetDragMode(Mode);
    TFreeOnDown Handler;
    Victim->OnMouseDown = TMouseEvent(&Handler, &TFreeOnDown::Down);
    // The link outlives the control: its Ref turns null when the control goes, which shows the
    // free without reading the freed object. The window handle is copied beforehand for the same
    // reason.
    TcxObjectLink* Link = CreateObjectLink(Victim);
    HWND Wnd = Victim->GetHandle();
    PostMessageW(Wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    PostMessageW(Wnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    Pump();
    EXPECT_EQ(Handler.Downs, 1) << Mode;
    EXPECT_EQ(Link->Ref, nullptr) << Mode;
    EXPECT_FALSE(IsWindow(Wnd)) << Mode;
    DropObjectLink(Link);
  }
  // The fixture's own control is the one left; both victims have taken themselves off the form.
  EXPECT_EQ(Form->GetControlCount(), 1);
}

TEST_F(SuiteControlFixture, BorderAndInnerBounds) {
  RECT Inner;
  Control->InnerClientBounds(Inner);
  EXPECT_EQ(Inner.right, 200);
  Control->SetBorderStyle(1);
  const int F = Control->FrameWidth();
  EXPECT_GT(F, 0);
  Control->InnerClientBounds(Inner);
  EXPECT_EQ(Inner.left, F);
  EXPECT_EQ(Inner.right, 200 - F);
  // Explicit bounds take the place of the client rectangle, and the frame is still taken off: with
  // a frame of F, left is 10 + F and bottom is 50 - F.
  Control->SetExplicitBounds(RECT{10, 10, 60, 50});
  Control->InnerClientBounds(Inner);
  EXPECT_EQ(Inner.left, 10 + F);
  EXPECT_EQ(Inner.bottom, 50 - F);
}

TEST_F(SuiteControlFixture, FocusOnClickAndFocusNotice) {
  std::vector<bool> Notices;
  struct TSink {
    std::vector<bool>* Notices;
    void Changed(TObject*, bool Focused) { Notices->push_back(Focused); }
  } Sink{&Notices};
  auto* Other = TProbeControl::Create(Form);
  Other->SetBounds(250, 40, 50, 50);
  Other->SetParent(Form);
  SetActiveWindow(Form->GetHandle());
  // Focus starts on another control, so the click has a change to make. The handler is attached
  // after this, which keeps the earlier shift of focus out of the notices.
  Other->SetFocus();
  Pump();
  Control->OnFocusChange = TcxFocusChangedEvent(&Sink, &TSink::Changed);
  PostMessageW(Wnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  PostMessageW(Wnd(), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  Pump();
  EXPECT_EQ(GetFocus(), Wnd());
  ASSERT_FALSE(Notices.empty());
  EXPECT_TRUE(Notices.back());
  // The place of the press is still there after the button is up, while the pressed flag has been
  // cleared.
  EXPECT_EQ(Control->GetMouseDownPos().x, 10);
  EXPECT_FALSE(Control->GetMouseButtonPressed());
  // The sink lives on this stack; the form goes later, taking the focus with it.
  Control->OnFocusChange = {};
}
