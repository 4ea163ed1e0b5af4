// The PNG button's picture routines and the button's drawing of its glyph,
// enabled, faded and greyed.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/Action.h"
#include "framework/Bitmap.h"
#include "framework/ImageList.h"
#include "framework/Published.h"
#include "skins/PngChunks.h"
#include "skins/PngHeaderChunk.h"
#include "skins/PngSpeedButton.h"
#include "tests/skins_png/PngTestSupport.h"

namespace {

// Checks the picture routines for fading, greying, layout and image list conversion, then the
// button that shows their results. Pictures are made in memory, and a button is painted by sending
// it WM_PAINT with a memory bitmap's device context, so single pixels can be compared. Blend is
// the expected colour of a faded pixel over the button face; its added 255 keeps 255 over 255 at
// 255 for every alpha. SolidImages and ActionButton set up the tests in which the picture comes
// from an action.
int Blend(int source, int old, int alpha) { return (source * alpha + (255 - alpha) * old + 255) >> 8; }

// Bit depth 8 with colour type 6 is RGBA, so the fourth sample is the alpha. The generator
// captures the samples by value and does not depend on the parameter's lifetime.
TOwned<TPNGObject> Solid(uint32_t w, uint32_t h, Samples rgba) {
  return LoadImage(TestImage{w, h, 8, 6, 0, [rgba](uint32_t, uint32_t) { return rgba; }});
}

}  // namespace

TEST(PngFunctions, FadingScalesAlphaToTheLevel) {
  const uint8_t alphas[] = {255, 128, 1, 0};
  TOwned<TPNGObject> png = LoadImage(TestImage{4, 1, 8, 6, 0, [&](uint32_t x, uint32_t) {
                                                 return Samples{9, 8, 7, alphas[x]};
                                               }});
  // Level 127 means a factor of 128/256, with ties rounded to even: 255 gives 127.5 and becomes
  // 128, 128 gives 64, and 1 gives 0.5 and becomes 0.
  FadePngAlpha(png.get(), 127);
  const uint8_t expected[] = {128, 64, 0, 0};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(png->AlphaRow(0)[x], expected[x]) << x;
  EXPECT_EQ(png->GetPixel(0, 0), RGB(9, 8, 7));
}

TEST(PngFunctions, FadingAnIndexedPictureMakesItRgbaWithOneTransparentColour) {
  const TestImage im{3, 2, 8, 3, 0, [](uint32_t x, uint32_t) { return Samples{uint16_t(x)}; }};
  // The tRNS chunk has alpha for the first two palette entries only. Entry 1 is transparent, and
  // entry 2, which has none, counts as opaque.
  TOwned<TPNGObject> png = LoadPng(PngFile::Of(im, {{"PLTE", PalettePayload(3)}, {"tRNS", Bytes{255, 0}}}).GetBytes());
  FadePngAlpha(png.get(), 127);
  ASSERT_EQ(png->HeaderChunk()->ColourType, COLOR_RGBALPHA);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      const RGBQUAD c = PaletteColour(x);
      EXPECT_EQ(png->GetPixel(x, y), RGB(c.rgbRed, c.rgbGreen, c.rgbBlue));
      // Opaque pixels of an indexed picture get the level itself, 127, and not the 128 that
      // scaling an alpha of 255 gives in the RGBA test.
      EXPECT_EQ(png->AlphaRow(y)[x], x == 1 ? 0 : 127) << x << "," << y;
    }
}

TEST(PngFunctions, FadingHidesOnlyTheKeyPixelsOfA16BitPicture) {
  // The second pixel shows the key's colour but is not the key.
  const Samples pixels[] = {{0x0102, 0x0304, 0x0506}, {0x01FF, 0x0304, 0x0506}};
  const TestImage im{2, 1, 16, 2, 0, [&](uint32_t x, uint32_t) { return pixels[x]; }};
  // The six bytes are three big-endian samples, 0x0102, 0x0304 and 0x0506, equal to the first
  // pixel. The second differs only in a low byte, so the comparison has to use all 16 bits, before
  // the samples are cut to 8.
  TOwned<TPNGObject> png = LoadPng(PngFile::Of(im, {{"tRNS", Bytes{1, 2, 3, 4, 5, 6}}}).GetBytes());
  FadePngAlpha(png.get(), 127);
  ASSERT_EQ(png->HeaderChunk()->ColourType, COLOR_RGBALPHA);
  EXPECT_EQ(png->AlphaRow(0)[0], 0);
  // 127.5 is a tie and rounds to the even 128.
  EXPECT_EQ(png->AlphaRow(0)[1], int(std::nearbyint(255 / 256.0 * 128)));
}

