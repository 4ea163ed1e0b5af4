// Real toolbar windows driven by real input: what their frame answers under the
// cursor, the grip dragging and double clicks moving the bar, the floating close
// button and edges, clicks on buttons, the pixels they paint, and the keys of an
// active toolbar.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/Action.h"
#include "framework/Bitmap.h"
#include "framework/MemoryStreams.h"
#include "framework/Panel.h"
#include "suite/bars/BarCaptionButtons.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarCustomizingPopups.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarDockControl.h"
#include "suite/bars/BarEditControls.h"
#include "suite/bars/BarEditItems.h"
#include "suite/bars/BarGdiObjects.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarPopupMenu.h"
#include "suite/bars/BarQuickControl.h"
#include "suite/bars/BarQuickCustControls.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarShadow.h"
#include "suite/bars/BarStaticItems.h"
#include "suite/bars/BarSubItems.h"
#include "suite/bars/BarToolbarFrame.h"
#include "suite/bars/Bars.h"
#include "suite/common/Office11Colors.h"
#include "suite/common/WindowUtils.h"
#include "suite/common/cxCustomPopupWindow.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/suite_bars/BarTestSupport.h"
#include "tests/support/MemoryDC.h"
#include "tests/support/Screenshot.h"

namespace {
TEST(ToolbarFrame, HitTestCodesOfDockedAndFloatingWindows) {
  auto Docked = [](LRESULT Framework, POINT Client) {
    TdxToolbarHitTestInput In;
    In.Framework = Framework;
    In.Client = Client;
    return In;
  };
  auto Floating = [](LRESULT Framework, POINT Window) {
    TdxToolbarHitTestInput In;
    In.Framework = Framework;
    In.Floating = true;
    In.Window = Window;
    In.WindowSize = SIZE{100, 60};
    In.EdgeWidth = 4;
    In.EdgeHeight = 4;
    return In;
  };
  struct {
    const char* What;
    TdxToolbarHitTestInput In;
    LRESULT Answer;
    int Code;
  } Cases[] = {
      {"docked grip (before the client)", Docked(HTNOWHERE, {-5, 3}), HTCLIENT, tbhDrag},
      {"docked empty room", Docked(HTCLIENT, {80, 3}), HTCLIENT, tbhDrag},
      {"docked button",
       [&] {
         auto I = Docked(HTCLIENT, {10, 3});
         I.FreePoint = false;
         return I;
       }(),
       HTCLIENT, HTCLIENT},
      {"docked mark",
       [&] {
         auto I = Docked(HTCLIENT, {90, 3});
         I.OnMark = true;
         return I;
       }(),
       HTCLIENT, tbhNone},
      {"docked mark drawn into the frame",
       [&] {
         auto I = Docked(HTNOWHERE, {101, 3});
         I.OnMark = true;
         return I;
       }(),
       HTCLIENT, tbhNone},
      {"vertical grip above the client",
       [&] {
         auto I = Docked(HTNOWHERE, {3, -4});
         I.Vertical = true;
         return I;
       }(),
       HTCLIENT, tbhDrag},
      {"status bar size grip",
       [&] {
         auto I = Docked(HTNOWHERE, {101, 10});
         I.InSizeGrip = true;
         return I;
       }(),
       HTBOTTOMRIGHT, tbhSizeGrip},
      {"framework's own answer kept",
       [&] {
         auto I = Docked(HTCLIENT, {10, 3});
         I.OwnHitTesting = false;
         return I;
       }(),
       HTCLIENT, HTCLIENT},
      {"floating top edge", Floating(HTNOWHERE, {50, 1}), HTTOP, tbhTop},
      {"floating right edge", Floating(HTNOWHERE, {98, 30}), HTRIGHT, tbhRight},
      {"floating bottom edge", Floating(HTNOWHERE, {50, 58}), HTBOTTOM, tbhBottom},
      {"floating left edge", Floating(HTNOWHERE, {1, 30}), HTLEFT, tbhLeft},
      {"floating top-left corner is the top", Floating(HTNOWHERE, {1, 1}), HTTOP, tbhTop},
      {"floating caption", Floating(HTNOWHERE, {30, 10}), HTCLIENT, tbhDrag},
      {"floating close button",
       [&] {
         auto I = Floating(HTNOWHERE, {90, 10});
         I.OnCloseButton = true;
         return I;
       }(),
       HTCLIENT, tbhClose},
      {"floating close button left to the system",
       [&] {
         auto I = Floating(HTNOWHERE, {90, 10});
         I.OnCloseButton = I.SystemCloseButton = true;
         return I;
       }(),
       HTCLOSE, tbhSystem},
      {"floating mark",
       [&] {
         auto I = Floating(HTNOWHERE, {80, 10});
         I.OnMark = true;
         return I;
       }(),
       HTCLIENT, tbhSystem},
      {"floating empty client", Floating(HTCLIENT, {50, 40}), HTCLIENT, tbhDrag},
      {"floating button",
       [&] {
         auto I = Floating(HTCLIENT, {50, 40});
         I.FreePoint = false;
         return I;
       }(),
       HTCLIENT, tbhNone},
  };
  for (const auto& C : Cases) {
    TdxToolbarHitTestResult R = ToolbarHitTest(C.In);
    EXPECT_EQ(C.Answer, R.Answer) << C.What;
    EXPECT_EQ(C.Code, R.Code) << C.What;
  }
}

// ---- real input

struct ToolbarFixture : BarFormFixture {
  TdxBarManager* M = nullptr;
  std::vector<std::string> Clicks;
  std::vector<TdxBar*> Closed;

  void AddControls() override {
    M = NewManager();
    M->SetHideFloatingBarsWhenInactive(false);
    M->SetWaitForDockingTime(0);
    M->OnBarClose = TdxBarEvent(this, &ToolbarFixture::BarClosed);
  }
  void SetUp() override {
    BarFormFixture::SetUp();
    SetForegroundWindow(Form->GetHandle());
    SetFocus(Form->GetHandle());
    Pump();
  }
  void TearDown() override {
    SendKey(VK_CONTROL, false);
    Free(M);
    BarFormFixture::TearDown();
  }
  void BarClosed(TdxBarManager*, TdxBar* Bar) { Closed.push_back(Bar); }
  void Clicked(TObject* Sender) { Clicks.push_back(static_cast<TdxBarItem*>(Sender)->GetCaption()); }
  int CaptionClicks = 0;
  void CaptionClicked(TObject*) { ++CaptionClicks; }
  // Another form of the application, shown and made the active one.
  TForm* ShowOtherForm() {
    TForm* Other = nullptr;
    Application->CreateForm(Other);
    Other->SetBounds(500, 300, 200, 150);
    Other->Show();
    SetForegroundWindow(Other->GetHandle());
    Pump();
    return Other;
  }

  // A status bar with its size grip, docked at the form's bottom.
  TdxBar* MakeStatusBar() {
    TdxBar* Bar = M->GetBars()->Add();
    Bar->SetCaption("Status");
    Bar->SetBorderStyle(bbsNone);
    Bar->SetWholeRow(true);
    Bar->SetSizeGrip(true);
    Bar->GetItemLinks()->AddItem(TdxBarButton::Create(Form));
    Bar->SetDockingStyle(dsBottom);
    Bar->SetVisible(true);
    Pump();
    return Bar;
  }

