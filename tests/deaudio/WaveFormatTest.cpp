// The wave format holder, the error texts and the block link between producers
// and consumers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deAudio/Source/ACMErrors.h"
#include "deAudio/Source/AudioIO.h"
#include "deAudio/Source/AudioLink.h"
#include "deAudio/Source/WaveFormat.h"
#include "framework/ComponentStreams.h"
#include "framework/MemoryStreams.h"
#include "framework/ObjectText.h"
#include "framework/OwnedObject.h"
#include "tests/deaudio/AudioTestSupport.h"

using audio_test::TTestSubject;

// The rate and extra size are changed first so that SetDefaults has something to undo. The
// expected values agree with each other: 2 channels of 8 bits make a 2-byte block, and 11025
// blocks per second make 22050 bytes.
TEST(WaveFormat, DefaultsAndExtraSize) {
  TdeWaveFormat F;
  F.SetSamplesPerSec(48000);
  F.SetExtraSize(12);
  F.SetDefaults();
  const struct {
    const char* Field;
    unsigned Value, Expected;
  } Fields[] = {{"tag", F.GetFormatTag(), 1},          {"channels", F.GetChannels(), 2},
                {"rate", F.GetSamplesPerSec(), 11025}, {"bytes per second", F.GetAvgBytesPerSec(), 22050},
                {"block align", F.GetBlockAlign(), 2}, {"bits", F.GetBitsPerSample(), 8},
                {"extra size", F.GetExtraSize(), 0}};
  for (const auto& C : Fields) EXPECT_EQ(C.Expected, C.Value) << C.Field;
  EXPECT_TRUE(F.Equals(TdeWaveFormat()));

  // The buffer has 512 bytes and the header takes 18 of them, which leaves 494 for extra data. One
  // more byte must be refused, and the size set before has to survive the refusal.
  F.SetExtraSize(494);
  EXPECT_EQ(494, F.GetExtraSize());
  try {
    F.SetExtraSize(495);
    FAIL() << "495 bytes of extra data fit";
  } catch (const EACMError& E) {
    EXPECT_EQ("The wave format buffer is too small.", E.GetMessage());
  }
  EXPECT_EQ(494, F.GetExtraSize());
}

TEST(WaveFormat, EqualityAndCopiesCoverTheWholeBuffer) {
  WAVEFORMATEX Adpcm{WAVE_FORMAT_IMA_ADPCM, 2, 44100, 44359, 2048, 4, 2};
  // The header's last field announces 2 extra bytes, so the record needs 18 + 2 = 20 bytes. A
  // plain WAVEFORMATEX has no room for them.
  std::vector<std::uint8_t> Record(20);
  std::memcpy(Record.data(), &Adpcm, 18);
  Record[18] = 0xF9;  // samples per block, 2041
  Record[19] = 0x07;
  TdeWaveFormat A, B;
  A.SetWaveFormatEx(*reinterpret_cast<WAVEFORMATEX*>(Record.data()));
  B.SetWaveFormatEx(Adpcm);
  EXPECT_FALSE(A.Equals(B)) << "the extra data differs";
  B.Assign(&A);
  EXPECT_TRUE(B.Equals(A));
  // Compares all 512 bytes, not just the 20 in use, so leftovers of an earlier format in the
  // unused part would show up.
  EXPECT_EQ(0, std::memcmp(A.GetBuffer(), B.GetBuffer(), TdeWaveFormat::BufferSize));
  EXPECT_EQ(0xF9, B.GetBuffer()[18]);
}

