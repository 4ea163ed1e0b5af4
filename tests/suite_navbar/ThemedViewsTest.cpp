// The views that follow the visual style: without it they draw exactly as the
// views they derive from, with it they draw the style's parts and take its
// colours; the XP explorer bar's sign blending keeps transparent pixels; the
// Office 11 task pane recolours its signs.
#include "tests/suite_navbar/NavBarFixture.h"

#include <cstring>

#include "suite/common/ThemeManager.h"
#include "suite/navbar/NavBarXPViews.h"
#include "tests/suite_common/ThemeFake.h"

namespace {
struct ThemedViewsFixture : NavBarFixture {
  std::vector<COLORREF> Picture(int View) {
    Bar->SetView(View);
    Paint();
    std::vector<COLORREF> P;
    for (int Y = 0; Y < Bar->GetClientHeight(); Y += 2)
      for (int X = 0; X < Bar->GetClientWidth(); X += 2) P.push_back(BitmapPixel(X, Y));
    return P;
  }
};
}  // namespace

TEST_F(ThemedViewsFixture, WithoutVisualStylesTheyDrawAsTheirParents) {
  TUxThemeEntries Saved = SubstituteUxTheme(TUxThemeEntries{});
  struct Row {
    int Themed, Parent;
  } Rows[] = {{7, 2}, {11, 8}};
  for (const Row& R : Rows) EXPECT_TRUE(Picture(R.Themed) == Picture(R.Parent)) << R.Themed;
  SubstituteUxTheme(Saved);
}

namespace {
bool DrawnWith(const wchar_t* ClassList, int Part, int State, const RECT& R) {
  for (const TFakeTheme::TDrawn& D : TFakeTheme::Drawn)
    if (D.ClassList == ClassList && D.Part == Part && D.State == State && EqualRect(&D.Rect, &R)) return true;
  return false;
}
}  // namespace

TEST_F(ThemedViewsFixture, WithVisualStylesTheXPViewsDrawTheStylesParts) {
  TFakeThemeScope Theme(true, true);
  const COLORREF Body = TFakeTheme::PartColor(L"Tab", 10, 0);
  // View 7: the tab's body behind everything, captions as push buttons by state
  // (the active group's 5, the others' 1), a hot link on a pressed-in toolbar button.
  Bar->SetView(7);
  Paint();
  const RECT Client = Bar->GetClientRect();
  EXPECT_TRUE(DrawnWith(L"Tab", 10, 0, Client)) << "background";
  EXPECT_TRUE(DrawnWith(L"Tab", 10, 0, GVI(0)->Rect)) << "group background";
  const RECT Items = GVI(0)->Rect;
  EXPECT_EQ(BitmapPixel(Items.right - 3, Items.bottom - 3), Body);
  for (int K : {0, 1}) {
    const RECT C = GVI(K)->CaptionRect;
    EXPECT_EQ(BitmapPixel(C.left + 2, C.top + 2), TFakeTheme::PartColor(L"Button", 1, K == 0 ? 5 : 1)) << K;
  }
  Move(Center(LVI(0, 1)->ImageRect));
  Paint();
  const RECT Hot = LVI(0, 1)->ImageRect;
  EXPECT_EQ(BitmapPixel(Hot.left, Hot.top), TFakeTheme::PartColor(L"ToolBar", 1, 2));
  Move(Center(GVI(1)->CaptionRect));
  Paint();
  const RECT C1 = GVI(1)->CaptionRect;
  EXPECT_EQ(BitmapPixel(C1.left + 2, C1.top + 2), TFakeTheme::PartColor(L"Button", 1, 2)) << "hot caption";
  // Too short for its links: the scroll buttons are the style's arrows.
  Move(POINT{-10, -10});
  Bar->SetBounds(0, 0, 180, 120);
  Paint();
  ASSERT_TRUE(VI()->IsBottomScrollButtonVisible());
  const RECT Down = VI()->BottomScrollButtonRect;
  EXPECT_EQ(BitmapPixel(Down.left + 1, Down.top + 1), TFakeTheme::PartColor(L"ScrollBar", 1, 5));

  // View 11: the explorer bar's colours and sign size.
  TFakeTheme::Colors = {{{L"ExplorerBar", 1, 3810}, RGB(10, 20, 30)},    {{L"ExplorerBar", 1, 3811}, RGB(10, 20, 30)},
                        {{L"ExplorerBar", 5, 3802}, RGB(200, 210, 220)}, {{L"ExplorerBar", 5, 3801}, RGB(1, 2, 3)},
                        {{L"ExplorerBar", 8, 3810}, RGB(50, 60, 70)},    {{L"ExplorerBar", 8, 3811}, RGB(50, 60, 70)}};
  Bar->SetBounds(0, 0, 180, 400);
  Bar->SetView(11);
  Paint();
  EXPECT_EQ(BitmapPixel(2, 2), RGB(10, 20, 30)) << "background";
  const RECT G0 = GVI(0)->Rect;
  EXPECT_EQ(BitmapPixel(G0.right - 3, G0.bottom - 3), RGB(200, 210, 220)) << "group client";
  EXPECT_EQ(BitmapPixel(G0.left, G0.bottom - 1), RGB(1, 2, 3)) << "group border";
  const RECT Cap = GVI(0)->CaptionRect;
  EXPECT_EQ(BitmapPixel(Cap.left + 2, Cap.top + 2), RGB(50, 60, 70)) << "caption";
  EXPECT_EQ(GVI(0)->SignRect.right - GVI(0)->SignRect.left, 22);
  TFakeTheme::Colors.clear();
}

