// Drawing skin elements into memory bitmaps, and binding skins by name.
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/Bitmap.h"
#include "framework/MemoryStreams.h"
#include "suite/navbar/SkinInfo.h"

namespace {
// A W x H picture whose pixel is Colour(X, Y) (0xAARRGGBB).
template <class F>
TdxPNGImage* Picture(int W, int H, F Colour) {
  // The caller owns the returned image. The format must be pf32bit before the rows are written,
  // because each pixel is stored as one 32-bit value; the helper bitmap is still freed here after
  // TakeFrom.
  TBitmap* B = TBitmap::Create();
  B->SetPixelFormat(pf32bit);
  B->SetSize(W, H);
  for (int Y = 0; Y < H; ++Y) {
    auto* Row = static_cast<std::uint32_t*>(B->ScanLine(Y));
    for (int X = 0; X < W; ++X) Row[X] = Colour(X, Y);
  }
  TdxPNGImage* P = TdxPNGImage::Create();
  P->TakeFrom(B);
  Free(B);
  return P;
}

// Returns a bitmap already filled with one colour, so a test can tell drawn pixels from untouched
// ones. The caller owns it.
TBitmap* Target(TPixelFormat Format, int W, int H, TColor Fill) {
  TBitmap* B = TBitmap::Create();
  B->SetPixelFormat(Format);
  B->SetSize(W, H);
  B->GetCanvas()->GetBrush()->SetColor(Fill);
  B->GetCanvas()->FillRect(RECT{0, 0, W, H});
  return B;
}

// Compares channel by channel, so a difference of D in red, green and blue at once still passes.
// It absorbs the rounding of blending and of shallow pixel formats.
bool Near(COLORREF A, COLORREF B, int D) {
  return std::abs(GetRValue(A) - GetRValue(B)) <= D && std::abs(GetGValue(A) - GetGValue(B)) <= D &&
         std::abs(GetBValue(A) - GetBValue(B)) <= D;
}

// E belongs to Skin and is valid as long as the fixture is. Each test gets a new skin, so colours,
// pictures and states set in one test do not reach the next.
struct SkinPaintingFixture : ::testing::Test {
  TOwned<TdxSkin> Skin{TdxSkin::Create("Paint")};
  TdxSkinElement* E = nullptr;
  void SetUp() override { E = Skin->AddGroup("NavBar")->AddElement("Item"); }
};
}  // namespace

TEST_F(SkinPaintingFixture, CellsFollowImageCountStatesAndFallBackToTheLowestState) {
  // Each column's blue value is its own x, which lets a drawn pixel tell which source column it
  // came from.
  TOwned<TdxPNGImage> P(Picture(100, 20, [](int X, int) { return 0xFF000000u | static_cast<std::uint32_t>(X); }));
  E->GetImage()->GetPicture()->Assign(P.get());
  E->SetImageCount(2);
  E->GetImage()->SetStates((1u << esNormal) | (1u << esHot));
  // Two images of two states make four cells in the strip, so a cell is 100 / 4 = 25 pixels wide
  // and keeps the full height of 20.
  SIZE C = E->GetImage()->CellSize();
  EXPECT_EQ(C.cx, 25);
  EXPECT_EQ(C.cy, 20);
  // The states of one image lie side by side, and the images follow each other. Image 1 starts at
  // cell 1 * 2 = 2, so its normal cell is at 50 and its hot cell, one further, at 75.
  EXPECT_EQ(E->GetImage()->SourceCell(esHot, 1).left, 75);
  EXPECT_EQ(E->GetImage()->SourceCell(esNormal, 1).left, 50);
  // A state the strip lacks takes the lowest one present.
  EXPECT_EQ(E->GetImage()->SourceCell(esPressed, 0).left, E->GetImage()->SourceCell(esNormal, 0).left);
  // Drawn: the hot cell of image 1 lands in the target (its pixels carry their x in blue).
  TOwned<TBitmap> T(Target(pf32bit, 25, 20, clWhite));
  // The target rectangle has the size of a cell, so nothing is stretched and column 3 of the
  // target is source column 75 + 3 = 78.
  E->GetImage()->Draw(T->GetCanvas()->GetHandle(), RECT{0, 0, 25, 20}, esHot, 1);
  EXPECT_EQ(GetPixel(T->GetCanvas()->GetHandle(), 3, 10), RGB(0, 0, 78));
}

