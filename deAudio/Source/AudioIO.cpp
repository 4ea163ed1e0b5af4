/*
 * Records sound by cycling a set of buffers between a wave-input device and a window. The base
 * class wraps DoOpen and DoClose with the events, the active flag and the memory pool. Opening
 * queues the buffers and starts the device; each completion message then takes one buffer off the
 * queue list, passes its bytes to the observers and the event, and queues it again. Two lists
 * carry the state: FHeaders for the headers held, FQueued for those the device has yet to give
 * back through a message. Neither is locked, so calls belong on the window's thread.
 */
#include "deAudio/Source/AudioIO.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "deAudio/Source/ACMErrors.h"
#include "framework/AllocateHWnd.h"
#include "framework/ClassRegistry.h"
#include "framework/Published.h"

namespace {
const char kActive[] = "Cannot perform this action while active.";
const char kBadSize[] = "Invalid input buffer size.";
const char kOpenError[] = "Error opening audio device for input.";
const char kCloseError[] = "Error closing input device.";
// The comma expression is there for its side effect: the class is registered during static
// initialization.
const bool Registered = (RegisterClass(TdeAudioIn::StaticClass()), true);
}  // namespace

// --- TdeAudioIO ---

TdeAudioIO::TdeAudioIO(TComponent* AOwner) : TComponent(AOwner), FFormat(std::make_unique<TdeWaveFormat>()) {
  // The non-virtual MainWindowProc forwards to the virtual WindowProc, so a derived class receives
  // the messages through its override.
  FWindow = AllocateHWnd(TWndMethod(this, &TdeAudioIO::MainWindowProc));
}

TdeAudioIO::~TdeAudioIO() {
  // The derived part is gone by now and DoClose with it, so closing the device belongs to
  // BeforeDestruction.
  DeallocateHWnd(FWindow);
  FreePool();
}

void TdeAudioIO::BeforeDestruction() {
  // The device goes while the derived parts that talk to it are whole.
  try {
    Close();
  } catch (const Exception&) {
  }
  TComponent::BeforeDestruction();
}

void TdeAudioIO::Loaded() {
  TComponent::Loaded();
  if (!FAutoOpen || GetComponentState().Contains(csDesigning)) return;
  // A device that cannot be opened must not undo the whole read: its owner works
  // without the capture, which stays closed, and the user is told why.
  try {
    Open();
  } catch (const Exception&) {
    ReportException(this);
  }
}

void TdeAudioIO::SetActive(bool Value) {
  if (Value == FActive) return;
  if (Value)
    Open();
  else
    Close();
}

void TdeAudioIO::Open() {
  if (FActive) return;
  // A failed DoOpen leaves its blocks in the pool; they are freed here at the next opening.
  FreePool();
  BeforeOpen(this);
  DoOpen();
  // Set after DoOpen, so an opening that throws leaves the component inactive.
  FActive = true;
  AfterOpen(this);
}

void TdeAudioIO::Close() {
  // An observer may close the device while closing hands it the last buffers.
  if (!FActive || FClosing) return;
  FClosing = true;
  // The destructor clears FClosing when an exception leaves Close too; otherwise the guard above
  // would turn away each later call.
  struct TClosed {
    bool& Closing;
    ~TClosed() { Closing = false; }
  } Closed{FClosing};
  BeforeClose(this);
  DoClose();
  // The device writes into these blocks until DoClose has reset it, so they cannot go earlier.
  FreePool();
  FActive = false;
  AfterClose(this);
}

void* TdeAudioIO::GetBuffer(int Size) {
  auto SizeOf = [](void* Block) { return *reinterpret_cast<std::int32_t*>(static_cast<std::uint8_t*>(Block) - 4); };
  auto Best = FFree.end();
  for (auto It = FFree.begin(); It != FFree.end(); ++It) {
    const int Excess = SizeOf(*It) - Size;
    if (Excess == 0) {
      Best = It;
      break;
    }
    // The excess must stay below Size to avoid tying up large blocks. For 1000 bytes, a free block
    // of 1200 beats one of 1500, and one of 2000 is refused because its excess is 1000.
    if (Excess > 0 && Excess < Size && (Best == FFree.end() || Excess < SizeOf(*Best) - Size)) Best = It;
  }
  if (Best != FFree.end()) {
    void* Block = *Best;
    FFree.erase(Best);
    return Block;
  }
  // The 4 extra bytes hold the size that SizeOf reads back. A movable block has a fixed address
  // only while locked, so it stays locked until FreePool.
  HGLOBAL Handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, static_cast<SIZE_T>(Size) + 4);
  auto* Memory = Handle ? static_cast<std::uint8_t*>(GlobalLock(Handle)) : nullptr;
  if (!Memory) {
    if (Handle) GlobalFree(Handle);
    throw EACMAudioOutError("Cannot allocate global memory.");
  }
  *reinterpret_cast<std::int32_t*>(Memory) = Size;
  FBlocks.push_back({Handle, Memory});
  return Memory + 4;
}

