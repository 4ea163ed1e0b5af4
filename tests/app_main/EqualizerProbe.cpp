#include "tests/app_main/EqualizerProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "app/dialogs/FilterEffectForms.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "skins/ImageSlider.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"

namespace {

// The band centres the dialog's labels name ("31" .. "16k").
const double BandHz[] = {31.25, 62.5, 125, 250, 500, 1000, 2000, 4000, 6000, 9000, 12000, 16000};

struct TProbe {
  double Hz;
  int Below, Above;  // the bands it lies between; Above -1 above the highest band
  double Share;      // of the octaves from Below to Above; 0 at the centre of Below
};

// Bands at or above the Nyquist frequency hold nothing of the file and are not probed.
int BandsBelowNyquist(int Rate) {
  int N = 0;
  while (N < 12 && BandHz[N] < Rate / 2.0) ++N;
  return N;
}

std::vector<TProbe> Probes(int Rate) {
  const int N = BandsBelowNyquist(Rate);
  std::vector<TProbe> P;
  for (int K = 0; K < N; ++K) {
    P.push_back({BandHz[K], K, K, 0});
    if (K + 1 < N)
      for (double Share : {0.25, 0.5, 0.75})
        P.push_back({BandHz[K] * std::pow(BandHz[K + 1] / BandHz[K], Share), K, K + 1, Share});
  }
  P.push_back({std::sqrt(BandHz[N - 1] * Rate / 2.0), N - 1, -1, 0.5});
  return P;
}

constexpr double Seconds = 1.6;

// The sines' phases spread (i squared) keep their sum's peak low.
double ProbeSum(const std::vector<TProbe>& P, int Rate, int Frame) {
  double S = 0;
  for (size_t I = 0; I < P.size(); ++I)
    S += std::sin(2 * M_PI * P[I].Hz * Frame / Rate + M_PI * double(I * I) / double(P.size()));
  return S;
}

// The levels of the probes over one second after half a second of settling, under
// a four-term Blackman-Harris window (its side lobes lie 92 dB down, its main lobe
// 4 Hz wide either side, narrower than the 6 Hz between the nearest probes).
std::vector<double> Levels(const std::vector<TProbe>& P, const std::vector<float>& S, int Channels, int Channel,
                           int Rate) {
  const int From = Rate / 2, N = Rate;
  std::vector<double> Windowed(size_t(N), 0.0);
  for (int I = 0; I < N; ++I) {
    const double X = 2 * M_PI * I / (N - 1);
    const double W = 0.35875 - 0.48829 * std::cos(X) + 0.14128 * std::cos(2 * X) - 0.01168 * std::cos(3 * X);
    Windowed[size_t(I)] = W * double(S[size_t(From + I) * size_t(Channels) + size_t(Channel)]);
  }
  std::vector<double> L;
  for (const TProbe& Probe : P) {
    const std::complex<double> Step = std::polar(1.0, -2 * M_PI * Probe.Hz / Rate);
    std::complex<double> Turn = 1, Sum = 0;
    for (double V : Windowed) {
      Sum += V * Turn;
      Turn *= Step;
    }
    L.push_back(std::abs(Sum));
  }
  return L;
}

}  // namespace

