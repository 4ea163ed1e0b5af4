// Every road the engine takes audio by holds the same sample rates, from
// 1000 Hz to 384000 Hz, and refuses one beside them, saying it is not
// supported.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/devices/TAudioRecord2.h"
#include "engine/dsp/Amplify.h"
#include "engine/effects/AudioTransform2.h"
#include "engine/files/TAudioFile2.h"
#include "engine/files/WavFile.h"
#include "engine/speech/TTextToAudio2.h"
#include "tests/engine/EngineTestSupport.h"

TEST(SampleRates, EveryRoadTakesTheSameRatesOnBothSidesOfEachLimit) {
  TTempFolder dir;
  const struct {
    const char* Road;
    // Returns if the rate is taken and throws if it is refused. Each entry makes its own object,
    // so a refused rate leaves nothing behind for the next.
    std::function<void(int)> Take;
  } roads[] = {
      {"a new document", [](int rate) { Make<TAudioEditor2>()->NewAudioFile(rate, 1); }},
      {"a document converted",
       [](int rate) {
         // Starts at a rate that is taken, so a refusal can come only from the conversion.
         auto e = Make<TAudioEditor2>();
         e->NewAudioFile(44100, 1);
         e->ConvertFormat(rate, 2);
       }},
      {"a WAV file opened",
       [&](int rate) {
         const std::string path = dir.File("at-rate.wav");
         // The file is written anew for each rate, with the rate in its header and a few silent
         // samples, so opening has audio to read.
         WriteBytes(path, MakeWav(1, 16, 1, rate, TBytes(20, 0)));
         auto e = Make<TAudioEditor2>();
         e->OpenAudioFile(path);
       }},
      {"a WAV file written",
       [&](int rate) {
         // Constructing the writer is enough to have the rate judged; no samples are written.
         TWavWriter writer(dir.File("written.wav"), TWavFormat{rate, 1, 16}, {});
       }},
      {"an effect",
       [](int rate) {
         dsp::TAmplify({rate, 1}, 50);
       }},
      {"the transformer", [](int rate) { Make<TAudioTransform2>()->SetSampleRate(rate); }},
      {"the file reader's blocks", [](int rate) { Make<TAudioFile2>()->SetPcmFormat(rate, 1); }},
      {"a recording", [](int rate) { Make<TAudioRecord2>()->SetFormat(rate, 1); }},
      {"speech", [](int rate) { Make<TTextToAudio2>()->SetOutputFormat(rate, 1); }},
  };
  for (const auto& road : roads)
    for (const int rate : {999, 1000, 384000, 384001}) {
      SCOPED_TRACE(std::string(road.Road) + " at " + std::to_string(rate) + " Hz");
      // Stays empty when nothing is thrown, which is how acceptance is told from refusal.
      std::string said;
      try {
        road.Take(rate);
      } catch (const std::exception& e) {
        said = e.what();
      }
      if (rate == 1000 || rate == 384000) {
        EXPECT_EQ("", said);
      } else {
        // An exception for some other reason, such as a file that cannot be written, does not pass
        // as a refusal: the text has to speak of support.
        EXPECT_NE(std::string::npos, said.find("supported")) << said;
      }
    }
}