TEST(SkinNineParts, MarginsThatDoNotFitShrinkInProportionAndStretch) {
  RECT Parts[9];
  int Stretch[9];
  // The side margins need 10 + 10 = 20 pixels but only 12 exist, so each shrinks to 10 * 12 / 20 =
  // 6 and the middle column is left with no width. The height of 30 holds 4 + 4, which leaves 22
  // for the middle row.
  SkinNineParts(RECT{0, 0, 12, 30}, RECT{10, 4, 10, 4}, true, Parts, Stretch);
  EXPECT_EQ(Parts[0].right - Parts[0].left, 6);
  EXPECT_EQ(Parts[8].right - Parts[8].left, 6);
  EXPECT_EQ(Parts[4].right - Parts[4].left, 0);
  EXPECT_EQ(Stretch[0], 1);
  EXPECT_EQ(Stretch[6], 1);
  // The parts are numbered down each column, so part 1 is the middle of the left column, not the
  // top edge. Parts 6 to 8 are the right column.
  EXPECT_EQ(Parts[1].bottom - Parts[1].top, 22);
  // Margins that fit keep the corners at natural size.
  SkinNineParts(RECT{0, 0, 40, 30}, RECT{10, 4, 10, 4}, true, Parts, Stretch);
  EXPECT_EQ(Parts[0].right, 10);
  EXPECT_EQ(Stretch[0], 0);
  // Part 4 is the centre. It takes up the space left between the margins, so it stretches even
  // when the corners do not.
  EXPECT_EQ(Stretch[4], 1);
}

TEST_F(SkinPaintingFixture, BackgroundFillsOnlyWhereThePictureLetsItShow) {
  HDC DC;
  // A half-transparent colour without a picture blends over the target.
  E->SetColor(static_cast<TColor>(0x0000FF));  // red
  E->SetAlpha(128);
  TOwned<TBitmap> T(Target(pf32bit, 10, 10, clWhite));
  DC = T->GetCanvas()->GetHandle();
  E->Draw(DC, RECT{0, 0, 10, 10}, esNormal);
  // At alpha 128 the white target keeps about 127/255 of itself: red stays 255, green and blue
  // drop to about 127. The tolerance leaves room for the rounding of the blend.
  EXPECT_TRUE(Near(GetPixel(DC, 5, 5), RGB(255, 127, 127), 3));
  // An opaque picture that fills the element hides the colour.
  E->SetAlpha(255);
  TOwned<TdxPNGImage> P(Picture(10, 10, [](int, int) { return 0xFF00FF00u; }));
  E->GetImage()->GetPicture()->Assign(P.get());
  E->GetImage()->SetStates(1u << esNormal);
  // A new white target for each case keeps pixels of the previous drawing from satisfying the
  // check.
  TOwned<TBitmap> T2(Target(pf32bit, 10, 10, clWhite));
  DC = T2->GetCanvas()->GetHandle();
  E->Draw(DC, RECT{0, 0, 10, 10}, esNormal);
  EXPECT_EQ(GetPixel(DC, 5, 5), RGB(0, 255, 0));
  // A picture with transparent pixels lets the colour through there.
  TOwned<TdxPNGImage> Holed(Picture(10, 10, [](int X, int) { return X < 5 ? 0x00000000u : 0xFF00FF00u; }));
  E->GetImage()->GetPicture()->Assign(Holed.get());
  TOwned<TBitmap> T3(Target(pf32bit, 10, 10, clWhite));
  DC = T3->GetCanvas()->GetHandle();
  E->Draw(DC, RECT{0, 0, 10, 10}, esNormal);
  // The left five columns have alpha 0, so column 1 shows the element's red, now at full alpha.
  // Column 8 lies in the opaque green half.
  EXPECT_EQ(GetPixel(DC, 1, 5), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(DC, 8, 5), RGB(0, 255, 0));
}

