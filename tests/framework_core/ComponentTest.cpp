// Ownership, names and notifications of components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Component.h"
#include "framework/Exceptions.h"

namespace {

// Exercises component ownership, naming, notices and state through small recording classes.
// TWatched appends a line to the shared Events log when it is loaded, notified or about to be
// destroyed, and the tests compare that log with the expected order. The log is one global that
// keeps growing, so a test clears it just before the step it checks. Freeing an owner frees its
// components too, so the tests free the roots they create and leave the owned children to them.
std::vector<std::string> Events;

class TWatched : public TComponent {
  SONVELT_CLASS(TWatched, TComponent)
public:
  using TComponent::TComponent;
  TComponent* Peer = nullptr;
  void BeforeDestruction() override {
    // Logged ahead of the base call, so this line precedes anything the base step causes to be
    // logged.
    Events.push_back("free " + GetName());
    TComponent::BeforeDestruction();
  }
  void Loaded() override {
    TComponent::Loaded();
    Events.push_back("loaded " + GetName());
  }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // Both names are read at the moment of the notice, so a component that has not been named yet
    // shows as an empty string.
    Events.push_back(GetName() + (Operation == opInsert ? " hears insert " : " hears remove ") +
                     AComponent->ClassName() + ":" + AComponent->GetName());
    // Peer is not owned, so it has to be dropped when its target goes, or it would point at freed
    // memory.
    if (Operation == opRemove && AComponent == Peer) Peer = nullptr;
  }
};

// Derived from TWatched so that notices reaching it during construction show the final class.
class TSpecial : public TWatched {
  SONVELT_CLASS(TSpecial, TWatched)
public:
  using TWatched::TWatched;
};

// The name is set only after Create returns, so the insert notice goes out while the component is
// still nameless. A null owner gives a root that the caller must free.
TWatched* Named(TComponent* owner, const std::string& name) {
  auto* c = TWatched::Create(owner);
  c->SetName(name);
  return c;
}

class TCheck : public TComponent {
  SONVELT_CLASS(TCheck, TComponent)
public:
  using TComponent::TComponent;
  // Must point at a live bool before the component is freed, because BeforeDestruction writes
  // through it without a null test.
  bool* SawDestroying = nullptr;
  void BeforeDestruction() override {
    // The base call comes first because the state is read after it, and csDestroying is expected
    // to be set by then.
    TComponent::BeforeDestruction();
    *SawDestroying = GetComponentState().Contains(csDestroying);
  }
};

}  // namespace

TEST(ComponentOwnership, OwnerListsFindsAndFreesInReverseOrder) {
  Events.clear();
  TWatched* owner = Named(nullptr, "Owner");
  TWatched* a = Named(owner, "A");
  TWatched* b = Named(owner, "B");
  TWatched* c = Named(owner, "C");
  ASSERT_EQ(owner->GetComponentCount(), 3);
  EXPECT_EQ(owner->GetComponent(0), a);
  EXPECT_EQ(c->GetComponentIndex(), 2);
  // Lookup ignores case, so "b" finds the component named "B"; an unknown name gives null rather
  // than an exception.
  EXPECT_EQ(owner->FindComponent("b"), b);
  EXPECT_EQ(owner->FindComponent("missing"), nullptr);
  // With three components the valid indexes are 0 to 2, so 3 is the first one refused.
  EXPECT_THROW(owner->GetComponent(3), EListError);
  Events.clear();
  Free(owner);
  // Children go last to first, and no "hears remove" line appears, so the TWatched objects get no
  // remove notices while their owner is being torn down.
  EXPECT_EQ(Events, (std::vector<std::string>{"free Owner", "free C", "free B", "free A"}));
}

TEST(ComponentOwnership, InsertNoticeReachesOwnerAndSiblingsWithTheFinalClass) {
  TWatched* owner = Named(nullptr, "Owner");
  Named(owner, "A");
  Events.clear();
  TSpecial::Create(owner);
  // The new component hears of itself too, as every owned component does.
  EXPECT_EQ(Events, (std::vector<std::string>{
                        " hears insert TSpecial:", "A hears insert TSpecial:", "Owner hears insert TSpecial:"}));
  Events.clear();
  // Index 1 is the TSpecial, since A was added first. It was never named, hence the empty names in
  // the expected lines.
  Free(owner->GetComponent(1));
  EXPECT_EQ(Events, (std::vector<std::string>{"free ", " hears remove TSpecial:", "A hears remove TSpecial:",
                                              "Owner hears remove TSpecial:"}));
  EXPECT_EQ(owner->GetComponentCount(), 1);
  Free(owner);
}