const std::vector<TEqualizerCase>& EqualizerCases() {
  static const std::vector<TEqualizerCase> Cases = {
      {"Basic Low Boost", 44100, 1, {}},
      {"Basic High Boost", 44100, 2, {}},
      {"1960s", 44100, 3, {}},
      {"Classic V", 44100, 4, {}},
      {"Basic Mid Boost", 44100, 5, {}},
      {"Basic High Cut", 44100, 6, {}},
      {"Basic Low Cut", 44100, 7, {}},
      {"Basic Mid Cut", 44100, 8, {}},
      {"Ghetto Fab (Attention: extreme  bass boost)", 44100, 9, {}},
      {"Lo Fi", 44100, 10, {}},
      {"Raver Neighhor", 44100, 11, {}},
      {"Telephonic", 44100, 12, {}},
      {"Just Bass", 44100, 13, {}},
      {"Just Treble", 44100, 14, {}},
      {"1k Notch", 44100, 15, {}},
      {"Vocal Presence Boost", 44100, 16, {}},
      {"Vocal Presence Cut", 44100, 17, {}},
      {"Remove Sub-Bass", 44100, 18, {}},
      {"Notch Every 2nd Octave", 44100, 19, {}},
      {"AM Radio", 44100, 20, {}},
      {"every band at the top", 44100, 0, {}, 180},
      {"every band at the bottom", 44100, 0, {}, -180},
      {"bands alternating between top and bottom", 44100, 0, {180, -180, 180, -180, 180, -180, 180, -180, 180, -180, 180, -180}},
      {"a staircase from bottom to top", 44100, 0, {-180, -150, -120, -90, -60, -30, 0, 30, 60, 90, 120, 180}},
      {"the four highest bands alternating", 44100, 0, {0, 0, 0, 0, 0, 0, 0, 0, 180, -180, 180, -180}},
      {"the 16k band alone at the top", 44100, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 180}},
      // 12k and 16k lie above the Nyquist frequency of 11025 Hz, 4k and up above 4000 Hz.
      {"Notch Every 2nd Octave at 22050 Hz", 22050, 19, {}},
      {"Telephonic at 22050 Hz", 22050, 12, {}},
      {"every band at the top at 8000 Hz", 8000, 0, {}, 180},
  };
  return Cases;
}

std::vector<int> EnterEqualizerCase(TEqualizerForm* Dialog, const TEqualizerCase& Case) {
  TImageSlider* const Bands[] = {Dialog->Band1, Dialog->Band2, Dialog->Band3,  Dialog->Band4,
                                 Dialog->Band5, Dialog->Band6, Dialog->Band7,  Dialog->Band8,
                                 Dialog->Band9, Dialog->Band10, Dialog->Band11, Dialog->Band12};
  if (Case.Preset) {
    ChooseItem(Dialog->ComboBoxPreset, Case.Preset);
    const std::string Shown = Dialog->ComboBoxPreset->GetText();
    EXPECT_EQ(0u, std::string(Case.Name).rfind(Shown, 0)) << Shown;
  } else if (Case.Top) {
    (Case.Top > 0 ? Dialog->Label18dB : Dialog->Label18dB2)->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
  } else {
    for (int I = 0; I < 12; ++I) Bands[I]->SetValue(Case.Sliders[size_t(I)]);
  }
  std::vector<int> Shown;
  for (TImageSlider* B : Bands) Shown.push_back(B->GetValue());
  return Shown;
}

void WriteProbeWav(const std::string& Path, int Rate, int Channels) {
  const std::vector<TProbe> P = Probes(Rate);
  const int Frames = int(Seconds * Rate);
  double Peak = 0;
  for (int F = 0; F < Frames; ++F) Peak = std::max(Peak, std::fabs(ProbeSum(P, Rate, F)));
  WriteSampleWav(Path, Rate, Channels, Frames, [&](int F, int C) {
    return int(std::lround(ProbeSum(P, Rate, F) / Peak * (C ? 0.07 : 0.1) * 32767));
  });
}

void ExpectResponseOfSliders(const std::vector<int>& Sliders, int Rate, const std::vector<float>& Before,
                             const std::vector<float>& After, int Channels, int Channel, const std::string& Road) {
  ASSERT_EQ(12u, Sliders.size());
  ASSERT_EQ(Before.size(), After.size()) << Road;
  ASSERT_GE(Before.size(), size_t(Rate * 3 / 2 * Channels)) << Road;
  const std::vector<TProbe> P = Probes(Rate);
  const std::vector<double> In = Levels(P, Before, Channels, Channel, Rate), Out = Levels(P, After, Channels, Channel, Rate);
  for (size_t I = 0; I < P.size(); ++I) {
    const double Db = 20 * std::log10(Out[I] / In[I]);
    const double From = Sliders[size_t(P[I].Below)] / 10.0;
    const double To = P[I].Above < 0 ? 0.0 : Sliders[size_t(P[I].Above)] / 10.0;
    const double Margin = P[I].Above >= 0 && (P[I].Share == 0 || P[I].Share == 0.5) ? 1.0 : 1.5;
    const double Low = std::min(From, To) - Margin, High = std::max(From, To) + Margin;
    EXPECT_TRUE(Db >= Low && Db <= High) << Road << ", channel " << Channel << ": " << Db << " dB at " << P[I].Hz
                                         << " Hz, where the sliders ask " << Low << " to " << High;
  }
}