TEST_F(SkinPaintingFixture, ASixteenBitTargetGetsTheSamePictureThroughABuffer) {
  // Opaque and fully transparent pixels alternate here, with a blue diagonal. A shifted, mirrored
  // or filled-in copy would therefore differ from the deep target at many places.
  TOwned<TdxPNGImage> P(Picture(8, 8, [](int X, int Y) {
    return X == Y ? 0xFF0000FFu : (X + Y) % 2 ? 0x00000000u : 0xFFFF0000u;
  }));
  E->GetImage()->GetPicture()->Assign(P.get());
  E->GetImage()->SetStates(1u << esNormal);
  TOwned<TBitmap> Deep(Target(pf32bit, 20, 20, clWhite));
  TOwned<TBitmap> Shallow(Target(pf16bit, 20, 20, clWhite));
  // The rectangle is 8 by 8 like the picture, so no scaling blurs the pattern. It lies away from
  // the target's edges, and the loop below also compares the untouched surroundings.
  RECT R{4, 6, 12, 14};
  E->Draw(Deep->GetCanvas()->GetHandle(), R, esNormal);
  E->Draw(Shallow->GetCanvas()->GetHandle(), R, esNormal);
  // A 16-bit pixel has five or six bits per channel, so values read back can be off by almost one
  // step of 8. Exact equality would fail on correct drawing.
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 20; ++X)
      ASSERT_TRUE(
          Near(GetPixel(Deep->GetCanvas()->GetHandle(), X, Y), GetPixel(Shallow->GetCanvas()->GetHandle(), X, Y), 8))
          << X << "," << Y;
  // Target pixel (6, 8) is picture pixel (6 - 4, 8 - 6) = (2, 2), which is on the blue diagonal.
  // This shows that the deep target was really drawn on, as two blank targets would also match
  // each other.
  EXPECT_EQ(GetPixel(Deep->GetCanvas()->GetHandle(), 6, 8), RGB(0, 0, 255));
}

TEST(SkinInfoBinding, MissingElementsBecomeRedCrossPlaceholders) {
  TdxSkin* Skin = TdxSkin::Create("Bare");
  Skin->AddGroup("Bars");
  // The info takes the skin over, so the test keeps a plain pointer and does not free it. The skin
  // has a Bars group but no NavBar group, so binding has to make the group as well as its
  // elements.
  TOwned<TdxNavBarSkinInfo> Info(TdxNavBarSkinInfo::Create(Skin));
  TdxSkinControlGroup* NavBar = Skin->GroupByName("NavBar");
  ASSERT_NE(NavBar, nullptr);
  // The plain TdxSkinInfo binds six elements in this group, as a later test counts;
  // TdxNavBarSkinInfo brings it to eight.
  EXPECT_EQ(NavBar->ElementCount(), 8);
  // UsageMark 2 stands on what binding had to add, and 1 on what the skin brought along and the
  // info found.
  EXPECT_EQ(Info->NavBarBackground->UsageMark, 2);
  EXPECT_GT(Info->PlaceholderCount(), 8);
  TOwned<TBitmap> T(Target(pf32bit, 32, 32, clBlue));
  HDC DC = T->GetCanvas()->GetHandle();
  Info->NavBarItem->Draw(DC, RECT{0, 0, 32, 32}, esHot);
  // Both points lie on a diagonal of the cross, while (16, 3) lies between its arms. The target
  // was blue, so white there must come from the placeholder's own picture.
  EXPECT_TRUE(Near(GetPixel(DC, 16, 16), RGB(255, 0, 0), 40));
  EXPECT_TRUE(Near(GetPixel(DC, 4, 4), RGB(255, 0, 0), 40));
  EXPECT_EQ(GetPixel(DC, 16, 3), RGB(255, 255, 255));
}

