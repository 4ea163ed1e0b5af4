/*
 * Writes noise of a known period, sets up the equalizer dialog and measures what came out against
 * the dialog's own sliders. WriteProbeWav makes the input; after the equalizer has run,
 * ExpectResponseOfSliders takes the samples before and after and compares their transforms bin by
 * bin. Both derive the period from the sample rate through SequenceFor, so the checker has to be
 * given the rate the file was written at. The slider positions EnterEqualizerCase returns are what
 * the expected curve is built from.
 */
#include "tests/app_main/EqualizerProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>

#include "app/EqualizerBands.h"
#include "app/dialogs/FilterEffectForms.h"
#include "engine/dsp/EqualizerCurve.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "skins/ImageSlider.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"

namespace {

// The shortest sequence of a second or more: 2^Bits - 1 frames, made by a shift
// register with these taps (a primitive polynomial of that degree).
struct TSequence {
  int Bits;
  std::vector<int> Taps;
};

// Works because the table rises in length, so the first sequence that is long enough is also the
// shortest. 8000 Hz gets 13 bits (8191 frames) and 44100 Hz gets 16 bits (65535 frames). A rate
// above 131071 falls through to the 17-bit entry, whose period is then shorter than a second.
TSequence SequenceFor(int Rate) {
  static const TSequence Sequences[] = {
      {13, {13, 12, 11, 8}}, {14, {14, 13, 12, 2}}, {15, {15, 14}}, {16, {16, 15, 13, 4}}, {17, {17, 14}}};
  for (const TSequence& S : Sequences)
    if ((1 << S.Bits) - 1 >= Rate) return S;
  return Sequences[4];
}

int PeriodOf(int Rate) { return (1 << SequenceFor(Rate).Bits) - 1; }

// One period of the sequence as +1 and -1, from the register's state Start.
std::vector<int> Sequence(int Rate, unsigned Start) {
  const TSequence S = SequenceFor(Rate);
  const unsigned Mask = (1u << S.Bits) - 1;
  // The state must not be zero after masking: a zero register only feeds back zeros and every sign
  // would be -1.
  unsigned State = Start & Mask;
  std::vector<int> Signs;
  for (int I = 0; I < PeriodOf(Rate); ++I) {
    unsigned Bit = 0;
    // Tap T reads bit T - 1. From state 1 with 13 bits, seven steps give -1 while the one moves up
    // to bit 7 (state 128); tap 8 then reads it, the eighth sign is +1 and the state becomes 257.
    for (int T : S.Taps) Bit ^= (State >> (T - 1)) & 1u;
    State = ((State << 1) | Bit) & Mask;
    Signs.push_back(Bit ? 1 : -1);
  }
  return Signs;
}

constexpr double Level = 0.02;  // -34 dBFS

// The third-octave frequencies from 20 Hz to 0.9 x the Nyquist frequency.
std::vector<double> ThirdOctaves(int Rate) {
  std::vector<double> Hz;
  // K counts thirds of an octave from 1000 Hz: -16 gives about 24.8 Hz, 0 gives 1000 Hz. At a rate
  // of 8000 the limit is 3600 Hz, so the last one kept is K = 5, about 3175 Hz.
  for (int K = -16;; ++K) {
    const double F = 1000 * std::exp2(K / 3.0);
    if (F > 0.45 * Rate) break;
    Hz.push_back(F);
  }
  return Hz;
}

// The transform of one period of Channel, from half a period in (where the
// filter has long settled), at frequency bin Bin.
std::complex<double> Bin(const std::vector<float>& S, int Channels, int Channel, int Period, int Bin,
                         const std::vector<std::complex<double>>& Turns) {
  std::complex<double> Sum = 0;
  size_t Turn = 0;
  for (int N = 0; N < Period; ++N) {
    // Starting at Period / 2 the last frame read is below 2 * Period, so the samples must hold two
    // whole periods. The later start only turns the phase, which the callers' std::abs drops.
    Sum += double(S[size_t(Period / 2 + N) * size_t(Channels) + size_t(Channel)]) * Turns[Turn];
    // Turn is N * Bin modulo Period, kept by adding so that no large product is formed: at 96000
    // Hz the product would pass the range of an int. One subtraction is enough as long as Bin is
    // below Period.
    Turn += size_t(Bin);
    if (Turn >= size_t(Period)) Turn -= size_t(Period);
  }
  return Sum;
}

}  // namespace

const int EqualizerRates[6] = {8000, 11025, 22050, 44100, 48000, 96000};

const std::vector<TEqualizerCase>& EqualizerCases() {
  static const std::vector<TEqualizerCase> Cases = {
      {"Basic Low Boost", 1, {}},
      {"Basic High Boost", 2, {}},
      {"1960s", 3, {}},
      {"Classic V", 4, {}},
      {"Basic Mid Boost", 5, {}},
      {"Basic High Cut", 6, {}},
      {"Basic Low Cut", 7, {}},
      {"Basic Mid Cut", 8, {}},
      {"Ghetto Fab (Attention: extreme  bass boost)", 9, {}},
      {"Lo Fi", 10, {}},
      {"Raver Neighhor", 11, {}},
      {"Telephonic", 12, {}},
      {"Just Bass", 13, {}},
      {"Just Treble", 14, {}},
      {"1k Notch", 15, {}},
      {"Vocal Presence Boost", 16, {}},
      {"Vocal Presence Cut", 17, {}},
      {"Remove Sub-Bass", 18, {}},
      {"Notch Every 2nd Octave", 19, {}},
      {"AM Radio", 20, {}},
      {"every band at the bottom", 0, {}, -180},
      {"every band at the top", 0, {}, 180},
      {"bands alternating between top and bottom",
       0,
       {180, -180, 180, -180, 180, -180, 180, -180, 180, -180, 180, -180}},
      {"the 31 band alone at the bottom", 0, {-180, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"the 16k band alone at the top", 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 180}},
  };
  return Cases;
}