TEST(PngFunctions, GreyingMovesColoursToTheirGreyLevel) {
  TOwned<TPNGObject> png = Solid(2, 2, Samples{200, 100, 50, 255});
  GreyPngColours(png.get(), 255);
  // 0.30 x 200 + 0.59 x 100 + 0.11 x 50 = 124.5, which rounds to the even 124.
  EXPECT_EQ(png->GetPixel(1, 1), RGB(124, 124, 124));
  TOwned<TPNGObject> half = Solid(1, 1, Samples{200, 100, 50, 255});
  GreyPngColours(half.get(), 127);
  // round(c / 256 x 128) + round(124 / 256 x 128)
  EXPECT_EQ(half->GetPixel(0, 0), RGB(100 + 62, 50 + 62, 25 + 62));
}

TEST(PngFunctions, TransportButtonLayout) {
  TOwned<TPNGObject> png = Solid(32, 32, Samples{1, 2, 3, 255});
  MemoryBitmap target(35, 35, 0);
  POINT at{};
  RECT text{};
  LayOutPngButton(target.Canvas(), png.get(), RECT{0, 0, 35, 35}, false, false, "", blGlyphTop, -1, 0, DT_SINGLELINE,
                  at, text);
  // Three pixels are left over in each direction. Across, the half is rounded up to 2; down, where
  // the glyph is stacked above an empty caption, it is rounded down to 1.
  EXPECT_EQ(at.x, 2);
  EXPECT_EQ(at.y, 1);
  // The first flag moves the glyph one pixel right and down, as a pressed button shows it.
  LayOutPngButton(target.Canvas(), png.get(), RECT{0, 0, 35, 35}, true, false, "", blGlyphTop, -1, 0, DT_SINGLELINE, at,
                  text);
  EXPECT_EQ(at.x, 3);
  EXPECT_EQ(at.y, 2);
  // Glyph left with a caption: margin splits what is left over around both.
  LayOutPngButton(target.Canvas(), png.get(), RECT{0, 0, 120, 35}, false, false, "Go", blGlyphLeft, -1, 4,
                  DT_SINGLELINE, at, text);
  // The width depends on the canvas font, so the expected places are worked out from the measured
  // text. A text 20 pixels wide would put the glyph at (120 - 56) / 2 = 32 and the text at 68.
  const int textWidth = text.right - text.left;
  EXPECT_GT(textWidth, 0);
  EXPECT_EQ(at.x, (120 - (32 + 4 + textWidth)) / 2);
  EXPECT_EQ(text.left, at.x + 32 + 4);
}

TEST(PngSpeedButton, DrawsItsGlyphPlainFadedOrGrey) {
  TOwned<TPngSpeedButton> button(TPngSpeedButton::Create(nullptr));
  button->SetBounds(0, 0, 35, 35);
  button->SetFlat(true);
  button->SetLayout(blGlyphTop);
  button->SetSpacing(0);
  TOwned<TPNGObject> png = Solid(32, 32, Samples{200, 10, 10, 255});
  button->SetPngImage(png.get());
  EXPECT_EQ(button->GetGlyph()->GetWidth(), 32);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  auto paint = [&] {
    auto target = std::make_unique<MemoryBitmap>(35, 35, RGB(0, 0, 0));
    button->Perform(WM_PAINT, reinterpret_cast<WPARAM>(target->DC()), 0);
    return target;
  };
  // The glyph sits at (2, 1) as in the layout test, and the sample is taken ten pixels inside it,
  // clear of the edges.
  EXPECT_EQ(paint()->Pixel(2 + 10, 1 + 10), RGB(200, 10, 10));
  button->SetEnabled(false);
  // With the options untouched, a disabled button fades its picture to half over the face colour.
  EXPECT_EQ(paint()->Pixel(2 + 10, 1 + 10),
            RGB(Blend(200, GetRValue(face), 128), Blend(10, GetGValue(face), 128), Blend(10, GetBValue(face), 128)));
  button->SetPngOptions({pngGrayscaleOnDisabled});
  // Assigning the set replaces the default, so the grey is drawn without any fading: 0.30 x 200 +
  // 0.59 x 10 + 0.11 x 10 = 67.
  EXPECT_EQ(paint()->Pixel(2 + 10, 1 + 10), RGB(67, 67, 67));
  // With both options the picture is greyed first, and the grey 67 is then blended with the face.
  button->SetPngOptions({pngBlendOnDisabled, pngGrayscaleOnDisabled});
  EXPECT_EQ(paint()->Pixel(2 + 10, 1 + 10),
            RGB(Blend(67, GetRValue(face), 128), Blend(67, GetGValue(face), 128), Blend(67, GetBValue(face), 128)));
  // The picture given stays the caller's: the button keeps a copy.
  EXPECT_EQ(png->AlphaRow(0)[0], 255);
}