// Every element the navigation views draw is the stored skin's own; what the
// views never draw (grids, ribbons ...) the skins lack and binding adds.
TEST(SkinInfoBinding, StoredSkinsCarryEverythingTheViewsDraw) {
  for (const char* Name : {"OFFICE12_BLUE", "OFFICE12_BLACK", "OFFICE12_SILVER", "VISTA"}) {
    TdxSkin* Skin = TdxSkin::Create(Name);
    // The skins are resources of the running test program itself, found by skin name under their
    // own resource type. The stream is needed for loading alone; the skin then goes to the info.
    TOwned<TResourceStream> R(TResourceStream::Create(GetModuleHandleW(nullptr), Name, L"DXNAVBARSKINS"));
    Skin->LoadFromStream(R.get());
    TOwned<TdxNavBarSkinInfo> Info(TdxNavBarSkinInfo::Create(Skin));
    for (const char* Group : {"NavBar", "NavPane"}) {
      TdxSkinControlGroup* G = Info->Group(Group);
      ASSERT_NE(G, nullptr) << Name;
      EXPECT_EQ(G->UsageMark, 1) << Name << " " << Group;
      // A mark other than 1 on any element means either a placeholder drawn as a red cross or an
      // element the binding does not use.
      for (int K = 0; K < G->ElementCount(); ++K)
        EXPECT_EQ(G->Elements(K)->UsageMark, 1) << Name << " " << Group << " " << G->Elements(K)->GetName();
    }
    // In the Bars group just these four elements are required to be the skin's own. The group as a
    // whole is not checked, unlike the two above.
    for (TdxSkinElement* E : {Info->BarsPopupMenu, Info->BarsPopupMenuLinkSelected, Info->BarsPopupMenuSeparator,
                              Info->BarsPopupMenuSideStrip})
      EXPECT_EQ(E->UsageMark, 1) << Name << " " << E->GetName();
    EXPECT_EQ(Info->NavPaneCaptionHeight, 28) << Name;
    EXPECT_GT(Info->PlaceholderCount(), 0) << Name;
  }
}

namespace {
// Counts change notices without looking at which skin sent them.
struct TNoticeCounter : IdxSkinChangeListener {
  int Count = 0;
  void SkinChanged(TdxSkin*) override { ++Count; }
};
}  // namespace

