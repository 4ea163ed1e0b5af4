// The object model: two-step life reaching the final class, class references,
// delegates and deferred frees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Component.h"
#include "framework/Delegate.h"
#include "framework/Exceptions.h"

namespace {

// Shared by the hooks of the classes below and by the test that reads it. It outlives a test, so a
// test must clear it before creating anything, or entries from an earlier run would break the
// exact comparison.
std::vector<std::string> Log;

class TBaseThing : public TObject {
  SONVELT_CLASS(TBaseThing, TObject)
public:
  // Describe is virtual, so the logged text shows which class the object counts as at the moment
  // the hook runs. Called from the TBaseThing constructor instead, it would log "base" even for a
  // TDerivedThing.
  void AfterConstruction() override { Log.push_back("after:" + Describe()); }
  void BeforeDestruction() override { Log.push_back("before:" + Describe()); }
  virtual std::string Describe() const { return "base"; }
};

class TDerivedThing : public TBaseThing {
  SONVELT_CLASS(TDerivedThing, TBaseThing)
public:
  std::string Describe() const override { return "derived"; }
};

class TShape : public TComponent {
  SONVELT_CLASS(TShape, TComponent)
public:
  using TComponent::TComponent;
  virtual int Corners() const = 0;
};

class TSquare : public TShape {
  SONVELT_CLASS(TSquare, TShape)
public:
  using TShape::TShape;
  int Corners() const override { return 4; }
};

class TTriangle : public TShape {
  SONVELT_CLASS(TTriangle, TShape)
public:
  using TShape::TShape;
  int Corners() const override { return 3; }
};

class TThrowsAfter : public TObject {
  SONVELT_CLASS(TThrowsAfter, TObject)
public:
  // Static because the object is already gone when the test looks, so the count cannot live inside
  // it.
  static inline int Destroyed = 0;
  ~TThrowsAfter() override { ++Destroyed; }
  // Throws once the constructor has finished, so C++ itself no longer cleans up. Whoever called
  // the hook has to destroy the object.
  void AfterConstruction() override { throw EInvalidOperation("no"); }
};

}  // namespace

TEST(ObjectLife, HooksSeeTheFinalClass) {
  Log.clear();
  TBaseThing* t = TDerivedThing::Create();
  // Freed through a base pointer, yet "before:derived" is expected. BeforeDestruction must
  // therefore run before the destructor chain starts, because inside ~TBaseThing the virtual call
  // would already answer "base".
  Free(t);
  EXPECT_EQ(Log, (std::vector<std::string>{"after:derived", "before:derived"}));
}

TEST(ObjectLife, FailedAfterConstructionFreesTheObject) {
  TThrowsAfter::Destroyed = 0;
  EXPECT_THROW(TThrowsAfter::Create(), EInvalidOperation);
  // The caller never receives a pointer when Create throws, so Create has to free the object
  // itself. A count of 0 would mean a leak, and 2 a double free.
  EXPECT_EQ(TThrowsAfter::Destroyed, 1);
}

TEST(ObjectLife, FreeAndNilToleratesNull) {
  TObject* p = nullptr;
  Free(p);
  p = TObject::Create();
  FreeAndNil(p);
  EXPECT_EQ(p, nullptr);
}

TEST(ClassReference, AnswersNameParentAndInheritance) {
  TClass c = TSquare::StaticClass();
  EXPECT_EQ(c->ClassName(), "TSquare");
  EXPECT_EQ(c->ClassParent(), TShape::StaticClass());
  EXPECT_EQ(c->ClassParent()->ClassParent(), TComponent::StaticClass());
  EXPECT_TRUE(c->InheritsFrom(TPersistent::StaticClass()));
  EXPECT_TRUE(c->InheritsFrom(c));
  // Siblings under TShape do not inherit from each other, and the next check shows that the
  // relation does not run from parent to child either.
  EXPECT_FALSE(c->InheritsFrom(TTriangle::StaticClass()));
  EXPECT_FALSE(TShape::StaticClass()->InheritsFrom(c));
  // The null parent of the root class is what ends a walk up the ClassParent chain.
  EXPECT_EQ(TObject::StaticClass()->ClassParent(), nullptr);
}

TEST(ClassReference, CreatesTheReferencedClassWithItsOwner) {
  TComponent* owner = TComponent::Create(nullptr);
  // The element type limits the references to TShape and its descendants, so Create can return a
  // TShape* without a cast.
  std::vector<TClassOf<TShape>> kinds = {TSquare::StaticClass(), TTriangle::StaticClass()};
  std::vector<int> corners;
  for (auto kind : kinds) {
    TShape* s = kind.Create(owner);
    EXPECT_EQ(s->ClassType(), kind.Get());
    EXPECT_EQ(s->GetOwner(), owner);
    corners.push_back(s->Corners());
  }
  EXPECT_EQ(corners, (std::vector<int>{4, 3}));
  EXPECT_EQ(owner->GetComponentCount(), 2);
  // Frees both shapes as well, since each was created with this owner. Freeing them separately
  // afterwards would be a double free.
  Free(owner);
}