TEST(ComponentNames, ValidatesAndKeepsThemUniquePerOwner) {
  TWatched* owner = Named(nullptr, "Owner");
  TWatched* a = Named(owner, "Button1");
  TWatched* b = Named(owner, "Button2");
  struct Case {
    std::string name;
    std::string error;  // empty: accepted
  } cases[] = {
      {"1Button", "'1Button' is not a valid component name"},
      {"Has Space", "'Has Space' is not a valid component name"},
      {"BUTTON1", "A component named BUTTON1 already exists"},
      {"_Ok2", ""},
      {"", ""},
  };
  // The cases run in order on the same component, so a refused name has to leave b usable for the
  // next one. BUTTON1 is refused because it matches a's Button1 when case is ignored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.error.empty()) {
      b->SetName(c.name);
      EXPECT_EQ(b->GetName(), c.name);
    } else {
      try {
        b->SetName(c.name);
        ADD_FAILURE() << "accepted";
      } catch (const EComponentError& e) {
        EXPECT_EQ(e.GetMessage(), c.error);
      }
    }
  }
  a->SetName("BUTTON1");  // a case change of its own name is fine
  EXPECT_EQ(owner->FindComponent("button1"), a);
  Free(owner);
}

TEST(ComponentNotification, FreeNotificationClearsReferencesAcrossOwners) {
  TWatched* formA = Named(nullptr, "FormA");
  TWatched* formB = Named(nullptr, "FormB");
  TWatched* user = Named(formA, "User");
  TWatched* images = Named(formB, "Images");
  user->Peer = images;
  // The two components have different owners, so user has to register with images to be told when
  // it is freed.
  images->FreeNotification(user);
  EXPECT_TRUE(images->GetComponentState().Contains(csFreeNotification));
  Events.clear();
  Free(images);
  EXPECT_EQ(user->Peer, nullptr);
  // Entry 0 is "free Images", logged by the component itself, so the first notice is entry 1.
  EXPECT_EQ(Events[1], "User hears remove TWatched:Images");

  // Once removed, a later free is not reported.
  TWatched* other = Named(formB, "Other");
  other->FreeNotification(user);
  other->RemoveFreeNotification(user);
  // Peer is set so that a stray remove notice would show by clearing it. The later check compares
  // the address only and never follows it.
  user->Peer = other;
  Free(other);
  EXPECT_EQ(user->Peer, other);
  // Freeing the listener first must leave nothing dangling in the sender.
  TWatched* sender = Named(formB, "Sender");
  sender->FreeNotification(user);
  // Frees user along with formA; freeing formB then destroys sender, which must no longer try to
  // notify user.
  Free(formA);
  Free(formB);
}

TEST(ComponentState, LoadingDesigningAndDestroying) {
  TWatched* owner = Named(nullptr, "Owner");
  owner->SetComponentState({csLoading, csDesigning});
  // Created while the owner is in design mode, so the child takes on csDesigning when it is
  // inserted.
  TWatched* child = Named(owner, "Child");
  EXPECT_TRUE(child->GetComponentState().Contains(csDesigning));
  Events.clear();
  owner->EndLoading();
  EXPECT_FALSE(owner->GetComponentState().Contains(csLoading));
  EXPECT_EQ(Events, (std::vector<std::string>{"loaded Owner"}));

  bool saw = false;
  TCheck* check = TCheck::Create(owner);
  // Has to be set before the owner is freed, since that also frees check and writes the flag.
  check->SawDestroying = &saw;
  Free(owner);
  EXPECT_TRUE(saw);
}

TEST(Persistent, AssignWithoutSupportRaisesTheAssignError) {
  TComponent* a = TComponent::Create(nullptr);
  TWatched* b = TWatched::Create(nullptr);
  // The message names the source's class first and the target's second; a null source is written
  // as "nil".
  struct Case {
    TPersistent* source;
    std::string message;
  } cases[] = {{b, "Cannot assign a TWatched to a TComponent"}, {nullptr, "Cannot assign a nil to a TComponent"}};
  for (const Case& c : cases) {
    try {
      a->Assign(c.source);
      ADD_FAILURE() << c.message;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.GetMessage(), c.message);
    }
  }
  Free(a);
  Free(b);
}