// Binding makes every group and element of the list that the skin lacks (all but
// the three that take no placeholder), and a stream written afterwards holds them.
TEST(SkinInfoBinding, ABareSkinGainsTheWholeListAsPlaceholders) {
  TdxSkin* Skin = TdxSkin::Create("Bare");
  TNoticeCounter Notices;
  // The listener is in place before the info is created, so a notice sent while groups and
  // elements are being added would be counted.
  Skin->AddListener(&Notices);
  TOwned<TdxSkinInfo> Info(TdxSkinInfo::Create(Skin));
  EXPECT_EQ(Notices.Count, 0) << "binding sends no change notice";
  // The number beside each group is how many elements it holds after binding. Adding an element to
  // the binding's list means changing its group's number here.
  const std::pair<const char*, int> Groups[] = {
      {"Bars", 27}, {"Common", 21},     {"Docking", 12},   {"Editors", 27},     {"Ribbon", 47}, {"Form", 12},
      {"Grid", 12}, {"PageControl", 4}, {"Scheduler", 17}, {"VerticalGrid", 3}, {"NavBar", 6},  {"NavPane", 17}};
  int Elements = 0;
  for (const auto& [Name, Count] : Groups) {
    TdxSkinControlGroup* G = Skin->GroupByName(Name);
    ASSERT_NE(G, nullptr) << Name;
    EXPECT_EQ(G->UsageMark, 2) << Name;
    EXPECT_EQ(G->ElementCount(), Count) << Name;
    Elements += Count;
  }
  EXPECT_EQ(Skin->GroupCount(), 12);
  // Groups count as placeholders too. The element numbers add up to 205, so the total is 12 + 205
  // = 217.
  EXPECT_EQ(Info->PlaceholderCount(), 12 + Elements);
  for (const auto& [Group, Name] : {std::pair{"Bars", "MainMenuCustomize"}, std::pair{"Bars", "MainMenuDrag"},
                                    std::pair{"Scheduler", "TimeGridCurrentTimeIndicator"}}) {
    // These elements stay absent from the skin, and the info answers null for them, so a caller
    // that asks for one must handle null.
    EXPECT_EQ(Skin->GroupByName(Group)->ElementByName(Name), nullptr) << Name;
    EXPECT_EQ(Info->Element(Group, Name), nullptr) << Name;
  }
  // What a caller reaches through the binding.
  TdxSkinElement* SpinUp = Skin->GroupByName("Editors")->ElementByName("SpinUpGlyph");
  EXPECT_EQ(Info->EditorButtons[4], SpinUp);
  // Two button kinds share one element, so a change to one shows in the other.
  EXPECT_EQ(Info->EditorButtons[2], Info->EditorButtons[3]);
  EXPECT_EQ(Info->Element("Editors", "SpinUpGlyph"), SpinUp);
  EXPECT_EQ(Info->Element("Ribbon", "QATOverflow")->UsageMark, 2);
  // The first index chooses the set, 0 for the small form and 1 for the ordinary one; the second
  // index chooses the part.
  EXPECT_EQ(Info->FormFrames[0][1]->GetName(), "SmallFormCaption");
  EXPECT_EQ(Info->FormFrames[1][1]->GetName(), "FormCaption");
  // The skin has no FontDelta property, so this is the value the info falls back to.
  EXPECT_EQ(Info->FormFontDelta, 1);
  // Row 0 is vertical and row 1 horizontal. The four buttons share one element and differ by
  // image, Row * 2 + Column - 1: row 1, column 2 gives 3. Columns 4 and 5 of a row share the
  // content element.
  const struct {
    int Row, Column;
    const char* Element;
    int Index;
  } Scroll[] = {{0, 1, "ScrollButton", 0},      {0, 2, "ScrollButton", 1},      {1, 1, "ScrollButton", 2},
                {1, 2, "ScrollButton", 3},      {0, 3, "ScrollThumbVert", 0},   {1, 3, "ScrollThumbHorz", 0},
                {0, 4, "ScrollContentVert", 0}, {0, 5, "ScrollContentVert", 0}, {1, 4, "ScrollContentHorz", 0},
                {1, 5, "ScrollContentHorz", 0}};
  for (const auto& C : Scroll) {
    EXPECT_EQ(Info->ScrollInfo[C.Row][C.Column].Element, Info->Element("Common", C.Element)) << C.Row << C.Column;
    EXPECT_EQ(Info->ScrollInfo[C.Row][C.Column].ImageIndex, C.Index) << C.Row << C.Column;
  }
  // The placeholders are part of the skin and of a stream written from it.
  TOwned<TMemoryStream> M(TMemoryStream::Create());
  Skin->SaveToStream(M.get());
  // Writing leaves the position at the end of the stream, so it must go back to the start before
  // the skin is read.
  M->SetPosition(0);
  TOwned<TdxSkin> Read(TdxSkin::Create("Read"));
  Read->LoadFromStream(M.get());
  EXPECT_EQ(Read->GroupCount(), 12);
  ASSERT_NE(Read->GroupByName("Ribbon"), nullptr);
  TdxSkinElement* Overflow = Read->GroupByName("Ribbon")->ElementByName("QATOverflow");
  ASSERT_NE(Overflow, nullptr);
  // The width of 32 shows that the placeholder's picture was written along with its name.
  EXPECT_EQ(Overflow->GetImage()->GetPicture()->GetWidth(), 32);
  Skin->RemoveListener(&Notices);

  // Another skin attached is bound at once; the first is the caller's again and
  // no longer followed.
  TdxSkin* Back = Info->AttachSkin(Read.release());
  ASSERT_EQ(Back, Skin);
  // The skin was created as "Read". Loading replaced that name with the one in the stream, so the
  // name alone does not tell the two skins apart; the pointer comparison does.
  EXPECT_EQ(Info->GetSkin()->GetName(), "Bare");
  EXPECT_EQ(Info->Element("Ribbon", "QATOverflow"),
            Info->GetSkin()->GroupByName("Ribbon")->ElementByName("QATOverflow"));
  EXPECT_EQ(Info->PlaceholderCount(), 0) << "the stream held every placeholder";
  Back->GroupByName("Form")->ElementByName("FormContent")->SetColor(clLime);
  // Binding copies the colour of FormContent to ScrollButton, as the next test shows. Lime here
  // would mean the info still reacted to the skin it gave back.
  EXPECT_NE(Info->Element("Common", "ScrollButton")->GetColor(), clLime);
  Free(Back);
}

