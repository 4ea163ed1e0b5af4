// Reading bar items from form text: a root of its own, an action whose image
// index a form can set, and the text-to-stream steps.
#pragma once

#include <string>

#include "framework/Action.h"
#include "framework/ClassRegistry.h"
#include "framework/ComponentStreams.h"
#include "framework/MemoryStreams.h"
#include "framework/ObjectText.h"
#include "framework/OwnedObject.h"
#include "framework/Published.h"
#include "tests/suite_bars/BarTestSupport.h"
#include "tests/suite_bars/FormTextSupport.h"

class TItemsRoot : public TComponent {
  SONVELT_CLASS(TItemsRoot, TComponent)
public:
  using TComponent::TComponent;
};

class TImageAction : public TAction {
  SONVELT_CLASS(TImageAction, TAction)
public:
  using TAction::TAction;
  static void Publish(TPublisher<TImageAction>& P);
};

inline void RegisterItemFormClasses() {
  static const bool Done = (RegisterClasses({TItemsRoot::StaticClass(), TImageAction::StaticClass()}), true);
  (void)Done;
}

// Reads "object Root: TItemsRoot ... end" into Root.
inline void ReadItemsText(TItemsRoot* Root, const std::string& Text) {
  RegisterItemFormClasses();
  TOwned<TMemoryStream> Binary = BinaryOfText(Text);
  ReadComponent(Binary.get(), Root);
}

// A shown form with a bar manager and a root the items are read into.
struct ItemsRootFixture : BarFormFixture {
  TdxBarManager* M = nullptr;
  TItemsRoot* Root = nullptr;
  void AddControls() override {
    M = NewManager();
    Root = TItemsRoot::Create(Form);
    Root->SetName("Root");
  }
  void TearDown() override {
    Free(Root);
    Free(M);
    BarFormFixture::TearDown();
  }
};
