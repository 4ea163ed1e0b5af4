// Large buttons: which of the small, large and hot indexes a form or an action
// leaves set, the tie between the small and large index at run time, the sizes the
// item keeps and where the keyboard may reach it.
#include <gtest/gtest.h>

#include <string>

#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarLargeButton.h"
#include "suite/bars/BarSubItems.h"
#include "suite/bars/Bars.h"
#include "tests/suite_bars/BarTestSupport.h"
#include "tests/suite_bars_items/ItemFormSupport.h"

namespace {

struct LargeButtonFixture : ItemsRootFixture {
  // Body holds whole objects, each ending in a newline, because the closing "end" of the root is
  // put straight after it. The result is null if no large button named Button was read. The caller
  // frees it, and any action read with it, before the next load into the same root.
  TdxBarLargeButton* Load(const std::string& Body) {
    ReadItemsText(Root, "object Root: TItemsRoot\n" + Body + "end\n");
    return dynamic_cast<TdxBarLargeButton*>(Root->FindComponent("Button"));
  }
};

TEST_F(LargeButtonFixture, LoadingLeavesTheIndexesTheFormAndTheActionImply) {
  // Small, Large and Hot are the indexes expected after reading. A lone small index of 5 also
  // becomes the large index, while the hot index takes nothing from the others and stays -1 unless
  // the text sets it. The two action cases differ only in the order of the objects and must end
  // alike: the link to the action may be resolved before or after the button is read.
  const struct {
    const char* Name;
    const char* Body;
    int Small, Large, Hot;
    bool Sync;
  } Cases[] = {
      {"large and hot only", "object Button: TdxBarLargeButton\n LargeImageIndex = 6\n HotImageIndex = 6\nend\n", 6, 6,
       6, true},
      {"an old form with the small index only", "object Button: TdxBarLargeButton\n ImageIndex = 5\nend\n", 5, 5, -1,
       true},
      {"indexes kept apart",
       "object Button: TdxBarLargeButton\n LargeImageIndex = 3\n SyncImageIndex = False\n ImageIndex = 7\nend\n", 7, 3,
       -1, false},
      {"an action read before the button",
       "object Open: TImageAction\n Caption = 'Open'\n ImageIndex = 9\nend\n"
       "object Button: TdxBarLargeButton\n Action = Open\n HotImageIndex = 9\nend\n",
       9, 9, 9, true},
      {"an action read after the button",
       "object Button: TdxBarLargeButton\n Action = Open\n HotImageIndex = 9\nend\n"
       "object Open: TImageAction\n Caption = 'Open'\n ImageIndex = 9\nend\n",
       9, 9, 9, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TdxBarLargeButton* B = Load(C.Body);
    ASSERT_TRUE(B);
    EXPECT_EQ(C.Small, B->GetImageIndex());
    EXPECT_EQ(C.Large, B->GetLargeImageIndex());
    EXPECT_EQ(C.Hot, B->GetHotImageIndex());
    EXPECT_EQ(C.Sync, B->GetSyncImageIndex());
    TComponent* A = Root->FindComponent("Open");
    // The action must exist exactly when the body declares one; otherwise a failed read would
    // silently skip the checks below.
    EXPECT_EQ(std::string(C.Body).find("object Open") != std::string::npos, A != nullptr) << "the action read";
    if (A) {
      EXPECT_EQ("Open", B->GetCaption());
      // An action that gives its index again changes nothing.
      static_cast<TAction*>(A)->SetImageIndex(9);
      // The action hands 9 to a button whose small index is 9 already, so the tie holds. A
      // different number would count as setting the small index by itself.
      EXPECT_TRUE(B->GetSyncImageIndex());
      EXPECT_EQ(9, B->GetImageIndex());
      Free(A);
    }
    // Button and action are both gone by now, so the next body can use the same names under Root.
    Free(B);
  }
}

TEST_F(LargeButtonFixture, FormTextKeepsTheSmallIndexOnlyWhileApart) {
  TdxBarLargeButton* B = TdxBarLargeButton::Create(Root);
  B->SetName("Button");
  B->SetLargeImageIndex(4);
  std::string Tied = TextOfComponent(B);
  EXPECT_NE(std::string::npos, Tied.find("LargeImageIndex = 4")) << Tied;
  // The leading space matters: without it the search would also match inside "LargeImageIndex =
  // 4".
  EXPECT_EQ(std::string::npos, Tied.find(" ImageIndex = ")) << Tied;
  B->SetSyncImageIndex(false);
  B->SetImageIndex(2);
  std::string Apart = TextOfComponent(B);
  EXPECT_NE(std::string::npos, Apart.find("SyncImageIndex = False")) << Apart;
  EXPECT_NE(std::string::npos, Apart.find(" ImageIndex = 2")) << Apart;
  // The old button has to go before the text is read back, as both are named Button under the same
  // root and Load finds its result by name.
  Free(B);
  // Read back, the two stay apart.
  B = Load(Apart);
  ASSERT_TRUE(B);
  EXPECT_EQ(4, B->GetLargeImageIndex());
  EXPECT_EQ(2, B->GetImageIndex());
  EXPECT_FALSE(B->GetSyncImageIndex());
  Free(B);
}

TEST_F(LargeButtonFixture, SmallIndexFollowsTheLargeOneUntilSetByItself) {
  TdxBarLargeButton* B = TdxBarLargeButton::Create(Root);
  B->SetLargeImageIndex(3);
  EXPECT_EQ(3, B->GetImageIndex());
  B->SetImageIndex(3);
  // The small index was 3 already through the tie, so setting 3 again must not break it.
  EXPECT_TRUE(B->GetSyncImageIndex()) << "an unchanged index is no edit";
  B->SetImageIndex(4);
  // A differing value breaks the tie, which is why the large index can move to 5 below while the
  // small one stays at 4.
  EXPECT_FALSE(B->GetSyncImageIndex());
  B->SetLargeImageIndex(5);
  EXPECT_EQ(4, B->GetImageIndex());
  B->SetSyncImageIndex(true);
  // Tying again copies the large index into the small one, not the other way round: 4 gives way to
  // 5.
  EXPECT_EQ(5, B->GetImageIndex());
  // The customizing tools edit the large index.
  B->SetCustomizingImageIndex(8);
  EXPECT_EQ(8, B->GetLargeImageIndex());
  EXPECT_EQ(8, B->GetImageIndex());
  EXPECT_EQ(8, B->GetCustomizingImageIndex());
  Free(B);
}

TEST_F(LargeButtonFixture, DefaultsImagesSizesAndKeyboardReach) {
  TdxBarLargeButton* B = TdxBarLargeButton::Create(Root);
  EXPECT_TRUE(B->GetAutoGrayScale());
  EXPECT_TRUE(B->GetShowCaption());
  EXPECT_EQ(glTop, B->GetGlyphLayout());
  EXPECT_FALSE(B->HasImageIndex());
  // The large index is still unset here, so the button has a small index alone.
  B->SetImageIndex(2);
  EXPECT_FALSE(B->HasImageIndex()) << "only the large index counts";
  B->SetLargeImageIndex(1);
  EXPECT_TRUE(B->HasImageIndex());
  EXPECT_FALSE(B->HasHotImage());
  B->SetHotImageIndex(0);
  EXPECT_TRUE(B->HasHotImage());
  B->SetHeight(40);
  // A negative height is refused and leaves 40 in place, while 0 is accepted below: the lowest
  // valid height is 0.
  B->SetHeight(-1);
  EXPECT_EQ(40, B->GetHeight());
  B->SetHeight(0);
  EXPECT_EQ(0, B->GetHeight());
  EXPECT_EQ(0, B->GetCustomizeActions() & 0x20);

  TdxBar* Bar = M->GetBars()->Add();
  TdxBarSubItem* Menu = TdxBarSubItem::Create(Root);
  // One button gets two links, and IsEnterable is asked with a link, so the same item can give a
  // different answer on the bar and in the menu.
  TdxBarItemLink* OnBar = Bar->GetItemLinks()->AddItem(B);
  TdxBarItemLink* InMenu = Menu->GetItemLinks()->AddItem(B);
  B->SetPaintStyle(psCaptionGlyph);
  EXPECT_TRUE(B->IsEnterable(OnBar));
  // Only the link on the bar loses the keyboard when the caption goes; the menu link keeps it.
  B->SetShowCaption(false);
  EXPECT_FALSE(B->IsEnterable(OnBar)) << "an image alone on a toolbar";
  EXPECT_TRUE(B->IsEnterable(InMenu));
  // Both containers hold links to the button, so they are freed before it.
  Free(Bar);
  Free(Menu);
  Free(B);
}

}  // namespace