TEST(SkinInfoBinding, TheBindingAdjustsPanelsButtonsFramesAndTheFontDelta) {
  TdxSkin* Skin = TdxSkin::Create("Adjusted");
  // The elements to be adjusted start out red and FormContent blue, so a colour that binding left
  // alone cannot pass for an adjusted one.
  Skin->AddGroup("Grid")->AddElement("GridGroupPanel")->SetColor(clRed);
  TdxSkinControlGroup* Form = Skin->AddGroup("Form");
  Form->AddElement("FormContent")->SetColor(clBlue);
  Skin->AddGroup("PageControl")->AddElement("TabButtonHorz")->SetColor(clRed);
  Skin->AddGroup("Common")->AddElement("ScrollButton")->SetColor(clRed);
  // Frames with margins of 2: a left one whose cells (two active states) are a
  // pixel wide, a right one of three 2-pixel cells, a bottom one a pixel high.
  auto Frame = [&](const char* Name, int W, int H, TdxSkinElementStates States) {
    // The states are set before binding and in the skin's own terms. Binding rewrites them, which
    // changes how many cells the same picture is divided into.
    TdxSkinElement* E = Form->AddElement(Name);
    TOwned<TdxPNGImage> P(Picture(W, H, [](int, int) { return 0xFF808080u; }));
    E->GetImage()->GetPicture()->Assign(P.get());
    E->GetImage()->SetStates(States);
    E->GetImage()->SetMargins(RECT{2, 2, 2, 2});
    return E;
  };
  const TdxSkinElementStates NormalAndHot = (1u << esNormal) | (1u << esHot);
  Frame("FormFrameLeft", 2, 10, 1u << esNormal);
  Frame("FormFrameRight", 6, 10, NormalAndHot);
  Frame("FormFrameBottom", 10, 1, 1u << esNormal);
  // AddProperty returns the base type. The cast holds because spkInteger makes an integer
  // property, so the kind and the cast must be changed together.
  static_cast<TdxSkinIntegerProperty*>(Form->AddElement("FormCaption")->AddProperty("FontDelta", spkInteger))
      ->SetValue(3);
  TOwned<TdxSkinInfo> Info(TdxSkinInfo::Create(Skin));

  EXPECT_EQ(Info->Element("Grid", "GridGroupPanel")->GetColor(), clNone) << "no picture";
  EXPECT_EQ(Info->Element("PageControl", "TabButtonHorz")->GetColor(), clBlue);
  EXPECT_EQ(Info->Element("PageControl", "TabButtonVert")->GetColor(), clBlue) << "a placeholder too";
  EXPECT_EQ(Info->Element("Common", "ScrollButton")->GetColor(), clBlue);
  // Binding replaces the normal state of form elements with the two active ones and keeps others
  // such as hot. The right frame therefore goes from two states to three.
  const TdxSkinElementStates Active = (1u << esActive) | (1u << esActiveDisabled);
  EXPECT_EQ(Info->Element("Form", "FormFrameLeft")->GetImage()->GetStates(), Active);
  EXPECT_EQ(Info->Element("Form", "FormFrameRight")->GetImage()->GetStates(), Active | (1u << esHot));
  EXPECT_EQ(Info->Element("Form", "SmallFormCaption")->GetImage()->GetStates(), Active) << "a placeholder too";
  // Widths are those of one cell after the states were replaced: the left is 2 / 2 = 1 and the
  // right 6 / 3 = 2. The bottom uses its picture's height of 1, and the top stays 0.
  for (int Set = 0; Set < 2; ++Set) {
    const RECT W = Info->FormFrameWidths[Set];
    EXPECT_EQ(W.left, 1);
    EXPECT_EQ(W.top, 0);
    EXPECT_EQ(W.right, 2);
    EXPECT_EQ(W.bottom, 1);
  }
  // Margins of 2 + 2 cannot fit a cell one pixel wide, so the left margin becomes 1 and the right
  // 0. The height of 10 has room, so the top margin stays 2.
  const RECT L = Info->Element("Form", "FormFrameLeft")->GetImage()->GetMargins();
  EXPECT_EQ(L.left, 1);
  EXPECT_EQ(L.right, 0);
  EXPECT_EQ(L.top, 2);
  // The same rule turned to the vertical: in a cell one pixel high the pixel goes to the bottom
  // margin and the top gets 0, while the side margins stay 2.
  const RECT B = Info->Element("Form", "FormFrameBottom")->GetImage()->GetMargins();
  EXPECT_EQ(B.top, 0);
  EXPECT_EQ(B.bottom, 1);
  EXPECT_EQ(B.left, 2);
  EXPECT_EQ(Info->Element("Form", "FormFrameRight")->GetImage()->GetMargins().left, 2) << "wider than a pixel";
  EXPECT_EQ(Info->FormFontDelta, 3);
  EXPECT_EQ(Info->Integer("Form", "FormCaption", "FontDelta"), 3);
  // A change of the skin binds it again.
  Skin->GroupByName("Form")->ElementByName("FormContent")->SetColor(clGreen);
  // No call to the info is needed. The skin's change notice makes it bind again, and the new
  // colour has already been copied when SetColor returns.
  EXPECT_EQ(Info->Element("Common", "ScrollButton")->GetColor(), clGreen);
}