TEST(PngSpeedButton, ColourPicturesLoseTheirGammaChunkAndNullEmpties) {
  const TestImage im{2, 2, 8, 2, 0, [](uint32_t, uint32_t) { return Samples{1, 2, 3}; }};
  TOwned<TPNGObject> png = LoadPng(PngFile::Of(im, {{"gAMA", BigEndian32(45454)}}).GetBytes());
  TOwned<TPngSpeedButton> button(TPngSpeedButton::Create(nullptr));
  button->SetPngImage(png.get());
  // The gamma chunk is removed from the button's copy only; the caller's picture still has its
  // own.
  EXPECT_EQ(button->GetPngImage()->ChunkList->Find<TChunkgAMA>(), nullptr);
  EXPECT_NE(png->ChunkList->Find<TChunkgAMA>(), nullptr);
  button->SetPngImage(nullptr);
  // After null the button still returns a picture object, an empty one, so callers need not test
  // for a null pointer.
  EXPECT_TRUE(button->GetPngImage()->GetEmpty());
  EXPECT_EQ(button->GetGlyph()->GetWidth(), 0);
}

TEST(PngFunctions, PictureFromAnImageListIcon) {
  TOwned<TCustomImageList> images(TCustomImageList::Create(nullptr));
  images->SetWidth(4);
  images->SetHeight(4);
  TOwned<TBitmap> image(TBitmap::Create()), mask(TBitmap::Create());
  image->SetPixelFormat(pf24bit);
  image->SetSize(4, 4);
  mask->SetMonochrome(true);
  mask->SetSize(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      image->GetCanvas()->SetPixels(x, y, TColor(RGB(10 * x, 20 * y, 99)));
      // In an image list mask black keeps the pixel and white makes it transparent, so only the
      // two left columns stay opaque.
      mask->GetCanvas()->SetPixels(x, y, x < 2 ? clBlack : clWhite);
    }
  images->Add(image.get(), mask.get());
  TOwned<TPNGObject> png(TPNGObject::Create());
  PngFromImageListIcon(png.get(), images.get(), 0);
  ASSERT_EQ(png->HeaderChunk()->ColourType, COLOR_RGBALPHA);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(png->AlphaRow(y)[x], x < 2 ? 255 : 0) << x << "," << y;
      // Colours are compared only where the picture is opaque; what lies under a transparent pixel
      // is left open.
      if (x < 2) {
        EXPECT_EQ(png->GetPixel(x, y), RGB(10 * x, 20 * y, 99));
      }
    }
}