void TdeAudioIO::ReturnBuffer(void* Block) {
  if (!Block) return;
  auto* Memory = static_cast<std::uint8_t*>(Block) - 4;
  const bool Ours = std::any_of(FBlocks.begin(), FBlocks.end(), [&](const TBlock& B) { return B.Memory == Memory; });
  // Foreign addresses and second returns are ignored; a block listed twice could be handed to two
  // users.
  if (Ours && std::find(FFree.begin(), FFree.end(), Block) == FFree.end()) FFree.push_back(Block);
}

void TdeAudioIO::FreePool() {
  // Blocks still handed out are freed as well, so no address from GetBuffer may be used
  // afterwards.
  for (const TBlock& B : FBlocks) {
    GlobalUnlock(B.Handle);
    GlobalFree(B.Handle);
  }
  FBlocks.clear();
  FFree.clear();
}

// --- TdeAbstractAudioIn ---

TdeAbstractAudioIn::TdeAbstractAudioIn(TComponent* AOwner) : TdeAudioIO(AOwner) {
  // The subject gets the component's own format object, not a copy, so its GetFormat shows later
  // changes.
  FSubject = TdeAudioSubject::Create(this, GetFormat());
  FSubject->OnObserverError = TObserverErrorEvent(this, &TdeAbstractAudioIn::ObserverError);
}

HRESULT TdeAbstractAudioIn::QueryInterface(REFIID riid, void** ppv) {
  return QueryAudioParts(static_cast<IUnknown*>(this), FSubject, nullptr, riid, ppv);
}

void TdeAbstractAudioIn::ObserverError(IdeAudioSubject* Sender, IdeAudioObserver* Observer, const Exception& E,
                                       bool& RaiseException) {
  OnObserverError(Sender, Observer, E, RaiseException);
}

// --- TdeCustomAudioIn ---

TdeCustomAudioIn::TdeCustomAudioIn(TComponent* AOwner) : TdeAbstractAudioIn(AOwner) {}

void TdeCustomAudioIn::SetBufferSize(int Value) {
  // QueueHeader announces FBufferSize to the device for blocks allocated at opening; a larger
  // value set meanwhile would let the device write past their end.
  if (GetActive()) throw EACMAudioIOError(kActive);
  FBufferSize = Value;
}

void TdeCustomAudioIn::SetDeviceID(int Value) {
  if (GetActive()) throw EACMAudioIOError(kActive);
  FDeviceID = Value;
}

void TdeCustomAudioIn::SetBufferCount(std::uint8_t Value) {
  // With a single buffer the device would have nothing to fill while that one is being delivered.
  if (Value < 2) throw EACMAudioIOError(kBadSize);
  TdeAbstractAudioIn::SetBufferCount(Value);
}

