/*
 * Converts audio between wave formats with the Windows Audio Compression Manager.
 * TdeAudioConvertor opens a chain of one to three TMiniConvertor steps, going through PCM where no
 * driver converts directly, and each step feeds its output to the next. A step owns its stream,
 * header and buffers and keeps input the driver has not used for the following call. Blocks arrive
 * from an observed source through AudioDataReady or by a direct call of Convert, which needs an
 * active chain; results go to the observers and the events.
 */
#include "deAudio/Source/AudioConvertor.h"

#include <float.h>

#include <algorithm>
#include <cstring>

#include "deAudio/Source/ACMErrors.h"
#include "framework/ClassRegistry.h"
#include "framework/Published.h"

namespace {

const bool Registered = (RegisterClass(TdeAudioConvertor::StaticClass()), true);

// Masks every floating-point exception while a driver converts: some drivers do
// arithmetic that would otherwise trap. The caller's settings come back after.
class TMaskedFPU {
public:
  explicit TMaskedFPU(bool Enabled) : FEnabled(Enabled) {
    if (!FEnabled) return;
    // A mask of 0 changes nothing, so this call only reads the control word for the destructor to
    // restore the exception bits from.
    _controlfp_s(&FSaved, 0, 0);
    unsigned int Unused = 0;
    _controlfp_s(&Unused, _MCW_EM, _MCW_EM);
  }
  ~TMaskedFPU() {
    if (!FEnabled) return;
    unsigned int Unused = 0;
    _controlfp_s(&Unused, FSaved & _MCW_EM, _MCW_EM);
  }
  TMaskedFPU(const TMaskedFPU&) = delete;
  TMaskedFPU& operator=(const TMaskedFPU&) = delete;

private:
  bool FEnabled;
  unsigned int FSaved = 0;
};

const char kNotActive[] = "Cannot perform this action while not active.";
const char kActive[] = "Cannot perform this action while active.";

}  // namespace

// --- TMiniConvertor ---

TMiniConvertor::TMiniConvertor(const TdeWaveFormat& Source, const TdeWaveFormat& Destination) {
  FSource.Assign(const_cast<TdeWaveFormat*>(&Source));
  FDestination.Assign(const_cast<TdeWaveFormat*>(&Destination));
}

TMiniConvertor::~TMiniConvertor() {
  if (FActive) Close();
}

void TMiniConvertor::Open(bool RealTime) {
  if (FActive) throw EACMError(kActive);
  // Without the non-real-time flag the open fails when the only fitting driver cannot keep up with
  // real time.
  ACMCheck<EACMConversionError>(
      acmStreamOpen(&FStream, nullptr, FSource.GetWaveFormatEx(), FDestination.GetWaveFormatEx(), nullptr, 0, 0,
                    RealTime ? 0 : ACM_STREAMOPENF_NONREALTIME),
      "");
  FActive = true;
  ResetBuffers();
}

void TMiniConvertor::Close() {
  // Has to come before acmStreamClose: a header can only be unprepared while its stream is open.
  // Input still waiting in the buffer is dropped.
  ResetBuffers();
  if (FStream) acmStreamClose(FStream, 0);
  FStream = nullptr;
  FActive = false;
}

// Must run before FInput or FOutput changes size, since the prepared lengths are taken from them;
// Convert has meanwhile put the current fill into cbSrcLength.
void TMiniConvertor::Unprepare() {
  if (!Prepared()) return;
  // The header goes back with the lengths it was prepared with.
  FHeader.cbSrcLength = static_cast<DWORD>(FInput.size());
  FHeader.cbDstLength = static_cast<DWORD>(FOutput.size());
  acmStreamUnprepareHeader(FStream, &FHeader, 0);
  FHeader.fdwStatus &= ~ACMSTREAMHEADER_STATUSF_PREPARED;
}

void TMiniConvertor::ResetBuffers() {
  Unprepare();
  if (FStream) acmStreamReset(FStream, 0);
  FHeader = ACMSTREAMHEADER{};
  FHeader.cbStruct = sizeof(ACMSTREAMHEADER);
  FInput.clear();
  FInput.shrink_to_fit();
  FFill = 0;
  FOutput.clear();
  FOutput.shrink_to_fit();
}