namespace {

// An image list of 12 x 12 images, each one colour and fully opaque.
TOwned<TCustomImageList> SolidImages(std::initializer_list<COLORREF> colours) {
  TOwned<TCustomImageList> images(TCustomImageList::Create(nullptr));
  images->SetWidth(12);
  images->SetHeight(12);
  for (COLORREF c : colours) {
    TOwned<TBitmap> image(TBitmap::Create()), mask(TBitmap::Create());
    image->SetPixelFormat(pf24bit);
    image->SetSize(12, 12);
    image->GetCanvas()->GetBrush()->SetColor(TColor(c));
    image->GetCanvas()->FillRect(RECT{0, 0, 12, 12});
    mask->SetMonochrome(true);
    mask->SetSize(12, 12);
    mask->GetCanvas()->GetBrush()->SetColor(clBlack);
    mask->GetCanvas()->FillRect(RECT{0, 0, 12, 12});
    // Images are added in the order of the colours, so a colour's position in the argument is its
    // image index.
    images->Add(image.get(), mask.get());
  }
  return images;
}

// Ties an action list, an action and a button together. The members are destroyed in reverse
// order, so the button goes before its action and the action before its list. The action's handler
// is bound to this object, so an ActionButton must stay where it was built.
struct ActionButton {
  TOwned<TActionList> list{TActionList::Create(nullptr)};
  TOwned<TAction> action{TAction::Create(nullptr)};
  TOwned<TPngSpeedButton> button{TPngSpeedButton::Create(nullptr)};
  ActionButton(TCustomImageList* images, int index) {
    list->SetImages(images);
    action->SetActionList(list.get());
    action->SetImageIndex(index);
    action->OnExecute = Bind(this, &ActionButton::Run);
    button->SetBounds(0, 0, 20, 20);
    // The action already has its list and image index here, so the button can take the picture as
    // soon as it is assigned.
    button->SetAction(action.get());
  }
  void Run(TObject*) {}
  // The colour at the middle of the button's 12 x 12 picture (centred at 4, 4).
  COLORREF Middle() {
    MemoryBitmap target(20, 20, RGB(0, 0, 0));
    button->Perform(WM_PAINT, reinterpret_cast<WPARAM>(target.DC()), 0);
    return target.Pixel(10, 10);
  }
};

}  // namespace

TEST(PngSpeedButton, ShowsTheActionsImageFadedWhenTheActionIsDisabled) {
  TOwned<TCustomImageList> images = SolidImages({RGB(0, 0, 255), RGB(30, 200, 40)});
  ActionButton b(images.get(), 1);
  EXPECT_TRUE(b.button->GetImageFromAction());
  EXPECT_FALSE(GetPropInfo(TPngSpeedButton::StaticClass(), "PngImage")->IsStored(b.button.get()))
      << "a picture from the action stays out of the form";
  EXPECT_EQ(b.button->GetPngImage()->GetWidth(), 12);
  EXPECT_EQ(b.button->GetGlyph()->GetWidth(), 12);
  EXPECT_EQ(b.Middle(), RGB(30, 200, 40));
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // Disabling the action reaches the button, which then fades the action's image just as it fades
  // a picture of its own.
  b.action->SetEnabled(false);
  EXPECT_FALSE(b.button->GetEnabled());
  EXPECT_EQ(b.Middle(),
            RGB(Blend(30, GetRValue(face), 128), Blend(200, GetGValue(face), 128), Blend(40, GetBValue(face), 128)));
  b.button->SetPngOptions({pngGrayscaleOnDisabled});
  // round(0.30 x 30 + 0.59 x 200 + 0.11 x 40) = 131
  EXPECT_EQ(b.Middle(), RGB(131, 131, 131));
  // A picture from the action follows the action's later changes.
  b.action->SetEnabled(true);
  b.action->SetImageIndex(0);
  EXPECT_EQ(b.Middle(), RGB(0, 0, 255));
}