TEST(WaveFormat, FormDataHoldsTheWhole512ByteBuffer) {
  TOwned<TdeAudioIn> In(TdeAudioIn::Create(nullptr));
  In->SetName("deAudioIn");
  // Reading a stored input can open the device, so AutoOpen is off to keep this test independent
  // of sound hardware.
  In->SetAutoOpen(false);
  In->GetFormat()->SetSamplesPerSec(44100);
  In->GetFormat()->SetBitsPerSample(16);
  In->GetFormat()->SetExtraSize(2);
  // Offset 511 lies far behind the 20 bytes that the header and extra size account for. Storing
  // only the used part would lose it.
  const_cast<std::uint8_t*>(In->GetFormat()->GetBuffer())[511] = 0x5A;  // the last byte travels too

  TOwned<TMemoryStream> Data(TMemoryStream::Create());
  WriteComponent(Data.get(), In.get());
  Data->SetPosition(0);
  TOwned<TMemoryStream> Text(TMemoryStream::Create());
  ObjectBinaryToText(Data.get(), Text.get());
  // The length is passed explicitly because the stream's memory is not relied on to end with a
  // zero.
  const std::string T(static_cast<const char*>(Text->GetMemory()), static_cast<size_t>(Text->GetSize()));
  const size_t At = T.find("Format.FormatBuffer = {");
  ASSERT_NE(std::string::npos, At) << T;
  std::string Hex;
  // Keeps only the hex digits between the braces, since the text form may break the data into
  // indented lines. Two digits stand for each byte, so 512 bytes give 1024 digits.
  for (size_t I = T.find('{', At) + 1; T[I] != '}'; ++I)
    if (std::isxdigit(static_cast<unsigned char>(T[I]))) Hex += T[I];
  EXPECT_EQ(2u * 512, Hex.size());
  EXPECT_EQ("5A", Hex.substr(Hex.size() - 2));

  TOwned<TdeAudioIn> Back(TdeAudioIn::Create(nullptr));
  Back->SetAutoOpen(false);
  // The conversion to text has read the stream to its end, so it must be rewound before the
  // component can be read from it.
  Data->SetPosition(0);
  ReadComponent(Data.get(), Back.get());
  EXPECT_TRUE(Back->GetFormat()->Equals(*In->GetFormat()));
  EXPECT_FALSE(Back->GetActive());
}

TEST(ACMCheck, RaisesTheTableTextInTheGivenClassAfterTheContext) {
  // Codes 34 and 514 share one text, from the wave and the conversion side. Codes 1 and 999 have
  // no text of their own and get the general one with their number in it.
  const struct {
    unsigned Code;
    const char* Text;
  } Cases[] = {
      {2, "Bad device ID."},
      {3, "Driver not enabled."},
      {4, "Device already allocated."},
      {5, "The specified handle is invalid."},
      {6, "A suitable driver is not available to provide valid format selections."},
      {7, "The system is unable to allocate resources."},
      {8, "Function not supported."},
      {10, "At least one flag is invalid."},
      {11, "At least one parameter is invalid."},
      {12, "Device handle in use."},
      {32, "The selected audio format is not supported on this machine."},
      {33, "Audio device is still playing."},
      {34, "Cannot perform this action on a header that has not been prepared."},
      {514, "Cannot perform this action on a header that has not been prepared."},
      {35, "Device is synchronous."},
      {512, "The requested operation cannot be performed."},
      {513, "The conversion stream is already in use."},
      {1, "An unexpected error has occurred (code #1)."},
      {999, "An unexpected error has occurred (code #999)."},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Code);
    try {
      // The template argument selects the exception class, and the message is the context, a line
      // break and then the text for the code. A missing exception is recorded without ending the
      // loop, so the remaining codes are still checked.
      ACMCheck<EACMAudioInError>(C.Code, "Error opening audio device for input.");
      ADD_FAILURE() << "nothing raised";
    } catch (const EACMAudioInError& E) {
      EXPECT_EQ(std::string("Error opening audio device for input.\r\n") + C.Text, E.GetMessage());
    }
    EXPECT_EQ(C.Text, ACMErrorText(C.Code, ""));
  }
  // Code 0 means success, so nothing is raised whatever the context says.
  EXPECT_NO_THROW(ACMCheck<EACMError>(0, "anything"));
  EXPECT_THROW(ACMCheck<EACMCodecError>(7, ""), EACMCodecError);
}

namespace {

// Consumers that log what reaches them.
class TConsumer : public TComponent {
  SONVELT_CLASS(TConsumer, TComponent)
public:
  // The log belongs to the test and is only pointed to, so it must outlive the consumer. Several
  // consumers share one log, which is how the order of delivery becomes visible.
  TConsumer(TComponent* AOwner, std::vector<std::string>* Log, std::string Name)
      : TComponent(AOwner), FLog(Log), FName(std::move(Name)) {
    Observer = TdeAudioObserver::Create(this, TAudioDataCallback(this, &TConsumer::Data));
  }
  void Data(IdeAudioSubject*, const void* Block, int Size) {
    // Logging comes first, so a call is recorded even if the consumer then detaches or fails. The
    // block has no terminating zero, and Size sets its length.
    FLog->push_back(FName + " " + std::string(static_cast<const char*>(Block), static_cast<size_t>(Size)));
    // Detaches in the middle of the subject's notification, which changes the list of observers
    // while it is being gone through.
    if (DetachWhenCalled) Observer->SetSubject(nullptr);
    if (Fail) throw EACMError(FName + " failed");
  }
  TdeAudioObserver* Observer = nullptr;
  bool DetachWhenCalled = false;
  bool Fail = false;

private:
  std::vector<std::string>* FLog;
  std::string FName;
};

// An error handler that records each message and answers through RaiseException: true lets the
// error continue to the sender, false ends it there.
struct TErrorLog {
  std::vector<std::string> Messages;
  bool Raise = true;
  void Error(IdeAudioSubject*, IdeAudioObserver*, const Exception& E, bool& RaiseException) {
    Messages.push_back(E.GetMessage());
    RaiseException = Raise;
  }
};

}  // namespace

