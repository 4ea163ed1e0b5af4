// Sampled instruments holding notes, for measuring effects on sound that
// people play: a violin (left) and a cello (right), each holding one note from
// the first frame, rendered by the Linux side's synthesizer (fluidsynth with
// the General MIDI sound font of Debian's fluid-soundfont-gm).
#pragma once

#include <string>

struct THeldNotes {
  int Violin, Cello;  // MIDI note numbers (69: A4, 440 Hz)
};

// The frequency of a MIDI note.
double NoteHz(int Note);

// Writes Path (in Folder, a Windows folder the test owns): 16-bit stereo at
// 44.1 kHz, Seconds long, the notes held throughout. False, with the reason in
// Why, where the Linux side cannot render them.
bool WriteHeldNotesWav(const std::string& Folder, const std::string& Path, THeldNotes Notes, double Seconds,
                       std::string& Why);
