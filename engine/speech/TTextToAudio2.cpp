/*
 * Speaks a text into a WAV file through SAPI, asynchronously. ConvertToFile joins voice, output
 * stream and file writer and returns once the speech is queued; the voice then posts window
 * messages, which WndProc hands to Notified. That reports progress and ends the run through Finish
 * or Fail, each of which stops the voice before it touches the result. A non-null TSapi::Voice is
 * what marks a running conversion. Voice, rate, volume and format are read when a conversion
 * starts, so changing them later affects the next one.
 */
#include "engine/speech/TTextToAudio2.h"

#include <windows.h>
#include <sapi.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "engine/disk/EngineError.h"
#include "engine/dsp/SampleRates.h"
#include "engine/speech/SpeechFileWriter.h"
#include "engine/speech/SpeechOutputStream.h"
#include "framework/AllocateHWnd.h"
#include "framework/Messages.h"
#include "framework/Unicode.h"

namespace {

// The interface of a voice's engine: a token whose engine cannot be created
// this way is a voice that cannot speak.
const IID TtsEngineId = {0xA74D7C8E, 0x4CC5, 0x4F2F, {0xA6, 0xEB, 0x80, 0x4D, 0xEE, 0x18, 0x50, 0x0E}};

constexpr UINT WM_SPEECHEVENT = WM_APP + 0x2E1;

// The shift is done in 64 bits because SPEI_RESERVED2 lies above bit 31.
constexpr ULONGLONG EventBit(int id) { return 1ULL << id; }
// The voice takes an interest mask only with its two check bits set.
constexpr ULONGLONG Interest = EventBit(SPEI_WORD_BOUNDARY) | EventBit(SPEI_END_INPUT_STREAM) |
                               EventBit(SPEI_RESERVED1) | EventBit(SPEI_RESERVED2);

// Owns one COM reference and releases it at the end of the scope, so the early returns and throws
// below leak nothing.
template <class T>
class TComRef {
public:
  TComRef() = default;
  ~TComRef() { Reset(); }
  TComRef(const TComRef&) = delete;
  TComRef& operator=(const TComRef&) = delete;
  T* operator->() const { return Ptr; }
  T* Get() const { return Ptr; }
  // For calls that return an interface through a pointer: the old reference is released first, as
  // the call overwrites it.
  T** Out() {
    Reset();
    return &Ptr;
  }
  // Hands the reference to the caller, who must release it from then on.
  T* Detach() { return std::exchange(Ptr, nullptr); }
  void Reset() {
    if (Ptr) Ptr->Release();
    Ptr = nullptr;
  }

private:
  T* Ptr = nullptr;
};

std::string HResultText(HRESULT hr) {
  wchar_t* text = nullptr;
  std::string result;
  if (FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, DWORD(hr), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr) &&
      text) {
    result = WideToUtf8(text);
    LocalFree(text);
    // System messages end in a line break, which would split the text from the code put after it.
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' '))
      result.pop_back();
  }
  char code[32];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
  return result.empty() ? std::string("error ") + code : result + " (" + code + ")";
}

// Only failure codes throw; S_FALSE and other success codes pass.
void Check(HRESULT hr, const std::string& what) {
  if (FAILED(hr)) throw EAudioError(what + ": " + HResultText(hr));
}

// Frees what the event's lParam owns, which elParamType tells: task memory or a COM reference.
// Zeroing it afterwards makes a second call harmless.
void ClearEvent(SPEVENT& e) {
  switch (e.elParamType) {
    case SPET_LPARAM_IS_POINTER:
    case SPET_LPARAM_IS_STRING:
      CoTaskMemFree(reinterpret_cast<void*>(e.lParam));
      break;
    case SPET_LPARAM_IS_TOKEN:
    case SPET_LPARAM_IS_OBJECT:
      if (e.lParam) reinterpret_cast<IUnknown*>(e.lParam)->Release();
      break;
    default:
      break;
  }
  e.lParam = 0;
}

