// Where the editor's parts lie in a control of a given size, and drawing it.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class TAudioEditor2;

struct TAudioEditorLayout {
  RECT Inner{};   // inside the border
  RECT ScaleX{};  // time scale along the top
  RECT ScaleY{};  // level scale on the left
  RECT Wave{};    // the channels, top to bottom
  int64_t ViewStart = 0, ViewEnd = 0;

  // The frame under a client x (clamped to the view), and the x of a frame.
  int64_t FrameAt(int x) const;
  int XOf(int64_t frame) const;
  // Height of one channel's lane and the top of lane ch.
  int LaneHeight(int channels) const;
  int LaneTop(int ch, int channels) const;
};

TAudioEditorLayout LayoutAudioEditor(const TAudioEditor2& editor, int width, int height);

// A tick of the time scale: where it stands and what it says.
struct TScaleTick {
  int X;
  std::string Label;
};
// The time scale's ticks over the channels: on round times (or round sample numbers).
std::vector<TScaleTick> TimeScaleTicks(const TAudioEditor2& editor, const TAudioEditorLayout& layout);
// The time (or sample number) of the view's left edge, which the time scale
// shows at that edge unless a tick stands there; ticks whose labels it would
// overlap keep their marks only. Empty label when there is no view.
TScaleTick TimeScaleEdge(const TAudioEditor2& editor, const TAudioEditorLayout& layout);

// A label of the level scale and the box its text fills.
struct TScaleLabel {
  std::string Text;
  RECT Box;
};
// The level scale's labels of every channel's lane, measured in the font
// selected into dc; those that would overlap others or leave the lane are left out.
std::vector<TScaleLabel> LevelScaleLabels(const TAudioEditor2& editor, HDC dc, const TAudioEditorLayout& layout);
void PaintAudioEditor(const TAudioEditor2& editor, HDC dc, int width, int height);
