// The WMA formats the writers offer: the editor's profiles and the rates the
// encoder holds.
#pragma once

struct TWmaFormat {
  int Rate, Channels, Kbps;
};

// The editor's WMA profiles, from the lowest bit rate to the highest: the
// order the WMA dialog offers them in, by the names it gives them. Each names
// its rate, channels and bit rate; the encoder writes no less than its lowest
// bit rate (ValidWmaBitRate), so the phone profile is written at 24 kbit/s.
struct TWmaProfile {
  int Profile;
  const char* Quality;
  TWmaFormat Format;
};
inline constexpr TWmaProfile WmaProfiles[] = {
    {36, "Phone Quality", {8000, 1, 8}},       {23, "FM Quality", {22050, 2, 32}},
    {16, "High Quality Mono", {44100, 1, 48}}, {13, "Radio Quality", {44100, 2, 64}},
    {11, "Tape Quality", {44100, 2, 96}},      {10, "CD Quality", {44100, 2, 128}},
    {8, "Studio Quality", {44100, 2, 192}},
};

// The format a profile is written in; false for a number of no profile.
bool WmaProfileFormat(int profile, TWmaFormat& format);
// The WMA rate closest to rate: the encoder holds 8 to 48 kHz, and a higher rate
// goes to 44.1 kHz when it is a multiple of it, else to 48 kHz.
int ValidWmaRate(int rate);
// The encoder's lowest bit rate is 24 kbit/s.
int ValidWmaBitRate(int kbps);