// The name a voice shows: its description, else the last part of its id.
std::string TokenName(ISpObjectToken* token) {
  std::string name;
  wchar_t* text = nullptr;
  if (SUCCEEDED(token->GetStringValue(nullptr, &text)) && text) {
    name = WideToUtf8(text);
    CoTaskMemFree(text);
  }
  if (!name.empty()) return name;
  text = nullptr;
  if (SUCCEEDED(token->GetId(&text)) && text) {
    name = WideToUtf8(text);
    CoTaskMemFree(text);
  }
  // An id ending in "\Tokens\Anna" gives "Anna"; one without a backslash is kept whole.
  const size_t slash = name.find_last_of('\\');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

// All that depends on SAPI and Windows, made on first use by Sapi(). Voices and Names run in
// parallel, and Current indexes both.
struct TTextToAudio2::TSapi {
  explicit TSapi(TTextToAudio2* owner) {
    // S_FALSE, for COM already started on this thread, counts as success and must be balanced too.
    // After a failure, such as another threading model, CoUninitialize must not be called.
    ComStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    Window = AllocateHWnd(TWndMethod(owner, &TTextToAudio2::WndProc));
    ListVoices();
  }
  ~TSapi() {
    // The voice and the tokens must be released while COM is still running, and the voice must be
    // quiet before its window goes.
    Stop(true);
    for (ISpObjectToken* t : Voices) t->Release();
    if (Window) DeallocateHWnd(Window);
    if (ComStarted) CoUninitialize();
  }

  // Any failure before the loop leaves the list empty, which ConvertToFile reports as no voice
  // installed.
  void ListVoices() {
    TComRef<ISpObjectTokenCategory> category;
    TComRef<IEnumSpObjectTokens> tokens;
    ULONG count = 0;
    if (FAILED(CoCreateInstance(CLSID_SpObjectTokenCategory, nullptr, CLSCTX_ALL, IID_ISpObjectTokenCategory,
                                reinterpret_cast<void**>(category.Out()))) ||
        FAILED(category->SetId(SPCAT_VOICES, FALSE)) || FAILED(category->EnumTokens(nullptr, nullptr, tokens.Out())) ||
        FAILED(tokens->GetCount(&count)))
      return;
    for (ULONG i = 0; i < count; ++i) {
      TComRef<ISpObjectToken> token;
      if (FAILED(tokens->Item(i, token.Out()))) continue;
      TComRef<IUnknown> engine;
      // The engine is created only as a test and released at the end of the round. A voice that
      // fails is left out of both lists, which keeps their indexes equal.
      if (FAILED(token->CreateInstance(nullptr, CLSCTX_ALL, TtsEngineId, reinterpret_cast<void**>(engine.Out()))))
        continue;
      Names.push_back(TokenName(token.Get()));
      Voices.push_back(token.Detach());
    }
  }

  // Ends the voice's work; abandon drops the file written so far.
  void Stop(bool abandon) {
    if (Voice) {
      // Speaking nothing with the purge flag discards the speech still queued, so the wait below
      // is short.
      if (abandon) Voice->Speak(nullptr, SPF_PURGEBEFORESPEAK, nullptr);
      Voice->WaitUntilDone(10000);
      // Makes the voice let go of the output stream, which shares the writer.
      Voice->SetOutput(nullptr, FALSE);
      Voice->Release();
      Voice = nullptr;
    }
    // Abandon is called outright because dropping this reference alone would not remove the file
    // while a stream still shares the writer.
    if (abandon && Writer) Writer->Abandon();
    Writer.reset();
  }

  bool ComStarted = false;
  HWND Window = nullptr;
  std::vector<ISpObjectToken*> Voices;
  std::vector<std::string> Names;
  int Current = 0;
  ISpVoice* Voice = nullptr;  // while a conversion runs
  std::shared_ptr<TSpeechFileWriter> Writer;
  // In wide characters, the unit of the positions in the voice's events.
  size_t TextLength = 0;
  // The highest progress reported so far.
  int Percent = 0;
};

TTextToAudio2::TTextToAudio2(TComponent* AOwner) : TComponent(AOwner) {}

TTextToAudio2::~TTextToAudio2() = default;

TTextToAudio2::TSapi& TTextToAudio2::Sapi() {
  if (!FSapi) FSapi = std::make_unique<TSapi>(this);
  return *FSapi;
}

void TTextToAudio2::SetSpeakingRate(int rate) {
  if (rate < -10 || rate > 10) throw EAudioError("The speaking rate must be from -10 to 10.");
  Rate = rate;
}

void TTextToAudio2::SetSpeakingVolume(int volume) {
  if (volume < 0 || volume > 100) throw EAudioError("The speaking volume must be from 0 to 100.");
  Volume = volume;
}

// With -1 the text is spoken as it stands, markup included; with 0 SAPI may take it as XML.
void TTextToAudio2::SetSpeakingOption(int option) {
  if (option != -1 && option != 0) throw EAudioError("Unknown speaking option " + std::to_string(option) + ".");
  Option = option;
}

int TTextToAudio2::GetVoiceCount() { return int(Sapi().Voices.size()); }

void TTextToAudio2::SelectVoice(int index) {
  TSapi& s = Sapi();
  if (index < 0 || index >= int(s.Voices.size()))
    throw EAudioError("There is no voice number " + std::to_string(index) + ".");
  s.Current = index;
}

// Empty when no voice is installed.
std::string TTextToAudio2::GetVoiceName() {
  TSapi& s = Sapi();
  return s.Names.empty() ? std::string() : s.Names[size_t(s.Current)];
}

// The match is exact; of voices with equal names the first is chosen.
void TTextToAudio2::SetVoiceName(const std::string& name) {
  TSapi& s = Sapi();
  const auto at = std::find(s.Names.begin(), s.Names.end(), name);
  if (at == s.Names.end()) throw EAudioError("There is no voice \"" + name + "\".");
  s.Current = int(at - s.Names.begin());
}

void TTextToAudio2::SetOutputFormat(int rate, int channels) {
  if (!IsSupportedSampleRate(rate)) throw EAudioError("Unsupported speech sample rate " + std::to_string(rate) + ".");
  if (channels != 1 && channels != 2) throw EAudioError("Speech is written in one or two channels.");
  FileRate = rate;
  FileChannels = channels;
}

// Asks without creating the TSapi, so it starts neither COM nor the voice list.
bool TTextToAudio2::IsConverting() const { return FSapi && FSapi->Voice; }

void TTextToAudio2::ConvertToFile(const std::string& text, const std::string& path, int bits) {
  if (IsConverting()) throw EAudioError("A conversion is already running.");
  TSapi& s = Sapi();
  if (s.Voices.empty()) throw EAudioError("No speech voice is installed.");
  const WAVEFORMATEX stream = SpeechStreamFormat(FileRate, FileChannels);
  TWavFormat format;
  format.Rate = FileRate;
  format.Channels = FileChannels;
  format.Bits = bits;
  // Until the voice is detached below, writer and voice are held by locals: a throw from any Check
  // releases both and leaves no conversion running.
  auto writer = std::make_shared<TSpeechFileWriter>(path, int(stream.nSamplesPerSec), int(stream.nChannels), format);

  TComRef<ISpVoice> voice;
  Check(CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice, reinterpret_cast<void**>(voice.Out())),
        "The speech interface is not available");
  Check(voice->SetVoice(s.Voices[size_t(s.Current)]), "The voice cannot be chosen");
  Check(voice->SetRate(Rate), "The speaking rate cannot be set");
  Check(voice->SetVolume(USHORT(Volume)), "The speaking volume cannot be set");
  auto* sink = new TSpeechOutputStream(writer, stream);
  const HRESULT output = voice->SetOutput(sink, FALSE);
  // The stream is born with one reference, ours. It is given up before the result is checked, so a
  // failed SetOutput frees the stream too.
  sink->Release();
  Check(output, "The voice cannot speak into a file");
  Check(voice->SetNotifyWindowMessage(s.Window, WM_SPEECHEVENT, 0, 0), "The voice cannot report its progress");
  Check(voice->SetInterest(Interest, Interest), "The voice cannot report its progress");

  const std::wstring wide = Utf8ToWide(text);
  s.TextLength = wide.size();
  s.Percent = 0;
  s.Writer = writer;
  // Set before Speak, since Stop and Notified work through these fields.
  s.Voice = voice.Detach();
  const HRESULT spoken =
      s.Voice->Speak(wide.c_str(), SPF_ASYNC | (Option == -1 ? SPF_IS_NOT_XML : SPF_DEFAULT), nullptr);
  if (FAILED(spoken)) {
    // Stop comes first because Check throws here, and a voice left in place would count as a
    // running conversion.
    s.Stop(true);
    Check(spoken, "The voice cannot speak");
  }
}