TEST(ClassReference, RefusesAbstractAndUnrelatedClasses) {
  // Taking a reference to an abstract class is allowed; the refusal comes when Create is called.
  // An unrelated class, in contrast, is already refused when the TClassOf is built.
  TClassOf<TShape> abstract = TShape::StaticClass();
  EXPECT_THROW(abstract.Create(nullptr), EInvalidOperation);
  // (void): an expression, not the declaration the statement could also be read as.
  EXPECT_THROW((void)TClassOf<TShape>(TComponent::StaticClass()), EInvalidCast);
  TObject* square = TSquare::Create(nullptr);
  EXPECT_TRUE(Is<TShape>(square));
  EXPECT_FALSE(Is<TTriangle>(square));
  // Is answers false for a wrong class, while As throws, so its result needs no null check.
  EXPECT_THROW(As<TTriangle>(square), EInvalidCast);
  EXPECT_EQ(As<TShape>(square)->Corners(), 4);
  Free(square);
}

namespace {
class TListener : public TObject {
  SONVELT_CLASS(TListener, TObject)
public:
  std::vector<std::string> Heard;
  void Click(TObject* Sender) { Heard.push_back("click:" + Sender->ClassName()); }
  void Other(TObject*) { Heard.push_back("other"); }
  // The answer goes back through the reference: the test passes true and must find false
  // afterwards.
  void Query(TObject*, bool& CanClose) { CanClose = false; }
};
}  // namespace

TEST(Delegate, ComparesByObjectAndMethod) {
  TListener a, b;
  TNotifyEvent unbound;
  EXPECT_FALSE(unbound);
  EXPECT_TRUE(unbound == nullptr);
  // Two separately built delegates are equal when both object and method match. The three checks
  // after it change the object, then the method, then compare with an unbound one.
  EXPECT_TRUE(Bind(&a, &TListener::Click) == Bind(&a, &TListener::Click));
  EXPECT_FALSE(Bind(&a, &TListener::Click) == Bind(&b, &TListener::Click));
  EXPECT_FALSE(Bind(&a, &TListener::Click) == Bind(&a, &TListener::Other));
  EXPECT_FALSE(Bind(&a, &TListener::Click) == unbound);
}

TEST(Delegate, CallsTheBoundMethodAndRebinds) {
  TListener a, b;
  TNotifyEvent ev = Bind(&a, &TListener::Click);
  ev(&b);
  ev = Bind(&b, &TListener::Other);
  ev(&a);
  ev = nullptr;
  ev(&a);  // unassigned: nothing happens
  EXPECT_EQ(a.Heard, (std::vector<std::string>{"click:TListener"}));
  EXPECT_EQ(b.Heard, (std::vector<std::string>{"other"}));
  TCloseQueryEvent q = Bind(&a, &TListener::Query);
  bool can = true;
  q(&a, can);
  EXPECT_FALSE(can);
}

namespace {
// Frees itself from inside its own event, as a closing window does.
class TSelfCloser : public TComponent {
  SONVELT_CLASS(TSelfCloser, TComponent)
public:
  using TComponent::TComponent;
  static inline int Alive = 0;
  TNotifyEvent OnDone;
  void AfterConstruction() override {
    // The inherited hook runs first, so the object is counted once the TComponent part has done
    // its own work.
    TComponent::AfterConstruction();
    ++Alive;
  }
  ~TSelfCloser() override { --Alive; }
  void Fire() {
    OnDone(this);
    // Valid only because the handler defers the free. Had Done freed the sender at once, this
    // would write to released memory.
    SetTag(GetTag() + 1);  // still touches itself after the event
  }
};
class TCloser : public TObject {
  SONVELT_CLASS(TCloser, TObject)
public:
  void Done(TObject* Sender) { FreeDeferred(Sender); }
};
}  // namespace

TEST(DeferredFree, RunsFromTheMessageLoopAndIsCancelledByAnEarlierFree) {
  TCloser closer;
  TSelfCloser* a = TSelfCloser::Create(nullptr);
  a->OnDone = Bind(&closer, &TCloser::Done);
  a->Fire();
  // Still alive after Fire returns, so the request was merely queued. The free happens while the
  // pending messages are dispatched below.
  EXPECT_EQ(TSelfCloser::Alive, 1);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_EQ(TSelfCloser::Alive, 0);

  TComponent* owner = TComponent::Create(nullptr);
  TSelfCloser* b = TSelfCloser::Create(owner);
  FreeDeferred(b);
  Free(owner);  // frees b first; the queue must forget it
  EXPECT_EQ(TSelfCloser::Alive, 0);
  // If the queue still held b, this would free it a second time and touch released memory.
  ProcessDeferredFrees();
  EXPECT_EQ(TSelfCloser::Alive, 0);
}