// Each bound value comes from its own owner: the skin, a group or an element.
TEST(SkinInfoBinding, ValuesAreReadFromTheirOwners) {
  TdxSkin* Skin = TdxSkin::Create("Valued");
  // An empty Element places the property on the group itself. Value holds a colour, a number or a
  // truth value, depending on Kind.
  struct Row {
    const char *Group, *Element, *Name;
    TdxSkinStreamPropertyKind Kind;
    int Value;
  } Rows[] = {{"Bars", "", "DisabledTextColor", spkColor, 0x000011},
              {"Docking", "DockWindowCaption", "InactiveCaptionTextColor", spkColor, 0x000022},
              {"PageControl", "TabHeader", "TextColorHot", spkColor, 0x000033},
              {"Bars", "ScreenTipWindow", "ScreenTipTitleItem", spkColor, 0x000044},
              {"Docking", "", "ActiveTabHeaderHGrow", spkInteger, 5},
              {"Scheduler", "Appointment", "BorderSize", spkInteger, 6},
              {"Ribbon", "QATInRibbonBackground", "Offset", spkInteger, 7},
              {"Ribbon", "QATAboveBackground", "DisplayCustomizeButtonOutsideQAT", spkBoolean, 1},
              {"Ribbon", "QATInRibbonBackground", "IndentBeforeCustomizeButton", spkInteger, 8},
              {"NavPane", "Caption", "FontSize", spkInteger, 9}};
  for (const Row& R : Rows) {
    // Several rows share a group or an element, such as QATInRibbonBackground, so an existing one
    // is looked up first and added only if it is not there.
    TdxSkinControlGroup* G = Skin->GroupByName(R.Group) ? Skin->GroupByName(R.Group) : Skin->AddGroup(R.Group);
    TdxSkinPersistent* Owner = G;
    if (*R.Element) Owner = G->ElementByName(R.Element) ? G->ElementByName(R.Element) : G->AddElement(R.Element);
    TdxSkinProperty* P = Owner->AddProperty(R.Name, R.Kind);
    // The property's class follows from Kind, so the fitting cast succeeds and the others give
    // null and are skipped.
    if (auto* C = dynamic_cast<TdxSkinColor*>(P)) C->SetValue(static_cast<TColor>(R.Value));
    if (auto* I = dynamic_cast<TdxSkinIntegerProperty*>(P)) I->SetValue(R.Value);
    if (auto* B = dynamic_cast<TdxSkinBooleanProperty*>(P)) B->SetValue(R.Value != 0);
  }
  // A colour of another kind is no colour.
  Skin->GroupByName("Bars")->AddProperty("ScreenTipItem", spkInteger);
  Skin->AddColor("ContentColor", static_cast<TColor>(0x000055));
  TOwned<TdxSkinInfo> Info(TdxSkinInfo::Create(Skin));

  for (const Row& R : Rows) {
    // A boolean is read through Integer as well, with true coming back as 1.
    const int Bound = R.Kind == spkColor ? static_cast<int>(Info->Color(R.Group, R.Element, R.Name))
                                         : Info->Integer(R.Group, R.Element, R.Name);
    EXPECT_EQ(Bound, R.Value) << R.Group << "/" << R.Element << "/" << R.Name;
  }
  EXPECT_EQ(Info->Color("Bars", "ScreenTipWindow", "ScreenTipItem"), clDefault);
  // With group and element both empty, the lookup goes to the skin itself. A colour that is
  // missing there gives clDefault.
  EXPECT_EQ(Info->Color("", "", "ContentColor"), static_cast<TColor>(0x000055));
  EXPECT_EQ(Info->Color("", "", "SelectionColor"), clDefault);
  // The property was set on QATAboveBackground. Asking another element of the same group does not
  // find it, and a missing integer reads as 0.
  EXPECT_EQ(Info->Integer("Ribbon", "QATInRibbonBackground", "DisplayCustomizeButtonOutsideQAT"), 0);
  EXPECT_EQ(Info->NavPaneCaptionFontSize, 9);
}