TEST(PngSpeedButton, KeepsItsPictureWhenTheActionHasNoImageForIt) {
  TOwned<TCustomImageList> images = SolidImages({RGB(0, 0, 255)});
  // Index beyond the list: nothing yet, but the picture arrives with the image.
  ActionButton beyond(images.get(), 1);
  // The flag stays false until a picture has really been taken from the action, so an index out of
  // range does not claim one.
  EXPECT_FALSE(beyond.button->GetImageFromAction());
  EXPECT_TRUE(beyond.button->GetPngImage()->GetEmpty());
  TOwned<TCustomImageList> more = SolidImages({RGB(0, 0, 255), RGB(250, 250, 0)});
  beyond.list->SetImages(more.get());
  EXPECT_EQ(beyond.Middle(), RGB(250, 250, 0));
  // The list's image list freed: the button keeps what it shows.
  more.reset();
  // The action list drops its reference when the image list is destroyed, so no dangling pointer
  // is left for the next paint.
  EXPECT_EQ(beyond.list->GetImages(), nullptr);
  EXPECT_EQ(beyond.Middle(), RGB(250, 250, 0));

  // A picture set directly is not replaced by the action's.
  TOwned<TPngSpeedButton> own(TPngSpeedButton::Create(nullptr));
  own->SetBounds(0, 0, 20, 20);
  TOwned<TPNGObject> png = Solid(12, 12, Samples{9, 99, 199, 255});
  own->SetPngImage(png.get());
  ActionButton b(images.get(), 0);
  own->SetAction(b.action.get());
  // Changing the hint makes the action notify its button again, which is another chance for the
  // action's blue image to replace the picture; it must not.
  b.action->SetHint("Looks the disc up");
  EXPECT_FALSE(own->GetImageFromAction());
  EXPECT_EQ(own->GetPngImage()->GetPixel(5, 5), RGB(9, 99, 199));
}

// The action's group and Checked reach the button: checked, the button is down
// and its picture drawn one pixel right and down, as while pressed.
TEST(PngSpeedButton, ACheckedActionPutsTheButtonDown) {
  TOwned<TCustomImageList> images = SolidImages({RGB(0, 0, 255)});
  ActionButton b(images.get(), 0);
  auto picture = [&](int x, int y) {
    MemoryBitmap target(20, 20, RGB(0, 0, 0));
    b.button->Perform(WM_PAINT, reinterpret_cast<WPARAM>(target.DC()), 0);
    return target.Pixel(x, y) == RGB(0, 0, 255);
  };
  // A 12 x 12 picture centred in 20 x 20 covers 4 to 15 in both directions.
  EXPECT_TRUE(picture(4, 4));
  b.action->SetGroupIndex(2);
  b.action->SetChecked(true);
  EXPECT_EQ(b.button->GetGroupIndex(), 2);
  EXPECT_TRUE(b.button->GetDown());
  // One pixel further, the picture covers 5 to 16: the old corner is given up and (16, 16) is its
  // new last pixel.
  EXPECT_FALSE(picture(4, 4));
  EXPECT_TRUE(picture(5, 5));
  EXPECT_TRUE(picture(16, 16));
}

TEST(PngSpeedButton, MarginPlacesThePictureAndTheCaptionFollows) {
  TOwned<TPngSpeedButton> button(TPngSpeedButton::Create(nullptr));
  button->SetBounds(0, 0, 97, 33);
  TOwned<TPNGObject> png = Solid(24, 24, Samples{200, 10, 10, 255});
  button->SetPngImage(png.get());
  button->SetMargin(3);
  button->SetCaption("freecddb");
  button->GetFont()->SetColor(clBlack);
  MemoryBitmap target(97, 33, RGB(0, 0, 0));
  button->Perform(WM_PAINT, reinterpret_cast<WPARAM>(target.DC()), 0);
  // The picture starts at the margin, vertically centred: (33 - 24 + 1) div 2 = 5.
  EXPECT_EQ(target.Pixel(3, 5), RGB(200, 10, 10));
  // This is the far corner: 3 + 24 - 1 = 26 across and 5 + 24 - 1 = 28 down.
  EXPECT_EQ(target.Pixel(26, 28), RGB(200, 10, 10));
  EXPECT_NE(target.Pixel(2, 5), RGB(200, 10, 10));
  // The caption is painted after the picture and its default spacing, never over it.
  int firstInk = -1;
  // Finds the first column right of the picture that holds a black pixel. Only rows 3 to 29 count,
  // which keeps the button's top and bottom edges out of the search. If nothing is found firstInk
  // stays -1 and the check below fails.
  for (int x = 27; x < 97 && firstInk < 0; ++x)
    for (int y = 0; y < 33; ++y)
      if (target.Pixel(x, y) == RGB(0, 0, 0) && y > 2 && y < 30) {
        firstInk = x;
        break;
      }
  EXPECT_GE(firstInk, 3 + 24 + 4);
  // The text may start up to three pixels after the spacing of 4, which leaves room for the blank
  // margin in front of the first letter.
  EXPECT_LE(firstInk, 3 + 24 + 4 + 3);
}
