// Resize negotiation and docking under real windows: the size SetBounds (or the
// system) asks for passes OnCanResize, OnConstrainedResize and Constraints, and a
// control dragged with the mouse onto a dock site, off it and back hears the
// dock events in the order a caller sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/CustomControl.h"
#include "framework/Docking.h"
#include "framework/DragObject.h"
#include "framework/Form.h"
#include "framework/Panel.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/support/Screenshot.h"

namespace {

class TBlock : public TCustomControl {
  SONVELT_CLASS(TBlock, TCustomControl)
public:
  explicit TBlock(TComponent* AOwner) : TCustomControl(AOwner) {}

protected:
  void Paint() override {
    GetCanvas()->GetBrush()->SetColor(clTeal);
    RECT R = GetClientRect();
    GetCanvas()->FillRect(R);
  }
};

struct TSizeLog : TObject {
  std::vector<std::string> Log;
  int RefuseWiderThan = 0;
  int WidenMaxTo = 0;
  void CanResize(TObject*, int& W, int& H, bool& Resize) {
    Log.push_back("can " + std::to_string(W) + "x" + std::to_string(H));
    if (RefuseWiderThan && W > RefuseWiderThan) Resize = false;
  }
  void Constrained(TObject*, int& MinW, int&, int& MaxW, int&) {
    Log.push_back("limits " + std::to_string(MinW) + ".." + std::to_string(MaxW));
    if (WidenMaxTo) MaxW = WidenMaxTo;
  }
};

std::string SizeOf(TControl* C) {
  return std::to_string(C->GetLeft()) + "," + std::to_string(C->GetTop()) + " " + std::to_string(C->GetWidth()) + "x" +
         std::to_string(C->GetHeight());
}

struct ResizeFixture : ::testing::Test {
  TForm* Form = nullptr;
  void SetUp() override {
    Form = TForm::Create(nullptr);
    Form->SetBounds(40, 40, 400, 300);
  }
  void TearDown() override { Free(Form); }
};

}  // namespace

TEST_F(ResizeFixture, SetBoundsTakesTheSizeTheHandlersAndConstraintsAllow) {
  auto* Block = TBlock::Create(Form);
  Block->SetBounds(10, 10, 60, 40);
  Block->SetParent(Form);
  Form->Show();
  Pump();
  TSizeLog L;
  Block->OnCanResize = Bind(&L, &TSizeLog::CanResize);
  Block->OnConstrainedResize = Bind(&L, &TSizeLog::Constrained);
  Block->GetConstraints()->SetMinWidth(50);
  Block->GetConstraints()->SetMaxWidth(120);
  Block->GetConstraints()->SetMaxHeight(80);
  struct Case {
    RECT Asked;
    int RefuseWiderThan, WidenMaxTo;
    const char* Result;
  } Cases[] = {
      {{20, 20, 220, 220}, 0, 0, "20,20 120x80"},   // both maxima
      {{5, 5, 15, 15}, 0, 0, "5,5 50x10"},          // the minimum width
      {{5, 5, 205, 45}, 0, 150, "5,5 150x40"},      // a handler widens the maximum
      {{30, 30, 330, 60}, 250, 0, "5,5 150x40"},    // refused: nothing moves either
      {{30, 30, 230, 60}, 250, 0, "30,30 120x30"},  // not refused, held to the constraint
  };
  for (const Case& C : Cases) {
    L.RefuseWiderThan = C.RefuseWiderThan;
    L.WidenMaxTo = C.WidenMaxTo;
    Block->SetBounds(C.Asked.left, C.Asked.top, C.Asked.right - C.Asked.left, C.Asked.bottom - C.Asked.top);
    EXPECT_EQ(SizeOf(Block), C.Result);
    RECT W;
    GetWindowRect(Block->GetHandle(), &W);
    EXPECT_EQ(W.right - W.left, Block->GetWidth()) << "the window follows";
    EXPECT_EQ(W.bottom - W.top, Block->GetHeight());
  }
  // The size asked for is what the handler hears, the Constraints' limits next.
  L.Log.clear();
  L.RefuseWiderThan = L.WidenMaxTo = 0;
  Block->SetBounds(0, 0, 90, 20);
  EXPECT_EQ((std::vector<std::string>{"can 90x20", "limits 50..120"}), L.Log);
}

