// The PNG speed button and the picture panel in form text: every published
// setting comes back from the text and draws as before, defaults are not written,
// and writing what was read gives the same text.
#include <gtest/gtest.h>

#include <string>

#include "Packages/SUIImagePanel.h"
#include "framework/Bitmap.h"
#include "framework/ClassRegistry.h"
#include "framework/Form.h"
#include "framework/Picture.h"
#include "framework/Published.h"
#include "skins/ImageSlider.h"
#include "skins/PngSpeedButton.h"
#include "tests/framework_controls/DockEventForm.h"
#include "tests/skins_png/PngTestSupport.h"
#include "tests/suite_common_more/StreamSupport.h"

namespace {

// A form with handlers to bind events to. Their bodies are empty because the tests compare
// bindings and never fire an event.
class TPanelForm : public TForm {
  SONVELT_CLASS(TPanelForm, TForm)
public:
  explicit TPanelForm(TComponent* AOwner) : TForm(AOwner) {}
  static void Publish(TPublisher<TPanelForm>& P);
  void Clicked(TObject*) {}
  void Resized(TObject*) {}
  void Entered(TObject*) {}
  void MouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
};

}  // namespace

// Pairs each handler with the name that stands for it in form text. Writing turns a bound method
// into this name and reading turns the name back into a method, so the strings here must match the
// ones the panel test looks for, such as "OnClick = Clicked".
SONVELT_PUBLISHED(TPanelForm, P) {
  P.Handler("Clicked", &TPanelForm::Clicked);
  P.Handler("Resized", &TPanelForm::Resized);
  P.Handler("Entered", &TPanelForm::Entered);
  P.Handler("MouseDown", &TPanelForm::MouseDown);
}

namespace {

// The comma expression makes the call an initializer, so the class is registered during static
// initialization, before the tests run.
const bool Registered = (RegisterClass(TPanelForm::StaticClass()), true);

// The text of one object: from its line to the next object's.
std::string ObjectPart(const std::string& Text, const std::string& Name) {
  // The colon makes the name match in full, so "Face" does not find an object whose name only
  // begins that way.
  const size_t At = Text.find("object " + Name + ":");
  // For the last object the second search gives npos; the length is then huge and substr cuts it
  // at the end of the text. An object with children ends at its first child, and an unknown name
  // gives an empty string.
  return At == std::string::npos ? std::string() : Text.substr(At, Text.find("object ", At + 1) - At);
}

}  // namespace

