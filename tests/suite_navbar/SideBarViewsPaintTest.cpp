// What the Office side-bar views and the tool box view draw of their own, in the
// off-screen bitmap and in the hint window: the pixels their parents' drawing
// would not give.
#include "tests/suite_navbar/NavBarFixture.h"

#include "framework/Application.h"
#include "framework/HintWindow.h"
#include "suite/navbar/NavBarGraphics.h"
#include "suite/navbar/NavBarScrollBar.h"
#include "tests/support/Screenshot.h"

namespace {
COLORREF Rgb(TColor C) { return static_cast<COLORREF>(ColorToRGB(C)); }

struct SideBarPaintFixture : NavBarFixture {};
}  // namespace

// Views 2 to 4: a resting caption has one raised line, the active one a black
// bottom row, a disabled link is button-shadow text; view 3 frames the hot link's
// image in the highlight colour, view 4 the whole link.
TEST_F(SideBarPaintFixture, OfficeViewsDrawTheirCaptionsAndSelections) {
  I[1]->SetEnabled(false);
  for (int View : {2, 3, 4}) {
    SCOPED_TRACE(View);
    Bar->SetView(View);
    Bar->SetActiveGroup(G[0]);
    Paint();
    Move(Center(LVI(0, 0)->ImageRect));
    ASSERT_EQ(Bar->GetHotTrackedLink(), G[0]->Links(0));
    Paint();
    SaveScreenshot("navbar-office-view-" + std::to_string(View));

    RECT C = GVI(1)->CaptionRect;
    EXPECT_EQ(C.bottom - C.top, 21);
    TColor Face = GVI(1)->GetCaptionBackColor();
    EXPECT_EQ(Face, clBtnFace);
    EXPECT_EQ(BitmapPixel(C.left, C.top), Rgb(LightenColor20(Face)));
    EXPECT_EQ(BitmapPixel(C.left + 1, C.top + 1), Rgb(Face)) << "no second line";
    EXPECT_EQ(BitmapPixel(C.right - 1, C.bottom - 1), Rgb(DarkenColor20(Face)));
    RECT A = GVI(0)->CaptionRect;
    EXPECT_EQ(BitmapPixel((A.left + A.right) / 2, A.bottom - 1), RGB(0, 0, 0));
    EXPECT_EQ(GVI(2)->CaptionRect.top, GVI(1)->ClientRect.bottom + 1) << "one pixel between groups";

    EXPECT_TRUE(Holds(LVI(0, 1)->CaptionRect, Rgb(clBtnShadow)));
    EXPECT_FALSE(Holds(LVI(0, 1)->CaptionRect, Rgb(clBtnText)));
    EXPECT_EQ(BitmapPixel(LVI(0, 1)->Rect.left + 2, LVI(0, 1)->Rect.top + 2), Rgb(clBtnFace));

    TdxNavBarLinkViewInfo* L = LVI(0, 0);
    RECT Image{L->ImageRect.left - 2, L->ImageRect.top - 2, L->ImageRect.right + 2, L->ImageRect.bottom + 2};
    RECT Whole{L->Rect.left + 1, L->Rect.top + 1, L->Rect.right - 1, L->Rect.bottom - 1};
    COLORREF AtImage = BitmapPixel(Image.left, Image.top), AtWhole = BitmapPixel(Whole.left, Whole.top);
    if (View == 2) {
      EXPECT_EQ(AtImage, Rgb(LightenColor20(clBtnFace))) << "the raised frame";
      EXPECT_EQ(BitmapPixel(Image.right - 1, Image.bottom - 1), Rgb(DarkenColor20(clBtnFace)));
    } else if (View == 3) {
      EXPECT_EQ(AtImage, Rgb(clHighlight));
      EXPECT_EQ(BitmapPixel(Image.right - 1, Image.bottom - 1), Rgb(clHighlight));
      EXPECT_EQ(AtWhole, Rgb(clBtnFace));
    } else {
      EXPECT_EQ(AtWhole, Rgb(clHighlight));
      EXPECT_EQ(BitmapPixel(Whole.right - 1, Whole.bottom - 1), Rgb(clHighlight));
    }
    Move(POINT{2, 299});
  }
}

// View 5: a link whose caption does not fit shows, under the mouse, a hint laid
// exactly over the link, drawn as the link in its hot look.
TEST_F(SideBarPaintFixture, ToolBoxHintIsTheHotLinkLaidOverItself) {
  Bar->SetView(5);
  Bar->SetShowHint(true);
  Bar->SetShowLinksHint(true);
  I[0]->SetCaption("Open a sound file from the disk");  // 31 characters: 186 pixels
  Paint();
  TdxNavBarLinkViewInfo* L = LVI(0, 0);
  POINT P = Center(L->CaptionRect);
  Move(P);
  ASSERT_EQ(Bar->GetHotTrackedLink(), G[0]->Links(0));
  Application->ActivateHint(Bar->ClientToScreen(P));
  auto* Window = dynamic_cast<TdxNavBarHintWindow*>(Application->GetHintWindow());
  ASSERT_NE(Window, nullptr);
  ASSERT_TRUE(Window->IsHintVisible());
  UpdateWindow(Window->GetHandle());
  SaveScreenshot("navbar-toolbox-hint");

  // Over the link's selection rectangle, wider by what the caption lacks plus 4.
  RECT S;
  L->GetSelectionRect(S);
  RECT OnScreen;
  GetWindowRect(Window->GetHandle(), &OnScreen);
  POINT Origin = Bar->ClientToScreen(POINT{0, 0});
  EXPECT_EQ(OnScreen.left, Origin.x + S.left);
  EXPECT_EQ(OnScreen.top, Origin.y + S.top);
  EXPECT_EQ(OnScreen.bottom - OnScreen.top, S.bottom - S.top);
  EXPECT_EQ(OnScreen.right - OnScreen.left, L->CaptionRect.left + 186 + 4 - S.left);

  // The group's background with the hot frame: light outer and inner lines at the
  // top left, a dark outer line at the bottom right.
  TColor Back = L->GetGroupViewInfo()->GetBackgroundBackColor();
  const int W = OnScreen.right - OnScreen.left, H = OnScreen.bottom - OnScreen.top;
  EXPECT_EQ(ScreenPixel(Window->GetHandle(), 0, 0), Rgb(LightenColor20(Back)));
  EXPECT_EQ(ScreenPixel(Window->GetHandle(), 1, 1), Rgb(LightenColor70(Back)));
  EXPECT_EQ(ScreenPixel(Window->GetHandle(), W - 1, H - 1), Rgb(DarkenColor20(Back)));
  EXPECT_EQ(ScreenPixel(Window->GetHandle(), W - 3, 3), Rgb(Back));
  // The caption in the link's font colour.
  bool Text = false;
  COLORREF Ink = Rgb(L->GetFontColor());
  for (int Y = 2; Y < H - 2 && !Text; ++Y)
    for (int X = 2; X < W - 2 && !Text; ++X) Text = ScreenPixel(Window->GetHandle(), X, Y) == Ink;
  EXPECT_TRUE(Text);
  Application->CancelHint();
}