TEST_F(ResizeFixture, ConstraintsStayOrderedAndReapplyAtOnce) {
  auto* Block = TBlock::Create(Form);
  Block->SetBounds(0, 0, 100, 100);
  TSizeConstraints* C = Block->GetConstraints();
  C->SetMinWidth(60);
  C->SetMaxWidth(40);
  EXPECT_EQ(C->GetMinWidth(), 40) << "a maximum below the minimum lowers it";
  EXPECT_EQ(Block->GetWidth(), 40) << "the bounds follow the new limit";
  C->SetMinHeight(150);
  EXPECT_EQ(Block->GetHeight(), 150);
  C->SetMaxHeight(200);
  C->SetMinHeight(250);
  EXPECT_EQ(C->GetMaxHeight(), 250) << "a minimum above the maximum raises it";
  C->SetMinWidth(-5);
  EXPECT_EQ(C->GetMinWidth(), 0) << "below zero means no limit";
}

TEST_F(ResizeFixture, ASizeTheSystemGivesIsNegotiatedToo) {
  Form->Show();
  Pump();
  TSizeLog L;
  L.RefuseWiderThan = 500;
  Form->OnCanResize = Bind(&L, &TSizeLog::CanResize);
  Form->GetConstraints()->SetMaxHeight(350);
  HWND Wnd = Form->GetHandle();
  // As a frame dragged by the user: the window manager moves the window itself.
  SetWindowPos(Wnd, nullptr, 0, 0, 600, 320, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT R;
  GetWindowRect(Wnd, &R);
  EXPECT_EQ(R.right - R.left, 400) << "refused";
  EXPECT_EQ(R.bottom - R.top, 300);
  SetWindowPos(Wnd, nullptr, 0, 0, 450, 420, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  GetWindowRect(Wnd, &R);
  EXPECT_EQ(R.right - R.left, 450);
  EXPECT_EQ(R.bottom - R.top, 350) << "held to the constraint";
  EXPECT_EQ(Form->GetWidth(), 450);
  EXPECT_EQ(Form->GetHeight(), 350);
  // What SetBounds negotiated is not asked again when the window moves.
  L.Log.clear();
  Form->SetBounds(Form->GetLeft(), Form->GetTop(), 420, 330);
  EXPECT_EQ(std::vector<std::string>{"can 420x330"}, L.Log);
}

TEST_F(ResizeFixture, WheelNotchesGoToTheUpAndDownEventsWhenOnMouseWheelLeavesThem) {
  auto* Block = TBlock::Create(Form);
  Block->SetBounds(10, 10, 60, 40);
  Block->SetParent(Form);
  Form->Show();
  Pump();
  struct TWheelLog : TObject {
    std::vector<std::string> Log;
    bool TakeWheel = false;
    void Wheel(TObject*, TShiftState, int Delta, POINT, bool& Handled) {
      Log.push_back("wheel " + std::to_string(Delta));
      Handled = TakeWheel;
    }
    void Down(TObject*, TShiftState, POINT, bool& Handled) {
      Log.push_back("down");
      Handled = true;
    }
    void Up(TObject*, TShiftState, POINT, bool& Handled) {
      Log.push_back("up");
      Handled = true;
    }
  } L;
  Block->OnMouseWheel = Bind(&L, &TWheelLog::Wheel);
  Block->OnMouseWheelDown = Bind(&L, &TWheelLog::Down);
  Block->OnMouseWheelUp = Bind(&L, &TWheelLog::Up);
  HWND Wnd = Block->GetHandle();
  auto Turn = [&](int Delta) { return SendMessageW(Wnd, WM_MOUSEWHEEL, MAKEWPARAM(0, Delta), MAKELPARAM(60, 60)); };
  EXPECT_EQ(Turn(-WHEEL_DELTA), 1);
  // Half notches add up to one; a handled OnMouseWheel keeps the turn to itself.
  EXPECT_EQ(Turn(WHEEL_DELTA / 2), 0);
  EXPECT_EQ(Turn(WHEEL_DELTA / 2), 1);
  L.TakeWheel = true;
  EXPECT_EQ(Turn(-2 * WHEEL_DELTA), 1);
  EXPECT_EQ((std::vector<std::string>{"wheel -120", "down", "wheel 60", "wheel 60", "up", "wheel -240"}), L.Log);
}

namespace {

// What the two ends of a dock drag hear, by name.
struct TDockLog : TObject {
  std::vector<std::string> Log;
  bool RefuseOver = false, RefuseUnDock = false, RefuseSite = false;
  static std::string NameOf(TObject* O) {
    if (!O) return "none";
    auto* C = static_cast<TComponent*>(O);
    return C->GetName().empty() ? std::string(C->ClassName()) : C->GetName();
  }
  void Add(const std::string& S) {
    if (Log.empty() || Log.back() != S) Log.push_back(S);
  }
  void StartDock(TObject*, TDragDockObject*&) { Add("start"); }
  void EndDock(TObject*, TObject* Target, int, int) { Add("end " + NameOf(Target)); }
  void SiteInfo(TObject*, TControl*, RECT&, POINT, bool& CanDock) {
    Add("info");
    CanDock = !RefuseSite;
  }
  void Over(TObject*, TDragDockObject* Source, int, int, TDragState State, bool& Accept) {
    Add(State == dsDragEnter ? "over enter" : State == dsDragLeave ? "over leave" : "over move");
    (void)Source;
    Accept = !RefuseOver;
  }
  void Drop(TObject*, TDragDockObject* Source, int, int) { Add("drop " + NameOf(Source->GetControl())); }
  void UnDock(TObject*, TControl* Client, TWinControl* NewTarget, bool& Allow) {
    Add("undock " + NameOf(Client) + " for " + NameOf(NewTarget));
    Allow = !RefuseUnDock;
  }
  // The events in the order each first came: GetSiteInfo and DockOver repeat as
  // the mouse moves.
  std::vector<std::string> Order() const {
    std::vector<std::string> Out;
    for (const std::string& S : Log)
      if (std::find(Out.begin(), Out.end(), S) == Out.end()) Out.push_back(S);
    return Out;
  }
};

struct DockFixture : ::testing::Test {
  TForm* Form = nullptr;
  TPanel* Site = nullptr;
  TBlock* Client = nullptr;
  TDockLog L;
  void SetUp() override {
    Form = TForm::Create(nullptr);
    Form->SetName("Form");
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(40, 40, 560, 360);
    Site = TPanel::Create(Form);
    Site->SetName("Site");
    Site->SetBounds(300, 40, 220, 260);
    Site->SetParent(Form);
    Site->SetDockSite(true);
    Client = TBlock::Create(Form);
    Client->SetName("Client");
    Client->SetBounds(20, 40, 80, 60);
    Client->SetParent(Form);
    Client->SetDragKind(dkDock);
    Client->SetDragMode(dmAutomatic);
    Client->OnStartDock = Bind(&L, &TDockLog::StartDock);
    Client->OnEndDock = Bind(&L, &TDockLog::EndDock);
    Site->OnGetSiteInfo = Bind(&L, &TDockLog::SiteInfo);
    Site->OnDockOver = Bind(&L, &TDockLog::Over);
    Site->OnDockDrop = Bind(&L, &TDockLog::Drop);
    Site->OnUnDock = Bind(&L, &TDockLog::UnDock);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    TWinControl* Host = Client->GetFloating() ? Client->GetHostDockSite() : nullptr;
    Free(Form);
    if (Host) Free(Host);
  }
  // Presses on the client 10 pixels in from its corner and drags it to To.
  void DragClientTo(POINT To) {
    L.Log.clear();
    POINT From = Client->ClientToScreen(POINT{10, 10});
    std::vector<POINT> Path;
    for (int I = 1; I <= 8; ++I)
      Path.push_back(POINT{From.x + (To.x - From.x) * I / 8, From.y + (To.y - From.y) * I / 8});
    DragAlong(From, Path);
    PumpUntil([&] { return !Client->Dragging(); }, 2000);
  }
  POINT InForm(int X, int Y) { return Form->ClientToScreen(POINT{X, Y}); }
};

}  // namespace

TEST_F(DockFixture, AControlDraggedOntoASiteOffItAndBackHearsTheDockEventsInOrder) {
  // Onto the site: the site is asked for its area, told of the control over it,
  // takes the drop, and the control hears where it went. Half way over the site
  // a frame shows where it would land.
  int Ticks = 0;
  TInputScript::OnTick = [&] {
    if (++Ticks == 10) SaveScreenshot("dock-frame-over-site");
  };
  DragClientTo(InForm(360, 120));
  TInputScript::OnTick = nullptr;
  EXPECT_EQ((std::vector<std::string>{"start", "info", "over enter", "over move", "drop Client", "end Site"}),
            L.Order());
  EXPECT_EQ(L.Log.back(), "end Site");
  EXPECT_EQ(Client->GetParent(), Site);
  EXPECT_EQ(Client->GetHostDockSite(), Site);
  ASSERT_EQ(Site->GetDockClientCount(), 1);
  EXPECT_EQ(Site->GetDockClients(0), Client);
  // It lands where the mouse holds it, at its own size.
  EXPECT_EQ(Client->ClientToScreen(POINT{10, 10}).x, InForm(360, 120).x);
  EXPECT_EQ(Client->ClientToScreen(POINT{10, 10}).y, InForm(360, 120).y);
  EXPECT_EQ(Client->GetWidth(), 80);

  // Off it, away from every site: the site lets it go and it floats in a window
  // of its own, which took the drop.
  DragClientTo(InForm(120, 260));
  EXPECT_EQ((std::vector<std::string>{"start", "info", "over enter", "over move", "over leave",
                                      "undock Client for none", "end TCustomDockForm"}),
            L.Order());
  EXPECT_EQ(Site->GetDockClientCount(), 0);
  ASSERT_TRUE(Client->GetFloating());
  TWinControl* Floating = Client->GetHostDockSite();
  EXPECT_EQ(Client->GetParent(), Floating);
  EXPECT_TRUE(IsWindowVisible(Floating->GetHandle()));
  EXPECT_EQ(Client->ClientToScreen(POINT{10, 10}).x, InForm(120, 260).x);
  EXPECT_EQ(Client->ClientToScreen(POINT{10, 10}).y, InForm(120, 260).y);
  EXPECT_GE(Client->GetWidth(), 80) << "a small tool window may be made wider";
  EXPECT_EQ(Client->GetHeight(), 60);
  HWND FloatingWnd = Floating->GetHandle();
  SaveScreenshot("dock-floating");

  // Back: the floating window goes once its client left it.
  DragClientTo(InForm(400, 200));
  EXPECT_EQ((std::vector<std::string>{"start", "info", "over enter", "over move", "drop Client", "end Site"}),
            L.Order());
  EXPECT_EQ(Client->GetHostDockSite(), Site);
  EXPECT_FALSE(Client->GetFloating());
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(FloatingWnd); }, 2000));
}