void TdeCustomAudioIn::DoOpen() {
  TdeWaveFormat* F = GetFormat();
  if (F->GetBitsPerSample() != 0) {
    if (GetAutoAdjustBufferSize()) {
      const int Frame = F->GetBitsPerSample() / 8 * F->GetChannels();
      // Rounds down to whole frames and keeps the result: 16-bit stereo has 4-byte frames, so
      // 22050 becomes 22048. A 4-bit format gives 4 / 8 = 0 and is left as it is.
      if (Frame > 1) FBufferSize -= FBufferSize % Frame;
    }
    if (FBufferSize <= 0 || (FBufferSize * 8) % F->GetBitsPerSample() != 0) throw EACMAudioInError(kBadSize);
  }
  UINT Device = FDeviceID == WaveMapper ? WAVE_MAPPER : static_cast<UINT>(FDeviceID);
  DWORD Flags = CALLBACK_WINDOW;
  // With WAVE_MAPPED the number names the device the mapper should use, so a format other than PCM
  // reaches device 0 through the mapper, which can convert it.
  if (Device == WAVE_MAPPER && F->GetFormatTag() != WAVE_FORMAT_PCM) {
    Device = 0;
    Flags |= WAVE_MAPPED;
  }
  ACMCheck<EACMAudioInError>(
      waveInOpen(&FHandle, Device, F->GetWaveFormatEx(), reinterpret_cast<DWORD_PTR>(GetWindowHandle()), 0, Flags),
      kOpenError);
  ++FOpenings;
  try {
    for (int I = 0; I < GetBufferCount(); ++I) {
      auto* Header = static_cast<WAVEHDR*>(GetBuffer(sizeof(WAVEHDR)));
      // Pool memory is not cleared. The flags must be zero before preparing, and the cleanup below
      // reads them to tell whether a header was prepared.
      std::memset(Header, 0, sizeof(WAVEHDR));
      FHeaders.push_back(Header);
      Header->lpData = static_cast<LPSTR>(GetBuffer(FBufferSize));
      Header->dwBufferLength = static_cast<DWORD>(FBufferSize);
      ACMCheck<EACMAudioInError>(waveInPrepareHeader(FHandle, Header, sizeof(WAVEHDR)),
                                 "Error preparing input header.");
      ACMCheck<EACMAudioInError>(waveInAddBuffer(FHandle, Header, sizeof(WAVEHDR)), "Error adding input buffer.");
      FQueued.push_back(Header);
    }
    ACMCheck<EACMAudioInError>(waveInStart(FHandle), kOpenError);
  } catch (...) {
    // Nothing is left open behind a failed opening.
    waveInReset(FHandle);
    FQueued.clear();
    while (!FHeaders.empty()) {
      WAVEHDR* Header = FHeaders.back();
      FHeaders.pop_back();
      // This works because the reset has taken the buffers back; a queued one would fail with
      // WAVERR_STILLPLAYING. Results are ignored so that the first error is the one rethrown.
      if (Header->dwFlags & WHDR_PREPARED) waveInUnprepareHeader(FHandle, Header, sizeof(WAVEHDR));
    }
    waveInClose(FHandle);
    FHandle = nullptr;
    throw;
  }
}

// Carries on through failures so that the headers and the handle are released, and reports
// afterwards: first the reset's error, then the first exception from delivering or releasing, then
// the closing's error.
void TdeCustomAudioIn::DoClose() {
  const MMRESULT Reset = waveInReset(FHandle);
  std::exception_ptr Failure;
  if (FDeliverOnClose && Reset == MMSYSERR_NOERROR) {
    try {
      DeliverRest();
    } catch (...) {
      Failure = std::current_exception();
    }
  }
  FQueued.clear();
  // The loop ends even when releasing fails, because ReleaseHeader takes the header off the list
  // before it can throw.
  while (!FHeaders.empty()) {
    try {
      ReleaseHeader(FHeaders.back());
    } catch (...) {
      if (!Failure) Failure = std::current_exception();
    }
  }
  const MMRESULT Closed = waveInClose(FHandle);
  FHandle = nullptr;
  // Completions of the buffers given back are of no use now; left queued they
  // could name the address of a buffer of the next opening.
  MSG Stale;
  while (PeekMessageW(&Stale, GetWindowHandle(), MM_WIM_DATA, MM_WIM_DATA, PM_REMOVE)) {
  }
  ACMCheck<EACMAudioInError>(Reset, kCloseError);
  if (Failure) std::rethrow_exception(Failure);
  ACMCheck<EACMAudioInError>(Closed, kCloseError);
}

void TdeCustomAudioIn::DeliverRest() {
  // After the reset the device holds none of them: each is done, with what it got.
  const std::vector<WAVEHDR*> Rest = std::exchange(FQueued, {});
  // An observer's exception ends the loop, and the buffers after it go back undelivered.
  for (WAVEHDR* Header : Rest)
    if (InUse(Header) && Header->dwBytesRecorded > 0)
      DataReady(Header->lpData, static_cast<int>(Header->dwBytesRecorded));
}

// FQueued is in filling order, so the first header not marked done is the one being filled. With
// two of four done but their messages still waiting, the third one's count is returned. The
// volatile reads fetch the current values from memory.
int TdeCustomAudioIn::GetBytesInFilling() const {
  // The device's own thread writes the count as it fills the buffer.
  for (const WAVEHDR* Header : FQueued)
    if (!(static_cast<volatile const DWORD&>(Header->dwFlags) & WHDR_DONE))
      return static_cast<int>(static_cast<volatile const DWORD&>(Header->dwBytesRecorded));
  return 0;
}

// Compares addresses without reading through the pointer, so it can be asked about a header that
// has been freed.
bool TdeCustomAudioIn::InUse(const WAVEHDR* Header) const {
  return std::find(FHeaders.begin(), FHeaders.end(), Header) != FHeaders.end();
}

