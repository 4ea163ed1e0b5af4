/*
 * Links producers and consumers of audio blocks through interface queries and a list of plain
 * observer pointers. SetSubject finds the subject behind a component, attaches to it and asks to
 * be told when that component goes; NotifyObservers then runs the callbacks one after another
 * inside the producer's call. Reference counts do nothing here, so the pointers stay valid by
 * detaching: on a change of subject, before the observer is destroyed, and when the observed
 * component is removed.
 */
#include "deAudio/Source/AudioLink.h"

#include <algorithm>

#include "deAudio/Source/ACMErrors.h"

namespace {

// The owner's answer, when it answers interfaces at all.
HRESULT AskOwner(TComponent* Owner, REFIID riid, void** ppv) {
  // Callers have checked ppv. An owner that answers through QueryAudioParts passes on just the ids
  // its parts answer themselves, so a query cannot circle between part and owner.
  if (auto* U = dynamic_cast<IUnknown*>(Owner)) return U->QueryInterface(riid, ppv);
  *ppv = nullptr;
  return E_NOINTERFACE;
}

}  // namespace

IdeAudioSubject* AudioSubjectOf(TComponent* Component) {
  auto* U = dynamic_cast<IUnknown*>(Component);
  void* Subject = nullptr;
  if (!U || FAILED(U->QueryInterface(IID_IdeAudioSubject, &Subject))) return nullptr;
  // The cast from void* relies on QueryInterface having stored an IdeAudioSubject pointer. No
  // Release is owed, since the parts are not counted.
  return static_cast<IdeAudioSubject*>(Subject);
}

HRESULT QueryAudioParts(IUnknown* Self, TdeAudioSubject* Subject, TdeAudioObserver* Observer, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (Subject && IsEqualGUID(riid, IID_IdeAudioSubject)) return Subject->QueryInterface(riid, ppv);
  if (Observer && IsEqualGUID(riid, IID_IdeAudioObserver)) return Observer->QueryInterface(riid, ppv);
  if (IsEqualGUID(riid, IID_IUnknown)) {
    *ppv = Self;
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

// --- TdeAudioSubject ---

TdeAudioSubject::TdeAudioSubject(TComponent* AOwner, TdeWaveFormat* Format) : TComponent(AOwner), FFormat(Format) {
  if (!AOwner || !Format) throw EInvalidOperation("An audio subject needs an owner and a format.");
}

TdeAudioSubject::~TdeAudioSubject() = default;

HRESULT TdeAudioSubject::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IdeAudioSubject)) {
    *ppv = static_cast<IdeAudioSubject*>(this);
    return S_OK;
  }
  return AskOwner(GetOwner(), riid, ppv);
}

void TdeAudioSubject::Attach(IdeAudioObserver* Observer) {
  // A second entry would bring the observer each block twice.
  if (Observer && std::find(FObservers.begin(), FObservers.end(), Observer) == FObservers.end())
    FObservers.push_back(Observer);
}

void TdeAudioSubject::Detach(IdeAudioObserver* Observer) {
  FObservers.erase(std::remove(FObservers.begin(), FObservers.end(), Observer), FObservers.end());
}

void TdeAudioSubject::NotifyObservers(const void* Data, int Size) {
  size_t I = 0;
  while (I < FObservers.size()) {
    IdeAudioObserver* Observer = FObservers[I];
    try {
      Observer->AudioDataReady(this, Data, Size);
    } catch (const Exception& E) {
      // The handler starts from the subject's own setting and may change it either way. Rethrowing
      // ends the loop, so later observers miss this block.
      bool Raise = FRaiseException;
      OnObserverError(this, Observer, E, Raise);
      if (Raise) throw;
    }
    // Advances only if the observer kept its place. If A of A, B, C detaches itself, B moves to
    // index 0 and is called next. An index also survives the list growing in a callback, and an
    // observer attached then still gets this block.
    if (I < FObservers.size() && FObservers[I] == Observer) ++I;
  }
}

// --- TdeAudioObserver ---

TdeAudioObserver::TdeAudioObserver(TComponent* AOwner, TAudioDataCallback Callback)
    : TComponent(AOwner), FCallback(Callback) {}

TdeAudioObserver::~TdeAudioObserver() = default;

void TdeAudioObserver::BeforeDestruction() {
  // The subject holds a plain pointer to this observer, which must be gone before the object is.
  SetSubject(nullptr);
  TComponent::BeforeDestruction();
}

HRESULT TdeAudioObserver::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IdeAudioObserver)) {
    *ppv = static_cast<IdeAudioObserver*>(this);
    return S_OK;
  }
  return AskOwner(GetOwner(), riid, ppv);
}

void TdeAudioObserver::AudioDataReady(IdeAudioSubject* Sender, const void* Data, int Size) {
  FCallback(Sender, Data, Size);
}

void TdeAudioObserver::SetSubject(TComponent* Value) {
  if (Value == FSubject) return;
  IdeAudioSubject* Subject = nullptr;
  if (Value) {
    if (Value == GetOwner()) throw EACMError("Component cannot observe itself.");
    // Checked before anything changes, so a refusal leaves the old link whole.
    Subject = AudioSubjectOf(Value);
    if (!Subject) throw EACMError("The selected component is not an audio subject.");
  }
  if (FSubject) {
    // Looked up anew rather than remembered: a component that no longer answers as a subject is
    // skipped.
    if (IdeAudioSubject* Old = AudioSubjectOf(FSubject)) Old->Detach(this);
    FSubject->RemoveFreeNotification(this);
  }
  FSubject = Value;
  if (FSubject) {
    FSubject->FreeNotification(this);
    Subject->Attach(this);
  }
}

void TdeAudioObserver::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSubject) SetSubject(nullptr);
}