void TMiniConvertor::Append(const void* Data, int Size) {
  if (Size <= 0) return;
  const size_t Need = FFill + static_cast<size_t>(Size);
  if (Need > FInput.size()) {
    // A prepared header pins the buffer: it is let go and prepared again for the
    // larger one.
    Unprepare();
    // Twice the need leaves room for another block. With 100 bytes waiting, 500 arriving and a
    // 400-byte buffer, the need is 600 and the buffer becomes 1200; the 100 waiting bytes keep
    // their place in front.
    FInput.resize(2 * FFill + 2 * static_cast<size_t>(Size));
  }
  std::memcpy(FInput.data() + FFill, Data, static_cast<size_t>(Size));
  FFill = Need;
}

// Sizes the buffers and prepares the header for them. False means that the input so far is too
// little to give any output, and the caller waits for more.
bool TMiniConvertor::Prepare() {
  DWORD Out = 0;
  if (acmStreamSize(FStream, static_cast<DWORD>(FFill), &Out, ACM_STREAMSIZEF_SOURCE) != 0 || Out == 0) return false;
  if (FInput.size() < 3 * FFill) FInput.resize(3 * FFill);
  // Asks for the output size of the whole input buffer, not of the present fill, so that one
  // prepared header serves later calls with more input.
  ACMCheck<EACMConversionError>(acmStreamSize(FStream, static_cast<DWORD>(FInput.size()), &Out, ACM_STREAMSIZEF_SOURCE),
                                "");
  FOutput.assign(Out, 0);
  FHeader = ACMSTREAMHEADER{};
  FHeader.cbStruct = sizeof(ACMSTREAMHEADER);
  FHeader.pbSrc = FInput.data();
  FHeader.cbSrcLength = static_cast<DWORD>(FInput.size());
  FHeader.pbDst = FOutput.data();
  FHeader.cbDstLength = Out;
  const MMRESULT R = acmStreamPrepareHeader(FStream, &FHeader, 0);
  // The header is wiped first, so that a failed one is not later taken for prepared; R is not 0
  // here, so the check below always throws.
  if (R != 0) {
    FOutput.clear();
    FHeader = ACMSTREAMHEADER{};
    FHeader.cbStruct = sizeof(ACMSTREAMHEADER);
    ACMCheck<EACMConversionError>(R, "");
  }
  return true;
}

// Adds Data to the waiting input, converts what the driver will take and returns the number of
// output bytes. A result of 0 is no error: the input may simply wait for the next call.
int TMiniConvertor::Convert(const void* Data, int Size, bool SetFPUFlag, DWORD ConvertFlags) {
  if (!FActive) throw EACMConversionError(kNotActive);
  Append(Data, Size);
  if (!Prepared() && !Prepare()) return 0;
  DWORD Out = 0;
  if (acmStreamSize(FStream, static_cast<DWORD>(FFill), &Out, ACM_STREAMSIZEF_SOURCE) != 0 || Out == 0) return 0;
  // Only the filled part is offered, although the header was prepared for the whole buffer.
  FHeader.cbSrcLength = static_cast<DWORD>(FFill);
  FHeader.cbSrcLengthUsed = 0;
  FHeader.cbDstLength = static_cast<DWORD>(FOutput.size());
  FHeader.cbDstLengthUsed = 0;
  MMRESULT R;
  {
    // The inner block ends the masking right after the driver call, before an error can be thrown.
    TMaskedFPU Guard(SetFPUFlag);
    R = acmStreamConvert(FStream, &FHeader, ConvertFlags);
  }
  ACMCheck<EACMConversionError>(R, "");
  // Of 1000 bytes with 960 used, the last 40 move to the front and the next Append writes behind
  // them. The ranges can overlap, hence memmove.
  const size_t Used = std::min<size_t>(FHeader.cbSrcLengthUsed, FFill);
  std::memmove(FInput.data(), FInput.data() + Used, FFill - Used);
  FFill -= Used;
  return static_cast<int>(FHeader.cbDstLengthUsed);
}

// --- TdeAudioConvertor ---