// Preset wins over Top, and Top over Sliders; a case with neither needs all twelve slider values.
std::vector<int> EnterEqualizerCase(TEqualizerForm* Dialog, const TEqualizerCase& Case) {
  TImageSlider* const Bands[] = {Dialog->Band1, Dialog->Band2,  Dialog->Band3,  Dialog->Band4,
                                 Dialog->Band5, Dialog->Band6,  Dialog->Band7,  Dialog->Band8,
                                 Dialog->Band9, Dialog->Band10, Dialog->Band11, Dialog->Band12};
  if (Case.Preset) {
    ChooseItem(Dialog->ComboBoxPreset, Case.Preset);
    const std::string Shown = Dialog->ComboBoxPreset->GetText();
    // The text shown has to be the beginning of the case's name, so a name may carry more than the
    // list shows.
    EXPECT_EQ(0u, std::string(Case.Name).rfind(Shown, 0)) << Shown;
  } else if (Case.Top) {
    (Case.Top > 0 ? Dialog->Label18dB : Dialog->Label18dB2)->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
  } else {
    for (int I = 0; I < 12; ++I) Bands[I]->SetValue(Case.Sliders[size_t(I)]);
  }
  // Read back from the dialog instead of from the case, as presets and scale labels move the
  // sliders themselves.
  std::vector<int> Shown;
  for (TImageSlider* B : Bands) Shown.push_back(B->GetValue());
  return Shown;
}

void WriteProbeWav(const std::string& Path, int Rate, int Channels) {
  const int Period = PeriodOf(Rate);
  std::vector<std::vector<int>> Signs;
  // Each start is another point on the same cycle, so the channels differ in phase but share the
  // flat spectrum. The starts are 1, 978, 1955 and so on.
  for (int C = 0; C < Channels; ++C) Signs.push_back(Sequence(Rate, 1u + 977u * unsigned(C)));
  WriteSampleWav(Path, Rate, Channels, 2 * Period,
                 [&](int F, int C) { return int(std::lround(Signs[size_t(C)][size_t(F % Period)] * Level * 32767)); });
}

TEqualizerDeviation ExpectResponseOfSliders(const std::vector<int>& Sliders, int Rate, const std::vector<float>& Before,
                                            const std::vector<float>& After, int Channels, const std::string& Road) {
  TEqualizerDeviation Worst;
  const int Period = PeriodOf(Rate);
  EXPECT_EQ(12u, Sliders.size());
  // A mismatch is reported here and then ends the check, since the transforms below would read
  // past the end of a shorter buffer.
  EXPECT_EQ(Before.size(), After.size()) << Road;
  if (Sliders.size() != 12 || Before.size() != After.size() || Before.size() < size_t(2 * Period * Channels))
    return Worst;
  int32_t Positions[12];
  for (size_t I = 0; I < 12; ++I) Positions[I] = Sliders[I];
  const dsp::TEqualizerCurve Curve(EqualizerGains(Positions), EqualizerFrequencies);
  // One turn of the unit circle in Period steps, computed once and shared by all channels and
  // frequencies.
  std::vector<std::complex<double>> Turns(static_cast<size_t>(Period));
  for (int N = 0; N < Period; ++N) Turns[size_t(N)] = std::polar(1.0, -2 * M_PI * N / Period);
  for (int Channel = 0; Channel < Channels; ++Channel)
    for (double Hz : ThirdOctaves(Rate)) {
      // Rounds to a whole bin, where the periodic noise has its energy, and asks the curve for the
      // gain at that bin's own frequency. For 1000 Hz at a rate of 8000: 1023.875 becomes bin
      // 1024, which lies at about 1000.12 Hz.
      const int K = int(std::lround(Hz * Period / Rate));
      const double At = double(K) * Rate / Period;
      const double Db = 20 * std::log10(std::abs(Bin(After, Channels, Channel, Period, K, Turns)) /
                                        std::abs(Bin(Before, Channels, Channel, Period, K, Turns)));
      const double Asked = Curve.GainDb(At);
      EXPECT_NEAR(Db, Asked, 1.0) << Road << ", channel " << Channel << " at " << At << " Hz";
      // Compared by size but stored with its sign, so a log shows whether the response was too
      // loud or too soft.
      if (std::fabs(Db - Asked) > std::fabs(Worst.Db)) Worst = {Db - Asked, At};
    }
  return Worst;
}

void TEqualizerWorst::Note(int Rate, const TEqualizerDeviation& D, const std::string& Where) {
  TWorst& W = FWorst[Rate];
  // An empty Where marks a rate not noted before, so the first deviation is kept even when it is
  // zero. Callers should pass a Where that is not empty.
  if (W.Where.empty() || std::fabs(D.Db) > std::fabs(W.D.Db)) W = {D, Where};
}

void TEqualizerWorst::Print(const std::string& Road) const {
  for (const auto& [Rate, W] : FWorst)
    std::printf("%s, %d Hz: worst deviation from the sliders' curve %+.3f dB at %.1f Hz (%s)\n", Road.c_str(), Rate,
                W.D.Db, W.D.Hz, W.Where.c_str());
}
