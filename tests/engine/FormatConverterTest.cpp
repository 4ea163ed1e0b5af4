/*
 * Judges sample rate and channel conversion by measuring its output. Sines of known level go in,
 * and the length, the level of the tone and the rest of the spectrum are checked on the way out.
 * The converter is driven piece by piece through Process and Finish, by an editor's ConvertFormat,
 * and in one call through Convert. Measurements of tones use the middle of the signal, away from
 * its ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "EngineTestSupport.h"
#include "engine/disk/EngineError.h"
#include "engine/files/FormatConverter.h"
#include "tests/engine_dsp/Signals.h"

namespace {

// Every channel gets the same tone at amplitude 0.5, the level the rate test expects back.
std::vector<float> Sine(int rate, double hz, int frames, int channels) {
  std::vector<float> v(size_t(frames) * channels);
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) v[size_t(f) * channels + c] = float(0.5 * std::sin(2 * M_PI * hz * f / rate));
  return v;
}

// Amplitude of hz in the middle of a mono signal, by correlation.
double Level(const std::vector<float>& s, int rate, double hz) {
  // Correlating with both cosine and sine makes the result independent of phase, so a delay in the
  // converter does not lower it.
  double re = 0, im = 0;
  // Only the middle half counts: of 44100 samples, 11025 up to 33075.
  size_t a = s.size() / 4, b = s.size() * 3 / 4;
  for (size_t i = a; i < b; ++i) {
    re += s[i] * std::cos(2 * M_PI * hz * double(i) / rate);
    im += s[i] * std::sin(2 * M_PI * hz * double(i) / rate);
  }
  return 2 * std::hypot(re, im) / double(b - a);
}

}  // namespace

TEST(FormatConverter, RateChangeKeepsLengthAndTone) {
  struct Case {
    int from, to;
    double hz;
  };
  for (Case c :
       {Case{44100, 22050, 1000}, Case{22050, 44100, 1000}, Case{8000, 44100, 440}, Case{48000, 44100, 3000}}) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    std::vector<float> in = Sine(c.from, c.hz, c.from, 1);
    // Fed in uneven pieces, as the readers do.
    TFormatConverter conv(c.from, 1, c.to, 1);
    std::vector<float> out;
    // 1237 does not divide the input evenly: 44100 samples make 35 full pieces and a last one of
    // 805.
    for (size_t at = 0; at < in.size(); at += 1237)
      conv.Process(in.data() + at, int64_t(std::min<size_t>(1237, in.size() - at)), out);
    // The length is only complete after Finish. One second goes in, so 48000 frames must come out
    // as 44100.
    conv.Finish(out);
    EXPECT_EQ(int64_t(out.size()), int64_t(std::llround(double(in.size()) * c.to / c.from)));
    EXPECT_NEAR(Level(out, c.to, c.hz), 0.5, 0.02);
  }
}

// Convert Sample Rate and Channels on a document of two tones: one the new rate
// can hold keeps its level, one it cannot leaves nothing folded back (and
// raising the rate adds no image of the first); nothing but the kept tone
// comes within 90 dB of it, below what a 16-bit file can hold.
TEST(FormatConverter, ConvertedDocumentFoldsNothingBackAndKeepsWhatTheNewRateHolds) {
  struct Case {
    const char* Name;
    int From, Channels, To, ToChannels;
    double KeptHz, RemovedHz;  // 0: none
  };
  // A removed tone that got through would appear at the new rate minus its frequency: 11500 Hz at
  // 10550, 22500 Hz at 21600.
  const Case Cases[] = {
      {"44.1 kHz stereo to 22.05 kHz mono, 15 kHz folds to 7050 Hz", 44100, 2, 22050, 1, 9000, 15000},
      {"44.1 to 22.05 kHz, just above the new Nyquist frequency", 44100, 1, 22050, 1, 1000, 11500},
      {"48 to 44.1 kHz", 48000, 2, 44100, 2, 20000, 22500},
      {"22.05 to 44.1 kHz, image at 13050 Hz", 22050, 1, 44100, 2, 9000, 0},
  };
  const double Amplitude = 0.25;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::vector<float> In = dsp_test::Sine(C.KeptHz, Amplitude, size_t(C.From), C.From, C.Channels);
    if (C.RemovedHz > 0) {
      // Two tones of 0.25 peak at no more than 0.5, so the sum stays within full scale.
      const std::vector<float> Removed = dsp_test::Sine(C.RemovedHz, Amplitude, size_t(C.From), C.From, C.Channels);
      for (size_t I = 0; I < In.size(); ++I) In[I] += Removed[I];
    }
    auto E = EditorWith(In, C.Channels, C.From);
    E->ConvertFormat(C.To, C.ToChannels);
    ASSERT_EQ(C.To, E->GetSampleRate());
    const std::vector<float> Out = AllSamples(*E);
    ASSERT_EQ(size_t(C.To) * C.ToChannels, Out.size());
    for (int Ch = 0; Ch < C.ToChannels; ++Ch) {
      // Centres the window in the one second of output; at 22050 Hz it starts at frame 2833.
      const size_t Size = 16384, From = (size_t(C.To) - Size) / 2;
      const std::vector<double> Spectrum =
          dsp_test::Spectrum(dsp_test::Channel(Out, C.ToChannels, Ch, From, From + Size));
      // The bin of the kept tone: 9000 Hz at a rate of 22050 is bin 6687, while 15 kHz folded to
      // 7050 Hz would show near bin 5238.
      const size_t Kept = size_t(std::lround(C.KeptHz * Size / C.To));
      double Other = 0;
      // Skips the lowest bins and 16 on either side of the kept tone, where its own energy
      // spreads. Adding 16 to Bin rather than subtracting it from Kept keeps the unsigned
      // arithmetic from wrapping.
      for (size_t Bin = 8; Bin < Spectrum.size(); ++Bin)
        if (Bin + 16 < Kept || Bin > Kept + 16) Other = std::max(Other, Spectrum[Bin]);
      const double KeptLevel = Level(dsp_test::Channel(Out, C.ToChannels, Ch), C.To, C.KeptHz);
      EXPECT_NEAR(0, dsp_test::Db(KeptLevel / Amplitude), 0.05);
      EXPECT_LT(dsp_test::Db(Other / Amplitude), -90);
    }
  }
}

TEST(FormatConverter, ChannelsAreCopiedOrAveraged) {
  EXPECT_EQ(TFormatConverter::Convert({0.25f, -0.5f}, 8000, 1, 8000, 2),
            (std::vector<float>{0.25f, 0.25f, -0.5f, -0.5f}));
  // Each frame becomes its mean: (0.25 + 0.75) / 2 = 0.5 and (-1 + 0) / 2 = -0.5. Equal rates keep
  // the frame count.
  EXPECT_EQ(TFormatConverter::Convert({0.25f, 0.75f, -1.0f, 0.0f}, 8000, 2, 8000, 1),
            (std::vector<float>{0.5f, -0.5f}));
  // Three input channels are refused on construction, before any samples are given.
  EXPECT_THROW(TFormatConverter(8000, 3, 8000, 1), EAudioError);
}