// Detached, a skin info keeps nothing that refers into the skin it bound: the
// skin may go, and what the painters read of the info is empty.
TEST(SkinInfoBinding, DetachingDropsEverythingBound) {
  // The info owns the skin from here on, so no separate pointer to it is kept.
  TOwned<TdxNavBarSkinInfo> Info(TdxNavBarSkinInfo::Create(TdxSkin::Create("Bare")));
  ASSERT_NE(Info->NavBarItem, nullptr);
  ASSERT_NE(Info->NavBarSeparator, nullptr);
  // Attaching null hands the bound skin back to be freed. It is gone before the checks below, so a
  // pointer left in the info would dangle.
  Free(Info->AttachSkin(nullptr));
  EXPECT_EQ(Info->GetSkin(), nullptr);
  // The list mixes single fields with entries of the button, frame and scroll arrays, because each
  // of these has to be cleared on detaching.
  for (TdxSkinElement* E : {Info->NavBarBackground, Info->NavBarItem, Info->NavPaneCaption, Info->NavPaneItemSelected,
                            Info->BarsPopupMenu, Info->EditorButtons[7], Info->FormFrames[1][1],
                            Info->ScrollInfo[0][3].Element, Info->NavBarDragDropItemTarget, Info->NavBarSeparator})
    EXPECT_EQ(E, nullptr);
  EXPECT_EQ(Info->Element("NavBar", "Item"), nullptr);
  EXPECT_EQ(Info->Group("NavBar"), nullptr);
  // Bound again to another skin, it refers into that one.
  TdxSkin* Other = TdxSkin::Create("Other");
  // Nothing was attached, so there is no old skin to hand back and the result is null.
  EXPECT_EQ(Info->AttachSkin(Other), nullptr);
  ASSERT_NE(Info->NavBarItem, nullptr);
  EXPECT_EQ(Info->NavBarItem, Other->GroupByName("NavBar")->ElementByName("Item"));
}