  // A bar of buttons with 16-pixel glyphs of the given colours, a group starting at Group.
  TdxBar* MakeBar(const std::string& Caption, TdxBarDockingStyle Style, std::vector<TColor> Colours,
                  std::vector<std::string> Captions = {}, int Group = -1) {
    TdxBar* Bar = M->GetBars()->Add();
    Bar->SetCaption(Caption);
    for (size_t I = 0; I < Colours.size(); ++I) {
      TOwned<TBitmap> Glyph(TBitmap::Create());
      Glyph->SetSize(16, 16);
      // A magenta border: the corner pixel is the glyph's transparent colour.
      Glyph->GetCanvas()->GetBrush()->SetColor(clFuchsia);
      Glyph->GetCanvas()->FillRect(RECT{0, 0, 16, 16});
      Glyph->GetCanvas()->GetBrush()->SetColor(Colours[I]);
      Glyph->GetCanvas()->FillRect(RECT{2, 2, 14, 14});
      TdxBarButton* B = TdxBarButton::Create(Form);
      B->SetGlyph(Glyph.get());
      B->SetCaption(I < Captions.size() ? Captions[I] : Caption + std::to_string(I));
      B->OnClick = TNotifyEvent(this, &ToolbarFixture::Clicked);
      TdxBarItemLink* L = Bar->GetItemLinks()->AddItem(B);
      if (static_cast<int>(I) == Group) L->SetBeginGroup(true);
    }
    Bar->SetDockingStyle(Style);
    if (Style == dsNone) {
      POINT P = Form->ClientToScreen(POINT{120, 120});
      Bar->SetFloatLeft(P.x);
      Bar->SetFloatTop(P.y);
    }
    Bar->SetVisible(true);
    Pump();
    return Bar;
  }
  static TdxBarControl* Window(TdxBar* Bar) { return dynamic_cast<TdxBarControl*>(Bar->GetBarControl()); }
  // A click on the mark of the window; the popup it opened, painted.
  static TdxBarQuickControl* ClickMark(TdxBarControl* W) {
    POINT On = CentreOf(W->MarkScreenRect());
    MoveTo(On);
    DragAlong(On, {On});
    auto* Popup = dynamic_cast<TdxBarQuickControl*>(W->GetQuickPopup());
    if (Popup) Settle();
    return Popup;
  }
  static RECT ScreenRect(TdxBar* Bar) { return QueryWindowRect(Window(Bar)->GetHandle()); }
  // The screen point of a client point of the bar's window.
  static POINT ClientPoint(TdxBar* Bar, POINT P) {
    ClientToScreen(Window(Bar)->GetHandle(), &P);
    return P;
  }
  static POINT LinkCentre(TdxBar* Bar, int Index) {
    RECT R = Bar->GetItemLinks()->GetShownLink(Index)->GetItemRect();
    return ClientPoint(Bar, POINT{(R.left + R.right) / 2, (R.top + R.bottom) / 2});
  }
  // A point on the docked grip: just before the client area.
  static POINT GripPoint(TdxBar* Bar) {
    POINT P = ClientPoint(Bar, POINT{0, 0});
    RECT W = ScreenRect(Bar);
    return Window(Bar)->IsVertical() ? POINT{(W.left + W.right) / 2, P.y - 2} : POINT{P.x - 2, (W.top + W.bottom) / 2};
  }
  // A point on the floating caption, left of its buttons and clear of a mark at its left.
  static POINT CaptionPoint(TdxBar* Bar) {
    RECT W = ScreenRect(Bar);
    POINT C = ClientPoint(Bar, POINT{0, 0});
    RECT Mark = Window(Bar)->CaptionMarkButtonRect();
    LONG X = W.left + 12;
    if (!IsRectEmpty(&Mark) && W.left + Mark.left <= X) X = W.left + Mark.right + 4;
    return POINT{X, (W.top + C.y) / 2 + 1};
  }
  static void DoubleClick(POINT P) {
    MoveTo(P);
    SendMouse(P, MOUSEEVENTF_LEFTDOWN);
    SendMouse(P, MOUSEEVENTF_LEFTUP);
    SendMouse(P, MOUSEEVENTF_LEFTDOWN);
    SendMouse(P, MOUSEEVENTF_LEFTUP);
    Pump();
  }
  // The bar docked at Style with its rotation set, and its window.
  static TdxBarControl* Redock(TdxBar* Bar, TdxBarDockingStyle Style, bool Rotate) {
    Bar->SetRotateWhenVertical(Rotate);
    Bar->SetDockingStyle(Style);
    Pump();
    return Window(Bar);
  }
  // The screen under the client rectangle R of the bar's window.
  static void CopyScreen(TdxBar* Bar, const RECT& R, TMemoryDC& Mem) {
    POINT O = ClientPoint(Bar, POINT{R.left, R.top});
    HDC Screen = GetDC(nullptr);
    BitBlt(Mem.DC(), 0, 0, R.right - R.left, R.bottom - R.top, Screen, O.x, O.y, SRCCOPY);
    ReleaseDC(nullptr, Screen);
  }
  // Whether the screen shows Colour somewhere inside R.
  static bool ScreenShows(RECT R, TColor Colour) {
    HDC DC = GetDC(nullptr);
    bool Found = false;
    for (int Y = R.top; Y < R.bottom && !Found; ++Y)
      for (int X = R.left; X < R.right && !Found; ++X)
        Found = GetPixel(DC, X, Y) == static_cast<COLORREF>(ColorToRGB(Colour));
    ReleaseDC(nullptr, DC);
    return Found;
  }
};

// A personalised toolbar (links using recent items) cut short by its form keeps
// the buttons used last and hides the least recently used ones first; the mark
// offers them. New buttons count as used in the order they were added.
TEST_F(ToolbarFixture, APersonalisedToolbarCutShortHidesItsLeastRecentlyUsedButtonsFirst) {
  const std::vector<TColor> Colours{clRed, clLime, clBlue, clYellow, clAqua, clTeal, clNavy, clMaroon};
  std::vector<std::string> Captions;
  for (int I = 0; I < 8; ++I) Captions.push_back("B" + std::to_string(I));
  TdxBar* Bar = MakeBar("Tools", dsTop, Colours, Captions);
  TdxBarItemLinks* Links = Bar->GetItemLinks();
  ASSERT_TRUE(Links->UsesRecentItems());
  ASSERT_EQ(8, Links->ShownLinkCount()) << "the form is wide enough for all";
  auto Centre = [&](int Index) {
    for (int I = 0; I < Links->ShownLinkCount(); ++I)
      if (Links->GetShownLink(I)->GetIndex() == Index) return LinkCentre(Bar, I);
    return POINT{-1, -1};
  };
  for (int Used : {0, 2, 5}) {
    ClickAt(Centre(Used));
    Sleep(600);  // not a double click
  }
  ASSERT_EQ((std::vector<std::string>{"B0", "B2", "B5"}), Clicks);
  // Most recent first: the clicked ones from the last, then the others newest first.
  const std::vector<int> Recency{5, 2, 0, 7, 6, 4, 3, 1};
  for (int Width : {170, 140, 110}) {
    Form->SetWidth(Width);
    Pump();
    std::vector<int> Shown;
    for (int I = 0; I < Links->ShownLinkCount(); ++I) {
      RECT R = Links->GetShownLink(I)->GetItemRect();
      if (!IsRectEmpty(&R)) Shown.push_back(Links->GetShownLink(I)->GetIndex());
    }
    const int N = static_cast<int>(Shown.size());
    ASSERT_GT(N, 0) << Width;
    ASSERT_LT(N, 8) << Width << ": the toolbar was not cut short";
    std::vector<int> Want(Recency.begin(), Recency.begin() + N);
    std::sort(Want.begin(), Want.end());
    EXPECT_EQ(Want, Shown) << "form width " << Width;
    EXPECT_TRUE(Window(Bar)->HasMark()) << Width;
    RECT W = ScreenRect(Bar);
    for (int I = 0; I < 8; ++I)
      EXPECT_EQ(std::find(Shown.begin(), Shown.end(), I) != Shown.end(), ScreenShows(W, Colours[I]))
          << "B" << I << " at form width " << Width;
    if (Width == 140) {
      SaveScreenshot("personalised-toolbar");
      // The mark offers the hidden ones, in the bar's order.
      TdxBarQuickControl* Popup = ClickMark(Window(Bar));
      ASSERT_TRUE(Popup);
      std::vector<int> Offered;
      for (int I = 0; I + 1 < Popup->GetItemLinks()->ShownLinkCount(); ++I)
        Offered.push_back(std::stoi(Popup->GetItemLinks()->GetShownLink(I)->GetItem()->GetCaption().substr(1)));
      std::vector<int> Hidden(Recency.begin() + N, Recency.end());
      std::sort(Hidden.begin(), Hidden.end());
      EXPECT_EQ(Hidden, Offered);
      SaveScreenshot("personalised-toolbar-mark");
      Window(Bar)->ShowHiddenItems(0);
      Pump();
    }
  }
}

// While customizing, the link selected for editing shows a double frame in the
// window-text colour on its outer two pixel rings; the others show none.
TEST_F(ToolbarFixture, TheLinkSelectedWhileCustomizingShowsADoubleFrame) {
  TdxBar* Bar = MakeBar("Tools", dsTop, {clRed, clLime, clBlue});
  TdxBarDesignController* D = BarDesignControllerInstance();
  M->SetCustomizing(true);
  Pump();
  auto Framed = [&](int I) {
    RECT R = Bar->GetItemLinks()->GetShownLink(I)->GetItemRect();
    MapWindowPoints(Window(Bar)->GetHandle(), nullptr, reinterpret_cast<POINT*>(&R), 2);
    HDC DC = GetDC(nullptr);
    const COLORREF Text = GetSysColor(COLOR_WINDOWTEXT);
    bool All = true;
    for (int Ring = 0; Ring < 2; ++Ring)
      for (int X = R.left + Ring; X < R.right - Ring; ++X)
        All = All && GetPixel(DC, X, R.top + Ring) == Text && GetPixel(DC, X, R.bottom - 1 - Ring) == Text;
    ReleaseDC(nullptr, DC);
    return All;
  };
  for (int Selected : {1, 2}) {
    D->RememberLastSelected(Bar->GetItemLinks()->GetShownLink(Selected));
    Window(Bar)->Invalidate();
    Pump();
    for (int I = 0; I < 3; ++I) EXPECT_EQ(I == Selected, Framed(I)) << "link " << I << ", selected " << Selected;
  }
  SaveScreenshot("customizing-design-frame");
  D->RememberLastSelected(nullptr);
  M->SetCustomizing(false);
}

TEST_F(ToolbarFixture, AWindowPaintsEachPlacedButtonInItsRectangleAndItsFrameAroundThem) {
  for (TdxBarDockingStyle Style : {dsTop, dsNone}) {
    TdxBar* Bar = MakeBar("Tools", Style, {clRed, clLime, clBlue}, {}, 2);
    ASSERT_TRUE(Window(Bar) && Window(Bar)->HandleAllocated()) << Style;
    RedrawWindow(Window(Bar)->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    Pump();
    RECT W = ScreenRect(Bar);
    RECT C = QueryClientRect(Window(Bar)->GetHandle());
    EXPECT_GT(W.right - W.left, C.right) << "a frame around the client, style " << Style;
    const TColor Colours[] = {clRed, clLime, clBlue};
    for (int I = 0; I < 3; ++I) {
      RECT R = Bar->GetItemLinks()->GetShownLink(I)->GetItemRect();
      MapWindowPoints(Window(Bar)->GetHandle(), nullptr, reinterpret_cast<POINT*>(&R), 2);
      EXPECT_TRUE(ScreenShows(R, Colours[I])) << "button " << I << ", style " << Style;
      EXPECT_FALSE(ScreenShows(R, Colours[(I + 1) % 3])) << "button " << I << ", style " << Style;
    }
    Bar->SetVisible(false);
  }
}

namespace {
// A bar window printed (frame and client) into a memory bitmap: the mean
// brightness (red + green + blue) of its client and of its frame.
struct TBrightness {
  double Client = 0, Frame = 0;
};
TBrightness PrintedBrightness(TCustomdxBarControl* W) {
  HWND Wnd = W->GetHandle();
  RECT R = QueryWindowRect(Wnd);
  RECT C = W->GetClientRect();
  MapWindowPoints(Wnd, nullptr, reinterpret_cast<POINT*>(&C), 2);
  OffsetRect(&C, -R.left, -R.top);
  TMemoryDC Printed(R.right - R.left, R.bottom - R.top);
  SendMessageW(Wnd, WM_PRINT, reinterpret_cast<WPARAM>(Printed.DC()), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
  double Sum[2] = {0, 0};
  int Count[2] = {0, 0};
  for (int Y = 0; Y < R.bottom - R.top; ++Y)
    for (int X = 0; X < R.right - R.left; ++X) {
      COLORREF P = Printed.Pixel(X, Y);
      POINT At{X, Y};
      int Part = PtInRect(&C, At) ? 0 : 1;
      Sum[Part] += GetRValue(P) + GetGValue(P) + GetBValue(P);
      ++Count[Part];
    }
  return TBrightness{Count[0] ? Sum[0] / Count[0] : 0, Count[1] ? Sum[1] / Count[1] : 0};
}
}  // namespace

// A bar window is named after its bar; an active one that loses the focus to no
// window of this program (another program's) closes.
TEST_F(ToolbarFixture, ABarWindowIsNamedAfterItsBarAndClosesWhenTheFocusLeavesTheProgram) {
  TdxBar* Bar = MakeBar("Tools", dsTop, {clRed, clLime});
  wchar_t Text[32]{};
  GetWindowTextW(Window(Bar)->GetHandle(), Text, 32);
  EXPECT_EQ(std::wstring(L"Tools"), Text);
  Window(Bar)->SelectAndActivate(Bar->GetItemLinks()->GetShownLink(0)->GetControl());
  ASSERT_TRUE(Window(Bar)->IsActive());
  SendMessageW(Window(Bar)->GetHandle(), WM_KILLFOCUS, 0, 0);
  EXPECT_FALSE(Window(Bar)->IsActive());
}

// A bar window that becomes active brings the commands of its items up to date,
// so that the keys and clicks to come find them as they are now.
namespace {
struct TAllowingUpdate {
  bool Allowed = true;
  int Updates = 0;
  void Update(TObject* Sender) {
    ++Updates;
    static_cast<TAction*>(Sender)->SetEnabled(Allowed);
  }
};
}  // namespace

TEST_F(ToolbarFixture, AnActivatedBarBringsItsCommandsUpToDate) {
  TdxBar* Bar = MakeBar("Tools", dsTop, {clRed, clLime});
  TAllowingUpdate Updater;
  TAction* Print = TAction::Create(Form);
  Print->SetCaption("Print");
  Print->OnUpdate = TNotifyEvent(&Updater, &TAllowingUpdate::Update);
  TdxBarItem* Item = Bar->GetItemLinks()->GetLink(1)->GetItem();
  Item->SetAction(Print);
  Pump();
  ASSERT_TRUE(Item->GetEnabled());
  Updater.Allowed = false;
  const int Before = Updater.Updates;
  Window(Bar)->SelectAndActivate(Bar->GetItemLinks()->GetShownLink(0)->GetControl());
  ASSERT_TRUE(Window(Bar)->IsActive());
  EXPECT_GT(Updater.Updates, Before);
  EXPECT_FALSE(Item->GetEnabled()) << "the command the keys reach next is out of date";
  Window(Bar)->CloseBar();
}

// A bar printed into a bitmap (WM_PRINT, as a fade or a picture of the form takes
// it) shows its frame and caption as the screen does, not only its client.
TEST_F(ToolbarFixture, APrintedBarShowsItsFrameAsTheScreenDoes) {
  for (TdxBarDockingStyle Style : {dsNone, dsTop}) {
    SCOPED_TRACE(Style);
    TdxBar* Bar = MakeBar("Tools", Style, {clRed, clLime, clBlue});
    HWND Wnd = Window(Bar)->GetHandle();
    RedrawWindow(Wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    Pump();
    RECT R = QueryWindowRect(Wnd);
    const int Width = R.right - R.left, Height = R.bottom - R.top;
    TMemoryDC Printed(Width, Height), Screen(Width, Height);
    const COLORREF Unpainted = RGB(255, 0, 255);
    HBRUSH Fill = CreateSolidBrush(Unpainted);
    RECT All{0, 0, Width, Height};
    FillRect(Printed.DC(), &All, Fill);
    DeleteObject(Fill);
    SendMessageW(Wnd, WM_PRINT, reinterpret_cast<WPARAM>(Printed.DC()), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
    HDC ScreenDC = GetDC(nullptr);
    BitBlt(Screen.DC(), 0, 0, Width, Height, ScreenDC, R.left, R.top, SRCCOPY);
    ReleaseDC(nullptr, ScreenDC);
    int Left = 0, Differ = 0;
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X) {
        COLORREF P = Printed.Pixel(X, Y);
        Left += P == Unpainted;
        Differ += P != Screen.Pixel(X, Y);
      }
    EXPECT_EQ(0, Left) << "parts of the window were not printed";
    EXPECT_EQ(0, Differ) << "of " << Width * Height << " pixels";
    Bar->SetVisible(false);
  }
}

// While another manager customizes, this manager's bars are hatched over their
// client and frame: its drags cannot reach them.
TEST_F(ToolbarFixture, WhileAnotherManagerCustomizesTheBarsAreHatched) {
  TdxBar* Bar = MakeBar("First", dsNone, {clYellow, clYellow});
  TPanel* Panel = Add<TPanel>({0, 150, 400, 300});
  TdxBarManager* Other = NewManager(Panel);
  Pump();
  const TBrightness Before = PrintedBrightness(Window(Bar));
  Other->SetCustomizing(true);
  Pump();
  const TBrightness While = PrintedBrightness(Window(Bar));
  EXPECT_LT(While.Client, Before.Client * 0.8) << "the client is not hatched";
  EXPECT_LT(While.Frame, Before.Frame * 0.8) << "the frame is not hatched";
  SaveScreenshot("bar-hatched-while-another-customizes");
  Other->SetCustomizing(false);
  Pump();
  EXPECT_EQ(Before.Client, PrintedBrightness(Window(Bar)).Client) << "still hatched after";
  Free(Other);
}

// The grip drags a docked bar to another edge and out to float; Ctrl held keeps
// it floating over an edge; Esc ends a drag where the bar stands.
TEST_F(ToolbarFixture, TheGripDragsABarBetweenEdgesAndOutToFloat) {
  TdxBar* Bar = MakeBar("Tools", dsTop, {clRed, clLime, clBlue});
  POINT Left = Form->ClientToScreen(POINT{3, 150});
  POINT Middle = Form->ClientToScreen(POINT{200, 150});
  // The cursor rests over the edge a few ticks: a floating bar docks on the docking timer.
  POINT Rest{Left.x, Left.y + 1};
  DragAlong(GripPoint(Bar), {Form->ClientToScreen(POINT{60, 100}), Left, Rest, Rest, Rest, Rest});
  EXPECT_EQ(dsLeft, Bar->GetDockingStyle());
  ASSERT_TRUE(Window(Bar));
  EXPECT_TRUE(Window(Bar)->IsVertical());
  Sleep(600);
  DragAlong(GripPoint(Bar), {POINT{Left.x + 40, Left.y}, Middle, POINT{Middle.x + 1, Middle.y}});
  EXPECT_EQ(dsNone, Bar->GetDockingStyle());
  ASSERT_TRUE(Window(Bar) && Window(Bar)->IsFloating());
  // Ctrl held: over the top edge it stays floating. (The drag reads Ctrl from the
  // system's asynchronous key state, which Wine does not fill from injected input.)
  POINT Top = Form->ClientToScreen(POINT{200, 3});
  Sleep(600);
  TdxBars::TKeyStateReader Saved =
      TdxBars::SetKeyStateReader([](int Key) -> SHORT { return Key == VK_CONTROL ? SHORT(0x8000) : SHORT(0); });
  DragAlong(CaptionPoint(Bar), {POINT{Middle.x, Middle.y - 60}, Top, POINT{Top.x + 1, Top.y}});
  TdxBars::SetKeyStateReader(Saved);
  EXPECT_EQ(dsNone, Bar->GetDockingStyle());
  // Esc: the drag ends in place, still floating.
  Sleep(600);  // not a double click with the press before
  RECT Before = ScreenRect(Bar);
  POINT From = CaptionPoint(Bar);
  MoveTo(From);
  TInputScript::Run({MouseInput(From, MOUSEEVENTF_LEFTDOWN), MouseInput(POINT{From.x + 30, From.y + 20}, 0),
                     KeyInput(VK_ESCAPE, true), KeyInput(VK_ESCAPE, false),
                     MouseInput(POINT{From.x + 90, From.y + 60}, 0),
                     MouseInput(POINT{From.x + 90, From.y + 60}, MOUSEEVENTF_LEFTUP)});
  EXPECT_EQ(dsNone, Bar->GetDockingStyle());
  RECT After = ScreenRect(Bar);
  EXPECT_EQ(Before.left + 30, After.left) << "the bar stays where the drag left it";
  EXPECT_EQ(Before.top + 20, After.top);
}

// A bar that takes its whole row, grabbed far along and dragged off its edge, floats
// with the cursor as far along the floating window, not at its end; docked again at
// the top it is as wide as the top site.
TEST_F(ToolbarFixture, ADraggedBarKeepsTheCursorsRelativePlaceInItsNewSize) {
  TdxBar* Bar = MakeBar("Tools", dsTop, {clRed, clLime, clBlue});
  Bar->SetWholeRow(true);
  Pump();
  RECT Docked = ScreenRect(Bar);
  TdxDockControl* Top = Window(Bar)->GetDockSite();
  ASSERT_TRUE(Top);
  ASSERT_EQ(Top->GetClientWidth(), Docked.right - Docked.left) << "a whole-row bar spans its site";
  // Three quarters along, in the free room right of the buttons.
  POINT Grab{Docked.left + (Docked.right - Docked.left) * 3 / 4, (Docked.top + Docked.bottom) / 2};
  POINT Drop = Form->ClientToScreen(POINT{200, 160});
  DragAlong(Grab, {POINT{Grab.x, Grab.y + 40}, Drop, POINT{Drop.x + 1, Drop.y}});
  ASSERT_EQ(dsNone, Bar->GetDockingStyle());
  RECT Floating = ScreenRect(Bar);
  const double Along = double(Drop.x + 1 - Floating.left) / (Floating.right - Floating.left);
  EXPECT_NEAR(0.75, Along, 0.05) << "the cursor keeps three quarters of the way along";
  EXPECT_EQ(Top->GetClientWidth(), Window(Bar)->CalcSizeForDockingStyle(dsTop).cx)
      << "sized for the top edge, a whole-row bar takes the site's width";
}

// A floating bar whose second group does not fit on the first row draws a line
// across the bar between the rows; a group beginning inside a row has a line as
// high as the row, even beside a lower button.
TEST_F(ToolbarFixture, GroupSeparatorsRunAcrossTheBarBetweenRowsAndAsHighAsTheirRow) {
  M->SetStyle(bmsStandard);
  TdxBar* Bar = MakeBar("Tools", dsNone, {clRed, clLime, clBlue, clYellow}, {}, 2);
  Bar->SetVisible(false);
  Bar->SetFloatClientWidth(51);
  Bar->SetVisible(true);
  Pump();
  TdxBarItemLinks* Links = Bar->GetItemLinks();
  RECT First = Links->GetShownLink(0)->GetItemRect(), Third = Links->GetShownLink(2)->GetItemRect();
  ASSERT_EQ(0, Third.left) << "the second group starts the second row";
  ASSERT_GT(Third.top, First.bottom);
  const COLORREF Shadow = GetSysColor(COLOR_BTNSHADOW);
  TdxBarControl* W = Window(Bar);
  SaveScreenshot("toolbar-rows-separated");
  RECT Client = W->GetClientRect();
  RECT Between{0, First.bottom, Client.right, Third.top};
  TMemoryDC Gap(Between.right - Between.left, Between.bottom - Between.top);
  CopyScreen(Bar, Between, Gap);
  int Longest = 0;
  for (int Y = 0; Y < Between.bottom - Between.top; ++Y) {
    int Run = 0;
    for (int X = 0; X < Between.right; ++X) Run += Gap.Pixel(X, Y) == Shadow;
    Longest = std::max(Longest, Run);
  }
  EXPECT_GE(Longest, Client.right - 4) << "no line across the bar between the rows";

  // Docked in one row beside a higher static, the line before the group is as high as the row.
  TdxBarStatic* Tall = TdxBarStatic::Create(Form);
  Tall->SetHeight(40);
  Tall->SetWidth(20);
  Links->AddItem(Tall);
  Links->MoveLink(Links->GetCount() - 1, 0);
  Bar->SetDockingStyle(dsTop);
  Pump();
  TdxBarItemLink* Group = Links->GetShownLink(3);
  ASSERT_TRUE(Group->GetBeginGroup());
  RECT Button = Group->GetItemRect();
  SaveScreenshot("toolbar-separator-row-high");
  ASSERT_EQ(40, Group->GetRowHeight());
  ASSERT_GT(Button.top, 4) << "the button is lower than its row";
  RECT Band{Button.left - 6, 0, Button.left, 40};
  TMemoryDC Line(6, 40);
  CopyScreen(Bar, Band, Line);
  int Top = 40;
  for (int Y = 0; Y < 40; ++Y)
    for (int X = 0; X < 6; ++X)
      if (Line.Pixel(X, Y) == Shadow) Top = std::min(Top, Y);
  EXPECT_LT(Top, static_cast<int>(Button.top) - 2) << "the line stops at the button's height";
}

// In the flat look a group's separator takes the flat five pixels between groups.
TEST_F(ToolbarFixture, GroupsStandTheirPaintersSeparatorApart) {
  M->SetStyle(bmsFlat);
  TdxBar* Bar = MakeBar("Tools", dsTop, {clRed, clLime, clBlue}, {}, 1);
  ASSERT_EQ(5, M->GetPainter()->SeparatorSize());
  TdxBarItemLinks* Links = Bar->GetItemLinks();
  RECT First = Links->GetShownLink(0)->GetItemRect(), Second = Links->GetShownLink(1)->GetItemRect(),
       Third = Links->GetShownLink(2)->GetItemRect();
  EXPECT_EQ(First.right + 5, Second.left);
  EXPECT_EQ(Second.right, Third.left);
  EXPECT_EQ(Third.right - First.left, Window(Bar)->ContentWidth(dsTop) - Window(Bar)->MarkExtent())
      << "the bar is as long as its buttons and one separator";
}

// A double click on the grip floats the bar at its stored floating place; one on
// the caption docks it back where it was.
TEST_F(ToolbarFixture, ADoubleClickFloatsABarAtItsPlaceAndDocksItBack) {
  TdxBar* Bar = MakeBar("Tools", dsTop, {clRed, clLime, clBlue});
  Bar->SetVisible(false);
  POINT Float = Form->ClientToScreen(POINT{150, 140});
  Bar->SetFloatLeft(Float.x);
  Bar->SetFloatTop(Float.y);
  Bar->SetVisible(true);
  Pump();
  DoubleClick(GripPoint(Bar));
  EXPECT_EQ(dsNone, Bar->GetDockingStyle());
  ASSERT_TRUE(Window(Bar));
  RECT W = ScreenRect(Bar);
  EXPECT_EQ(Float.x, W.left);
  EXPECT_EQ(Float.y, W.top);
  DoubleClick(CaptionPoint(Bar));
  EXPECT_EQ(dsTop, Bar->GetDockingStyle());
  ASSERT_TRUE(Window(Bar));
  EXPECT_FALSE(Window(Bar)->IsFloating());
}

// Wherever a floating window is put, by a caller or by the user sizing it, the bar
// holds its place and client size, and the stored layout brings it back there.
TEST_F(ToolbarFixture, AMovedOrSizedFloatingBarKeepsItsPlaceInTheBarAndTheStoredLayout) {
  Form->SetName("MainForm");
  M->SetName("Bars");
  TOwned<TMemoryStream> Stream(TMemoryStream::Create());
  M->SetIniStream(Stream.get());
  TdxBar* Bar = MakeBar("Tools", dsNone, {clRed, clLime, clBlue, clYellow, clAqua, clNavy}, {}, 3);
  HWND Wnd = Window(Bar)->GetHandle();
  POINT To = Form->ClientToScreen(POINT{60, 90});
  SetWindowPos(Wnd, nullptr, To.x, To.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  EXPECT_EQ(To.x, Bar->GetFloatLeft());
  EXPECT_EQ(To.y, Bar->GetFloatTop());

  // The user narrows it by its left edge: the groups wrap into two rows.
  RECT Before = ScreenRect(Bar);
  POINT Edge{Before.left + 1, (Before.top + Before.bottom) / 2 + 4};
  DragAlong(Edge, {POINT{Edge.x + 20, Edge.y}, POINT{Edge.x + 40, Edge.y}});
  RECT After = ScreenRect(Bar), Client = QueryClientRect(Wnd);
  ASSERT_GT(After.left, Before.left);
  EXPECT_EQ(After.left, Bar->GetFloatLeft());
  EXPECT_EQ(After.top, Bar->GetFloatTop());
  EXPECT_EQ(Client.right, Bar->GetFloatClientWidth());
  EXPECT_EQ(Client.bottom, Bar->GetFloatClientHeight());

  M->SaveLayoutToIniFile("");
  // Moved and widened back to one row before the layout is read again.
  POINT Elsewhere = Form->ClientToScreen(POINT{250, 160});
  SetWindowPos(Wnd, nullptr, Elsewhere.x, Elsewhere.y, Before.right - Before.left, Before.bottom - Before.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  ASSERT_EQ(Elsewhere.x, Bar->GetFloatLeft());
  ASSERT_GT(Bar->GetFloatClientWidth(), Client.right);
  M->ReadLayoutFromIniFile("");
  Pump();
  ASSERT_TRUE(Window(Bar));
  RECT Back = ScreenRect(Bar);
  EXPECT_EQ(After.left, Back.left) << "the stored layout puts the bar back";
  EXPECT_EQ(After.top, Back.top);
  EXPECT_EQ(Client.right, Bar->GetFloatClientWidth()) << "and its size";
  EXPECT_EQ(Client.bottom, Bar->GetFloatClientHeight());
  M->SetIniStream(nullptr);
}

// A status bar shows its size grip only while it ends at its form's bottom edge:
// moved up off it, the frame gives the grip's room back to the items; moved back,
// the grip returns.
TEST_F(ToolbarFixture, AStatusBarMovedOffItsFormsBottomEdgeDropsItsSizeGrip) {
  M->SetStyle(bmsFlat);
  TdxBar* Bar = MakeStatusBar();
  TdxBarControl* W = Window(Bar);
  ASSERT_TRUE(W && Bar->IsStatusBarLike());
  ASSERT_TRUE(Bar->IsSizeGripVisible());
  HWND Wnd = W->GetHandle();
  int WithGrip = QueryClientRect(Wnd).right;
  RECT B = W->GetBoundsRect();
  SetWindowPos(Wnd, nullptr, B.left, B.top - 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  ASSERT_FALSE(Bar->IsSizeGripVisible());
  EXPECT_GT(QueryClientRect(Wnd).right, WithGrip) << "the grip's room goes to the client";
  SetWindowPos(Wnd, nullptr, B.left, B.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  ASSERT_TRUE(Bar->IsSizeGripVisible());
  EXPECT_EQ(WithGrip, QueryClientRect(Wnd).right) << "and comes back with the grip";
}

// A drag on a docked status bar's size grip sizes its form from the corner, as
// the form's own corner would; the bar follows, its grip in the new corner.
TEST_F(ToolbarFixture, DraggingAStatusBarsSizeGripSizesItsForm) {
  TdxBar* Bar = MakeStatusBar();
  TdxBarControl* W = Window(Bar);
  ASSERT_TRUE(W && Bar->IsSizeGripVisible());
  RECT Before, BarBefore;
  GetWindowRect(Form->GetHandle(), &Before);
  GetWindowRect(W->GetHandle(), &BarBefore);
  const POINT Grip{BarBefore.right - 4, BarBefore.bottom - 4};
  ASSERT_EQ(HTBOTTOMRIGHT, SendMessageW(W->GetHandle(), WM_NCHITTEST, 0, MAKELPARAM(Grip.x, Grip.y)));
  DragAlong(Grip, {POINT{Grip.x + 20, Grip.y + 15}, POINT{Grip.x + 40, Grip.y + 30}, POINT{Grip.x + 40, Grip.y + 30},
                   POINT{Grip.x + 40, Grip.y + 30}});
  RECT After, BarAfter;
  GetWindowRect(Form->GetHandle(), &After);
  GetWindowRect(W->GetHandle(), &BarAfter);
  EXPECT_EQ(Before.left, After.left);
  EXPECT_EQ(Before.top, After.top);
  EXPECT_EQ(Before.right + 40, After.right);
  EXPECT_EQ(Before.bottom + 30, After.bottom);
  EXPECT_EQ(BarBefore.bottom - BarBefore.top, BarAfter.bottom - BarAfter.top) << "the bar keeps its height";
  EXPECT_EQ(BarBefore.right + 40, BarAfter.right) << "and stays in the corner";
  EXPECT_TRUE(Bar->IsSizeGripVisible());
}

// A bar dragged to another edge remembers that edge as its docked place: floated
// by a double click, a second double click docks it there again, not where it
// first stood.
TEST_F(ToolbarFixture, ABarDraggedToAnotherEdgeDocksBackThereAfterFloating) {
  TdxBar* Bar = MakeBar("Tools", dsTop, {clRed, clLime, clBlue});
  POINT Left = Form->ClientToScreen(POINT{3, 150});
  POINT Rest{Left.x, Left.y + 1};
  DragAlong(GripPoint(Bar), {Form->ClientToScreen(POINT{60, 100}), Left, Rest, Rest, Rest, Rest});
  ASSERT_EQ(dsLeft, Bar->GetDockingStyle());
  EXPECT_EQ(dsLeft, Bar->GetDockedDockingStyle());
  EXPECT_TRUE(Bar->GetOneOnRow()) << "alone in its row";
  RECT W = Window(Bar)->GetBoundsRect();
  EXPECT_EQ(W.top, Bar->GetDockedTop());
  Sleep(600);
  DoubleClick(GripPoint(Bar));
  ASSERT_EQ(dsNone, Bar->GetDockingStyle());
  EXPECT_EQ(dsLeft, Bar->GetDockedDockingStyle());
  Sleep(600);
  DoubleClick(CaptionPoint(Bar));
  EXPECT_EQ(dsLeft, Bar->GetDockingStyle()) << "back at the edge it was dragged to";
}

// The close button hides the bar and tells the manager once, only when released
// over it.
TEST_F(ToolbarFixture, TheCloseButtonHidesTheBarOnAReleaseOverIt) {
  TdxBar* Bar = MakeBar("Tools", dsNone, {clRed, clLime, clBlue});
  RECT Close = Window(Bar)->CloseButtonWindowRect();
  ASSERT_FALSE(IsRectEmpty(&Close));
  RECT W = ScreenRect(Bar);
  POINT On{W.left + (Close.left + Close.right) / 2, W.top + (Close.top + Close.bottom) / 2};
  // Pressed, then released off the button: nothing.
  DragAlong(On, {POINT{On.x - 40, On.y + 40}});
  EXPECT_TRUE(Bar->GetVisible());
  EXPECT_TRUE(Closed.empty());
  Sleep(600);
  DragAlong(On, {On});
  EXPECT_FALSE(Bar->GetVisible());
  ASSERT_EQ(1u, Closed.size());
  EXPECT_EQ(Bar, Closed[0]);
}

// Dragging a floating window's left edge keeps its right edge and snaps the width
// to the rows its groups allow.
TEST_F(ToolbarFixture, DraggingTheLeftEdgeSnapsTheWidthToWholeGroups) {
  TdxBar* Bar = MakeBar("Tools", dsNone, {clRed, clLime, clBlue, clYellow, clAqua, clNavy}, {}, 3);
  RECT Before = ScreenRect(Bar);
  RECT Client = QueryClientRect(Window(Bar)->GetHandle());
  int Row = Client.bottom;
  POINT Edge{Before.left + 1, (Before.top + Before.bottom) / 2 + 4};
  DragAlong(Edge, {POINT{Edge.x + 20, Edge.y}, POINT{Edge.x + 40, Edge.y}});
  RECT After = ScreenRect(Bar);
  RECT NewClient = QueryClientRect(Window(Bar)->GetHandle());
  EXPECT_EQ(Before.right, After.right);
  EXPECT_LT(NewClient.right, Client.right);
  EXPECT_GT(NewClient.bottom, Row) << "the second group wrapped to a new row";
  RECT Fourth = Bar->GetItemLinks()->GetShownLink(3)->GetItemRect();
  EXPECT_EQ(0, Fourth.left) << "the row breaks before the group, not inside it";
}

// A floating bar's own caption buttons stand left of its close button with their
// glyphs and click on a release over the button that
// was pressed.
TEST_F(ToolbarFixture, AFloatingBarsCaptionButtonsShowTheirGlyphsAndClickOnARelease) {
  TdxBar* Bar = MakeBar("Tools", dsNone, {clRed, clLime, clBlue});
  auto AddButton = [&](TColor Colour) {
    TdxBarCaptionButton* B = Bar->GetCaptionButtons()->AddButton();
    TOwned<TBitmap> Glyph(TBitmap::Create());
    Glyph->SetSize(10, 10);
    Glyph->GetCanvas()->GetBrush()->SetColor(clFuchsia);
    Glyph->GetCanvas()->FillRect(RECT{0, 0, 10, 10});
    Glyph->GetCanvas()->GetBrush()->SetColor(Colour);
    Glyph->GetCanvas()->FillRect(RECT{2, 2, 8, 8});
    B->SetGlyph(Glyph.get());
    B->OnClick = TNotifyEvent(this, &ToolbarFixture::CaptionClicked);
    return B;
  };
  TdxBarCaptionButton* Pin = AddButton(clPurple);
  TdxBarCaptionButton* Off = AddButton(clOlive);
  Off->SetEnabled(false);
  Pump();
  TdxBarControl* W = Window(Bar);
  ASSERT_TRUE(W && W->IsFloating());
  RedrawWindow(W->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  Pump();
  RECT Close = W->CloseButtonWindowRect(), R0 = Pin->GetRect(), R1 = Off->GetRect();
  ASSERT_FALSE(IsRectEmpty(&R0));
  EXPECT_EQ(Close.left, R0.right) << "next to the close button";
  EXPECT_EQ(R0.left, R1.right);
  RECT Origin = ScreenRect(Bar);
  auto OnScreen = [&](RECT R) {
    OffsetRect(&R, Origin.left, Origin.top);
    return R;
  };
  auto Centre = [&](RECT R) {
    R = OnScreen(R);
    return POINT{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
  };
  EXPECT_TRUE(ScreenShows(OnScreen(R0), clPurple));
  EXPECT_FALSE(ScreenShows(OnScreen(R0), clOlive));
  SaveScreenshot("floating-caption-buttons");

  // Hovering: the button under the mouse turns hot and is drawn so; a disabled one stays as it is.
  auto Pixels = [&](RECT R) { return ScreenPixels(OnScreen(R)); };
  std::vector<COLORREF> Plain = Pixels(R0);
  MoveTo(Centre(R0));
  EXPECT_TRUE(PumpUntil([&] { return Pin->GetState() == cbsHot; }));
  EXPECT_TRUE(PumpUntil([&] { return Pixels(R0) != Plain; })) << "drawn hot";
  MoveTo(Centre(R1));
  EXPECT_TRUE(PumpUntil([&] { return Pin->GetState() == cbsNormal; }));
  EXPECT_EQ(cbsDisabled, Off->GetState());
  EXPECT_TRUE(PumpUntil([&] { return Pixels(R0) == Plain; })) << "drawn plain again";
  MoveTo(Centre(R0));
  EXPECT_TRUE(PumpUntil([&] { return Pin->GetState() == cbsHot; }));
  // Leaving the bar altogether.
  MoveTo(Form->ClientToScreen(POINT{300, 300}));
  EXPECT_TRUE(PumpUntil([&] { return Pin->GetState() == cbsNormal; }));

  DragAlong(Centre(R0), {Form->ClientToScreen(POINT{300, 300})});
  EXPECT_EQ(0, CaptionClicks) << "released elsewhere";
  EXPECT_EQ(cbsNormal, Pin->GetState());
  Sleep(600);  // not a double click with the press before
  DragAlong(Centre(R0), {Centre(R0)});
  EXPECT_EQ(1, CaptionClicks);
  EXPECT_TRUE(Bar->GetVisible()) << "only the close button hides the bar";

  EXPECT_EQ(cbsDisabled, Off->GetState());
}

// A click on a button runs it; a press dragged off the button before the release does not.
TEST_F(ToolbarFixture, AClickOnAButtonRunsItAndAPressTakenAwayDoesNot) {
  TdxBar* Bar = MakeBar("Tools", dsTop, {clRed, clLime, clBlue}, {"One", "Two", "Three"});
  DragAlong(LinkCentre(Bar, 1), {LinkCentre(Bar, 1)});
  EXPECT_EQ((std::vector<std::string>{"Two"}), Clicks);
  POINT Off = Form->ClientToScreen(POINT{300, 200});
  DragAlong(LinkCentre(Bar, 2), {Off});
  EXPECT_EQ((std::vector<std::string>{"Two"}), Clicks);
  EXPECT_FALSE(Window(Bar)->IsActive()) << "the release elsewhere leaves the bar inactive";
  // Hovering selects the button under the cursor (it draws hot).
  MoveTo(LinkCentre(Bar, 0));
  MoveTo(LinkCentre(Bar, 0));
  EXPECT_EQ(Bar->GetItemLinks()->GetShownLink(0), Window(Bar)->GetSelectedLink());
}
}  // namespace

namespace {
// The keys an active toolbar hears: the bar hooks send them to the window as
// WM_KEYDOWN (arrows and Tab only when the keyboard navigation leaves them to it).
void KeyToWindow(TCustomdxBarControl* W, WORD Key) {
  SendMessageW(W->GetHandle(), WM_KEYDOWN, Key, 1);
  Pump();
}

TEST_F(ToolbarFixture, KeysMoveTheSelectionRunAcceleratorsAndLeave) {
  TdxBar* Bar = MakeBar("Tools", dsTop, {clRed, clLime, clBlue, clYellow}, {"&Alpha", "&Beta", "&Bravo", "&Delta"});
  // Only a button that shows its caption answers to its accelerator.
  for (int I = 0; I < 4; ++I)
    static_cast<TdxBarButton*>(Bar->GetItemLinks()->GetLink(I)->GetItem())->SetPaintStyle(psCaptionGlyph);
  Pump();
  TdxBarControl* W = Window(Bar);
  auto Selected = [&] {
    TdxBarItemLink* L = W->GetSelectedLink();
    return L ? L->GetItem()->GetCaption() : std::string("none");
  };
  // A selection made by a program marks the entry and leaves the bar inactive.
  W->SelectItemControl(Bar->GetItemLinks()->GetShownLink(2)->GetControl());
  EXPECT_EQ("&Bravo", Selected());
  EXPECT_FALSE(W->IsActive());
  EXPECT_EQ(nullptr, TopActiveBarControl());
  W->SelectItemControl(nullptr);
  EXPECT_EQ("none", Selected());
  EXPECT_EQ(nullptr, TopActiveBarControl());
  W->SelectAndActivate(Bar->GetItemLinks()->GetShownLink(1)->GetControl());
  ASSERT_EQ(W, TopActiveBarControl());
  const struct {
    WORD Key;
    const char* Want;
  } Steps[] = {{VK_RIGHT, "&Bravo"}, {VK_END, "&Delta"}, {VK_RIGHT, "&Alpha"}, {VK_LEFT, "&Delta"},
               {VK_HOME, "&Alpha"},  {VK_TAB, "&Beta"},  {'B', "&Bravo"},      {'B', "&Beta"}};
  for (const auto& S : Steps) {
    KeyToWindow(W, S.Key);
    EXPECT_EQ(S.Want, Selected()) << "after key " << S.Key;
  }
  EXPECT_TRUE(Clicks.empty()) << "a shared accelerator only selects";
  KeyToWindow(W, 'D');
  EXPECT_EQ((std::vector<std::string>{"&Delta"}), Clicks) << "a unique accelerator runs its item";
  EXPECT_FALSE(W->IsActive());
  // Esc leaves the bar, and so does Alt.
  for (WORD Key : {VK_ESCAPE, VK_MENU}) {
    W->SelectAndActivate(Bar->GetItemLinks()->GetShownLink(0)->GetControl());
    KeyToWindow(W, Key);
    EXPECT_FALSE(W->IsActive()) << Key;
    EXPECT_EQ(nullptr, TopActiveBarControl()) << Key;
  }
}

// Alt with a letter typed on the form (real keys through the bar hooks): a unique
// accelerator runs its button, a shared one selects the first and the letter
// alone then moves on, and a sub-item's opens its menu.
TEST_F(ToolbarFixture, AltWithALetterRunsSelectsOrOpensAToolbarEntry) {
  TdxBar* Bar = MakeBar("Tools", dsTop, {clRed, clLime, clBlue}, {"&Beta", "&Bravo", "&Delta"});
  for (int I = 0; I < 3; ++I)
    static_cast<TdxBarButton*>(Bar->GetItemLinks()->GetLink(I)->GetItem())->SetPaintStyle(psCaptionGlyph);
  TdxBarSubItem* Speed = TdxBarSubItem::Create(Form);
  Speed->SetCaption("&Speed");
  TdxBarButton* Fast = TdxBarButton::Create(Form);
  Fast->SetCaption("Fast");
  Speed->GetItemLinks()->AddItem(Fast);
  Bar->GetItemLinks()->AddItem(Speed);
  Pump();
  TdxBarControl* W = Window(Bar);
  auto Type = [](std::vector<INPUT> Keys) {
    SendInput(static_cast<UINT>(Keys.size()), Keys.data(), sizeof(INPUT));
    Pump();
  };
  auto AltWith = [&](WORD Key) {
    Type({KeyInput(VK_MENU, true), KeyInput(Key, true), KeyInput(Key, false), KeyInput(VK_MENU, false)});
  };
  auto Selected = [&] {
    TdxBarItemLink* L = W->GetSelectedLink();
    return L ? L->GetItem()->GetCaption() : std::string("none");
  };

  AltWith('D');
  EXPECT_EQ((std::vector<std::string>{"&Delta"}), Clicks);
  EXPECT_EQ(nullptr, TopActiveBarControl()) << "running it leaves no bar active";

  AltWith('B');
  EXPECT_EQ(W, TopActiveBarControl());
  EXPECT_EQ("&Beta", Selected());
  Type({KeyInput('B', true), KeyInput('B', false)});
  EXPECT_EQ("&Bravo", Selected());
  EXPECT_EQ(1u, Clicks.size()) << "a shared accelerator only selects";
  Type({KeyInput(VK_ESCAPE, true), KeyInput(VK_ESCAPE, false)});
  EXPECT_EQ(nullptr, TopActiveBarControl());

  AltWith('S');
  TCustomdxBarControl* Menu = TopActiveBarControl();
  ASSERT_TRUE(Menu && Menu->IsSubMenuWindow()) << "the sub-item's menu is open";
  ASSERT_EQ(1, Menu->GetItemLinks()->GetCount());
  EXPECT_EQ(Fast, Menu->GetItemLinks()->GetLink(0)->GetItem());
  for (int I = 0; I < 2 && TopActiveBarControl(); ++I) Type({KeyInput(VK_ESCAPE, true), KeyInput(VK_ESCAPE, false)});
  EXPECT_EQ(nullptr, TopActiveBarControl());
}

TEST_F(ToolbarFixture, AVerticalBarTurnsTheArrows) {
  TdxBar* Bar = MakeBar("Side", dsLeft, {clRed, clLime, clBlue}, {"One", "Two", "Three"});
  TdxBarControl* W = Window(Bar);
  W->SelectAndActivate(Bar->GetItemLinks()->GetShownLink(0)->GetControl());
  KeyToWindow(W, VK_DOWN);
  EXPECT_EQ(Bar->GetItemLinks()->GetShownLink(1), W->GetSelectedLink());
  KeyToWindow(W, VK_DOWN);
  KeyToWindow(W, VK_UP);
  EXPECT_EQ(Bar->GetItemLinks()->GetShownLink(1), W->GetSelectedLink());
  KeyToWindow(W, VK_RIGHT);
  EXPECT_EQ(Bar->GetItemLinks()->GetShownLink(1), W->GetSelectedLink()) << "Right is Down here, which moves nothing";
  KeyToWindow(W, VK_ESCAPE);
}

// A bar docked left or right turns its captioned buttons: they lie along the bar
// and their caption runs down; with RotateWhenVertical off, or docked at the top,
// they stay as on a horizontal bar. Rotation and docking change on a shown bar.
TEST_F(ToolbarFixture, AVerticalBarTurnsItsCaptionsUnlessToldNotTo) {
  TdxBar* Bar = M->GetBars()->Add();
  Bar->SetCaption("Side");
  TdxBarButton* B = TdxBarButton::Create(Form);
  B->SetCaption("Effects wide");
  Bar->GetItemLinks()->AddItem(B);
  Bar->SetDockingStyle(dsLeft);
  Bar->SetVisible(true);
  Pump();
  // The dark pixels of the caption in the button: their extent across and down.
  auto CaptionSpan = [&] {
    RECT R = Bar->GetItemLinks()->GetShownLink(0)->GetItemRect();
    int W = R.right - R.left, H = R.bottom - R.top;
    TMemoryDC Mem(W, H);
    CopyScreen(Bar, R, Mem);
    RECT Dark{W, H, -1, -1};
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) {
        COLORREF C = Mem.Pixel(X, Y);
        if (GetRValue(C) + GetGValue(C) + GetBValue(C) < 200) {
          Dark.left = std::min<LONG>(Dark.left, X);
          Dark.top = std::min<LONG>(Dark.top, Y);
          Dark.right = std::max<LONG>(Dark.right, X + 1);
          Dark.bottom = std::max<LONG>(Dark.bottom, Y + 1);
        }
      }
    return SIZE{std::max<LONG>(0, Dark.right - Dark.left), std::max<LONG>(0, Dark.bottom - Dark.top)};
  };
  const struct {
    const char* What;
    TdxBarDockingStyle Style;
    bool Rotate;
    bool Turned;
  } Cases[] = {
      {"docked left", dsLeft, true, true},       {"docked left, not rotating", dsLeft, false, false},
      {"docked right", dsRight, true, true},     {"docked at the top", dsTop, true, false},
      {"docked left again", dsLeft, true, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    TdxBarControl* W = Redock(Bar, C.Style, C.Rotate);
    ASSERT_TRUE(W);
    EXPECT_EQ(C.Turned, W->IsRotated());
    W->Repaint();
    Pump();
    RECT R = Bar->GetItemLinks()->GetShownLink(0)->GetItemRect();
    int Width = R.right - R.left, Height = R.bottom - R.top;
    SIZE Text = CaptionSpan();
    ASSERT_GT(Text.cx * Text.cy, 0) << "the caption shows";
    if (C.Turned) {
      EXPECT_GT(Height, Width) << "the button lies along the bar";
      EXPECT_GT(Text.cy, 2 * Text.cx) << "the caption runs down";
    } else {
      EXPECT_GT(Width, Height);
      EXPECT_GT(Text.cx, 2 * Text.cy) << "the caption runs across";
    }
  }
}

// A glyph button with a drop-down keeps its arrow part at the far end along the
// bar: below the glyph on a turned bar, beside it otherwise. The arrow is drawn
// in that part and the glyph in the other.
TEST_F(ToolbarFixture, ADropDownButtonsArrowLiesBelowItsGlyphOnATurnedBar) {
  TdxBar* Bar = MakeBar("Side", dsTop, {clRed});
  auto* Button = static_cast<TdxBarButton*>(Bar->GetItemLinks()->GetLink(0)->GetItem());
  Button->SetButtonStyle(bsDropDown);
  const struct {
    const char* What;
    TdxBarDockingStyle Style;
    bool Rotate;
    bool Below;
  } Cases[] = {
      {"docked left, turned", dsLeft, true, true},
      {"docked right, turned", dsRight, true, true},
      {"docked left, not turned", dsLeft, false, false},
      {"docked at the top", dsTop, true, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    TdxBarControl* W = Redock(Bar, C.Style, C.Rotate);
    ASSERT_TRUE(W);
    ASSERT_EQ(C.Below, W->IsRotated());
    RedrawWindow(W->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    TdxBarItemControl* Control = Bar->GetItemLinks()->GetShownLink(0)->GetControl();
    ASSERT_TRUE(Control);
    RECT Item = Bar->GetItemLinks()->GetShownLink(0)->GetItemRect();
    RECT Main = Control->PartRect(0), Arrow = Control->PartRect(1);
    ASSERT_FALSE(IsRectEmpty(&Arrow));
    if (C.Below) {
      EXPECT_EQ(Main.bottom, Arrow.top) << "the arrow part starts where the glyph part ends";
      EXPECT_EQ(Item.bottom, Arrow.bottom);
      EXPECT_EQ(Item.left, Arrow.left);
      EXPECT_EQ(Item.right, Arrow.right) << "as wide as the button";
    } else {
      EXPECT_EQ(Main.right, Arrow.left);
      EXPECT_EQ(Item.right, Arrow.right);
      EXPECT_EQ(Item.top, Arrow.top);
      EXPECT_EQ(Item.bottom, Arrow.bottom) << "as high as the button";
    }
    // Pixels: the dark arrow inside the arrow part, the red glyph outside it.
    int Wd = Item.right - Item.left, Ht = Item.bottom - Item.top;
    TMemoryDC Mem(Wd, Ht);
    CopyScreen(Bar, Item, Mem);
    OffsetRect(&Arrow, -Item.left, -Item.top);
    int DarkIn = 0, DarkOut = 0, RedIn = 0, RedOut = 0;
    for (int Y = 0; Y < Ht; ++Y)
      for (int X = 0; X < Wd; ++X) {
        COLORREF Px = Mem.Pixel(X, Y);
        bool In = PtInRect(&Arrow, POINT{X, Y}) != 0;
        if (GetRValue(Px) + GetGValue(Px) + GetBValue(Px) < 150) ++(In ? DarkIn : DarkOut);
        if (Px == RGB(255, 0, 0)) ++(In ? RedIn : RedOut);
      }
    EXPECT_GT(DarkIn, 0) << "the arrow is drawn in its part";
    EXPECT_EQ(0, DarkOut) << "and nowhere else";
    EXPECT_GT(RedOut, 0) << "the glyph shows in the main part";
    EXPECT_EQ(0, RedIn) << "and not in the arrow's";
  }
}

// Ctrl+Tab walks to the next toolbar with something to select, across managers.
TEST_F(ToolbarFixture, CtrlTabReachesTheNextToolbarOfAnotherManager) {
  TdxBar* First = MakeBar("First", dsTop, {clRed, clLime});
  // The other manager lives on a panel of the same form.
  TPanel* Panel = Add<TPanel>({0, 150, 400, 300});
  TdxBarManager* Other = NewManager(Panel);
  Other->SetHideFloatingBarsWhenInactive(false);
  TdxBar* Second = Other->GetBars()->Add();
  Second->SetCaption("Second");
  TdxBarButton* B = TdxBarButton::Create(Form);
  B->SetCaption("Far");
  Second->GetItemLinks()->AddItem(B);
  Second->SetDockingStyle(dsBottom);
  Second->SetVisible(true);
  Pump();
  Window(First)->SelectAndActivate(First->GetItemLinks()->GetShownLink(0)->GetControl());
  SendKey(VK_CONTROL, true);
  Pump();
  KeyToWindow(Window(First), VK_TAB);
  SendKey(VK_CONTROL, false);
  Pump();
  EXPECT_FALSE(Window(First)->IsActive());
  ASSERT_TRUE(Window(Second));
  EXPECT_EQ(Window(Second), TopActiveBarControl());
  EXPECT_EQ(Second->GetItemLinks()->GetShownLink(0), Window(Second)->GetSelectedLink());
  KeyToWindow(Window(Second), VK_ESCAPE);
  Free(Other);
}

// The mark's popup opened from the keyboard: Esc closes it alone and the toolbar
// keeps the keys; a command run from it ends the toolbar's use of the keys as a
// menu chain closes whole; Ctrl+Tab in it goes on to the toolbar after the one
// the popup belongs to.
TEST_F(ToolbarFixture, TheMarksPopupHandsTheKeysBackOnEscAndEndsThemWithACommand) {
  std::vector<std::string> Captions;
  for (int I = 0; I < 40; ++I) Captions.push_back("B" + std::to_string(I));
  TdxBar* Bar = MakeBar("Tools", dsTop, std::vector<TColor>(40, clRed), Captions);
  TdxBar* Next = MakeBar("Next", dsBottom, {clLime}, {"Far"});
  TdxBarControl* W = Window(Bar);
  ASSERT_TRUE(W && W->HasMark());
  auto OpenByKeys = [&]() -> TCustomdxBarControl* {
    W->SelectAndActivate(Bar->GetItemLinks()->GetShownLink(0)->GetControl());
    W->OpenMarkPopupByKey();
    Pump();
    TCustomdxBarControl* Q = W->GetQuickPopup();
    return Q && Q->IsActive() && Q->SelectedItemControl() ? Q : nullptr;
  };

  ASSERT_TRUE(OpenByKeys());
  Tap(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(W->GetQuickPopup());
  EXPECT_TRUE(W->IsActive()) << "Esc goes back to the toolbar";
  EXPECT_EQ(W, TopActiveBarControl());

  TCustomdxBarControl* Q = OpenByKeys();
  ASSERT_TRUE(Q);
  std::string First = Q->SelectedItemControl()->GetItemLink()->GetItem()->GetCaption();
  Tap(VK_RETURN);
  Pump();
  EXPECT_EQ((std::vector<std::string>{First}), Clicks);
  EXPECT_FALSE(W->GetQuickPopup());
  EXPECT_FALSE(W->IsActive()) << "the command ends the toolbar's use of the keys";
  EXPECT_EQ(nullptr, TopActiveBarControl());

  ASSERT_TRUE(OpenByKeys());
  SendKey(VK_CONTROL, true);
  Tap(VK_TAB);
  SendKey(VK_CONTROL, false);
  Pump();
  EXPECT_FALSE(W->GetQuickPopup());
  EXPECT_FALSE(W->IsActive());
  ASSERT_TRUE(Window(Next));
  EXPECT_EQ(Window(Next), TopActiveBarControl());
  EXPECT_EQ(Next->GetItemLinks()->GetShownLink(0), Window(Next)->GetSelectedLink());
  Tap(VK_ESCAPE);
  Pump();
}
}  // namespace

namespace {
// The gradient look draws its docked mark into the bar's frame: a press on the
// frame above the mark opens the mark's menu, as a press on the mark does, and a
// second press there closes it.
TEST_F(ToolbarFixture, TheGradientMarksFrameOpensItsMenu) {
  M->SetStyle(bmsOffice11);
  TdxBar* Bar = MakeBar("Tools", dsTop, {clRed, clBlue});
  TdxBarControl* W = Window(Bar);
  ASSERT_TRUE(W && W->HasMark());
  RECT Mark = W->MarkScreenRect(), Frame = ScreenRect(Bar);
  ASSERT_GT(Mark.top, Frame.top) << "the frame lies above the mark";
  POINT OnFrame{(Mark.left + Mark.right) / 2, Mark.top - 1};
  DragAlong(OnFrame, {OnFrame});
  ASSERT_TRUE(W->GetQuickPopup());
  EXPECT_EQ(2, W->MarkButtonState());
  Sleep(600);  // not a double click
  DragAlong(OnFrame, {OnFrame});
  EXPECT_FALSE(W->GetQuickPopup()) << "a second press there closes the menu";
}

// A docked bar too long for its form shows the mark; a press on the mark opens a
// menu of the buttons that did not fit, a second press closes it, a command in it
// runs and closes it, and Enter on the selected mark opens it from the keyboard.
TEST_F(ToolbarFixture, TheMarkOpensAMenuOfTheButtonsThatDoNotFit) {
  std::vector<TColor> Colours(40, clRed);
  std::vector<std::string> Captions;
  for (int I = 0; I < 40; ++I) Captions.push_back("B" + std::to_string(I));
  TdxBar* Bar = MakeBar("Tools", dsTop, Colours, Captions);
  TdxBarControl* W = Window(Bar);
  ASSERT_TRUE(W && W->HasMark());
  // The buttons without room (the least recently used: the first ones added).
  std::vector<TdxBarItem*> Hidden;
  TdxBarItemLinks* Own = Bar->GetItemLinks();
  for (int I = 0; I < Own->EligibleLinkCount(); ++I) {
    TdxBarItemLink* L = Own->GetEligibleLink(I);
    RECT R = L->GetItemRect();
    if (Own->IndexOfShown(L) < 0 || IsRectEmpty(&R)) Hidden.push_back(L->GetItem());
  }
  ASSERT_FALSE(Hidden.empty());
  RECT Mark = W->MarkScreenRect();
  POINT On{(Mark.left + Mark.right) / 2, (Mark.top + Mark.bottom) / 2};
  auto Popup = [&] { return W->GetQuickPopup(); };

  DragAlong(On, {On});
  ASSERT_TRUE(Popup());
  EXPECT_EQ(2, W->MarkButtonState());
  EXPECT_TRUE(IsWindowVisible(Popup()->GetHandle()));
  TdxBarItemLinks* Links = Popup()->GetItemLinks();
  ASSERT_EQ(static_cast<int>(Hidden.size()) + 1, Links->ShownLinkCount());
  for (size_t I = 0; I < Hidden.size(); ++I) EXPECT_EQ(Hidden[I], Links->GetShownLink(static_cast<int>(I))->GetItem());
  TdxBarItemLink* Access = Links->GetShownLink(Links->ShownLinkCount() - 1);
  EXPECT_EQ("&Add or Remove Buttons", Access->GetItem()->GetCaption());
  EXPECT_TRUE(Access->GetBeginGroup());
  RECT P = QueryWindowRect(Popup()->GetHandle());
  EXPECT_EQ(Mark.bottom, P.top) << "the menu opens below the mark";

  Sleep(600);  // not a double click
  DragAlong(On, {On});
  EXPECT_FALSE(Popup()) << "a second press on the mark closes the menu";
  EXPECT_NE(2, W->MarkButtonState());

  Sleep(600);
  DragAlong(On, {On});
  ASSERT_TRUE(Popup());
  TCustomdxBarControl* Menu = Popup();
  RECT Last = Menu->GetItemLinks()->GetShownLink(Menu->GetItemLinks()->ShownLinkCount() - 2)->GetItemRect();
  MapWindowPoints(Menu->GetHandle(), nullptr, reinterpret_cast<POINT*>(&Last), 2);
  POINT Entry{(Last.left + Last.right) / 2, (Last.top + Last.bottom) / 2};
  MoveTo(Entry);
  DragAlong(Entry, {Entry});
  EXPECT_EQ((std::vector<std::string>{Hidden.back()->GetCaption()}), Clicks);
  EXPECT_FALSE(Popup());
  MoveTo(Form->ClientToScreen(POINT{300, 200}));
  EXPECT_EQ(0, W->MarkButtonState()) << "the mark returns to normal when its menu closes";

  WORD Key = VK_RETURN;
  EXPECT_TRUE(W->GetMarkAccessibilityHelper()->ProcessNavigationKey(Key));
  ASSERT_TRUE(Popup()) << "Enter on the mark opens its menu";
  ASSERT_TRUE(Popup()->SelectedItemControl());
  EXPECT_EQ(Hidden[0], Popup()->SelectedItemControl()->GetItemLink()->GetItem()) << "its first entry selected";
  W->ShowHiddenItems(0);
  EXPECT_FALSE(Popup());
}

// A bar hidden or moved to another edge by the program, or its form's window made
// anew, while its mark's menu is open: the menu closes with the bar's window, and
// the bar's new window shows a plain mark.
TEST_F(ToolbarFixture, TheMarksMenuClosesWithTheBarsWindow) {
  std::vector<TColor> Colours(40, clRed);
  TdxBar* Bar = MakeBar("Tools", dsTop, Colours);
  enum { Hide, Move, RemakeForm };
  for (int Change : {Hide, Move, RemakeForm}) {
    SCOPED_TRACE(Change == Hide ? "bar hidden" : Change == Move ? "bar moved to the bottom edge" : "form made anew");
    TdxBarControl* W = Window(Bar);
    ASSERT_TRUE(W && W->HasMark());
    W->ShowHiddenItems(2);
    Pump();
    TCustomdxBarControl* Popup = W->GetQuickPopup();
    ASSERT_TRUE(Popup && Popup->HandleAllocated());
    HWND PopupWnd = Popup->GetHandle();
    if (Change == Hide) {
      Bar->SetVisible(false);
    } else if (Change == Move) {
      Bar->SetDockingStyle(dsBottom);
    } else {
      Form->RecreateWnd();
      ShowWindow(Form->GetHandle(), SW_SHOW);
    }
    Pump();
    EXPECT_FALSE(IsWindow(PopupWnd) && IsWindowVisible(PopupWnd)) << "the menu stays open";
    EXPECT_EQ(nullptr, BarDesignControllerInstance()->GetQuickControl());
    if (Change == Hide) Bar->SetVisible(true);
    Pump();
    ASSERT_TRUE(Window(Bar) && Window(Bar)->HandleAllocated());
    EXPECT_EQ(0, Window(Bar)->MarkButtonState());
  }
}

POINT Centre(const RECT& R) { return POINT{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }

// "Add or Remove Buttons" at the end of the mark's popup lists every button of the
// toolbar with its own caption and glyph and a check while it shows; a click on an
// entry hides or shows that button and leaves the list open.
TEST_F(ToolbarFixture, TheMarksAddOrRemoveListShowsAndHidesTheToolbarsButtons) {
  std::vector<TColor> Colours(40, clRed);
  Colours[0] = clBlue;
  std::vector<std::string> Captions;
  for (int I = 0; I < 40; ++I) Captions.push_back("B" + std::to_string(I));
  TdxBar* Bar = MakeBar("Tools", dsTop, Colours, Captions);
  TdxBarControl* W = Window(Bar);
  ASSERT_TRUE(W && W->HasMark());
  RECT Mark = W->MarkScreenRect();
  POINT On{(Mark.left + Mark.right) / 2, (Mark.top + Mark.bottom) / 2};
  DragAlong(On, {On});
  TCustomdxBarControl* Popup = W->GetQuickPopup();
  ASSERT_TRUE(Popup);
  TdxBarItemLinks* PopupLinks = Popup->GetItemLinks();
  TdxBarItemLink* Access = PopupLinks->GetShownLink(PopupLinks->ShownLinkCount() - 1);
  auto* AccessItem = dynamic_cast<TCustomdxBarSubItem*>(Access->GetItem());
  ASSERT_TRUE(AccessItem);
  POINT AccessAt = Centre(Popup->ItemScreenRect(Access->GetControl()));
  MoveTo(AccessAt);
  DragAlong(AccessAt, {AccessAt});
  auto* List = dynamic_cast<TdxBarQuickAccessSubControl*>(AccessItem->GetItemLinks()->GetBarControl());
  ASSERT_TRUE(List) << "a click on the entry opens its list";
  ASSERT_TRUE(IsWindowVisible(List->GetHandle()));
  TdxBarItemLinks* Entries = List->GetItemLinks();
  ASSERT_GE(Entries->ShownLinkCount(), 40);
  auto Entry = [&](int I) { return dynamic_cast<TdxBarQuickCustItemControl*>(Entries->GetShownLink(I)->GetControl()); };
  ASSERT_TRUE(Entry(0) && Entry(7));
  EXPECT_EQ("B0", Entry(0)->LinkCaption());
  EXPECT_EQ("B7", Entry(7)->LinkCaption());
  EXPECT_EQ(Bar->GetItemLinks()->GetLink(0)->GetEffectiveGlyph(), Entry(0)->Glyph());
  RECT First = List->ItemScreenRect(Entry(0));
  // The check square is the entry's left end, as wide as the entry is high.
  RECT Square{First.left, First.top, First.left + (First.bottom - First.top), First.bottom};
  EXPECT_TRUE(ScreenShows(First, clBlue)) << "the entry shows the button's own glyph";
  EXPECT_TRUE(ScreenShows(Square, clBlack)) << "a check while the button shows";
  SaveScreenshot("quick-customize-list");

  POINT EntryAt = Centre(First);
  MoveTo(EntryAt);
  DragAlong(EntryAt, {EntryAt});
  EXPECT_FALSE(Bar->GetItemLinks()->GetLink(0)->GetVisible());
  EXPECT_EQ("B1", Bar->GetItemLinks()->GetEligibleLink(0)->GetItem()->GetCaption()) << "the toolbar lost B0";
  ASSERT_TRUE(IsWindowVisible(List->GetHandle())) << "the list stays open";
  Pump();
  EXPECT_FALSE(ScreenShows(Square, clBlack)) << "the check went";

  Sleep(600);  // not a double click
  DragAlong(EntryAt, {EntryAt});
  EXPECT_TRUE(Bar->GetItemLinks()->GetLink(0)->GetVisible());
  EXPECT_EQ("B0", Bar->GetItemLinks()->GetEligibleLink(0)->GetItem()->GetCaption()) << "B0 is back";
  EXPECT_TRUE(Clicks.empty()) << "no button ran";
  W->ShowHiddenItems(0);
}
}  // namespace

namespace {
// The mark's popup is a bar window of its own (a hidden bar made for it and freed
// with it) shown beside the mark without taking the activation: its frame is a
// border to the system, its edge toward the mark is drawn open, a right click on
// it opens nothing, and the mouse selecting a button of the toolbar closes it
// unless the mouse is back on the popup by then.
TEST_F(ToolbarFixture, TheMarksPopupStaysInactiveAndClosesWhenTheMouseSelectsElsewhere) {
  std::vector<TColor> Colours(40, clRed);
  TdxBar* Bar = MakeBar("Tools", dsTop, Colours);
  TdxBarControl* W = Window(Bar);
  ASSERT_TRUE(W && W->HasMark());
  int Bars = M->GetBars()->NumberOfItems();
  RECT Mark = W->MarkScreenRect();
  POINT On = Centre(Mark);
  auto Open = [&] {
    Sleep(600);  // not a double click
    DragAlong(On, {On});
    return dynamic_cast<TdxBarQuickControl*>(W->GetQuickPopup());
  };
  TdxBarQuickControl* Q = Open();
  ASSERT_TRUE(Q);
  EXPECT_EQ(bwkQuickCustomizing, Q->Kind());
  EXPECT_EQ(Q, BarDesignControllerInstance()->GetQuickControl());
  EXPECT_EQ(Bars + 1, M->GetBars()->NumberOfItems());
  ASSERT_TRUE(Q->GetBar());
  EXPECT_TRUE(Q->GetBar()->GetHidden());
  EXPECT_FALSE(Q->IsActive());
  EXPECT_EQ(Form->GetHandle(), GetForegroundWindow()) << "the form keeps the activation";

  HWND Wnd = Q->GetHandle();
  RECT P = QueryWindowRect(Wnd);
  EXPECT_EQ(Mark.right, P.right) << "right edges aligned under a docked bar";
  EXPECT_EQ(Mark.bottom, P.top);
  EXPECT_EQ(HTBORDER, SendMessageW(Wnd, WM_NCHITTEST, 0, MAKELPARAM(P.left, (P.top + P.bottom) / 2)));
  EXPECT_EQ(HTCLIENT, SendMessageW(Wnd, WM_NCHITTEST, 0, MAKELPARAM((P.left + P.right) / 2, (P.top + P.bottom) / 2)));
  RECT Seam = Q->OwnerLinkRect(true);
  ASSERT_FALSE(IsRectEmpty(&Seam));
  EXPECT_EQ(Mark.bottom - 1, Seam.top) << "on the screen the seam is the mark's own edge row";
  EXPECT_EQ(Mark.left + 1, Seam.left);
  SaveScreenshot("quick-popup");

  POINT Inside = CentreOf(Q->ItemScreenRect(Q->GetItemLinks()->GetShownLink(0)->GetControl()));
  // Onto a toolbar button and straight back: the popup stays.
  MoveTo(Inside);
  TInputScript::Run({MouseInput(LinkCentre(Bar, 0), 0), MouseInput(Inside, 0)});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Q, W->GetQuickPopup());

  // Onto a toolbar button to stay: the popup goes and its bar with it.
  MoveTo(LinkCentre(Bar, 0));
  EXPECT_TRUE(PumpUntil([&] { return !W->GetQuickPopup(); }));
  EXPECT_EQ(nullptr, BarDesignControllerInstance()->GetQuickControl());
  EXPECT_EQ(0, W->MarkButtonState());
  Pump();
  EXPECT_EQ(Bars, M->GetBars()->NumberOfItems());

  Q = Open();
  ASSERT_TRUE(Q);
  ClickAt(Inside, true);
  EXPECT_EQ(Q, W->GetQuickPopup()) << "a right click leaves the popup open";
  EXPECT_EQ(nullptr, BarDesignControllerInstance()->GetToolbarsPopup());
  W->ShowHiddenItems(0);
  EXPECT_TRUE(Clicks.empty());
}
}  // namespace

namespace {
// A toolbar with more buttons than room, its mark popup opened by a click.
struct MarkPopupFixture : ToolbarFixture {
  TdxBar* Bar = nullptr;
  TdxBarControl* W = nullptr;
  TdxBarQuickControl* OpenMarkPopup() {
    Bar = MakeBar("Tools", dsTop, std::vector<TColor>(40, clRed));
    W = Window(Bar);
    if (!W || !W->HasMark()) return nullptr;
    return ClickMark(W);
  }
};

// The mouse passing over a toolbar button on its way to the form leaves the mark
// popup open: the selection it made there went with the mouse before the popup
// looked. Stopping on a button closes the popup.
TEST_F(MarkPopupFixture, TheMarksPopupOutlastsTheMousePassingOverAButton) {
  TdxBarQuickControl* Q = OpenMarkPopup();
  ASSERT_TRUE(Q);
  RECT Popup = QueryWindowRect(Q->GetHandle());
  RECT Client = Form->GetClientRect();
  POINT Plain = Form->ClientToScreen(POINT{Client.left + 10, Client.bottom - 10});
  ASSERT_FALSE(PtInRect(&Popup, Plain));
  MoveTo(CentreOf(Q->ItemScreenRect(Q->GetItemLinks()->GetShownLink(0)->GetControl())));
  TInputScript::Run({MouseInput(LinkCentre(Bar, 0), 0), MouseInput(Plain, 0)});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Q, W->GetQuickPopup()) << "passing over a button";
  MoveTo(LinkCentre(Bar, 0));
  EXPECT_TRUE(PumpUntil([&] { return !W->GetQuickPopup(); })) << "stopping on a button";
}

// A right press on the mark popup opens nothing and leaves no bar window active:
// the popup keeps out of the way of the form, and a move onto the toolbar still
// closes it.
TEST_F(MarkPopupFixture, ARightPressOnTheMarksPopupLeavesItInactive) {
  TdxBarQuickControl* Q = OpenMarkPopup();
  ASSERT_TRUE(Q);
  POINT Inside = CentreOf(Q->ItemScreenRect(Q->GetItemLinks()->GetShownLink(0)->GetControl()));
  MoveTo(Inside);
  SendMouse(Inside, MOUSEEVENTF_RIGHTDOWN);
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(Q->IsActive()) << "pressed";
  EXPECT_EQ(nullptr, TopActiveBarControl());
  SendMouse(Inside, MOUSEEVENTF_RIGHTUP);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(Q, W->GetQuickPopup());
  EXPECT_FALSE(Q->IsActive()) << "released";
  EXPECT_EQ(nullptr, TopActiveBarControl());
  EXPECT_EQ(nullptr, BarDesignControllerInstance()->GetToolbarsPopup());
  MoveTo(LinkCentre(Bar, 0));
  EXPECT_TRUE(PumpUntil([&] { return !W->GetQuickPopup(); })) << "a move onto a toolbar button still closes it";
}
}  // namespace

namespace {
// A toolbar with so many buttons beyond its room that its mark's popup is taller
// than the work area: cut to it, with an arrow toward the entries below.
struct TallMarkPopupFixture : ToolbarFixture {
  TdxBar* Bar = nullptr;
  TdxBarControl* W = nullptr;
  void SetUp() override {
    ToolbarFixture::SetUp();
    // Named as wide as the popup: one to a row.
    std::vector<std::string> Captions;
    for (int I = 0; I < 80; ++I) Captions.push_back("Button with a long name " + std::to_string(I));
    Bar = MakeBar("Tools", dsTop, std::vector<TColor>(80, clRed), Captions);
    for (int I = 0; I < Bar->GetItemLinks()->GetCount(); ++I)
      static_cast<TdxBarButton*>(Bar->GetItemLinks()->GetLink(I)->GetItem())->SetPaintStyle(psCaptionGlyph);
    Pump();
    W = Window(Bar);
  }
  TdxBarQuickControl* Open() {
    Wait(static_cast<int>(GetDoubleClickTime()) + 50);
    TdxBarQuickControl* Q = W && W->HasMark() ? ClickMark(W) : nullptr;
    return Q && Q->HasMoreBelow() ? Q : nullptr;
  }
  static RECT OnScreen(TdxBarQuickControl* Q, RECT R) {
    MapWindowPoints(Q->GetHandle(), nullptr, reinterpret_cast<POINT*>(&R), 2);
    return R;
  }
  static POINT Arrow(TdxBarQuickControl* Q, bool Bottom) { return CentreOf(OnScreen(Q, Q->ScrollButtonRect(Bottom))); }
  // A point on the popup's first entry, clear of the arrows.
  static POINT FirstEntry(TdxBarQuickControl* Q) {
    return CentreOf(OnScreen(Q, Q->GetItemLinks()->GetShownLink(Q->GetTopRow())->GetItemRect()));
  }
  bool Holds(TdxBarQuickControl* Q) const { return W->GetQuickPopup() == Q && GetCapture() == Q->GetHandle(); }
  // The pause between two steps of an arrow's scrolling.
  UINT ScrollInterval() const { return W->GetPainter()->MenuScrollInterval(); }
};

// A release over an arrow ends the press it ends elsewhere in the popup, and an
// arrow pressed is a press of the popup's own: no entry runs and the popup does
// not keep the mouse. (An entry pressed and released on an arrow left the popup
// holding the mouse; after the mark's press was dragged onto an arrow, or a click
// opened the popup, a press on an arrow released on an entry ran that entry.)
TEST_F(TallMarkPopupFixture, AReleaseOverAnArrowRunsNothingAndFreesTheMouse) {
  enum Way { EntryDraggedOntoArrow, MarkDraggedOntoArrow, OpenedByClick };
  for (Way How : {EntryDraggedOntoArrow, MarkDraggedOntoArrow, OpenedByClick}) {
    SCOPED_TRACE(How == EntryDraggedOntoArrow  ? "an entry dragged onto the arrow"
                 : How == MarkDraggedOntoArrow ? "the mark dragged onto the arrow"
                                               : "opened by a click");
    Clicks.clear();
    TdxBarQuickControl* Q = nullptr;
    if (How == MarkDraggedOntoArrow) {
      Wait(static_cast<int>(GetDoubleClickTime()) + 50);
      const POINT Mark = CentreOf(W->MarkScreenRect());
      MoveTo(Mark);
      SendMouse(Mark, MOUSEEVENTF_LEFTDOWN);
      ASSERT_TRUE(PumpUntil([&] { return W->GetQuickPopup() != nullptr; }));
      Q = dynamic_cast<TdxBarQuickControl*>(W->GetQuickPopup());
      ASSERT_TRUE(Q && Q->HasMoreBelow());
      const POINT Down = Arrow(Q, true);
      TInputScript::Run({MouseInput(FirstEntry(Q), 0), MouseInput(Down, 0), MouseInput(Down, MOUSEEVENTF_LEFTUP)});
    } else {
      Q = Open();
      ASSERT_TRUE(Q);
    }
    if (How == EntryDraggedOntoArrow) {
      DragAlong(FirstEntry(Q), {Arrow(Q, true)});
      ASSERT_TRUE(Settle());
      EXPECT_FALSE(Holds(Q)) << "the popup kept the mouse";
    } else {
      // Pressed on an arrow, released on an entry the mouse lit on its way.
      ASSERT_EQ(Q, W->GetQuickPopup());
      ASSERT_TRUE(Settle());
      DragAlong(Arrow(Q, true), {FirstEntry(Q), FirstEntry(Q)});
      ASSERT_TRUE(Settle());
    }
    EXPECT_EQ(std::vector<std::string>{}, Clicks);
    if (W->GetQuickPopup()) W->ShowHiddenItems(0);
    Pump();
  }
}

// The arrows scroll only while the pointer rests on them: a pointer that came
// straight onto an arrow from outside the popup and left again stops the
// scrolling. (The popup went on scrolling to its end under a pointer elsewhere.)
TEST_F(TallMarkPopupFixture, TheArrowStopsScrollingOnceThePointerLeaves) {
  TdxBarQuickControl* Q = Open();
  ASSERT_TRUE(Q);
  const RECT Popup = QueryWindowRect(Q->GetHandle());
  const POINT Outside{Popup.left - 30, Popup.bottom - 20};
  MoveTo(Outside);
  ASSERT_TRUE(Settle());
  TInputScript::Run({MouseInput(Arrow(Q, true), 0)});
  ASSERT_TRUE(PumpUntil([&] { return Q->GetTopRow() > 0; })) << "the arrow did not scroll";
  TInputScript::Run({MouseInput(Outside, 0)});
  ASSERT_TRUE(Settle());
  const int Left = Q->GetTopRow();
  // Through three of the arrow's steps, and a loaded machine's margin.
  EXPECT_FALSE(PumpUntil([&] { return Q->GetTopRow() != Left; }, 3 * int(ScrollInterval()) + 200))
      << "scrolled on after the pointer left";
  EXPECT_TRUE(Q->HasMoreBelow());
  W->ShowHiddenItems(0);
}

// The pointer resting on the part of a row the bottom arrow leaves in view lights
// that entry and scrolls nothing. (The popup scrolled under the still pointer.)
TEST_F(TallMarkPopupFixture, ARowCutByTheArrowIsLitWithoutScrolling) {
  TdxBarQuickControl* Q = Open();
  ASSERT_TRUE(Q);
  const RECT Arrow = Q->ScrollButtonRect(true);
  TdxBarItemLinks* Links = Q->GetItemLinks();
  TdxBarItemLink* Cut = nullptr;
  for (int I = 0; I < Links->ShownLinkCount() && !Cut; ++I) {
    const RECT R = Links->GetShownLink(I)->GetItemRect();
    if (R.top < Arrow.top && R.bottom > Arrow.top) Cut = Links->GetShownLink(I);
  }
  ASSERT_TRUE(Cut) << "no row is cut by the arrow";
  const RECT R = Cut->GetItemRect();
  MoveTo(CentreOf(OnScreen(Q, RECT{R.left, R.top, R.right, Arrow.top})));
  EXPECT_FALSE(PumpUntil([&] { return Q->GetTopRow() != 0; }, 2 * int(ScrollInterval()) + 200))
      << "scrolled under a still pointer";
  EXPECT_EQ(Cut, Q->GetHotLink());
  W->ShowHiddenItems(0);
}
}  // namespace

namespace {
TEST(QuickPopupPlacement, BelowOrBesideTheMarkInsideTheWorkArea) {
  const RECT Area{0, 0, 800, 600};
  struct {
    const char* What;
    RECT Anchor;
    bool Vertical, AlignLeft;
    POINT At;
  } Cases[] = {
      {"below, right edges aligned", {300, 20, 311, 42}, false, false, {211, 42}},
      {"below, left edges aligned", {300, 20, 311, 42}, false, true, {300, 42}},
      {"kept off the left edge", {40, 20, 51, 42}, false, false, {0, 42}},
      {"kept off the right edge", {780, 20, 791, 42}, false, true, {700, 42}},
      {"above when the bottom runs off", {300, 500, 311, 522}, false, false, {211, 350}},

      {"beside a vertical bar", {0, 300, 22, 311}, true, false, {22, 300}},
      {"left of it when the right runs off", {760, 300, 782, 311}, true, false, {660, 300}},
      {"top kept inside", {0, 550, 22, 561}, true, false, {22, 450}},
  };
  for (const auto& C : Cases) {
    RECT P = PlaceQuickPopup(C.Anchor, SIZE{100, 150}, C.Vertical, C.AlignLeft, Area);
    EXPECT_EQ(C.At.x, P.left) << C.What;
    EXPECT_EQ(C.At.y, P.top) << C.What;
    EXPECT_EQ(150, P.bottom - P.top) << C.What;
  }
  // Too tall for either side: on the roomier one, moved into the work area; taller
  // than the work area, cut to the room there (it scrolls), the mark left clear;
  // beside a vertical bar, cut to the work area.
  const struct {
    const char* What;
    RECT Anchor;
    bool Vertical;
    int Height;
    RECT Bounds;
  } Tall[] = {
      {"below, moved in", {300, 250, 311, 272}, false, 400, {211, 200, 311, 600}},
      {"above, moved in", {300, 330, 311, 352}, false, 400, {211, 0, 311, 400}},
      {"below, cut", {300, 250, 311, 272}, false, 700, {211, 272, 311, 600}},
      {"above, cut", {300, 330, 311, 352}, false, 700, {211, 0, 311, 330}},
      {"beside, cut", {0, 300, 22, 311}, true, 700, {22, 0, 122, 600}},
  };
  for (const auto& C : Tall) {
    RECT P = PlaceQuickPopup(C.Anchor, SIZE{100, C.Height}, C.Vertical, false, Area);
    EXPECT_TRUE(EqualRect(&C.Bounds, &P))
        << C.What << ": " << P.left << "," << P.top << "," << P.right << "," << P.bottom;
  }
}

// Under a floating bar the popup lines up with the mark's left edge when the look
// asks for it; otherwise, and always under a docked bar, with its right edge (kept
// on the monitor).
TEST(QuickPopupPlacement, UnderAFloatingBarTheLeftEdgesAlignWhenTheLookAsks) {
  const RECT AtRight{370, 104, 386, 120}, AtLeft{204, 104, 217, 120};
  struct {
    const char* What;
    RECT Mark;
    bool Floating, PainterAsks, AlignLeft;
  } Cases[] = {
      {"docked mark", {380, 100, 391, 160}, false, false, false},
      {"docked, the look asking", {380, 100, 391, 160}, false, true, false},
      {"floating, mark at the right, the look asking", AtRight, true, true, true},
      {"floating, mark at the right", AtRight, true, false, false},
      {"floating, mark at the caption's left end", AtLeft, true, false, false},
      {"floating, mark at the caption's left end, the look asking", AtLeft, true, true, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    bool Left = QuickPopupAlignsLeft(C.Floating, C.PainterAsks);
    EXPECT_EQ(C.AlignLeft, Left);
    RECT P = PlaceQuickPopup(C.Mark, SIZE{100, 150}, false, Left, RECT{0, 0, 800, 600});
    EXPECT_EQ(Left ? C.Mark.left : C.Mark.right - 100, P.left);
  }
  RECT P = PlaceQuickPopup(RECT{4, 104, 17, 120}, SIZE{100, 150}, false, QuickPopupAlignsLeft(true, false),
                           RECT{0, 0, 800, 600});
  EXPECT_EQ(0, P.left) << "a popup that would hang off the monitor's left stays on it";
}
}  // namespace

namespace {
// A floating bar dragged over an edge docks only once it stayed there for the
// manager's WaitForDockingTime; passing over it quicker leaves it floating.
TEST_F(ToolbarFixture, AFloatingBarDocksOnlyAfterWaitingOverTheEdge) {
  M->SetWaitForDockingTime(300);
  TdxBar* Bar = MakeBar("Tools", dsNone, {clRed, clLime, clBlue});
  POINT Top = Form->ClientToScreen(POINT{200, 3});
  auto Drag = [&](int HoldTicks) {
    POINT From = CaptionPoint(Bar);
    MoveTo(From);
    std::vector<INPUT> Events{MouseInput(From, MOUSEEVENTF_LEFTDOWN), MouseInput(POINT{From.x, From.y - 20}, 0),
                              MouseInput(Top, 0)};
    // Each tick is 15 ms: the cursor rests over the edge for HoldTicks of them.
    for (int I = 0; I < HoldTicks; ++I) Events.push_back(MouseInput(Top, 0));
    Events.push_back(MouseInput(Top, MOUSEEVENTF_LEFTUP));
    TInputScript::Run(Events);
  };
  Drag(2);
  EXPECT_EQ(dsNone, Bar->GetDockingStyle()) << "released before the wait ended";
  Sleep(600);
  Drag(60);
  EXPECT_EQ(dsTop, Bar->GetDockingStyle()) << "docked once the wait ended";
}
}  // namespace

namespace {
// Every window of this thread, children included.
int ThreadWindowCount() {
  int Count = 0;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND Wnd, LPARAM P) -> BOOL {
        ++*reinterpret_cast<int*>(P);
        EnumChildWindows(
            Wnd, [](HWND, LPARAM Q) -> BOOL { return ++*reinterpret_cast<int*>(Q) > 0; }, P);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&Count));
  return Count;
}

// The windows of the bar window class on this thread, parked or shown, children included.
int BarWindowCount() {
  static constexpr auto Visit = [](HWND Wnd, LPARAM P) -> BOOL {
    wchar_t Name[64] = {};
    GetClassNameW(Wnd, Name, 64);
    if (std::wstring(Name) == L"TdxBarControl") ++*reinterpret_cast<int*>(P);
    return TRUE;
  };
  int Count = 0;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND Wnd, LPARAM P) -> BOOL {
        Visit(Wnd, P);
        return EnumChildWindows(Wnd, Visit, P), TRUE;
      },
      reinterpret_cast<LPARAM>(&Count));
  return Count;
}

// The windows of a dragged bar as seen at one tick of the drag.
struct TSwapSample {
  HWND InUse, Docked, Floating, DockedParent;
  bool DockedShown, FloatingShown;
};

// Clicks the edit, types Text and presses Enter; the item's text afterwards.
std::string TypeIntoEdit(TdxBar* Bar, TdxBarEdit* Edit, int Index, const std::string& Text) {
  POINT P = ToolbarFixture::LinkCentre(Bar, Index);
  MoveTo(P);
  TInputScript::Run({MouseInput(P, MOUSEEVENTF_LEFTDOWN), MouseInput(P, MOUSEEVENTF_LEFTUP)});
  Pump();
  HWND Focus = GetFocus();
  SendMessageW(Focus, EM_SETSEL, 0, -1);
  for (char Ch : Text) PostMessageW(Focus, WM_CHAR, static_cast<WPARAM>(Ch), 1);
  PressKey(VK_RETURN);
  return Edit->GetText();
}
}  // namespace

// While a bar is dragged its window keeps one docked and one floating window and
// uses one at a time: the docked one waits hidden with no parent while the bar
// floats and is taken back when it docks again; the one left unused when the drag
// ends is destroyed (nothing else stays behind), and the bar's edit keeps its
// editor and keeps working.
TEST_F(ToolbarFixture, ADraggedBarSwapsBetweenAKeptDockedAndAKeptFloatingWindow) {
  TdxBar* Bar = MakeBar("Tools", dsTop, {clRed, clLime});
  TdxBarEdit* Edit = TdxBarEdit::Create(Form);
  Edit->SetText("start");
  Bar->GetItemLinks()->AddItem(Edit);
  Pump();
  TdxBarControl* W = Window(Bar);
  ASSERT_TRUE(W);
  HWND Docked = W->GetHandle();
  auto EditorOf = [&] {
    auto* C = dynamic_cast<TdxBarWinControl*>(Bar->GetItemLinks()->GetShownLink(2)->GetControl());
    return C ? C->InnerWindow() : nullptr;
  };
  HWND Editor = EditorOf();
  ASSERT_TRUE(Editor && IsWindow(Editor));
  int Windows = ThreadWindowCount();
  long Gdi = BarGdiCounts().Alive();

  std::vector<TSwapSample> Samples;
  auto Sample = [&] {
    if (!W->IsMoving() || !W->HandleAllocated()) return;
    HWND D = W->GetDockedHandle(), F = W->GetFloatingHandle();
    Samples.push_back(
        {W->GetHandle(), D, F, GetAncestor(D, GA_PARENT), IsWindowVisible(D) != 0, IsWindowVisible(F) != 0});
  };
  TInputScript::OnTick = Sample;
  POINT Middle = Form->ClientToScreen(POINT{200, 150});
  POINT Top = Form->ClientToScreen(POINT{200, 3});
  std::vector<POINT> Path{POINT{Middle.x, Middle.y - 20}, Middle, POINT{Middle.x + 1, Middle.y}};
  for (int I = 0; I < 3; ++I) Path.push_back(Middle);
  for (POINT P : {Top, POINT{Top.x + 1, Top.y}, Top, Top}) Path.push_back(P);
  DragAlong(GripPoint(Bar), Path);
  ASSERT_FALSE(Samples.empty());
  HWND Floating = Samples.front().Floating;
  ASSERT_TRUE(Floating && Floating != Docked);
  bool SawFloating = false, SawDockedAfter = false;
  for (const TSwapSample& S : Samples) {
    EXPECT_EQ(Docked, S.Docked) << "one docked window all along";
    EXPECT_EQ(Floating, S.Floating) << "one floating window all along";
    if (S.InUse == Floating) {
      SawFloating = true;
      EXPECT_EQ(GetDesktopWindow(), S.DockedParent) << "the docked window is parked without a parent";
      EXPECT_FALSE(S.DockedShown);
    } else if (SawFloating) {
      SawDockedAfter = true;
      EXPECT_EQ(Docked, S.InUse) << "docking again takes the docked window back";
      EXPECT_FALSE(S.FloatingShown);
    }
  }
  EXPECT_TRUE(SawFloating && SawDockedAfter);
  TInputScript::OnTick = nullptr;

  EXPECT_EQ(dsTop, Bar->GetDockingStyle());
  EXPECT_TRUE(Bar->GetVisible());
  EXPECT_EQ(Docked, W->GetHandle());
  EXPECT_FALSE(IsWindow(Floating)) << "the floating window is destroyed when the drag ends docked";
  EXPECT_EQ(nullptr, W->GetFloatingHandle());
  EXPECT_EQ(Windows, ThreadWindowCount());
  EXPECT_EQ(Gdi, BarGdiCounts().Alive());
  EXPECT_EQ(Editor, EditorOf()) << "the editor went through the drag";
  EXPECT_EQ("typed", TypeIntoEdit(Bar, Edit, 2, "typed"));

  // A drag that ends floating destroys the docked window instead; the editor moves
  // into the floating one.
  Sleep(600);
  Samples.clear();
  TInputScript::OnTick = Sample;
  DragAlong(GripPoint(Bar), {POINT{Middle.x, Middle.y - 20}, Middle, POINT{Middle.x + 1, Middle.y}});
  TInputScript::OnTick = nullptr;
  ASSERT_FALSE(Samples.empty());
  EXPECT_EQ(dsNone, Bar->GetDockingStyle());
  EXPECT_EQ(Samples.front().Floating, W->GetHandle());
  EXPECT_FALSE(IsWindow(Docked));
  EXPECT_EQ(Windows, ThreadWindowCount());
  EXPECT_EQ(W->GetHandle(), GetAncestor(EditorOf(), GA_PARENT));
  EXPECT_EQ("again", TypeIntoEdit(Bar, Edit, 2, "again"));
}

// A press on a disabled caption button neither clicks it nor drags the bar, and
// leaves no window behind.
// A floating bar made the main menu may no longer be closed: its caption is
// drawn again at once without the close button.
TEST_F(ToolbarFixture, AFloatingBarMadeTheMainMenuLosesItsCloseButtonAtOnce) {
  TdxBar* Bar = MakeBar("Tools", dsNone, {clRed, clLime, clBlue});
  TdxBarControl* W = Window(Bar);
  ASSERT_TRUE(W->HasCloseButton());
  RECT Close = W->CloseButtonWindowRect();
  RECT Origin = ScreenRect(Bar);
  OffsetRect(&Close, Origin.left, Origin.top);
  const std::vector<COLORREF> WithButton = ScreenPixels(Close);
  Bar->SetIsMainMenu(true);
  Pump();
  EXPECT_FALSE(W->HasCloseButton());
  const std::vector<COLORREF> Shown = ScreenPixels(Close);
  RedrawWindow(W->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  Pump();
  const std::vector<COLORREF> Repainted = ScreenPixels(Close);
  ASSERT_NE(WithButton, Repainted);
  EXPECT_EQ(Repainted, Shown);
}

// A shown bar given a colour of its own shows it at once, on its frame (the
// docked grip, the floating border) as in its client.
TEST_F(ToolbarFixture, ANewBarColourShowsAtOnceOnTheFrameToo) {
  for (TdxBarDockingStyle Style : {dsTop, dsNone}) {
    SCOPED_TRACE(Style == dsTop ? "docked" : "floating");
    TdxBar* Bar = MakeBar(Style == dsTop ? "Docked" : "Floating", Style, {clRed, clLime});
    HWND W = Window(Bar)->GetHandle();
    const std::vector<COLORREF> Before = ScreenPixels(QueryWindowRect(W));
    Bar->SetColor(clTeal);
    Pump();
    const std::vector<COLORREF> Shown = ScreenPixels(QueryWindowRect(W));
    RedrawWindow(W, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    Pump();
    const std::vector<COLORREF> Repainted = ScreenPixels(QueryWindowRect(W));
    ASSERT_NE(Before, Repainted);
    EXPECT_EQ(Repainted, Shown);
    Bar->SetVisible(false);
  }
}

TEST_F(ToolbarFixture, APressOnADisabledCaptionButtonDoesNothing) {
  TdxBar* Bar = MakeBar("Tools", dsNone, {clRed, clLime});
  TdxBarCaptionButton* Off = Bar->GetCaptionButtons()->AddButton();
  Off->OnClick = TNotifyEvent(this, &ToolbarFixture::CaptionClicked);
  Off->SetEnabled(false);
  Pump();
  TdxBarControl* W = Window(Bar);
  ASSERT_TRUE(W && W->IsFloating());
  HWND Floating = W->GetHandle();
  int Windows = BarWindowCount();
  RECT Before = ScreenRect(Bar), R = Off->GetRect();
  ASSERT_FALSE(IsRectEmpty(&R));
  POINT On{Before.left + (R.left + R.right) / 2, Before.top + (R.top + R.bottom) / 2};
  DragAlong(On, {POINT{On.x + 30, On.y + 40}, POINT{On.x + 60, On.y + 60}});
  Sleep(600);
  for (int I = 0; I < 2; ++I) DragAlong(On, {On});  // a double click does not dock it
  EXPECT_EQ(dsNone, Bar->GetDockingStyle());
  RECT After = ScreenRect(Bar);
  EXPECT_EQ(0, CaptionClicks);
  EXPECT_TRUE(EqualRect(&Before, &After)) << "the bar did not move";
  EXPECT_EQ(Floating, W->GetHandle());
  EXPECT_EQ(nullptr, W->GetDockedHandle());
  EXPECT_EQ(Windows, BarWindowCount());

  // A drag from the caption that docks the bar and floats it again keeps nothing either.
  Sleep(600);
  POINT Top = Form->ClientToScreen(POINT{200, 3}), Middle = Form->ClientToScreen(POINT{200, 150});
  DragAlong(CaptionPoint(Bar), {Middle, Top, POINT{Top.x + 1, Top.y}, Top, Middle, POINT{Middle.x + 1, Middle.y}});
  EXPECT_EQ(dsNone, Bar->GetDockingStyle());
  EXPECT_EQ(Windows, BarWindowCount());
  Sleep(600);
  DragAlong(CaptionPoint(Bar), {Middle, Top, POINT{Top.x + 1, Top.y}, Top, Top});
  EXPECT_EQ(dsTop, Bar->GetDockingStyle());
  EXPECT_EQ(Windows, BarWindowCount());
}

// A bar window freed in the middle of a drag, between giving up one window and
// taking the next, destroys both kept windows.
TEST_F(ToolbarFixture, ABarWindowFreedWhileDraggedWithoutAWindowDestroysItsKeptWindows) {
  TdxBar* Bar = MakeBar("Tools", dsTop, {clRed, clLime});
  TdxBarControl* W = Window(Bar);
  ASSERT_TRUE(W);
  W->SetMoving(true);
  HWND Docked = W->GetDockedHandle(), Floating = W->GetFloatingHandle();
  ASSERT_TRUE(IsWindow(Docked) && IsWindow(Floating));
  W->ChangeDockSite(nullptr, dsNone);
  ASSERT_FALSE(W->HandleAllocated());
  Bar->SetVisible(false);
  Pump();
  EXPECT_FALSE(IsWindow(Docked));
  EXPECT_FALSE(IsWindow(Floating));
}

namespace {
// While the keyboard's selection is on the mark's helper the mark shows hot, and
// as before once the selection leaves it.
TEST_F(ToolbarFixture, TheMarkShowsHotWhileTheKeyboardSelectsIt) {
  std::vector<TColor> Colours(40, clBlue);
  TdxBar* Bar = MakeBar("Tools", dsTop, Colours);
  TdxBarControl* W = Window(Bar);
  ASSERT_TRUE(W && W->HasMark());
  MoveTo(Form->ClientToScreen(POINT{300, 200}));
  auto MarkPixels = [&] {
    RedrawWindow(W->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    Pump();
    return ScreenPixels(W->MarkScreenRect());
  };
  std::vector<COLORREF> Normal = MarkPixels();
  ASSERT_FALSE(Normal.empty());
  TdxBarAccessibilityHelper* Mark = W->GetMarkAccessibilityHelper();
  Mark->SelectHelper(false);
  EXPECT_EQ(1, W->MarkButtonState());
  EXPECT_NE(Normal, MarkPixels()) << "the selected mark draws hot";
  Mark->Deselect(nullptr);
  EXPECT_EQ(0, W->MarkButtonState());
  EXPECT_EQ(Normal, MarkPixels());
}
}  // namespace

namespace {
// A docked toolbar shows its mark when links are cut off, or always when it can be
// customized quickly (the bar allows it and the look supports it); a look without
// quick customizing draws the mark only on a cut-off bar, and a click on it still
// opens the buttons that did not fit. A bar that fits keeps all its buttons left of its mark, and its mark's
// popup then holds only "Add or Remove Buttons".
TEST_F(ToolbarFixture, TheMarkShowsForCutOffLinksOrQuickCustomizing) {
  const struct {
    const char* What;
    TdxBarManagerStyle Style;
    bool AllowQuick;
    bool ShowMark;
    int Buttons;
    bool Mark;
  } Cases[] = {
      {"fits, quick customizing", bmsEnhanced, true, true, 3, true},
      {"fits, no quick customizing", bmsEnhanced, false, true, 3, false},
      {"cut off, no quick customizing", bmsEnhanced, false, true, 40, true},
      {"cut off, ShowMark off", bmsEnhanced, true, false, 40, false},
      {"fits, a look without quick customizing", bmsStandard, true, true, 3, false},
      {"cut off, a look without quick customizing", bmsStandard, true, true, 40, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    M->SetStyle(C.Style);
    TdxBar* Bar = MakeBar("Tools", dsTop, std::vector<TColor>(static_cast<size_t>(C.Buttons), clRed));
    Bar->SetAllowQuickCustomizing(C.AllowQuick);
    Bar->SetShowMark(C.ShowMark);
    Pump();
    TdxBarControl* W = Window(Bar);
    ASSERT_TRUE(W);
    EXPECT_EQ(C.Mark, W->HasMark());
    RECT Mark = W->MarkClientRect();
    EXPECT_EQ(C.Mark, !IsRectEmpty(&Mark));
    TdxBarItemLinks* Links = Bar->GetItemLinks();
    if (C.Buttons == 3) {
      EXPECT_FALSE(W->GetTruncated());
      for (int I = 0; I < Links->ShownLinkCount(); ++I) {
        RECT R = Links->GetShownLink(I)->GetItemRect();
        EXPECT_FALSE(IsRectEmpty(&R)) << "button " << I << " fits";
        if (C.Mark) {
          EXPECT_LE(R.right, Mark.left) << "button " << I << " lies left of the mark";
        }
      }
    }
    if (C.Mark) {
      POINT On = CentreOf(W->MarkScreenRect());
      MoveTo(On);
      DragAlong(On, {On});
      TCustomdxBarControl* Popup = W->GetQuickPopup();
      EXPECT_TRUE(Popup) << "a click on a shown mark opens its popup";
      if (Popup && C.Buttons == 3) {
        ASSERT_EQ(1, Popup->GetItemLinks()->ShownLinkCount());
        EXPECT_EQ("&Add or Remove Buttons", Popup->GetItemLinks()->GetShownLink(0)->GetItem()->GetCaption());
      }
      W->ShowHiddenItems(0);
      Pump();
      Sleep(600);  // the next press is no double click
    }
    Bar->SetVisible(false);
    Free(Bar);
    Pump();
  }
}

// A floating toolbar with a mark shows it in its caption (at the right beside the
// close button, the standard-like looks at the left), clear of the bar's own
// caption buttons. The mark turns hot under the mouse, a click opens the quick
// customization popup below it (lined up with its left edge where the look asks
// for it, else with its right edge) and a second click closes it; a bar that may not
// be customized quickly shows no mark at all.
TEST_F(ToolbarFixture, AFloatingBarsCaptionMarkShowsAndOpensItsPopup) {
  const struct {
    const char* What;
    TdxBarManagerStyle Style;
    bool AllowQuick;
    bool Mark;
    bool AtLeft;
  } Cases[] = {
      {"flat", bmsFlat, true, true, false},
      {"office", bmsOffice11, true, true, false},
      {"enhanced", bmsEnhanced, true, true, true},
      {"flat, no quick customizing", bmsFlat, false, false, false},
      {"a look without quick customizing", bmsStandard, true, false, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    M->SetStyle(C.Style);
    M->SetMenuAnimations(maNone);
    TdxBar* Bar = MakeBar("Tools", dsNone, {clRed, clLime, clBlue});
    Bar->SetAllowQuickCustomizing(C.AllowQuick);
    TdxBarCaptionButton* Own = Bar->GetCaptionButtons()->AddButton();
    Pump();
    TdxBarControl* W = Window(Bar);
    ASSERT_TRUE(W && W->IsFloating());
    EXPECT_EQ(C.Mark, W->HasCaptionMarkButton());
    RECT Mark = W->CaptionMarkButtonRect();
    // Where a mark would stand: the painter's place for it.
    RECT Place;
    W->GetPainter()->MarkRect(W, Place);
    RedrawWindow(W->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    Pump();
    RECT Win = ScreenRect(Bar);
    RECT OnScreen = Place;
    OffsetRect(&OnScreen, Win.left, Win.top);
    InflateRect(&OnScreen, -1, -1);
    // The caption's colour fills an empty place; a mark draws its arrow there.
    auto Colours = [&] {
      std::vector<COLORREF> Seen;
      HDC DC = GetDC(nullptr);
      for (int Y = OnScreen.top; Y < OnScreen.bottom; ++Y)
        for (int X = OnScreen.left; X < OnScreen.right; ++X) {
          COLORREF Px = GetPixel(DC, X, Y);
          if (std::find(Seen.begin(), Seen.end(), Px) == Seen.end()) Seen.push_back(Px);
        }
      ReleaseDC(nullptr, DC);
      return Seen.size();
    };
    if (!C.Mark) {
      EXPECT_TRUE(IsRectEmpty(&Mark));
      RECT Client = W->MarkClientRect();
      EXPECT_TRUE(IsRectEmpty(&Client));
      if (!C.AtLeft) {
        EXPECT_EQ(1u, Colours()) << "nothing drawn where a mark would stand";
      }
      Bar->SetVisible(false);
      Free(Bar);
      Pump();
      continue;
    }
    ASSERT_FALSE(IsRectEmpty(&Mark));
    EXPECT_TRUE(EqualRect(&Mark, &Place));
    RECT Client = QueryClientRect(W->GetHandle());
    POINT ClientOrigin = ClientPoint(Bar, POINT{0, 0});
    EXPECT_LE(Win.top + Mark.bottom, ClientOrigin.y) << "in the caption, above the items";
    RECT Close = W->CloseButtonWindowRect(), OwnRect = Own->GetRect();
    ASSERT_FALSE(IsRectEmpty(&OwnRect)) << "the bar's own button still shows";
    RECT Overlap;
    EXPECT_FALSE(IntersectRect(&Overlap, &Mark, &OwnRect)) << "the mark and the bar's button do not meet";
    EXPECT_FALSE(IntersectRect(&Overlap, &Mark, &Close));
    if (C.AtLeft) {
      EXPECT_LT(Mark.right, OwnRect.left);
    } else {
      EXPECT_LE(Mark.right, Close.left) << "left of the close button";
      EXPECT_LE(OwnRect.right, Mark.left) << "the bar's button left of the mark";
    }
    EXPECT_GE(Colours(), 2u) << "the mark's arrow shows";
    (void)Client;

    POINT On = CentreOf(W->MarkScreenRect());
    MoveTo(On);
    EXPECT_TRUE(PumpUntil([&] { return W->MarkButtonState() == 1; })) << "hot under the mouse";
    SaveScreenshot(std::string("floating-caption-mark-") + C.What);
    DragAlong(On, {On});
    auto* Popup = dynamic_cast<TdxBarQuickControl*>(W->GetQuickPopup());
    ASSERT_TRUE(Popup) << "a click opens the popup";
    EXPECT_EQ(Popup, BarDesignControllerInstance()->GetQuickControl());
    EXPECT_TRUE(IsWindowVisible(Popup->GetHandle()));
    EXPECT_EQ(2, W->MarkButtonState());
    ASSERT_EQ(1, Popup->GetItemLinks()->ShownLinkCount());
    EXPECT_EQ("&Add or Remove Buttons", Popup->GetItemLinks()->GetShownLink(0)->GetItem()->GetCaption());
    RECT P = QueryWindowRect(Popup->GetHandle());
    EXPECT_EQ(W->MarkScreenRect().bottom, P.top) << "below the mark";
    if (W->GetPainter()->QuickPopupQuery()) {
      EXPECT_EQ(W->MarkScreenRect().left, P.left) << "lined up with the mark's left edge, as the look asks";
    } else {
      EXPECT_EQ(W->MarkScreenRect().right, P.right) << "lined up with the mark's right edge";
    }
    SaveScreenshot(std::string("floating-caption-mark-open-") + C.What);
    Sleep(600);  // not a double click
    DragAlong(On, {On});
    EXPECT_EQ(nullptr, W->GetQuickPopup()) << "a second click closes it";
    MoveTo(Form->ClientToScreen(POINT{300, 250}));
    EXPECT_TRUE(PumpUntil([&] { return W->MarkButtonState() == 0; })) << "the mouse gone, the mark is normal again";
    EXPECT_TRUE(Clicks.empty());
    Bar->SetVisible(false);
    Free(Bar);
    Pump();
    Sleep(600);
  }
}

// An open mark popup keeps the mark as its owner: when the toolbar moves, the
// popup's seam follows the mark (here the mark leaves the popup's edge, so the seam
// closes). Hidden by anyone, the popup closes.
TEST_F(ToolbarFixture, AnOpenMarkPopupFollowsItsMarkAndClosesWhenHidden) {
  M->SetStyle(bmsFlat);
  M->SetMenuAnimations(maNone);
  TdxBar* Bar = MakeBar("Tools", dsTop, std::vector<TColor>(40, clRed));
  TdxBarControl* W = Window(Bar);
  ASSERT_TRUE(W && W->HasMark());
  RECT Mark = W->MarkScreenRect();
  POINT On = CentreOf(Mark);
  MoveTo(On);
  DragAlong(On, {On});
  auto* Popup = dynamic_cast<TdxBarQuickControl*>(W->GetQuickPopup());
  ASSERT_TRUE(Popup && IsWindowVisible(Popup->GetHandle()));
  RECT Seam = Popup->OwnerLinkRect(true);
  ASSERT_FALSE(IsRectEmpty(&Seam)) << "the popup opens against the mark";

  // The toolbar moves down by 6 pixels inside its site; the popup stays.
  RECT B = W->GetBoundsRect();
  SetWindowPos(W->GetHandle(), nullptr, B.left, B.top + 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  RECT Moved = W->MarkScreenRect();
  ASSERT_EQ(Mark.top + 6, Moved.top);
  ASSERT_EQ(Popup, W->GetQuickPopup());
  Seam = Popup->OwnerLinkRect(true);
  EXPECT_TRUE(IsRectEmpty(&Seam)) << "the moved mark no longer meets the popup";

  ShowWindow(Popup->GetHandle(), SW_HIDE);
  Pump();
  EXPECT_EQ(nullptr, W->GetQuickPopup()) << "the hidden popup closed";
  EXPECT_EQ(0, W->MarkButtonState());

  // Freed without closing (as with its owner component), the popup leaves the
  // toolbar too, which then moves without reaching for it.
  DragAlong(On, {On});
  Popup = dynamic_cast<TdxBarQuickControl*>(W->GetQuickPopup());
  ASSERT_TRUE(Popup);
  Free(Popup);
  EXPECT_EQ(nullptr, W->GetQuickPopup());
  SetWindowPos(W->GetHandle(), nullptr, B.left, B.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  EXPECT_EQ(0, W->MarkButtonState());
}
}  // namespace

namespace {
// In the looks that join a popup to its owner, a pressed mark leaves its edge toward
// the open popup without its frame line (the popup's edge there is open too), so
// the two read as one shape; the rest of the mark's frame stays.
TEST_F(ToolbarFixture, AJoiningLookLeavesTheMarksEdgeTowardItsPopupOpen) {
  const struct {
    const char* What;
    TdxBarManagerStyle Style;
    TdxBarDockingStyle Docking;
    int Buttons;
  } Cases[] = {
      {"flat, docked mark", bmsFlat, dsTop, 40},
      {"flat, caption mark", bmsFlat, dsNone, 3},
      {"office, caption mark", bmsOffice11, dsNone, 3},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    M->SetStyle(C.Style);
    M->SetMenuAnimations(maNone);
    TdxBar* Bar = MakeBar("Tools", C.Docking, std::vector<TColor>(static_cast<size_t>(C.Buttons), clRed));
    Bar->SetAllowQuickCustomizing(true);
    Pump();
    TdxBarControl* W = Window(Bar);
    ASSERT_TRUE(W && W->HasMark());
    auto* Popup = ClickMark(W);
    ASSERT_TRUE(Popup);
    RECT Mark = W->MarkScreenRect(), P = QueryWindowRect(Popup->GetHandle());
    ASSERT_EQ(Mark.bottom, P.top);
    RECT Seam = Popup->OwnerLinkRect(true);
    ASSERT_FALSE(IsRectEmpty(&Seam));
    EXPECT_EQ(Mark.bottom - 1, Seam.top);
    SaveScreenshot(std::string("mark-seam-") + C.What);
    HDC DC = GetDC(nullptr);
    // The mark's frame: its bottom-left corner, which the seam leaves out, and its left side.
    COLORREF Frame = GetPixel(DC, Mark.left, Mark.bottom - 1);
    EXPECT_EQ(Frame, GetPixel(DC, Mark.left, (Mark.top + Mark.bottom) / 2)) << "the mark's side is framed";
    int Framed = 0;
    for (LONG X = Seam.left; X < Seam.right; ++X)
      if (GetPixel(DC, X, Seam.top) == Frame) ++Framed;
    ReleaseDC(nullptr, DC);
    EXPECT_EQ(0, Framed) << "no frame line where the popup meets the mark";
    W->ShowHiddenItems(0);
    Bar->SetVisible(false);
    Free(Bar);
    Pump();
    Sleep(600);  // the next press is no double click
  }
}

// A press on a floating bar first makes its form's window the active one (the bar
// itself never takes the activation), here on the mark in its caption.
TEST_F(ToolbarFixture, APressOnAFloatingBarsCaptionMarkActivatesItsForm) {
  M->SetMenuAnimations(maNone);
  TdxBar* Bar = MakeBar("Tools", dsNone, {clRed, clLime, clBlue});
  Bar->SetAllowQuickCustomizing(true);
  Pump();
  TdxBarControl* W = Window(Bar);
  ASSERT_TRUE(W && W->HasCaptionMarkButton());
  POINT Screen = ScreenSize();
  HWND Other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_BORDER | WS_VISIBLE, Screen.x - 60, Screen.y - 60,
                               50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(Other);
  SetForegroundWindow(Other);
  SetActiveWindow(Other);
  Pump();
  ASSERT_EQ(Other, GetActiveWindow());
  POINT On = CentreOf(W->MarkScreenRect());
  MoveTo(On);
  DragAlong(On, {On});
  EXPECT_EQ(TopLevelWindowOf(Form->GetHandle()), GetActiveWindow());
  EXPECT_TRUE(W->GetQuickPopup()) << "and the press still opens the popup";
  W->ShowHiddenItems(0);
  DestroyWindow(Other);
  Pump();
}
// The mark popup's edge in each look: the seam under the mark in the look's own
// colour, the rest framed as the look frames its popups (flat: as the pressed mark).
TEST_F(ToolbarFixture, EachLookFramesTheMarkPopupAndFillsItsSeamInItsOwnColours) {
  constexpr COLORREF AsTheMark = CLR_INVALID;
  AcquireOffice11Colors();
  const struct {
    const char* What;
    TdxBarManagerStyle Style;
    COLORREF Frame, Seam;
  } Cases[] = {
      {"standard", bmsStandard, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_WINDOW)},
      {"enhanced", bmsEnhanced, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_WINDOW)},
      {"xp", bmsXP, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_WINDOW)},
      {"flat", bmsFlat, AsTheMark, GetSysColor(COLOR_WINDOW)},
      {"office", bmsOffice11, static_cast<COLORREF>(ColorToRGB(Office11Color19)),
       static_cast<COLORREF>(ColorToRGB(Office11Color20))},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    M->SetStyle(C.Style);
    M->SetMenuAnimations(maNone);
    TdxBar* Bar = MakeBar("Tools", dsTop, std::vector<TColor>(40, clRed));
    Bar->SetAllowQuickCustomizing(true);
    Pump();
    TdxBarControl* W = Window(Bar);
    ASSERT_TRUE(W && W->HasMark());
    POINT On = CentreOf(W->MarkScreenRect());
    MoveTo(POINT{On.x - 100, On.y + 200});  // the press on the mark comes fresh
    ASSERT_TRUE(Settle());
    auto* Popup = ClickMark(W);
    ASSERT_TRUE(Popup);
    RECT Mark = W->MarkScreenRect(), P = QueryWindowRect(Popup->GetHandle());
    ASSERT_EQ(Mark.bottom, P.top);
    ASSERT_EQ(Mark.right, P.right);
    RECT Seam = Popup->OwnerLinkRect(true);
    ASSERT_FALSE(IsRectEmpty(&Seam));
    SaveScreenshot(std::string("mark-popup-edge-") + C.What);
    HDC DC = GetDC(nullptr);
    COLORREF Frame = C.Frame == AsTheMark ? GetPixel(DC, Mark.left, Mark.bottom - 1) : C.Frame;
    EXPECT_EQ(Frame, GetPixel(DC, Mark.left, P.top)) << "where the popup's edge meets the mark's";
    EXPECT_EQ(Frame, GetPixel(DC, P.left, (P.top + P.bottom) / 2)) << "its left side";
    EXPECT_EQ(Frame, GetPixel(DC, P.right - 1, P.bottom - 1)) << "its far corner";
    for (LONG X = Seam.left; X < Seam.right; ++X) EXPECT_EQ(C.Seam, GetPixel(DC, X, P.top)) << "seam at " << X;
    ReleaseDC(nullptr, DC);
    W->ShowHiddenItems(0);
    Bar->SetVisible(false);
    Free(Bar);
    Pump();
    Sleep(600);  // the next press is no double click
  }
  ReleaseOffice11ColorSet();
}
}  // namespace

namespace {
std::vector<std::string> CaptionsOf(TdxBarItemLinks* Links) {
  std::vector<std::string> Captions;
  for (int I = 0; I < Links->ShownLinkCount(); ++I) Captions.push_back(Links->GetShownLink(I)->GetItem()->GetCaption());
  return Captions;
}

POINT ScreenCentreOf(TCustomdxBarControl* W, TdxBarItemLink* Link) {
  return CentreOf(W->ItemScreenRect(Link->GetControl()));
}
}  // namespace

// A right click on a toolbar, docked or floating, opens the toolbars list at the
// cursor, drawn by the bar's painter: the bars a user may close, each checked
// while shown. A click on an entry hides or shows that bar.
TEST_F(ToolbarFixture, ARightClickOnADockedOrFloatingToolbarOpensTheToolbarsList) {
  M->SetCanCustomize(false);
  TdxBar* Docked = MakeBar("Docked", dsTop, {clRed, clLime});
  TdxBar* Floating = MakeBar("Floating", dsNone, {clBlue});
  TdxBarDesignController* D = BarDesignControllerInstance();
  for (TdxBar* Bar : {Docked, Floating}) {
    SCOPED_TRACE(Bar->GetCaption());
    POINT At = Bar == Docked ? LinkCentre(Bar, 1) : CaptionPoint(Bar);
    ClickAt(At, true);
    TdxBarToolbarsPopup* Popup = D->GetToolbarsPopup();
    ASSERT_TRUE(Popup);
    EXPECT_TRUE(IsWindowVisible(Popup->GetHandle()));
    RECT R = QueryWindowRect(Popup->GetHandle());
    EXPECT_EQ(At.x, R.left);
    EXPECT_EQ(At.y, R.top);
    EXPECT_EQ(Window(Bar)->GetPainter(), Popup->GetPainter());
    EXPECT_EQ((std::vector<std::string>{"Docked", "Floating"}), CaptionsOf(Popup->GetItemLinks()));
    for (int I = 0; I < 2; ++I)
      EXPECT_TRUE(static_cast<TdxBarButton*>(Popup->GetItemLinks()->GetShownLink(I)->GetItem())->GetDown());
    if (Bar == Docked) SaveScreenshot("toolbars-list-over-a-docked-bar");
    Tap(VK_ESCAPE);
    Pump();
    EXPECT_EQ(nullptr, D->GetToolbarsPopup());
  }
  // A click on the floating bar's entry hides it; from the docked bar again, it comes back.
  for (bool Shown : {false, true}) {
    ClickAt(LinkCentre(Docked, 0), true);
    TdxBarToolbarsPopup* Popup = D->GetToolbarsPopup();
    ASSERT_TRUE(Popup);
    ClickAt(ScreenCentreOf(Popup, Popup->GetItemLinks()->GetShownLink(1)));
    EXPECT_EQ(Shown, Floating->GetVisible());
    EXPECT_EQ(nullptr, D->GetToolbarsPopup());
  }
  EXPECT_TRUE(Clicks.empty()) << "the right button runs no button of the bar";
}

// A floating bar that never stood docked has no stored docked style: a double
// click on its caption docks it at the top, alone on a new row after the others.
TEST_F(ToolbarFixture, ADoubleClickDocksANeverDockedBarOnANewLastRow) {
  TdxBar* First = MakeBar("First", dsTop, {clRed});
  MakeBar("Second", dsTop, {clLime});
  TdxBar* Loose = MakeBar("Loose", dsNone, {clBlue});
  Loose->SetDockedDockingStyle(dsNone);
  TdxDockControl* Top = M->GetBars()->FormDockSite(dsTop);
  ASSERT_TRUE(Top);
  const int Rows = Top->RowCount();
  DoubleClick(CaptionPoint(Loose));
  ASSERT_EQ(dsTop, Loose->GetDockingStyle());
  EXPECT_EQ(Rows + 1, Top->RowCount());
  EXPECT_EQ(Rows, Loose->GetRow());
  EXPECT_TRUE(Loose->GetOneOnRow());
  ASSERT_TRUE(Window(Loose));
  EXPECT_GE(ScreenRect(Loose).top, ScreenRect(First).bottom) << "below the rows that were there";
}

// A split button's menu unfolds when a click opens it and shows at once when the
// keys open it (the arrow on the selected button): the control's own flag.
TEST_F(ToolbarFixture, ASplitButtonsMenuAnimatesOnlyWhenTheMouseOpensIt) {
  M->SetMenuAnimations(maUnfold);
  TdxBar* Bar = MakeBar("Tools", dsTop, {clRed, clLime}, {"&Beta", "&Bravo"});
  auto* Split = static_cast<TdxBarButton*>(Bar->GetItemLinks()->GetLink(0)->GetItem());
  TdxBarPopupMenu* Menu = TdxBarPopupMenu::Create(Form);
  Menu->SetBarManager(M);
  for (const char* Caption : {"One", "Two"}) {
    TdxBarButton* B = TdxBarButton::Create(Form);
    B->SetCaption(Caption);
    Menu->GetItemLinks()->AddItem(B);
  }
  Split->SetButtonStyle(bsDropDown);
  Split->SetDropDownMenu(Menu);
  for (int I = 0; I < 2; ++I)
    static_cast<TdxBarButton*>(Bar->GetItemLinks()->GetLink(I)->GetItem())->SetPaintStyle(psCaptionGlyph);
  Pump();
  TdxBarControl* W = Window(Bar);
  auto MenuWindow = [&]() -> TdxBarSubMenuControl* {
    auto* W = dynamic_cast<TdxBarSubMenuControl*>(Menu->GetItemLinks()->GetBarControl());
    return W && W->HandleAllocated() && IsWindowVisible(W->GetHandle()) ? W : nullptr;
  };

  // The keys: Alt+B selects (the accelerator is shared), Down opens the menu.
  SendInput(
      4,
      std::vector<INPUT>{KeyInput(VK_MENU, true), KeyInput('B', true), KeyInput('B', false), KeyInput(VK_MENU, false)}
          .data(),
      sizeof(INPUT));
  Pump();
  ASSERT_EQ(Split, W->GetSelectedLink() ? W->GetSelectedLink()->GetItem() : nullptr);
  Tap(VK_DOWN);
  ASSERT_TRUE(PumpUntil([&] { return MenuWindow() != nullptr; }, 2000));
  EXPECT_FALSE(MenuWindow()->GetShowAnimation()) << "opened by the keys";
  ASSERT_TRUE(MenuWindow()->SelectedItemControl());
  EXPECT_EQ("One", MenuWindow()->SelectedItemControl()->GetItemLink()->GetItem()->GetCaption());
  for (int I = 0; I < 3 && TopActiveBarControl(); ++I) Tap(VK_ESCAPE), Pump();
  ASSERT_FALSE(MenuWindow());
  ASSERT_TRUE(Settle());

  // The mouse: a press on the button's arrow (the release follows once it opened).
  RECT R = W->ItemScreenRect(Bar->GetItemLinks()->GetLink(0)->GetControl());
  POINT Arrow{R.right - 3, (R.top + R.bottom) / 2};
  MoveTo(Arrow);
  SendMouse(Arrow, MOUSEEVENTF_LEFTDOWN);
  Pump();
  SendMouse(Arrow, MOUSEEVENTF_LEFTUP);
  // The unfolding menu shows once its animation has run.
  ASSERT_TRUE(PumpUntil([&] { return MenuWindow() != nullptr; }, 2000));
  EXPECT_TRUE(MenuWindow()->GetShowAnimation()) << "opened by the mouse";
  MenuWindow()->CloseBar();
  Pump();
  EXPECT_TRUE(Clicks.empty());
}

// Made active by the keys or a program, a bar brings its form to the front,
// unless the bar lies inside a popup window of the suite: that popup would close
// as its owner form activated.
TEST_F(ToolbarFixture, AnActivatedBarFrontsItsFormExceptInsideAPopupWindow) {
  TdxBar* Bar = MakeBar("Tools", dsNone, {clRed, clLime});
  TForm* Other = ShowOtherForm();
  ASSERT_EQ(Other->GetHandle(), GetActiveWindow());
  TdxBarControl* W = Window(Bar);
  EXPECT_TRUE(W->IsOutsidePopup());
  W->SelectAndActivate(Bar->GetItemLinks()->GetShownLink(1)->GetControl());
  Pump();
  EXPECT_EQ(Form->GetHandle(), GetActiveWindow());
  EXPECT_EQ(Bar->GetItemLinks()->GetShownLink(1), W->GetSelectedLink());
  W->CloseBar();
  Pump();

  // A bar of a site inside a popup window.
  TcxCustomPopupWindow* Popup = TcxCustomPopupWindow::CreateForControl(Form);
  Popup->SetBounds(300, 200, 240, 80);
  TdxBarDockControl* Site = TdxBarDockControl::Create(Popup);
  Site->SetParent(Popup);
  Site->SetBarManager(M);
  TdxBar* Inside = M->GetBars()->Add();
  Inside->SetCaption("Inside");
  TdxBarButton* B = TdxBarButton::Create(Form);
  B->SetCaption("In");
  B->OnClick = TNotifyEvent(this, &ToolbarFixture::Clicked);
  Inside->GetItemLinks()->AddItem(B)->SetBeginGroup(false);
  Inside->SetDockControl(Site);
  Inside->SetVisible(true);
  // The popup takes the focus and runs its own loop until it closes: the steps run
  // from a timer inside that loop.
  static std::function<void()> Step;
  bool Hosted = false, OutsideAnswer = true, StayedOpen = false;
  Step = [&] {
    TdxBarControl* InsideWindow = Window(Inside);
    if (!InsideWindow || !InsideWindow->HandleAllocated()) return Popup->CloseUp();
    Hosted = HostPopupWindowOf(InsideWindow, true) == Popup;
    OutsideAnswer = InsideWindow->IsOutsidePopup();
    ClickAt(LinkCentre(Inside, 0));
    StayedOpen = IsWindowVisible(Popup->GetHandle()) != 0;
    if (StayedOpen) Popup->CloseUp();
  };
  SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    Step();
  });
  Popup->ShowPopup(nullptr);
  Pump();
  EXPECT_TRUE(Hosted);
  EXPECT_FALSE(OutsideAnswer);
  EXPECT_EQ((std::vector<std::string>{"In"}), Clicks);
  EXPECT_TRUE(StayedOpen) << "a click on the bar leaves the popup open";
  Free(Inside);
  Free(Popup);
  Free(Other);
}

// A docked bar of a form that is out of use (another form active) shows no hot
// tracking under the mouse; with its form active again it does.
TEST_F(ToolbarFixture, ADockedBarOfAnInactiveFormTakesNoHotTracking) {
  TdxBar* Bar = MakeBar("Tools", dsTop, {clRed, clLime});
  TdxBarControl* W = Window(Bar);
  TForm* Other = ShowOtherForm();
  ASSERT_EQ(Other->GetHandle(), GetActiveWindow());
  MoveTo(LinkCentre(Bar, 0));
  MoveTo(LinkCentre(Bar, 1));
  EXPECT_EQ(nullptr, W->GetHotLink());
  EXPECT_EQ(nullptr, W->GetSelectedLink());
  SetForegroundWindow(Form->GetHandle());
  Pump();
  MoveTo(LinkCentre(Bar, 0));
  EXPECT_EQ(Bar->GetItemLinks()->GetShownLink(0), W->GetHotLink());
  EXPECT_EQ(Bar->GetItemLinks()->GetShownLink(0), W->GetSelectedLink());
  MoveTo(Form->ClientToScreen(POINT{300, 250}));
  Free(Other);
}

namespace {
// A floating bar renamed shows its new name: the window is named after it and
// the caption on screen is the one a fresh painting of the frame draws.
TEST_F(ToolbarFixture, ARenamedFloatingBarShowsItsNewCaption) {
  TdxBar* Bar = MakeBar("Tools", dsNone, {clRed, clLime, clBlue});
  MoveTo(Form->ClientToScreen(POINT{300, 250}));
  TdxBarControl* W = Window(Bar);
  ASSERT_TRUE(W && W->IsFloating());
  RECT Frame = ScreenRect(Bar);
  POINT Client = ClientPoint(Bar, POINT{0, 0});
  const RECT Caption{Frame.left, Frame.top, Frame.right, Client.y};
  ASSERT_GT(Caption.bottom - Caption.top, 4);
  Pump();
  const std::vector<COLORREF> Before = ScreenPixels(Caption);
  Bar->SetCaption("Renamed tools");
  Pump();
  wchar_t Text[64] = {};
  GetWindowTextW(W->GetHandle(), Text, 64);
  EXPECT_EQ(std::wstring(L"Renamed tools"), Text);
  const std::vector<COLORREF> Shown = ScreenPixels(Caption);
  SaveScreenshot("toolbar-renamed-caption");
  RedrawWindow(W->GetHandle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  Pump();
  EXPECT_NE(Before, Shown) << "the caption still shows the old name";
  EXPECT_EQ(ScreenPixels(Caption), Shown) << "the caption is not the one its frame draws";
}

// A mark popup casts the look's drop shadow as a menu does (the raised looks cast
// none); the shadow goes where the popup goes and away with it.
TEST_F(ToolbarFixture, AMarkPopupCastsTheLooksShadowWhichFollowsIt) {
  TdxBarShadow::SetLayeredOverride(0);
  const COLORREF Band = GetSysColor(COLOR_BTNSHADOW);
  const int S = TdxBarShadow::Extent();
  const struct {
    const char* Look;
    TdxBarManagerStyle Style;
    bool Casts;
  } Looks[] = {{"flat", bmsFlat, true}, {"xp", bmsXP, true}, {"standard", bmsStandard, false}};
  for (const auto& L : Looks) {
    SCOPED_TRACE(L.Look);
    M->SetStyle(L.Style);
    M->SetMenuAnimations(maNone);
    TdxBar* Bar = MakeBar("Tools", dsTop, std::vector<TColor>(40, clRed));
    TdxBarControl* W = Window(Bar);
    ASSERT_TRUE(W && W->HasMark());
    MoveTo(Form->ClientToScreen(POINT{300, 250}));
    ASSERT_TRUE(Settle());
    TdxBarQuickControl* Popup = ClickMark(W);
    ASSERT_TRUE(Popup);
    RECT P = QueryWindowRect(Popup->GetHandle());
    SaveScreenshot(std::string("mark-popup-shadow-") + L.Look);
    std::vector<COLORREF> Below = ScreenPixels(RECT{P.left + S + 5, P.bottom, P.left + S + 25, P.bottom + S});
    std::vector<COLORREF> Right = ScreenPixels(RECT{P.right, P.top + S + 5, P.right + S, P.top + S + 25});
    const std::vector<COLORREF> Solid(static_cast<size_t>(S) * 20, Band);
    if (!L.Casts) {
      EXPECT_NE(Solid, Below);
      EXPECT_NE(Solid, Right);
      EXPECT_FALSE(Popup->GetDropShadow() && Popup->GetDropShadow()->GetShown());
    } else {
      EXPECT_EQ(Solid, Below) << "a shadow below the popup";
      EXPECT_EQ(Solid, Right) << "a shadow right of the popup";
      TdxBarShadow* Shadow = Popup->GetDropShadow();
      ASSERT_TRUE(Shadow);
      // Moved, the popup takes its shadow along.
      const RECT Moved{P.left + 30, P.top + 40, P.right + 30, P.bottom + 40};
      SetWindowPos(Popup->GetHandle(), nullptr, Moved.left, Moved.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      Pump();
      RECT Cast = Shadow->GetWindowRect();
      EXPECT_TRUE(EqualRect(&Moved, &Cast));
      EXPECT_EQ(Solid, ScreenPixels(RECT{Moved.left + S + 5, Moved.bottom, Moved.left + S + 25, Moved.bottom + S}));
      std::vector<HWND> Parts;
      for (int I = 0; I < Shadow->PartCount(); ++I)
        if (Shadow->Part(I)->HandleAllocated()) Parts.push_back(Shadow->Part(I)->GetHandle());
      ASSERT_FALSE(Parts.empty());
      W->ShowHiddenItems(0);
      Pump();
      for (HWND Part : Parts) EXPECT_FALSE(IsWindow(Part) && IsWindowVisible(Part)) << "the shadow went with the popup";
    }
    W->ShowHiddenItems(0);
    Bar->SetVisible(false);
    Free(Bar);
    Pump();
    Sleep(600);  // the next press is no double click
  }
  TdxBarShadow::SetLayeredOverride(-1);
}

// After a change of the manager's style the bars take the new look's measures:
// a docked bar and a floating one stand and lay out as a bar made in that style.
TEST_F(ToolbarFixture, AfterAStyleChangeTheBarsAreLaidOutAsNewOnesWouldBe) {
  const struct {
    const char* What;
    TdxBarManagerStyle From, To;
    TdxBarDockingStyle Docking;
  } Cases[] = {
      {"docked, standard to flat", bmsStandard, bmsFlat, dsTop},
      {"docked, flat to standard", bmsFlat, bmsStandard, dsTop},
      {"floating, standard to flat", bmsStandard, bmsFlat, dsNone},
      {"floating, flat to standard", bmsFlat, bmsStandard, dsNone},
  };
  // Buttons showing their captions, an edit and a combo: the looks measure them apart.
  auto Build = [&](TdxBarDockingStyle Docking) {
    TdxBar* Bar = MakeBar("Tools", Docking, {});
    Bar->SetVisible(false);
    TdxBarEdit* Find = TdxBarEdit::Create(Form);
    Find->SetShowCaption(true);
    for (TdxBarItem* Item :
         {static_cast<TdxBarItem*>(TdxBarButton::Create(Form)), static_cast<TdxBarItem*>(TdxBarButton::Create(Form)),
          static_cast<TdxBarItem*>(Find), static_cast<TdxBarItem*>(TdxBarCombo::Create(Form))}) {
      Item->SetCaption("Item " + std::to_string(Bar->GetItemLinks()->GetCount()));
      Bar->GetItemLinks()->AddItem(Item);
    }
    Bar->SetVisible(true);
    Pump();
    return Bar;
  };
  auto Layout = [](TdxBar* Bar) {
    RECT Frame = ScreenRect(Bar);
    std::vector<LONG> Sizes{Frame.right - Frame.left, Frame.bottom - Frame.top};
    for (int I = 0; I < Bar->GetItemLinks()->ShownLinkCount(); ++I) {
      RECT R = Bar->GetItemLinks()->GetShownLink(I)->GetItemRect();
      Sizes.insert(Sizes.end(), {R.left, R.top, R.right, R.bottom});
    }
    return Sizes;
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    M->SetStyle(C.From);
    TdxBar* Bar = Build(C.Docking);
    M->SetStyle(C.To);
    Pump();
    const std::vector<LONG> Changed = Layout(Bar);
    Free(Bar);
    Pump();
    TdxBar* Fresh = Build(C.Docking);
    EXPECT_EQ(Layout(Fresh), Changed);
    Free(Fresh);
    Pump();
  }
}
}  // namespace

namespace {
// A shown bar given another border style (its grip taken away or given back) is
// framed and sized as a new bar of that style would be, docked along either edge.
TEST_F(ToolbarFixture, ABarGivenAnotherBorderStyleWhileShownIsFramedAsANewOneWouldBe) {
  auto Geometry = [](TdxBar* Bar) {
    HWND Wnd = Window(Bar)->GetHandle();
    RECT Frame = QueryWindowRect(Wnd);
    POINT Client{0, 0};
    ClientToScreen(Wnd, &Client);
    RECT Inner = QueryClientRect(Wnd);
    return std::vector<LONG>{Frame.right - Frame.left,
                             Frame.bottom - Frame.top,
                             Client.x - Frame.left,
                             Client.y - Frame.top,
                             Inner.right,
                             Inner.bottom};
  };
  for (TdxBarDockingStyle Docking : {dsTop, dsLeft})
    for (auto [From, To] : {std::pair{bbsSingle, bbsNone}, std::pair{bbsNone, bbsSingle}}) {
      SCOPED_TRACE(std::to_string(Docking) + (To == bbsNone ? ": grip taken away" : ": grip given back"));
      TdxBar* Bar = MakeBar("Tools", Docking, {clRed, clLime, clBlue});
      Bar->SetBorderStyle(From);
      Pump();
      const std::vector<LONG> Before = Geometry(Bar);
      Bar->SetBorderStyle(To);
      Pump();
      const std::vector<LONG> Changed = Geometry(Bar);
      EXPECT_NE(Before, Changed) << "the frame did not change";
      Free(Bar);
      Pump();
      TdxBar* Fresh = MakeBar("Tools", Docking, {clRed, clLime, clBlue});
      Fresh->SetBorderStyle(To);
      Fresh->SetVisible(false);
      Fresh->SetVisible(true);
      Pump();
      EXPECT_EQ(Geometry(Fresh), Changed);
      Free(Fresh);
      Pump();
    }
}
}  // namespace

namespace {
// A personalised toolbar squeezed below its least size shows the button it keeps
// there, its most recently used, whole, however much wider than its first that
// is; the size it asks for on another edge counts every button, not only those it
// shows now. A floating bar's full height stacks its buttons.
TEST_F(ToolbarFixture, ASqueezedPersonalisedToolbarKeepsRoomForItsMostRecentButton) {
  TdxBar* Bar = MakeBar("Tools", dsTop, {clRed, clLime, clBlue, clYellow}, {"A", "B", "A wide caption", "D"});
  TdxBarItemLinks* Links = Bar->GetItemLinks();
  ASSERT_TRUE(Links->UsesRecentItems());
  static_cast<TdxBarButton*>(Links->GetLink(2)->GetItem())->SetPaintStyle(psCaptionGlyph);
  Pump();
  ASSERT_EQ(4, Links->ShownLinkCount());
  int AllWidths = 0;
  for (int I = 0; I < 4; ++I) {
    RECT R = Links->GetShownLink(I)->GetItemRect();
    AllWidths += R.right - R.left;
  }
  RECT WideRect = Links->GetShownLink(2)->GetItemRect();
  const int Wide = WideRect.right - WideRect.left;
  ASSERT_GT(Wide, 60);
  ClickAt(LinkCentre(Bar, 2));
  ASSERT_EQ((std::vector<std::string>{"A wide caption"}), Clicks);

  Form->SetWidth(Wide);
  Pump();
  TdxBarControl* W = Window(Bar);
  ASSERT_EQ(1, Links->ShownLinkCount()) << "only the most recently used button stays";
  TdxBarItemLink* Kept = Links->GetShownLink(0);
  ASSERT_EQ(Links->GetLink(2), Kept);
  RECT R = Kept->GetItemRect();
  EXPECT_EQ(Wide, R.right - R.left) << "the button is cut off";
  EXPECT_LE(R.right, W->GetClientWidth()) << "the window is too narrow for the button it keeps";
  EXPECT_TRUE(ScreenShows(ScreenRect(Bar), clBlue)) << "its glyph is not on the screen";

  SIZE Elsewhere = W->CalcSizeForDockingStyle(dsBottom);
  EXPECT_GE(Elsewhere.cx, AllWidths) << "docked at the bottom it would show every button";
  EXPECT_EQ(1, Links->ShownLinkCount()) << "measuring changed what the window shows";

  TdxBar* Floating = MakeBar("Float", dsNone, {clRed, clLime, clBlue});
  TdxBarControl* F = Window(Floating);
  ASSERT_TRUE(F && F->IsFloating());
  int Heights = 0;
  for (int I = 0; I < 3; ++I) {
    RECT L = Floating->GetItemLinks()->GetShownLink(I)->GetItemRect();
    Heights += L.bottom - L.top;
  }
  EXPECT_GE(F->ContentHeight(dsNone), Heights);
}
}  // namespace

namespace {
// The mark's popup opened by the keyboard has the keys; the toolbar under it
// leaves the real mouse alone while it is open: hovering its buttons neither
// selects them nor closes the popup, whose selection stays where the keys put it.
TEST_F(ToolbarFixture, AToolbarLeavesTheMouseAloneUnderItsMarkPopupOpenedByKeys) {
  TdxBar* Bar = MakeBar("Tools", dsTop, std::vector<TColor>(40, clRed));
  TdxBarControl* W = Window(Bar);
  ASSERT_TRUE(W && W->HasMark());
  MoveTo(Form->ClientToScreen(POINT{Form->GetClientWidth() / 2, Form->GetClientHeight() - 10}));
  // The keyboard on the toolbar (its first button selected), then Enter on its mark.
  W->SelectAndActivate(Bar->GetItemLinks()->GetShownLink(0)->GetControl());
  ASSERT_EQ(W, TopActiveBarControl());
  W->OpenMarkPopupByKey();
  Pump();
  TCustomdxBarControl* Q = W->GetQuickPopup();
  ASSERT_TRUE(Q) << "the mark's popup did not open";
  ASSERT_EQ(Q, TopActiveBarControl());
  TdxBarItemLink* PopupSelection = Q->GetSelectedLink();
  ASSERT_TRUE(PopupSelection);
  TdxBarItemLink* BarSelection = W->GetSelectedLink();

  for (int I : {0, 1, 3}) {
    MoveTo(LinkCentre(Bar, I));
    ASSERT_TRUE(Settle());
    MoveTo(POINT{LinkCentre(Bar, I).x + 2, LinkCentre(Bar, I).y});
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Q, W->GetQuickPopup()) << "hovering button " << I << " closed the popup";
    EXPECT_EQ(BarSelection, W->GetSelectedLink()) << "hovering button " << I << " selected it";
    EXPECT_EQ(PopupSelection, Q->GetSelectedLink()) << "button " << I;
    EXPECT_EQ(Q, TopActiveBarControl()) << "button " << I;
  }
  Tap(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(W->GetQuickPopup());
  Tap(VK_ESCAPE);
  Pump();
  EXPECT_TRUE(Clicks.empty());
}
}  // namespace