TEST(PublishedForm, PngButtonsComeBackFromFormTextAndDrawTheirPictures) {
  TOwned<TForm> Source(TForm::Create(nullptr));
  Source->SetName("Transport");
  TPngSpeedButton* Play = TPngSpeedButton::Create(Source.get());
  Play->SetName("ButtonPlay");
  Play->SetParent(Source.get());
  Play->SetBounds(4, 12, 35, 35);
  // The left half is opaque red and the right half is blue at alpha 128, so both colour and alpha
  // change between columns 15 and 16.
  TOwned<TPNGObject> Png = LoadImage(TestImage{32, 32, 8, 6, 0, [](uint32_t x, uint32_t) {
                                                 return x < 16 ? Samples{200, 10, 10, 255} : Samples{0, 0, 250, 128};
                                               }});
  Play->SetPngImage(Png.get());
  Play->SetPngOptions({pngGrayscaleOnDisabled});
  Play->SetFlat(true);
  Play->SetLayout(blGlyphTop);
  Play->SetSpacing(0);
  Play->SetMargin(1);
  Play->SetCaption("Play");
  Play->SetAllowAllUp(true);
  Play->SetGroupIndex(3);
  Play->SetDown(true);
  // The grey option only shows on a disabled button, which the paint check at the end relies on.
  Play->SetEnabled(false);
  // This button keeps its defaults, so none of the settings changed on the other one may appear in
  // its part of the text.
  TPngSpeedButton* Plain = TPngSpeedButton::Create(Source.get());
  Plain->SetName("ButtonPlain");
  Plain->SetParent(Source.get());

  const std::string Text = FormTextOf(Source.get());
  for (const char* Line :
       {"PngImage.Data = {", "PngOptions = [pngGrayscaleOnDisabled]", "Flat = True", "Layout = blGlyphTop",
        "Spacing = 0", "Margin = 1", "Caption = 'Play'", "AllowAllUp = True", "GroupIndex = 3", "Down = True"})
    EXPECT_NE(ObjectPart(Text, "ButtonPlay").find(Line), std::string::npos) << Line;
  for (const char* Name :
       {"PngImage", "PngOptions", "Flat", "Layout", "Spacing", "Margin", "Caption", "AllowAllUp", "GroupIndex", "Down"})
    EXPECT_EQ(ObjectPart(Text, "ButtonPlain").find(Name), std::string::npos) << Name;

  TOwned<TForm> Read = ReadFormText<TForm>(Text);
  // The cast also proves that the reader created the right class, not just some component of that
  // name.
  auto* B = dynamic_cast<TPngSpeedButton*>(Read->FindComponent("ButtonPlay"));
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(B->GetPngOptions(), TPngOptions{pngGrayscaleOnDisabled});
  EXPECT_TRUE(B->GetFlat());
  EXPECT_EQ(B->GetLayout(), blGlyphTop);
  EXPECT_EQ(B->GetSpacing(), 0);
  EXPECT_EQ(B->GetMargin(), 1);
  EXPECT_EQ(B->GetCaption(), "Play");
  EXPECT_TRUE(B->GetAllowAllUp());
  EXPECT_EQ(B->GetGroupIndex(), 3);
  EXPECT_TRUE(B->GetDown());
  EXPECT_FALSE(B->GetImageFromAction());
  ASSERT_EQ(B->GetPngImage()->GetWidth(), 32);
  EXPECT_EQ(B->GetGlyph()->GetWidth(), 32) << "loading makes the placeholder";
  // Both outer columns and the two on either side of the colour change, where a shift by one pixel
  // would show.
  for (uint32_t x : {0u, 15u, 16u, 31u}) {
    EXPECT_EQ(B->GetPngImage()->GetPixel(int(x), 7), Png->GetPixel(int(x), 7)) << x;
    EXPECT_EQ(B->GetPngImage()->AlphaRow(7)[x], Png->AlphaRow(7)[x]) << x;
  }
  // Disabled with the grey option: the red half is drawn grey at full strength
  // (round(0.30 x 200 + 0.59 x 10 + 0.11 x 10) = 67) at (2, 1) from the margin, one
  // pixel further in because it is down.
  MemoryBitmap Target(35, 35, RGB(0, 0, 0));
  // The DC travels in WPARAM, so the button paints into the memory bitmap and not on the screen.
  B->Perform(WM_PAINT, reinterpret_cast<WPARAM>(Target.DC()), 0);
  // The picture starts at (3, 2) once the pressed button has moved it, so this is its pixel (5,
  // 5), inside the red half.
  EXPECT_EQ(Target.Pixel(3 + 5, 2 + 5), RGB(67, 67, 67));

  // Comparing the whole text also covers written settings that have no check of their own above,
  // such as the bounds.
  EXPECT_EQ(FormTextOf(Read.get()), Text);
}