TEST(AudioLink, AnObserverDetachingItselfCostsTheNextOneNothing) {
  TOwned<TTestSubject> P(TTestSubject::Create(nullptr));
  std::vector<std::string> Log;
  TOwned<TConsumer> A(TConsumer::Create(nullptr, &Log, "A")), B(TConsumer::Create(nullptr, &Log, "B")),
      C(TConsumer::Create(nullptr, &Log, "C"));
  // Observers are called in the order in which they attach, which the expected log depends on.
  for (TConsumer* X : {A.get(), B.get(), C.get()}) X->Observer->SetSubject(P.get());
  A->DetachWhenCalled = true;
  P->Send("one", 3);
  P->Send("two", 3);
  // A leaves during "one", yet B and C still get that block. If the list simply closed up under a
  // running index, B would be skipped. "two" no longer reaches A.
  EXPECT_EQ((std::vector<std::string>{"A one", "B one", "C one", "B two", "C two"}), Log);
  EXPECT_EQ(nullptr, A->Observer->GetSubject());

  // An observer going away detaches; a subject going away leaves its observers with none.
  B.reset();
  // A detached itself earlier and B is gone, which leaves only C.
  EXPECT_EQ(1, P->Subject->GetObserverCount());
  P.reset();
  // The observer outlives its subject here, so the subject must clear the link or it would dangle.
  EXPECT_EQ(nullptr, C->Observer->GetSubject());
}

TEST(AudioLink, ObserverErrorsGoToTheHandlerWhichDecidesWhetherTheyGoOn) {
  TOwned<TTestSubject> P(TTestSubject::Create(nullptr));
  std::vector<std::string> Log;
  TOwned<TConsumer> A(TConsumer::Create(nullptr, &Log, "A")), B(TConsumer::Create(nullptr, &Log, "B"));
  A->Observer->SetSubject(P.get());
  B->Observer->SetSubject(P.get());
  A->Fail = true;
  TErrorLog Errors;
  P->Subject->OnObserverError = TObserverErrorEvent(&Errors, &TErrorLog::Error);

  Errors.Raise = false;
  P->Send("x", 1);
  // With the error stopped by the handler, the failure of A does not keep the block from B.
  EXPECT_EQ((std::vector<std::string>{"A x", "B x"}), Log);
  EXPECT_EQ(std::vector<std::string>{"A failed"}, Errors.Messages);

  Errors.Raise = true;
  EXPECT_THROW(P->Send("y", 1), EACMError);
  EXPECT_EQ("A y", Log.back()) << "B is not reached once the error goes on";
}

TEST(AudioLink, OnlyAnotherAudioSubjectCanBeObserved) {
  std::vector<std::string> Log;
  TOwned<TConsumer> A(TConsumer::Create(nullptr, &Log, "A"));
  TOwned<TTestSubject> P(TTestSubject::Create(nullptr));
  A->Observer->SetSubject(P.get());
  const struct {
    TComponent* Subject;
    // The consumer owning the observer is refused as its own subject, and the observer component
    // is refused because it does not provide the subject interface.
    const char* Message;
  } Refused[] = {{A.get(), "Component cannot observe itself."},
                 {A->Observer, "The selected component is not an audio subject."}};
  for (const auto& R : Refused) {
    try {
      A->Observer->SetSubject(R.Subject);
      ADD_FAILURE() << R.Message;
    } catch (const EACMError& E) {
      EXPECT_EQ(R.Message, E.GetMessage());
    }
    // The candidate has to be checked before the old link is given up, otherwise a refused change
    // would leave the observer with no subject.
    EXPECT_EQ(P.get(), A->Observer->GetSubject()) << "the old subject stays";
  }
}