SONVELT_PUBLISHED(TdeAudioConvertor, P) {
  P.Component("AudioSource", &TdeAudioConvertor::GetAudioSource, &TdeAudioConvertor::SetAudioSource);
  P.Object("FormatIn", &TdeAudioConvertor::GetFormatIn);
  P.Object("FormatOut", &TdeAudioConvertor::GetFormatOut);
  P.Event("OnAudioConverted", &TdeAudioConvertor::OnAudioConverted);
  P.Event("OnAudioStreamConverted", &TdeAudioConvertor::OnAudioStreamConverted);
  P.Boolean("RequestRealTime", &TdeAudioConvertor::GetRequestRealTime, &TdeAudioConvertor::SetRequestRealTime)
      .Default(false);
  P.Boolean("Set8087FPUFlag", &TdeAudioConvertor::GetSet8087FPUFlag, &TdeAudioConvertor::SetSet8087FPUFlag)
      .Default(true);
}

TdeAudioConvertor::TdeAudioConvertor(TComponent* AOwner)
    : TComponent(AOwner), FFormatIn(std::make_unique<TdeWaveFormat>()), FFormatOut(std::make_unique<TdeWaveFormat>()) {
  FObserver = TdeAudioObserver::Create(this, TAudioDataCallback(this, &TdeAudioConvertor::AudioDataReady));
  FSubject = TdeAudioSubject::Create(this, FFormatOut.get());
  FSubject->OnObserverError = TObserverErrorEvent(this, &TdeAudioConvertor::ObserverError);
}

TdeAudioConvertor::~TdeAudioConvertor() = default;

void TdeAudioConvertor::BeforeDestruction() {
  SetActive(false);
  TComponent::BeforeDestruction();
}

HRESULT TdeAudioConvertor::QueryInterface(REFIID riid, void** ppv) {
  return QueryAudioParts(static_cast<IUnknown*>(this), FSubject, FObserver, riid, ppv);
}

void TdeAudioConvertor::SetRequestRealTime(bool Value) {
  // The flag is read when the steps are opened, so a change would not reach a running chain.
  if (FActive) throw EACMConversionError(kActive);
  FRequestRealTime = Value;
}

void TdeAudioConvertor::SetActive(bool Value) {
  // Setting the present state again does nothing, so callers may switch off a convertor that was
  // never on.
  if (Value == FActive) return;
  if (Value)
    Open();
  else
    Close();
}

bool TdeAudioConvertor::CanConvert(const TdeWaveFormat& From, const TdeWaveFormat& To) const {
  // A query opens no stream. It uses the same real-time choice as Open, so the answer fits the
  // stream opened later.
  const DWORD Flags = ACM_STREAMOPENF_QUERY | (FRequestRealTime ? 0 : ACM_STREAMOPENF_NONREALTIME);
  return acmStreamOpen(nullptr, nullptr, const_cast<WAVEFORMATEX*>(From.GetWaveFormatEx()),
                       const_cast<WAVEFORMATEX*>(To.GetWaveFormatEx()), nullptr, 0, 0, Flags) == 0;
}

namespace {

// A PCM format the drivers propose for Source, built on a copy of Base.
std::unique_ptr<TdeWaveFormat> SuggestPcm(const TdeWaveFormat& Source, const TdeWaveFormat& Base) {
  auto P = std::make_unique<TdeWaveFormat>();
  P->Assign(const_cast<TdeWaveFormat*>(&Base));
  P->SetFormatTag(WAVE_FORMAT_PCM);
  ACMCheck<EACMConversionError>(
      acmFormatSuggest(nullptr, const_cast<WAVEFORMATEX*>(Source.GetWaveFormatEx()), P->GetWaveFormatEx(),
                       TdeWaveFormat::BufferSize, ACM_FORMATSUGGESTF_WFORMATTAG),
      "");
  // PCM has no extra data: what the copy of Base left behind goes, so that equal
  // formats compare equal.
  WAVEFORMATEX Pcm = *P->GetWaveFormatEx();
  Pcm.cbSize = 0;
  P->SetWaveFormatEx(Pcm);
  return P;
}

}  // namespace