TEST(PublishedForm, PicturePanelsComeBackFromFormTextWithTheirBitmaps) {
  TOwned<TPanelForm> Source(TPanelForm::Create(nullptr));
  Source->SetName("Main");
  Source->SetBounds(0, 0, 300, 200);
  TsuiImagePanel* Bottom = TsuiImagePanel::Create(Source.get());
  Bottom->SetName("PanelBottom");
  Bottom->SetParent(Source.get());
  Bottom->SetAlign(alBottom);
  TOwned<TBitmap> Strip = Marked(5, 3);
  {
    // This picture is gone at the end of the block while the panel is still used, so the panel
    // must not depend on it after SetPicture.
    TOwned<TPicture> P(TPicture::Create());
    P->SetGraphic(Strip.get());
    Bottom->SetPicture(P.get());
  }
  Bottom->SetDrawStyle(suiTile);
  Bottom->SetTransparent(true);
  Bottom->SetAutoSize(true);
  Bottom->SetAlignment(taLeftJustify);
  Bottom->SetCaption("Transport");
  Bottom->SetBorderWidth(2);
  Bottom->SetColor(clInfoBk);
  // Bind ties the method to this form instance; the form read back has to bind to itself, which is
  // checked further down.
  Bottom->OnClick = Bind(Source.get(), &TPanelForm::Clicked);
  Bottom->OnResize = Bind(Source.get(), &TPanelForm::Resized);
  Bottom->OnEnter = Bind(Source.get(), &TPanelForm::Entered);
  Bottom->OnMouseDown = Bind(Source.get(), &TPanelForm::MouseDown);
  ASSERT_EQ(Bottom->GetHeight(), 3) << "a bottom-aligned panel takes the picture's height";
  // A picture set in code, as the main window gives its transport panel one.
  TsuiImagePanel* Face = TsuiImagePanel::Create(Source.get());
  Face->SetName("Face");
  Face->SetParent(Source.get());
  // Twice the 5 by 3 strip in both directions, so stretching turns each picture pixel into a 2 by
  // 2 block.
  Face->SetBounds(0, 0, 10, 6);
  Face->GetPicture()->SetBitmap(Strip.get());
  Face->SetDrawStyle(suiStretch);
  // Left at its defaults to show that they are not written.
  TsuiImagePanel* Plain = TsuiImagePanel::Create(Source.get());
  Plain->SetName("Plain");
  Plain->SetParent(Source.get());

  const std::string Text = FormTextOf(Source.get());
  for (const char* Line : {"Picture.Data = {", "DrawStyle = suiTile", "Transparent = True", "AutoSize = True",
                           "Alignment = taLeftJustify", "Caption = 'Transport'", "BorderWidth = 2", "OnClick = Clicked",
                           "OnResize = Resized", "OnEnter = Entered", "OnMouseDown = MouseDown"})
    EXPECT_NE(ObjectPart(Text, "PanelBottom").find(Line), std::string::npos) << Line;
  for (const char* Name : {"Picture", "DrawStyle", "Transparent", "AutoSize", "Alignment", "Caption", "BorderWidth"})
    EXPECT_EQ(ObjectPart(Text, "Plain").find(Name), std::string::npos) << Name;

  TOwned<TPanelForm> Read = ReadFormText<TPanelForm>(Text);
  auto* B = dynamic_cast<TsuiImagePanel*>(Read->FindComponent("PanelBottom"));
  ASSERT_NE(B, nullptr);
  // The graphic must come back as a bitmap, so its class has to survive the text as well as its
  // pixels.
  ASSERT_NE(dynamic_cast<TBitmap*>(B->GetPicture()->GetGraphic()), nullptr);
  EXPECT_EQ(B->GetPicture()->GetWidth(), 5);
  EXPECT_TRUE(B->GetPicture()->GetGraphic()->GetTransparent()) << "the flag reaches the picture read before it";
  EXPECT_EQ(B->GetDrawStyle(), suiTile);
  EXPECT_TRUE(B->GetTransparent());
  EXPECT_TRUE(B->GetAutoSize());
  EXPECT_EQ(B->GetAlign(), alBottom);
  // The height is the strip's 3 rows again, as it was before writing.
  EXPECT_EQ(B->GetHeight(), 3);
  EXPECT_EQ(B->GetAlignment(), taLeftJustify);
  EXPECT_EQ(B->GetCaption(), "Transport");
  EXPECT_EQ(B->GetBorderWidth(), 2);
  EXPECT_EQ(B->GetColor(), clInfoBk);
  // Equal only if both the method and the instance match, so a handler still bound to the source
  // form would fail here.
  EXPECT_TRUE(B->OnClick == Bind(Read.get(), &TPanelForm::Clicked));
  EXPECT_TRUE(B->OnResize == Bind(Read.get(), &TPanelForm::Resized));
  EXPECT_TRUE(B->OnEnter == Bind(Read.get(), &TPanelForm::Entered));
  EXPECT_TRUE(B->OnMouseDown == Bind(Read.get(), &TPanelForm::MouseDown));

  // The bitmap set in code comes back and is drawn stretched as before.
  auto* F = dynamic_cast<TsuiImagePanel*>(Read->FindComponent("Face"));
  ASSERT_NE(F, nullptr);
  MemoryBitmap Target(10, 6, 0);
  F->PaintTo(Target.DC(), 0, 0);
  EXPECT_EQ(Target.Pixel(0, 0), MarkedPixel(0, 0));
  // The last target pixel falls in the block of the strip's last pixel, (9 / 2, 5 / 2) = (4, 2),
  // whose colour is RGB(161, 101, 77).
  EXPECT_EQ(Target.Pixel(9, 5), MarkedPixel(4, 2));

  // Face and Plain are covered here too, including the settings that were not compared one by one.
  EXPECT_EQ(FormTextOf(Read.get()), Text);
}

// Both classes go through one shared check, which takes the class by its name.
TEST(PublishedForm, SlidersAndPicturePanelsKeepTheirDockResizeAndWheelEventsInFormText) {
  ExpectDockEventsRoundTrip("TImageSlider", true);
  ExpectDockEventsRoundTrip("TsuiImagePanel", false);
}