// Ends the run without calling any of the handlers.
void TTextToAudio2::CancelConversion() {
  if (IsConverting()) FSapi->Stop(true);
}

void TTextToAudio2::WndProc(TMessage& message) {
  if (message.Msg == WM_SPEECHEVENT) {
    Notified();
    return;
  }
  message.Result = DefWindowProcW(FSapi ? FSapi->Window : nullptr, message.Msg, message.WParam, message.LParam);
}

// One message may stand for several events, so the queue is emptied here. The end is only noted in
// the loop and acted on after it, since Finish releases the voice the loop reads from.
void TTextToAudio2::Notified() {
  if (!IsConverting()) return;  // a notice left from a cancelled conversion
  TSapi& s = *FSapi;
  bool ended = false;
  SPEVENT e{};
  ULONG got = 0;
  // A handler may cancel the conversion: the voice is looked at again each time.
  while (s.Voice && s.Voice->GetEvents(1, &e, &got) == S_OK && got == 1) {
    if (e.eEventId == SPEI_WORD_BOUNDARY && s.TextLength) {
      // The event gives the word's position in lParam and its length in wParam: a word of 10 at 90
      // in a text of 200 reaches 100, so 50 percent.
      const size_t reached = size_t(e.lParam) + size_t(e.wParam);
      const int percent = int(std::min<size_t>(100, reached * 100 / s.TextLength));
      if (percent > s.Percent) {
        s.Percent = percent;
        // The event is cleared before the handler runs, and the continue skips the clearing below.
        ClearEvent(e);
        OnConvertBlock(this, percent);
        continue;
      }
    } else if (e.eEventId == SPEI_END_INPUT_STREAM) {
      ended = true;
    }
    ClearEvent(e);
  }
  // A handler cancelled the conversion, and Writer is gone with the voice.
  if (!s.Voice) return;
  // A write failure outranks the end of the speech, as the voice can end normally after its stream
  // refused data.
  if (const std::string failure = s.Writer->GetFailure(); !failure.empty())
    Fail(failure);
  else if (ended)
    Finish();
}

void TTextToAudio2::Finish() {
  TSapi& s = *FSapi;
  // Stop drops the TSapi's reference to the writer, so one is kept here for Commit. Stopping first
  // also means the voice has been waited for and parted from its stream before the file is
  // completed.
  std::shared_ptr<TSpeechFileWriter> writer = s.Writer;
  s.Stop(false);
  try {
    writer->Commit();
  } catch (const std::exception& e) {
    OnConvertError(this, e.what());
    return;
  }
  // The last word may end before the text does, for example at a closing full stop, so 100 is
  // reported here if no event reached it.
  if (s.Percent < 100) {
    s.Percent = 100;
    OnConvertBlock(this, 100);
  }
  OnEndConvert(this);
}

// The file is abandoned and the voice released before the handler runs, so IsConverting is already
// false there.
void TTextToAudio2::Fail(const std::string& message) {
  FSapi->Stop(true);
  OnConvertError(this, message);
}