void TdeAudioConvertor::BuildChain() {
  const TdeWaveFormat& In = *FFormatIn;
  const TdeWaveFormat& Out = *FFormatOut;
  auto Copy = [](const TdeWaveFormat& F) {
    auto C = std::make_unique<TdeWaveFormat>();
    C->Assign(const_cast<TdeWaveFormat*>(&F));
    return C;
  };
  FFormats.push_back(Copy(In));
  // The longest chain is source, P1, P2, target: P1 is PCM the source can be decoded to, P2 is PCM
  // the target accepts. Four formats then make three steps. An intermediate format equal to its
  // neighbour is left out, as it would add a step that changes nothing.
  if (!CanConvert(In, Out)) {
    std::unique_ptr<TdeWaveFormat> P1 = SuggestPcm(In, In);
    if (!CanConvert(In, *P1)) throw EACMConversionError("Conversion not possible.");
    if (!P1->Equals(In) && !P1->Equals(Out)) FFormats.push_back(Copy(*P1));
    if (!CanConvert(*P1, Out)) {
      std::unique_ptr<TdeWaveFormat> P2 = SuggestPcm(Out, *P1);
      if (!CanConvert(*P1, *P2) || !CanConvert(*P2, Out)) throw EACMConversionError("Conversion not possible.");
      if (!P2->Equals(*P1) && !P2->Equals(Out)) FFormats.push_back(Copy(*P2));
    }
  }
  FFormats.push_back(Copy(Out));
  for (size_t I = 0; I + 1 < FFormats.size(); ++I)
    FSteps.push_back(std::make_unique<TMiniConvertor>(*FFormats[I], *FFormats[I + 1]));
}

void TdeAudioConvertor::Open() {
  if (FActive) throw EACMConversionError(kActive);
  try {
    BuildChain();
    for (auto& Step : FSteps) Step->Open(FRequestRealTime);
  } catch (...) {
    // BuildChain appends to both lists, so a failed attempt must leave them empty for the next
    // one, and steps already open are closed first.
    for (auto& Step : FSteps)
      if (Step->GetActive()) Step->Close();
    FSteps.clear();
    FFormats.clear();
    throw;
  }
  FActive = true;
}

void TdeAudioConvertor::Close() {
  if (!FActive) throw EACMConversionError(kNotActive);
  // The output belongs to the last step, whose buffers go when it closes.
  FOutput = nullptr;
  FOutputSize = 0;
  for (auto& Step : FSteps) Step->Close();
  FSteps.clear();
  FFormats.clear();
  FActive = false;
}

void TdeAudioConvertor::Convert(const void* Data, int Size) {
  if (!FActive) throw EACMConversionError(kNotActive);
  FOutput = nullptr;
  FOutputSize = 0;
  for (auto& Step : FSteps) {
    Size = Step->Convert(Data, Size, FSet8087FPUFlag, ACM_STREAMCONVERTF_BLOCKALIGN);
    // A step without output has kept its input for later, so the steps after it have nothing to do
    // in this call.
    if (Size == 0) break;
    Data = Step->GetOutput();
  }
  if (Size > 0) {
    // Points at the last step's output, not at a copy; it holds until the next Convert or Close.
    FOutput = Data;
    FOutputSize = Size;
    FSubject->NotifyObservers(Data, Size);
    OnAudioConverted(this, Data, Size, FAbort);
  }
  // Raised for every completed call, also when no output came, unlike OnAudioConverted.
  OnAudioStreamConverted(this);
}

void TdeAudioConvertor::AudioDataReady(IdeAudioSubject* Sender, const void* Data, int Size) {
  TdeWaveFormat* Source = Sender->GetFormat();
  // An unchanged format keeps the chain, and with it the input its steps carry over; a new format
  // closes it and builds another before this block is converted.
  if (!FActive || !Source->Equals(*FFormatIn)) {
    SetActive(false);
    FFormatIn->Assign(Source);
    SetActive(true);
  }
  Convert(Data, Size);
}

void TdeAudioConvertor::ObserverError(IdeAudioSubject* Sender, IdeAudioObserver* Observer, const Exception& E,
                                      bool& RaiseException) {
  OnObserverError(Sender, Observer, E, RaiseException);
}
