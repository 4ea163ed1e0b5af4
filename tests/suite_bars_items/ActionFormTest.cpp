// Items bound to an action in form text: what the action gives (its handler, its
// image) is not written for the item, and the form read back takes it from the
// action again.
#include <gtest/gtest.h>

#include <string>

#include "framework/Form.h"
#include "suite/bars/BarEditItems.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarStaticItems.h"
#include "suite/bars/BarSubItems.h"
#include "tests/suite_bars_items/ItemFormSupport.h"

// A form whose handler the action's OnExecute names.
class TActionRoot : public TForm {
  SONVELT_CLASS(TActionRoot, TForm)
public:
  using TForm::TForm;
  static void Publish(TPublisher<TActionRoot>& P);
  void OpenExecute(TObject*) { ++Opened; }
  int Opened = 0;
};

// An action that keeps its handler in form text.
class TExecuteAction : public TAction {
  SONVELT_CLASS(TExecuteAction, TAction)
public:
  using TAction::TAction;
  static void Publish(TPublisher<TExecuteAction>& P);
};

// Form text stores a handler by its name, so the method needs this entry before an action's
// OnExecute can be written and found again on the root that is read.
SONVELT_PUBLISHED(TActionRoot, P) { P.Handler("OpenExecute", &TActionRoot::OpenExecute); }

SONVELT_PUBLISHED(TExecuteAction, P) {
  P.String("Caption", &TExecuteAction::GetCaption, &TExecuteAction::SetCaption);
  // An index of -1 counts as unset and is left out of the text, so the test gives the action 3.
  P.Integer("ImageIndex", &TExecuteAction::GetImageIndex, &TExecuteAction::SetImageIndex).Default(-1);
  P.Event("OnExecute", &TExecuteAction::OnExecute);
}

namespace {

struct ActionFormFixture : BarFormFixture {
  TdxBarManager* M = nullptr;
  TActionRoot* Root = nullptr;
  void AddControls() override {
    M = NewManager();
    // The reader creates objects from the class names in the text, so every class the cases write
    // is registered before anything is read.
    RegisterClasses({TActionRoot::StaticClass(), TExecuteAction::StaticClass(), TdxBarButton::StaticClass(),
                     TdxBarEdit::StaticClass(), TdxBarSubItem::StaticClass(), TdxBarStatic::StaticClass()});
    NewRoot();
  }
  void TearDown() override {
    Free(Root);
    Free(M);
    BarFormFixture::TearDown();
  }
  // Replaces the root with an empty one, which frees the names "Open" and "Item" for the next use
  // and starts Opened at 0 again. On the first call Root is still null.
  void NewRoot() {
    Free(Root);
    Root = TActionRoot::Create(Form);
    Root->SetName("Root");
  }
};

TEST_F(ActionFormFixture, AnItemBoundToAnActionWritesNeitherItsHandlerNorItsImage) {
  const struct {
    const char* Kind;
    // A plain function pointer: the lambdas below capture nothing and spell out the base return
    // type, since one returning the derived pointer would not convert to it.
    TdxBarItem* (*Make)(TComponent* Owner);
  } Cases[] = {
      {"button", [](TComponent* O) -> TdxBarItem* { return TdxBarButton::Create(O); }},
      {"edit", [](TComponent* O) -> TdxBarItem* { return TdxBarEdit::Create(O); }},
      {"sub-item", [](TComponent* O) -> TdxBarItem* { return TdxBarSubItem::Create(O); }},
      {"static",
       [](TComponent* O) -> TdxBarItem* {
         auto* S = TdxBarStatic::Create(O);
         S->SetAllowClick(true);
         return S;
       }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Kind);
    NewRoot();
    auto* Open = TExecuteAction::Create(Root);
    Open->SetName("Open");
    Open->SetCaption("Open");
    Open->SetImageIndex(3);
    Open->OnExecute = TNotifyEvent(Root, &TActionRoot::OpenExecute);
    TdxBarItem* Item = C.Make(Root);
    Item->SetName("Item");
    Item->SetAction(Open);
    // Without a handler on the item, the missing OnClick checked below would prove nothing.
    ASSERT_TRUE(Item->OnClick == Open->OnExecute) << "the action gives its handler";
    const std::string Text = TextOfComponent(Root);
    // The action has a Caption and an ImageIndex of its own in the text. It was created before the
    // item, so cutting at the item's object leaves those lines out of the search.
    const std::string ItemText = Text.substr(Text.find("object Item"));
    EXPECT_NE(std::string::npos, ItemText.find("Action = Open")) << ItemText;
    for (const char* Absent : {"OnClick", "ImageIndex", "Caption"})
      EXPECT_EQ(std::string::npos, ItemText.find(Absent)) << Absent << " written for\n" << ItemText;

    // Read back, the item takes the handler from the action: a click runs it once.
    NewRoot();
    // Text is a copy that outlives the old root, so nothing of the first action or item is left
    // when it is read into the new one.
    TOwned<TMemoryStream> Binary = BinaryOfText(Text);
    ReadComponent(Binary.get(), Root);
    auto* Read = dynamic_cast<TdxBarItem*>(Root->FindComponent("Item"));
    ASSERT_TRUE(Read) << Text;
    EXPECT_EQ("Open", Read->GetCaption());
    EXPECT_TRUE(Read->OnClick == TNotifyEvent(Root, &TActionRoot::OpenExecute));
    Read->DoClick();
    // The new root counts from 0, so 1 means a single call; an item that ran both its own handler
    // and the action's would give 2.
    EXPECT_EQ(1, Root->Opened);
  }
}

}  // namespace
