// The WMA formats the writers offer: the editor's profiles and the rates the
// encoder holds.
#pragma once

struct TWmaFormat {
  int Rate, Channels, Kbps;
};

// The editor's WMA profiles: 8 "Studio" 192 kbit/s, 10 "CD" 128, 11 "Tape" 96 and
// 13 "Radio" 64 kbit/s (44.1 kHz stereo), 16 48 kbit/s (44.1 kHz mono), 23 32
// kbit/s (22.05 kHz stereo) and 36 "Phone" (8 kHz mono). False for any other.
bool WmaProfileFormat(int profile, TWmaFormat& format);
// The WMA rate closest to rate: the encoder holds 8 to 48 kHz, and a higher rate
// goes to 44.1 kHz when it is a multiple of it, else to 48 kHz.
int ValidWmaRate(int rate);
// The encoder's lowest bit rate is 24 kbit/s.
int ValidWmaBitRate(int kbps);