void TdeCustomAudioIn::ReleaseHeader(WAVEHDR* Header) {
  if (!InUse(Header)) return;
  FHeaders.erase(std::find(FHeaders.begin(), FHeaders.end(), Header));
  const MMRESULT R = waveInUnprepareHeader(FHandle, Header, sizeof(WAVEHDR));
  ReturnBuffer(Header->lpData);
  ReturnBuffer(Header);
  // Checked last, so that a failure still returns both blocks to the pool.
  ACMCheck<EACMAudioInError>(R, "Error unpreparing input header.");
}

void TdeCustomAudioIn::QueueHeader(WAVEHDR* Header) {
  ACMCheck<EACMAudioInError>(waveInUnprepareHeader(FHandle, Header, sizeof(WAVEHDR)),
                             "Error unpreparing input header.");
  Header->dwBufferLength = static_cast<DWORD>(FBufferSize);
  Header->dwBytesRecorded = 0;
  Header->dwUser = 0;
  // Clears WHDR_DONE, which BufferFilled and GetBytesInFilling test, and the prepared mark, hence
  // the new preparation below.
  Header->dwFlags = 0;
  Header->dwLoops = 0;
  ACMCheck<EACMAudioInError>(waveInPrepareHeader(FHandle, Header, sizeof(WAVEHDR)), "Error preparing input header.");
  ACMCheck<EACMAudioInError>(waveInAddBuffer(FHandle, Header, sizeof(WAVEHDR)), "Error adding input buffer.");
  FQueued.push_back(Header);
}

void TdeCustomAudioIn::WindowProc(TMessage& Message) {
  if (Message.Msg == MM_WIM_DATA) BufferFilled(reinterpret_cast<WAVEHDR*>(Message.LParam));
  Message.Result = 1;
}

void TdeCustomAudioIn::BufferFilled(WAVEHDR* Header) {
  // A buffer the device gave back after closing is gone already, one the device
  // still holds is not filled (a late notice of an earlier opening may carry the
  // address of a buffer that was allocated again), and one given back while
  // closing is the closing's to deliver.
  if (!InUse(Header) || !(Header->dwFlags & WHDR_DONE) || IsClosing()) return;
  if (!GetActive()) {
    ReleaseHeader(Header);
    return;
  }
  // Taken off before delivery: if an observer closes the device, DeliverRest must not hand out the
  // same block again.
  FQueued.erase(std::remove(FQueued.begin(), FQueued.end(), Header), FQueued.end());
  // An observer may close and reopen the device during DataReady, and the new opening may reuse
  // this address for a header already queued. InUse alone would then queue it twice.
  const unsigned Opening = FOpenings;
  // An observer's failure must not cost the ring its buffer: it goes back to
  // the device first, and the failure is reported after.
  auto Requeue = [&] {
    if (GetActive() && Opening == FOpenings && InUse(Header)) QueueHeader(Header);
  };
  try {
    DataReady(Header->lpData, static_cast<int>(Header->dwBytesRecorded));
  } catch (...) {
    Requeue();
    throw;
  }
  Requeue();
}

void TdeCustomAudioIn::DataReady(const void* Data, int Size) {
  // Points into the ring buffer, so the bytes hold until the buffer is queued again. It is set
  // first so that observers can already read it.
  FLastData = Data;
  FLastDataSize = Size;
  GetSubject()->NotifyObservers(Data, Size);
  OnAudioRecorded(this, Data, Size);
}

// --- TdeAudioIn ---

SONVELT_PUBLISHED(TdeAudioIn, P) {
  P.Event("AfterClose", &TdeAudioIn::AfterClose);
  P.Event("AfterOpen", &TdeAudioIn::AfterOpen);
  P.Boolean("AutoAdjustBufferSize", &TdeAudioIn::GetAutoAdjustBufferSize, &TdeAudioIn::SetAutoAdjustBufferSize)
      .Default(true);
  P.Boolean("AutoOpen", &TdeAudioIn::GetAutoOpen, &TdeAudioIn::SetAutoOpen).Default(true);
  P.Event("BeforeClose", &TdeAudioIn::BeforeClose);
  P.Event("BeforeOpen", &TdeAudioIn::BeforeOpen);
  // The defaults repeat the initial values of the fields in the class, so both places have to
  // change together.
  P.Integer("BufferCount", &TdeAudioIn::GetBufferCount, &TdeAudioIn::SetBufferCount).Default(4);
  P.Integer("BufferSize", &TdeAudioIn::GetBufferSize, &TdeAudioIn::SetBufferSize).Default(22050);
  P.Object("Format", &TdeAudioIn::GetFormat);
  P.Event("OnAudioRecorded", &TdeAudioIn::OnAudioRecorded);
  P.Event("OnObserverError", &TdeAudioIn::OnObserverError);
}
