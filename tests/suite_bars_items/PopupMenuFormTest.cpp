// A popup menu held by a form: its links, band, picture, font, options and events
// stream as form text and come back the same.
#include <gtest/gtest.h>

#include "framework/Bitmap.h"
#include "framework/Font.h"
#include "framework/Form.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarPopupMenu.h"
#include "tests/suite_bars_items/ItemFormSupport.h"

// A form of its own: it holds its manager, items and popup menus.
class TPopupRoot : public TForm {
  SONVELT_CLASS(TPopupRoot, TForm)
public:
  using TForm::TForm;
  static void Publish(TPublisher<TPopupRoot>& P);
  // The handlers do nothing: the tests compare which method an event is bound to and do not fire
  // it.
  void MenuPopup(TObject*) {}
  void MenuCloseUp(TObject*) {}
};

SONVELT_PUBLISHED(TPopupRoot, P) {
  // The name given here is what form text stores for an event, as in "OnPopup = MenuPopup", and
  // what reading turns back into the method.
  P.Handler("MenuPopup", &TPopupRoot::MenuPopup);
  P.Handler("MenuCloseUp", &TPopupRoot::MenuCloseUp);
}

namespace {
struct PopupFormFixture : BarFormFixture {
  TPopupRoot* Root = nullptr;
  void AddControls() override {
    // Reading creates objects from the class names in the text, so the classes have to be
    // registered before that.
    RegisterClasses({TPopupRoot::StaticClass(), TdxBarManager::StaticClass(), TdxBarPopupMenu::StaticClass(),
                     TdxBarButton::StaticClass()});
  }
  // An empty root; with a manager named Bars unless the root is to be read.
  TdxBarManager* NewRoot(bool WithManager) {
    // A second call drops the earlier root with what it owns, so pointers into it are dead
    // afterwards.
    Free(Root);
    Root = TPopupRoot::Create(Form);
    Root->SetName("Root");
    // The text brings its own manager named Bars; making one here as well would give the root two
    // of that name.
    if (!WithManager) return nullptr;
    TdxBarManager* M = NewManager(Root);
    M->SetName("Bars");
    return M;
  }
  void TearDown() override {
    Free(Root);
    BarFormFixture::TearDown();
  }
};

TEST_F(PopupFormFixture, APopupMenuOfAFormRoundTripsThroughFormText) {
  NewRoot(true);
  TdxBarButton* Cut = TdxBarButton::Create(Root);
  Cut->SetName("Cut");
  Cut->SetCaption("Cu&t");
  TdxBarButton* Paste = TdxBarButton::Create(Root);
  Paste->SetName("Paste");
  Paste->SetCaption("&Paste");
  TdxBarPopupMenu* Menu = TdxBarPopupMenu::Create(Root);
  Menu->SetName("Menu");
  Menu->GetItemLinks()->AddItem(Cut);
  Menu->GetItemLinks()->AddItem(Paste)->SetBeginGroup(true);
  Menu->SetBarSize(-5);
  EXPECT_EQ(0, Menu->GetBarSize()) << "a band is never narrower than nothing";
  Menu->SetBarSize(24);
  Menu->GetFont()->SetName("Arial");
  Menu->GetFont()->SetHeight(-15);
  EXPECT_TRUE(Menu->GetUseOwnFont()) << "a font of its own switches UseOwnFont on";
  Menu->SetUseRecentItems(true);
  TOwned<TBitmap> Picture(TBitmap::Create());
  // The width of 4 is looked for again after reading, to show that the picture came through.
  Picture->SetSize(4, 4);
  Menu->SetBackgroundBitmap(Picture.get());
  Menu->OnPopup = TNotifyEvent(Root, &TPopupRoot::MenuPopup);
  Menu->OnCloseUp = TNotifyEvent(Root, &TPopupRoot::MenuCloseUp);
  const std::string Text = TextOfComponent(Root);
  for (const char* Part : {"BarSize = 24", "UseOwnFont = True", "UseRecentItems = True", "OnPopup = MenuPopup",
                           "OnCloseUp = MenuCloseUp", "Font.Name = 'Arial'", "BackgroundBitmap.Data"})
    EXPECT_NE(std::string::npos, Text.find(Part)) << Part << " missing from\n" << Text;

  // From here on Cut, Paste and Menu point to freed objects. Menu is looked up anew in the new
  // root, and the items are compared by their names there.
  NewRoot(false);
  TOwned<TMemoryStream> Binary = BinaryOfText(Text);
  ReadComponent(Binary.get(), Root);
  Menu = dynamic_cast<TdxBarPopupMenu*>(Root->FindComponent("Menu"));
  ASSERT_TRUE(Menu) << Text;
  // The menu must have found the manager read from the same text, not one of another root.
  EXPECT_EQ(Root->FindComponent("Bars"), Menu->GetBarManager());
  TdxBarItemLinks* Links = Menu->GetItemLinks();
  ASSERT_EQ(2, Links->GetCount());
  EXPECT_EQ(Root->FindComponent("Cut"), Links->GetLink(0)->GetItem()) << "the links find their items by name";
  EXPECT_EQ(Root->FindComponent("Paste"), Links->GetLink(1)->GetItem());
  EXPECT_TRUE(Links->GetLink(1)->GetBeginGroup());
  EXPECT_EQ(24, Menu->GetBarSize());
  EXPECT_TRUE(Menu->GetUseOwnFont());
  EXPECT_EQ("Arial", Menu->GetFont()->GetName());
  EXPECT_EQ(-15, Menu->GetFont()->GetHeight());
  EXPECT_TRUE(Menu->GetUseRecentItems());
  EXPECT_EQ(4, Menu->GetBackgroundBitmap()->GetWidth());
  // Bound to the new root: the text holds the method's name alone, and the object is the root it
  // was read into.
  EXPECT_TRUE(Menu->OnPopup == TNotifyEvent(Root, &TPopupRoot::MenuPopup));
  EXPECT_TRUE(Menu->OnCloseUp == TNotifyEvent(Root, &TPopupRoot::MenuCloseUp));
  // Covers what is not checked one by one, such as the captions and the picture's data.
  EXPECT_EQ(Text, TextOfComponent(Root)) << "written again, the text is the same";
}

// A menu that keeps the manager's font writes none; its defaults stay out of the text.
TEST_F(PopupFormFixture, APlainPopupMenuWritesOnlyItsLinks) {
  NewRoot(true);
  TdxBarPopupMenu* Menu = TdxBarPopupMenu::Create(Root);
  Menu->SetName("Menu");
  EXPECT_FALSE(Menu->GetUseRecentItems());
  const std::string Text = TextOfComponent(Root);
  // The search starts at the menu so that the same words in the text of the root or the manager
  // before it do not count. If the menu were not written at all, find would give npos and substr
  // would throw, which fails the test.
  const std::string Own = Text.substr(Text.find("object Menu"));
  // "Font." with its dot stands for the whole group of font properties, so a single one of them
  // written out is enough to fail.
  for (const char* Part : {"BarSize", "Font.", "UseOwnFont", "UseRecentItems", "OnPopup"})
    EXPECT_EQ(std::string::npos, Own.find(Part)) << Part << " in\n" << Own;
}
}  // namespace