// Whether no device context holds Bitmap: the system selects a bitmap into one
// device context at a time.
static bool SelectableElsewhere(HBITMAP Bitmap) {
  HDC DC = CreateCompatibleDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, Bitmap);
  if (Old) SelectObject(DC, Old);
  DeleteDC(DC);
  return Old != nullptr;
}

TEST(XPSignBlend, TransparentPixelsLeaveTheDestinationAlone) {
  TBitmap* Sign = TBitmap::Create();
  Sign->SetPixelFormat(pf32bit);
  Sign->SetSize(3, 1);
  auto* S = static_cast<std::uint32_t*>(Sign->ScanLine(0));
  S[0] = 0x00FFFFFF;  // fully transparent white
  S[1] = 0xFF102030;  // opaque
  S[2] = 0x80FFFFFF;  // half transparent white
  // The sign was drawn on through its canvas, which therefore holds it.
  Sign->GetCanvas()->GetPixels(0, 0);
  ASSERT_FALSE(SelectableElsewhere(Sign->GetHandle()));
  TBitmap* Dest = TBitmap::Create();
  Dest->SetPixelFormat(pf32bit);
  Dest->SetSize(3, 1);
  HDC DC = Dest->GetCanvas()->GetHandle();
  SetPixelV(DC, 0, 0, RGB(0, 128, 255));
  SetPixelV(DC, 1, 0, RGB(0, 0, 0));
  SetPixelV(DC, 2, 0, RGB(0, 0, 0));
  AlphaBlendSign(DC, Sign, 0, 0);
  EXPECT_EQ(GetPixel(DC, 0, 0), RGB(0, 128, 255));
  EXPECT_EQ(GetPixel(DC, 1, 0), RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(GetPixel(DC, 2, 0), RGB(0x80, 0x80, 0x80));
  // Its bits are read from the bitmap itself, which the system allows only while
  // no device context holds it; the blend leaves it that way.
  EXPECT_TRUE(SelectableElsewhere(Sign->GetHandle()));
  // Half way rounds to the nearest value.
  EXPECT_EQ(BlendSignChannel(128, 255, 0), 128);
  EXPECT_EQ(BlendSignChannel(0, 200, 0), 0);
  Free(Sign);
  Free(Dest);
}

TEST_F(ThemedViewsFixture, TaskPaneSignsTakeTheCaptionColours) {
  Bar->SetView(12);
  Paint();
  TdxNavBarGroupViewInfo* Gv = GVI(0);
  RECT S = Gv->SignRect;
  ASSERT_FALSE(IsRectEmpty(&S));
  COLORREF C1 = ColorToRGB(Gv->GetCaptionBackColor()), C2 = ColorToRGB(Gv->GetCaptionBackColor2());
  // The disc's brightest pixel (top left) and darkest (bottom right) take the two colours.
  auto Near = [](COLORREF A, COLORREF B) {
    return std::abs(GetRValue(A) - GetRValue(B)) < 24 && std::abs(GetGValue(A) - GetGValue(B)) < 24 &&
           std::abs(GetBValue(A) - GetBValue(B)) < 24;
  };
  EXPECT_TRUE(Near(BitmapPixel(S.left + 4, S.top + 3), C1));
  EXPECT_TRUE(Near(BitmapPixel(S.left + 11, S.top + 12), C2));
  // The chevron stays black.
  bool Black = false;
  for (int Y = S.top; Y < S.top + 16; ++Y)
    for (int X = S.left; X < S.left + 16; ++X) Black |= BitmapPixel(X, Y) == RGB(0, 0, 0);
  EXPECT_TRUE(Black);
}