TEST_F(DockFixture, ASiteMayTurnAControlAwayAndItsOldHostMayKeepIt) {
  // A site whose GetSiteInfo turns the control away is not there for the drag:
  // dropped over it, the control floats.
  L.RefuseSite = true;
  DragClientTo(InForm(360, 120));
  EXPECT_EQ((std::vector<std::string>{"start", "info", "end TCustomDockForm"}), L.Order());
  ASSERT_TRUE(Client->GetFloating());
  TWinControl* Floating = Client->GetHostDockSite();
  // Refused by DockOver, a drop over the site changes nothing.
  L.RefuseSite = false;
  L.RefuseOver = true;
  DragClientTo(InForm(420, 220));
  EXPECT_EQ((std::vector<std::string>{"start", "info", "over enter", "over move", "over leave", "end none"}),
            L.Order());
  EXPECT_EQ(Client->GetHostDockSite(), Floating);
  // Docked, then kept by its host when asked to leave.
  L.RefuseOver = false;
  DragClientTo(InForm(440, 250));
  ASSERT_EQ(Client->GetHostDockSite(), Site);
  L.RefuseUnDock = true;
  DragClientTo(InForm(120, 260));
  EXPECT_EQ(L.Log.back(), "end none");
  EXPECT_NE(std::find(L.Log.begin(), L.Log.end(), "undock Client for none"), L.Log.end());
  EXPECT_EQ(Client->GetHostDockSite(), Site);
  EXPECT_EQ(Client->GetParent(), Site);
}

TEST_F(DockFixture, AControlMovedFromOneSiteToAnotherLeavesTheFirstForTheSecond) {
  auto* Other = TPanel::Create(Form);
  Other->SetName("Other");
  Other->SetBounds(120, 200, 140, 140);
  Other->SetParent(Form);
  Other->SetDockSite(true);
  Other->OnDockDrop = Bind(&L, &TDockLog::Drop);
  Pump();
  DragClientTo(InForm(360, 120));
  ASSERT_EQ(Client->GetHostDockSite(), Site);
  // The first site is asked to let it go to the second before the second takes it.
  DragClientTo(InForm(180, 260));
  EXPECT_EQ((std::vector<std::string>{"start", "info", "over enter", "over move", "over leave",
                                      "undock Client for Other", "drop Client", "end Other"}),
            L.Order());
  EXPECT_EQ(Client->GetHostDockSite(), Other);
  EXPECT_EQ(Client->GetParent(), Other);
  EXPECT_EQ(Site->GetDockClientCount(), 0);
  ASSERT_EQ(Other->GetDockClientCount(), 1);
  EXPECT_EQ(Client->ClientToScreen(POINT{10, 10}).x, InForm(180, 260).x);
}
