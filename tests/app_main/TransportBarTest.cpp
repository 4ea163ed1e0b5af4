// The transport bar's picture buttons: glyphs drawn from the program's
// resources, faded when disabled, and the held seek buttons.
#include <gtest/gtest.h>

#include "Packages/SUIImagePanel.h"
#include "app/ResourceImages.h"
#include "engine/devices/TAmpBar2.h"
#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "framework/Image.h"
#include "framework/OwnedObject.h"
#include "framework/Timer.h"
#include "res/ResourceIds.h"
#include "skins/PngHeaderChunk.h"
#include "skins/PngObject.h"
#include "skins/PngRows.h"
#include "skins/PngSpeedButton.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/support/MemoryDC.h"
#include "tests/support/Screenshot.h"

namespace {

std::unique_ptr<TMemoryDC> Paint(TPngSpeedButton* Button) {
  auto Target = std::make_unique<TMemoryDC>(Button->GetWidth(), Button->GetHeight());
  Button->Perform(WM_PAINT, reinterpret_cast<WPARAM>(Target->DC()), 0);
  return Target;
}

int Blend(int Source, int Old, int Alpha) { return (Source * Alpha + (255 - Alpha) * Old + 255) >> 8; }

// The first fully opaque pixel of the picture that differs from the face.
POINT OpaquePixel(TPNGObject* Png, COLORREF Face) {
  for (int Y = 0; Y < Png->GetHeight(); ++Y)
    for (int X = 0; X < Png->GetWidth(); ++X)
      if (Png->AlphaRow(Y)[X] == 255 && Png->GetPixel(X, Y) != Face) return POINT{X, Y};
  return POINT{-1, -1};
}

}  // namespace

TEST_F(MainFixture, TransportButtonsShowTheirOwnGlyphsAndFadeWhenDisabled) {
  StartMain();
  const struct {
    const char* Name;
    TPngSpeedButton* Button;
    int ResId;
  } Cases[] = {{"play", Main->ButtonPlay, IDP_PLAY},          {"record", Main->ButtonRecord, IDP_RECORD},
               {"pause", Main->ButtonPause, IDP_PAUSE},       {"stop", Main->ButtonStop, IDP_STOP},
               {"start", Main->ButtonStart, IDP_START},       {"rewind", Main->ButtonRewind, IDP_REWIND},
               {"forward", Main->ButtonForword, IDP_FORWARD}, {"end", Main->ButtonEnd, IDP_END}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TOwned<TPNGObject> Png = MakeOwned<TPNGObject>();
    LoadPngResource(Png.get(), C.ResId);
    ASSERT_EQ(COLOR_RGBALPHA, Png->HeaderChunk()->ColourType);
    EXPECT_EQ(32, C.Button->GetPngImage()->GetWidth());
    const COLORREF Face = Paint(C.Button)->Pixel(0, 0);
    const POINT At = OpaquePixel(Png.get(), Face);
    ASSERT_GE(At.x, 0);
    const COLORREF Glyph = Png->GetPixel(At.x, At.y);
    // A flat 35 x 35 button with its glyph on top and no caption: 2 in, 1 down.
    EXPECT_EQ(Glyph, Paint(C.Button)->Pixel(2 + At.x, 1 + At.y));
    C.Button->SetEnabled(false);
    EXPECT_EQ(RGB(Blend(GetRValue(Glyph), GetRValue(Face), 128), Blend(GetGValue(Glyph), GetGValue(Face), 128),
                  Blend(GetBValue(Glyph), GetBValue(Face), 128)),
              Paint(C.Button)->Pixel(2 + At.x, 1 + At.y));
    C.Button->SetEnabled(true);
  }
}

TEST_F(MainFixture, HoldingASeekButtonRunsItsTimerUntilReleased) {
  StartMain();
  const struct {
    TPngSpeedButton* Button;
    TTimer* Timer;
  } Cases[] = {{Main->ButtonRewind, Main->TimerRewind}, {Main->ButtonForword, Main->TimerForword}};
  for (const auto& C : Cases) {
    EXPECT_FALSE(C.Timer->GetEnabled());
    C.Button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_TRUE(C.Timer->GetEnabled());
    C.Button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_FALSE(C.Timer->GetEnabled());
  }
}

// The panel's face is the program's narrow strip stretched over its width, as
// it shows on the screen: between the buttons and the time display, and at its
// right end above the level bars.
TEST_F(MainFixture, TheTransportPanelShowsItsStripStretchedOverItsWidth) {
  StartMain();
  TsuiImagePanel* Panel = Main->PanelBottom;
  EXPECT_EQ(suiStretch, Panel->GetDrawStyle());
  TOwned<TBitmap> Strip = MakeOwned<TBitmap>();
  LoadBitmapResource(Strip.get(), IDB_TRANSPORTSTRIP);
  const int W = Panel->GetClientWidth(), H = Panel->GetClientHeight();
  ASSERT_EQ(H, Strip->GetHeight());
  ASSERT_LT(Strip->GetWidth() * 4, H) << "a narrow strip";
  RedrawWindow(Panel->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  TMemoryDC Shown(W, H);
  HDC Dc = GetDC(Panel->GetHandle());
  BitBlt(Shown.DC(), 0, 0, W, H, Dc, 0, 0, SRCCOPY);
  ReleaseDC(Panel->GetHandle(), Dc);
  const int Gap = Main->ButtonEnd->GetLeft() + Main->ButtonEnd->GetWidth() + 6;
  ASSERT_LT(Gap, Main->ImageStart->GetLeft());
  for (int Y = 0; Y < H; ++Y)
    EXPECT_EQ(static_cast<COLORREF>(Strip->GetCanvas()->GetPixels(0, Y)), Shown.Pixel(Gap, Y)) << Y;
  ASSERT_GT(Main->LeftBar->GetTop(), 4);
  for (int Y = 0; Y < Main->LeftBar->GetTop() - 1; ++Y)
    EXPECT_EQ(static_cast<COLORREF>(Strip->GetCanvas()->GetPixels(Strip->GetWidth() - 1, Y)), Shown.Pixel(W - 4, Y))
        << Y;
  // The strip is no plain face: it runs from light at the top to darker below.
  EXPECT_NE(Shown.Pixel(Gap, 4), Shown.Pixel(Gap, H - 4));
  SaveScreenshot("main-transport-panel");
}
