// Writing against an ancestor stores only the differences; reading them over the
// ancestor's stream finds the inherited components and marks them.
#include <gtest/gtest.h>

#include "tests/framework_streams/StreamTest.h"

namespace {

// Writes a form against an ancestor form and reads the result back over the ancestor's own
// components. Base builds an equal tree of new objects on every call, so what a test changes
// afterwards is the only difference between two forms. Written with two roots stores that
// difference, which is compared as bytes or, through TextOf, as text. Reading it requires that the
// ancestor's stream was read into the form before; otherwise the read fails.
class Ancestors : public StreamTest {
protected:
  // A base form: X (with Inner) and Y (with P1 and P2).
  static TThingRoot* Base() {
    TThingRoot* root = TThingRoot::Create(nullptr);
    root->SetName("Form");
    TThing* x = MakeThing(root, "X");
    // The third argument nests Inner under X in the stream, while the root still owns it and finds
    // it by name.
    MakeThing(root, "Inner", x)->SetCount(1);
    TThing* y = MakeThing(root, "Y");
    MakeThing(root, "P1", y);
    MakeThing(root, "P2", y);
    x->SetCount(2);
    x->SetCaption("base");
    // Peer and the event below point into this very form, so two Base forms hold different
    // pointers here. The writer has to see them as equal when they mean the same component name or
    // handler.
    x->SetPeer(y);
    x->GetLines()->Add("l1");
    x->OnChange = Bind(root, &TThingRoot::ThingChange);
    return root;
  }
};

TEST_F(Ancestors, OnlyDifferencesAreWritten) {
  TOwned<TThingRoot> ancestor(Base());
  TOwned<TThingRoot> same(Base());
  // Nothing differs: the components are there, marked inherited, with no properties.
  EXPECT_EQ(Written(same.get(), ancestor.get()),
            (Bytes{'T', 'P', 'F', '0', 0xF1} + Str("TThingRoot") + Str("Form") + Bytes{0} + Bytes{0xF1} +
             Str("TThing") + Str("X") + Bytes{0} + Bytes{0xF1} + Str("TThing") + Str("Inner") + Bytes{0, 0, 0} +
             Bytes{0xF1} + Str("TThing") + Str("Y") + Bytes{0} + Bytes{0xF1} + Str("TThing") + Str("P1") + Bytes{0, 0} +
             Bytes{0xF1} + Str("TThing") + Str("P2") + Bytes{0, 0, 0, 0}));

  TOwned<TThingRoot> changed(Base());
  auto* x = As<TThing>(changed->FindComponent("X"));
  x->SetCaption("derived");
  // A changed list is stored whole, so 'l1' appears in the text again beside the new line.
  x->GetLines()->Add("l2");
  x->OnChange = Bind(changed.get(), &TThingRoot::OtherChange);
  // Has to be written as nil, since a property left out means that the ancestor's value stays.
  x->SetPeer(nullptr);
  // Z has no counterpart in the ancestor, so it is written as a plain object, including a Level
  // that the inherited components leave out.
  MakeThing(changed.get(), "Z")->SetCount(9);
  const std::string text = TextOf(Written(changed.get(), ancestor.get()));
  EXPECT_EQ(text,
            "inherited Form: TThingRoot\r\n"
            "  inherited X: TThing\r\n"
            "    Caption = 'derived'\r\n"
            "    Lines.Strings = (\r\n"
            "      'l1'\r\n"
            "      'l2')\r\n"
            "    Peer = nil\r\n"
            "    OnChange = OtherChange\r\n"
            "    inherited Inner: TThing\r\n"
            "    end\r\n"
            "  end\r\n"
            "  inherited Y: TThing\r\n"
            "    inherited P1: TThing\r\n"
            "    end\r\n"
            "    inherited P2: TThing\r\n"
            "    end\r\n"
            "  end\r\n"
            "  object Z: TThing\r\n"
            "    Count = 9\r\n"
            "    Level = 0\r\n"
            "  end\r\n"
            "end\r\n");
}

TEST_F(Ancestors, InheritedReadFindsAndMarksTheAncestorsComponents) {
  TOwned<TThingRoot> ancestor(Base());
  TOwned<TThingRoot> changed(Base());
  As<TThing>(changed->FindComponent("X"))->SetCaption("derived");
  MakeThing(changed.get(), "Z");
  // Children stored in another order than the ancestor's come back in it.
  TThing* y = As<TThing>(changed->FindComponent("Y"));
  // Moving P2 ahead of P1 changes no property, so the stream records it as a position, the [0]
  // checked below.
  y->SetChildOrder(changed->FindComponent("P2"), 0);
  const Bytes base = Written(ancestor.get());
  const Bytes derived = Written(changed.get(), ancestor.get());
  EXPECT_NE(TextOf(derived).find("inherited P2: TThing [0]"), std::string::npos);

  TOwned<TThingRoot2> form(TThingRoot2::Create(nullptr));
  // The ancestor's stream goes first, to create the components that the derived one only refers
  // to.
  ReadBack(base, form.get());
  // Kept to show that the second read fills this same object instead of making another.
  TThing* x = As<TThing>(form->FindComponent("X"));
  Log.clear();
  ReadBack(derived, form.get());
  EXPECT_EQ(form->FindComponent("X"), x);
  EXPECT_EQ(x->GetCaption(), "derived");
  // The derived stream does not mention Count, so the 2 from the base stream must survive.
  EXPECT_EQ(x->GetCount(), 2);
  EXPECT_EQ(form->GetComponentCount(), 6);  // X, Inner, Y, P1, P2 and the new Z
  EXPECT_EQ(Log.front(), "Form.ReadState LR");
  EXPECT_EQ(Log[1], "X.ReadState in Form LRA");
  EXPECT_TRUE(x->GetComponentState().Contains(csAncestor));
  EXPECT_TRUE(form->FindComponent("Inner")->GetComponentState().Contains(csAncestor));
  EXPECT_FALSE(form->FindComponent("Z")->GetComponentState().Contains(csAncestor));
  const auto& children = As<TThing>(form->FindComponent("Y"))->GetChildThings();
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0]->GetName(), "P2");
  EXPECT_EQ(children[1]->GetName(), "P1");
}

TEST_F(Ancestors, MissingAncestorComponentIsAnError) {
  TOwned<TThingRoot> ancestor(Base());
  TOwned<TThingRoot> same(Base());
  const Bytes derived = Written(same.get(), ancestor.get());
  TOwned<TThingRoot> form(TThingRoot::Create(nullptr));
  try {
    // X is the first inherited component in the stream, so the read fails there, even though the
    // two written forms are equal.
    ReadBack(derived, form.get());
    FAIL() << "read without the ancestor's components";
  } catch (const EReadError& E) {
    EXPECT_EQ(E.GetMessage(), "Ancestor for 'X' not found");
  }
  // The failed read must leave the form without components and without leftover state flags.
  EXPECT_EQ(form->GetComponentCount(), 0);
  EXPECT_TRUE(form->GetComponentState().Empty());
}

}  // namespace
