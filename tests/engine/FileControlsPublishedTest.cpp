// What the file reader and the tag object publish: their option flag goes through
// the framework's writer and reader as a caller set it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/files/TAudioFile2.h"
#include "engine/files/TAudioInformation2.h"
#include "framework/ComponentStreams.h"
#include "framework/MemoryStreams.h"
#include "framework/OwnedObject.h"
#include "tests/suite_bars/FormTextSupport.h"

namespace {

// Streams From into memory and loads it into a newly created T. The test shows that a new
// component has the flag off, so a true result can only have come through the stream.
template <class T>
bool ReadBack(TComponent* From) {
  TOwned<TMemoryStream> Binary(TMemoryStream::Create());
  WriteComponent(Binary.get(), From);
  // Writing leaves the position at the end; reading has to start at the first byte.
  Binary->SetPosition(0);
  TOwned<T> Into(T::Create(nullptr));
  ReadComponent(Binary.get(), Into.get());
  return Into->GetOptionFlag();
}

// Hides the component's class behind functions so that one loop can test several. Set and Get cast
// without a check, so they may only be given a component of the class that Make creates.
struct TKind {
  const char* Name;
  std::function<TComponent*()> Make;
  std::function<void(TComponent*, bool)> Set;
  std::function<bool(TComponent*)> Get;
  std::function<bool(TComponent*)> ReadBack;
};

template <class T>
TKind Kind(const char* Name) {
  return {Name, [] { return T::Create(nullptr); }, [](TComponent* C, bool V) { static_cast<T*>(C)->SetOptionFlag(V); },
          [](TComponent* C) { return static_cast<T*>(C)->GetOptionFlag(); }, &ReadBack<T>};
}

TEST(FileControlsPublished, TheOptionFlagIsReadAsItWasSetAndStreamedOnlyWhenSet) {
  for (const TKind& K : {Kind<TAudioFile2>("TAudioFile2"), Kind<TAudioInformation2>("TAudioInformation2")}) {
    SCOPED_TRACE(K.Name);
    TOwned<TComponent> C(K.Make());
    C->SetName("Files");
    EXPECT_FALSE(K.Get(C.get()));
    EXPECT_EQ(std::string::npos, TextOfComponent(C.get()).find("OptionFlag")) << "the default is not stored";

    K.Set(C.get(), true);
    EXPECT_TRUE(K.Get(C.get()));
    // The text form shows the flag is stored by name; ReadBack then covers the binary road.
    EXPECT_NE(std::string::npos, TextOfComponent(C.get()).find("OptionFlag = True")) << TextOfComponent(C.get());
    EXPECT_TRUE(K.ReadBack(C.get()));
  }
}

}  // namespace
