// What the hint window shows for an item with a screen tip: up to three bands
// (header, description with its glyph, footer under a line), each in its
// repository's font, in a box as wide as the tip asks. The view info copies the
// tip's texts, glyphs and fonts when it is made, so a tip freed while its hint
// shows takes nothing along.
#pragma once

#include <windows.h>

#include <string>

#include "framework/OwnedObject.h"
#include "suite/bars/BarScreenTips.h"

class TdxBarScreenTipViewInfo : public TdxBarCustomHintViewInfo {
  SONVELT_CLASS(TdxBarScreenTipViewInfo, TdxBarCustomHintViewInfo)
public:
  // HintText (and Suffix, the shortcut) is the header when the tip uses the hint
  // as its header; otherwise the suffix follows the tip's own header.
  TdxBarScreenTipViewInfo(TdxBarManager* AManager, TdxBarScreenTip* Tip, const std::string& HintText,
                          const std::string& Suffix, POINT Position);
  ~TdxBarScreenTipViewInfo() override;

  void CalcBounds(TcxCanvas* Canvas) override;
  int GetHintKind() const override { return 1; }
  void Paint(TcxCanvas* Canvas) override;
  void PrepareWindow(TdxBarHintWindow* Window) override;

  int GetWidth() const { return FWidth; }
  POINT GetPosition() const { return FPosition; }
  // A band takes part when it has a text or a glyph (the description only while
  // the repository shows descriptions); its rectangles are empty otherwise.
  bool IsBandShown(TdxBarScreenTipBandType Type) const { return FBands[Type].Shown; }
  const std::string& GetBandText(TdxBarScreenTipBandType Type) const { return FBands[Type].Text; }
  TFont* GetBandFont(TdxBarScreenTipBandType Type) const { return FBands[Type].Font.get(); }
  RECT GetBandRect(TdxBarScreenTipBandType Type) const { return FBands[Type].Bounds; }
  RECT GetBandTextRect(TdxBarScreenTipBandType Type) const { return FBands[Type].TextRect; }
  RECT GetBandGlyphRect(TdxBarScreenTipBandType Type) const { return FBands[Type].GlyphRect; }
  // The line above the footer; empty without a footer or with nothing above it.
  RECT GetSeparatorRect() const { return FSeparator; }

private:
  struct TBand {
    bool Shown = false;
    std::string Text;
    TOwned<TBitmap> Glyph;
    TOwned<TFont> Font;
    TdxBarScreenTipBandTextAlign TextAlign = stbtaRight;
    RECT Bounds{0, 0, 0, 0};
    RECT TextRect{0, 0, 0, 0};
    RECT GlyphRect{0, 0, 0, 0};
  };
  void TakeBand(TdxBarScreenTipBandType Type, TdxBarCustomScreenTipBand* Source, const std::string& Text, bool Allowed);
  int LayOutBand(HDC DC, TdxBarScreenTipBandType Type, int Top);
  TBand FBands[3];
  int FWidth = 0;
  POINT FPosition;
  RECT FSeparator{0, 0, 0, 0};
};
