// The element painter: fills the base painter's empty drawing steps by handing
// each element (background, group background and border, caption button, image,
// sign, hint, selection, scroll buttons, drop marks) to a small stateless
// painter. A view changes one element's look by naming another such painter.
#pragma once

#include <windows.h>

#include "framework/Canvas.h"
#include "framework/ImageList.h"
#include "framework/Picture.h"
#include "suite/common/cxCanvas.h"
#include "suite/navbar/NavBarPainter.h"
#include "suite/navbar/NavBarStyles.h"

// The element painters hold nothing; each has one shared instance.
#define DX_ELEMENT_PAINTER(Name)  \
public:                           \
  static const Name* Instance() { \
    static const Name I;          \
    return &I;                    \
  }

// Shows the pattern shared by the element painters here: a non-virtual Draw method takes the
// rectangle by value and forwards to a virtual InternalDraw method, which is the one to override.
// The methods are const because one instance serves all bars.
class TdxNavBarCustomImagePainter {
  // The macro also opens the public section, so everything after it, the InternalDraw methods
  // included, is public.
  DX_ELEMENT_PAINTER(TdxNavBarCustomImagePainter)
  virtual ~TdxNavBarCustomImagePainter() = default;
  void DrawImage(TcxCanvas* Canvas, TCustomImageList* ImageList, int ImageIndex, RECT R, bool Enabled) const {
    InternalDrawImage(Canvas, ImageList, ImageIndex, R, Enabled);
  }
  virtual void InternalDrawImage(TcxCanvas* Canvas, TCustomImageList* ImageList, int ImageIndex, const RECT& R,
                                 bool Enabled) const;
};

// Frames and fills a link according to its state. InternalDrawSelection decides whether and where
// to draw, GetSelectionColors supplies the colours; a new look usually needs just the latter.
class TdxNavBarCustomSelectionPainter {
  DX_ELEMENT_PAINTER(TdxNavBarCustomSelectionPainter)
  virtual ~TdxNavBarCustomSelectionPainter() = default;
  void DrawSelection(TcxCanvas* Canvas, RECT R, TColor BackColor, TdxNavBarObjectStates State) const {
    InternalDrawSelection(Canvas, R, BackColor, State);
  }
  // An override must set all five outputs, since InternalDrawSelection passes in uninitialised
  // variables. Calling the inherited method first sets them to clNone.
  virtual void GetSelectionColors(TdxNavBarObjectStates State, TColor BackColor, TColor& FillColor,
                                  TColor& OuterTopLeft, TColor& OuterBottomRight, TColor& InnerTopLeft,
                                  TColor& InnerBottomRight) const;
  virtual void InternalDrawSelection(TcxCanvas* Canvas, const RECT& R, TColor BackColor,
                                     TdxNavBarObjectStates State) const;
  // Here a selected link looks pressed even when the mouse button is up.
  virtual bool IsPressedLook(TdxNavBarObjectStates State) const { return State & (nsPressed | nsSelected); }
};

// Highlight-coloured single frame with a light fill that depends on the pressed look.
class TdxNavBarUltraFlatSelectionPainter : public TdxNavBarCustomSelectionPainter {
  // A derived painter must repeat the macro: without it, Instance would be the inherited one and
  // return the base painter.
  DX_ELEMENT_PAINTER(TdxNavBarUltraFlatSelectionPainter)
  void GetSelectionColors(TdxNavBarObjectStates State, TColor BackColor, TColor& FillColor, TColor& OuterTopLeft,
                          TColor& OuterBottomRight, TColor& InnerTopLeft, TColor& InnerBottomRight) const override;
  // Pressed alone gives true; selected alone, or pressed and selected together, gives false.
  bool IsPressedLook(TdxNavBarObjectStates State) const override {
    return (State & nsPressed) && !(State & nsSelected);
  }
};

// Tiled picture, erase colour, then a solid fill or a gradient over it.
class TdxNavBarCustomBackgroundPainter {
  // The single instance is built on the first call and lives until the process ends, so callers
  // borrow the pointer and must not delete it.
  DX_ELEMENT_PAINTER(TdxNavBarCustomBackgroundPainter)
  virtual ~TdxNavBarCustomBackgroundPainter() = default;
  void DrawBackground(TcxCanvas* Canvas, RECT R, TPicture* Image, bool EraseBackground, TColor EraseColor,
                      TColor Color1, TColor Color2, std::uint8_t AlphaBlend1, std::uint8_t AlphaBlend2,
                      TdxBarStyleGradientMode GradientMode) const {
    InternalDrawBackground(Canvas, R, Image, EraseBackground, EraseColor, Color1, Color2, AlphaBlend1, AlphaBlend2,
                           GradientMode);
  }
  // EraseColor matters just when EraseBackground is set and there is no picture to tile. The
  // alphas run from 0 for transparent to 255 for opaque and belong to Color1 and Color2 in turn.
  virtual void InternalDrawBackground(TcxCanvas* Canvas, const RECT& R, TPicture* Image, bool EraseBackground,
                                      TColor EraseColor, TColor Color1, TColor Color2, std::uint8_t AlphaBlend1,
                                      std::uint8_t AlphaBlend2, TdxBarStyleGradientMode GradientMode) const;
};

// Like the bar's background but without an erase colour, because a group is painted on top of the
// bar.
class TdxNavBarCustomGroupBackgroundPainter {
  DX_ELEMENT_PAINTER(TdxNavBarCustomGroupBackgroundPainter)
  virtual ~TdxNavBarCustomGroupBackgroundPainter() = default;
  void DrawGroupBackground(TcxCanvas* Canvas, RECT R, TPicture* Image, TColor Color1, TColor Color2,
                           std::uint8_t AlphaBlend1, std::uint8_t AlphaBlend2,
                           TdxBarStyleGradientMode GradientMode) const {
    InternalDrawGroupBackground(Canvas, R, Image, Color1, Color2, AlphaBlend1, AlphaBlend2, GradientMode);
  }
  virtual void InternalDrawGroupBackground(TcxCanvas* Canvas, const RECT& R, TPicture* Image, TColor Color1,
                                           TColor Color2, std::uint8_t AlphaBlend1, std::uint8_t AlphaBlend2,
                                           TdxBarStyleGradientMode GradientMode) const;
};

// Draws nothing by itself. A view that wants group borders returns a derived painter from
// GroupBorderPainterClass.
class TdxNavBarCustomGroupBorderPainter {
  DX_ELEMENT_PAINTER(TdxNavBarCustomGroupBorderPainter)
  virtual ~TdxNavBarCustomGroupBorderPainter() = default;
  // WithCaption tells an override whether the group's caption is visible, so that it can shape the
  // top edge to match.
  void DrawBorder(TcxCanvas* Canvas, RECT R, TColor Color, bool WithCaption) const {
    InternalDrawBorder(Canvas, R, Color, WithCaption);
  }
  virtual void InternalDrawBorder(TcxCanvas* Canvas, const RECT& R, TColor Color, bool WithCaption) const {}
};

// Another empty default: the expand sign stays invisible until a view supplies a derived painter.
// Both caption background colours are passed along so that the sign can be matched to what lies
// under it.
class TdxNavBarCustomSignPainter {
  DX_ELEMENT_PAINTER(TdxNavBarCustomSignPainter)
  virtual ~TdxNavBarCustomSignPainter() = default;
  void DrawSign(TcxCanvas* Canvas, RECT R, TColor ForeColor, TColor BackColor1, TColor BackColor2,
                TdxNavBarObjectStates State) const {
    InternalDrawSign(Canvas, R, ForeColor, BackColor1, BackColor2, State);
  }
  virtual void InternalDrawSign(TcxCanvas* Canvas, const RECT& R, TColor ForeColor, TColor BackColor1,
                                TColor BackColor2, TdxNavBarObjectStates State) const {}
};

// Paints the whole hint: background, raised edge and wrapped text. R is the full hint rectangle,
// and the text area is derived from it.
class TdxNavBarCustomHintPainter {
  DX_ELEMENT_PAINTER(TdxNavBarCustomHintPainter)
  virtual ~TdxNavBarCustomHintPainter() = default;
  void DrawHint(TcxCanvas* Canvas, RECT R, const std::string& Text, TPicture* Image, TColor Color1, TColor Color2,
                std::uint8_t AlphaBlend1, std::uint8_t AlphaBlend2, TdxBarStyleGradientMode GradientMode,
                TFont* Font) const {
    InternalDrawHint(Canvas, R, Text, Image, Color1, Color2, AlphaBlend1, AlphaBlend2, GradientMode, Font);
  }
  virtual void InternalDrawHint(TcxCanvas* Canvas, const RECT& R, const std::string& Text, TPicture* Image,
                                TColor Color1, TColor Color2, std::uint8_t AlphaBlend1, std::uint8_t AlphaBlend2,
                                TdxBarStyleGradientMode GradientMode, TFont* Font) const;
};

// Used for group captions and also handed to the scroll button painter. BorderColor and State
// reach the override, though the default draws the same face for every state.
class TdxNavBarCustomButtonPainter {
  DX_ELEMENT_PAINTER(TdxNavBarCustomButtonPainter)
  virtual ~TdxNavBarCustomButtonPainter() = default;
  void DrawButton(TcxCanvas* Canvas, RECT R, TPicture* Image, TColor Color1, TColor Color2, std::uint8_t AlphaBlend1,
                  std::uint8_t AlphaBlend2, TdxBarStyleGradientMode GradientMode, TColor BorderColor,
                  TdxNavBarObjectStates State) const {
    InternalDrawButton(Canvas, R, Image, Color1, Color2, AlphaBlend1, AlphaBlend2, GradientMode, BorderColor, State);
  }
  virtual void InternalDrawButton(TcxCanvas* Canvas, const RECT& R, TPicture* Image, TColor Color1, TColor Color2,
                                  std::uint8_t AlphaBlend1, std::uint8_t AlphaBlend2,
                                  TdxBarStyleGradientMode GradientMode, TColor BorderColor,
                                  TdxNavBarObjectStates State) const;
};

// Receives the view's button painter as an argument, so an override can give the scroll buttons
// the same face as the captions and add the arrows itself.
class TdxNavBarCustomScrollButtonsPainter {
  DX_ELEMENT_PAINTER(TdxNavBarCustomScrollButtonsPainter)
  virtual ~TdxNavBarCustomScrollButtonsPainter() = default;
  void DrawBottomButton(TcxCanvas* Canvas, RECT R, const TdxNavBarCustomButtonPainter* ButtonPainter, TColor Color1,
                        TColor Color2, std::uint8_t AlphaBlend1, std::uint8_t AlphaBlend2,
                        TdxBarStyleGradientMode GradientMode, TColor BorderColor, TdxNavBarObjectStates State) const {
    InternalDrawBottomButton(Canvas, R, ButtonPainter, Color1, Color2, AlphaBlend1, AlphaBlend2, GradientMode,
                             BorderColor, State);
  }
  void DrawTopButton(TcxCanvas* Canvas, RECT R, const TdxNavBarCustomButtonPainter* ButtonPainter, TColor Color1,
                     TColor Color2, std::uint8_t AlphaBlend1, std::uint8_t AlphaBlend2,
                     TdxBarStyleGradientMode GradientMode, TColor BorderColor, TdxNavBarObjectStates State) const {
    InternalDrawTopButton(Canvas, R, ButtonPainter, Color1, Color2, AlphaBlend1, AlphaBlend2, GradientMode, BorderColor,
                          State);
  }
  // Empty by default, yet DrawBottomScrollButton still takes the rectangle out of the clip
  // afterwards. A view that shows scroll buttons therefore needs an override, or the area keeps
  // just what was there before.
  virtual void InternalDrawBottomButton(TcxCanvas* Canvas, const RECT& R,
                                        const TdxNavBarCustomButtonPainter* ButtonPainter, TColor Color1, TColor Color2,
                                        std::uint8_t AlphaBlend1, std::uint8_t AlphaBlend2,
                                        TdxBarStyleGradientMode GradientMode, TColor BorderColor,
                                        TdxNavBarObjectStates State) const {}
  // Separate from the bottom button so that the two arrows can differ; the arguments are the same.
  virtual void InternalDrawTopButton(TcxCanvas* Canvas, const RECT& R,
                                     const TdxNavBarCustomButtonPainter* ButtonPainter, TColor Color1, TColor Color2,
                                     std::uint8_t AlphaBlend1, std::uint8_t AlphaBlend2,
                                     TdxBarStyleGradientMode GradientMode, TColor BorderColor,
                                     TdxNavBarObjectStates State) const {}
};

// Draws the insertion mark from six points: A, B and C form the arrowhead at one end, D, E and F
// the one at the other. A and D are the tips and are joined by a line. Points that coincide are
// allowed and reduce the mark to half arrowheads or a bare line.
class TdxNavBarCustomDropTargetLinkPainter {
  DX_ELEMENT_PAINTER(TdxNavBarCustomDropTargetLinkPainter)
  virtual ~TdxNavBarCustomDropTargetLinkPainter() = default;
  void DrawDropTargetLink(TcxCanvas* Canvas, POINT A, POINT B, POINT C, POINT D, POINT E, POINT F, TColor Color) const {
    InternalDrawDropTargetLink(Canvas, A, B, C, D, E, F, Color);
  }
  virtual void InternalDrawDropTargetLink(TcxCanvas* Canvas, POINT A, POINT B, POINT C, POINT D, POINT E, POINT F,
                                          TColor Color) const;
};

// Marks the group that a dragged group would be dropped on: a blended fill over the caption with
// GDI+, a frame without it.
class TdxNavBarCustomDropTargetGroupPainter {
  DX_ELEMENT_PAINTER(TdxNavBarCustomDropTargetGroupPainter)
  virtual ~TdxNavBarCustomDropTargetGroupPainter() = default;
  void DrawDropTargetGroup(TcxCanvas* Canvas, RECT R, TColor Color1, TColor Color2, std::uint8_t AlphaBlend1,
                           std::uint8_t AlphaBlend2, TdxBarStyleGradientMode GradientMode) const {
    InternalDrawDropTargetGroup(Canvas, R, Color1, Color2, AlphaBlend1, AlphaBlend2, GradientMode);
  }
  virtual void InternalDrawDropTargetGroup(TcxCanvas* Canvas, const RECT& R, TColor Color1, TColor Color2,
                                           std::uint8_t AlphaBlend1, std::uint8_t AlphaBlend2,
                                           TdxBarStyleGradientMode GradientMode) const;
};

// The blocky gradient used without GDI+: at most 256 x 256 cells. Exposed for tests.
void PaintBlockGradient(HDC DC, const RECT& R, TColor Color1, TColor Color2, TdxBarStyleGradientMode Mode);
// Tests switch GDI+ off to see the fallback.
void SetNavBarGdiPlusAllowed(bool Value);
// True when GDI+ is both available and not switched off. It is asked on every paint, so a change
// takes effect with the next one.
bool NavBarGdiPlusAllowed();

// Each drawing step reads its values from the view info and hands them to the painter returned by
// one of the PainterClass methods below. A view restyles an element by overriding that method, and
// overrides the step itself just when different values or conditions are needed.
class TdxNavBarElementPainter : public TdxNavBarPainter {
  SONVELT_CLASS(TdxNavBarElementPainter, TdxNavBarPainter)
public:
  using TdxNavBarPainter::TdxNavBarPainter;

  // Takes a canvas of its own, as DrawGroupControl does; the other steps draw on the canvas the
  // base painter holds.
  void DrawHint(TCanvas* Canvas, const RECT& R) override;
  void DrawBackground() override;
  void DrawGroupClientBackground(TdxNavBarGroupViewInfo* G) override;
  void DrawGroupBorder(TdxNavBarGroupViewInfo* G) override;
  void DrawGroupCaptionButton(TdxNavBarGroupViewInfo* G) override;
  void DrawGroupCaptionImage(TdxNavBarGroupViewInfo* G) override;
  void DrawGroupCaptionSign(TdxNavBarGroupViewInfo* G) override;
  void DrawGroupControl(TCanvas* Canvas, const RECT& R, TdxNavBarGroupViewInfo* G) override;
  void DrawLinkImage(TdxNavBarLinkViewInfo* L) override;
  void DrawLinkSelection(TdxNavBarLinkViewInfo* L) override;
  // Both scroll button steps shrink the clip region as a side effect, so anything drawn after them
  // leaves the buttons untouched.
  void DrawBottomScrollButton() override;
  void DrawTopScrollButton() override;
  void DrawDropTargetGroupSelection() override;
  void DrawDropTargetLinkSelection() override;

  // Before is the link preceding the drop position and After the one following it. One may be null
  // but not both, because After is read without a test when Before is null.
  virtual void DrawDropTargetLinkMark(TdxNavBarGroupViewInfo* G, TdxNavBarLinkViewInfo* Before,
                                      TdxNavBarLinkViewInfo* After);
  // The PainterClass methods return shared instances that the caller does not own. The result is
  // used without a null test, so an override must return a real painter; to draw nothing, return
  // one whose InternalDraw method is empty.
  virtual const TdxNavBarCustomBackgroundPainter* BackgroundPainterClass() {
    return TdxNavBarCustomBackgroundPainter::Instance();
  }
  // Overriding this changes the captions and also the painter that the scroll buttons are given.
  virtual const TdxNavBarCustomButtonPainter* ButtonPainterClass() { return TdxNavBarCustomButtonPainter::Instance(); }
  virtual const TdxNavBarCustomDropTargetGroupPainter* DropTargetGroupPainterClass() {
    return TdxNavBarCustomDropTargetGroupPainter::Instance();
  }
  virtual const TdxNavBarCustomDropTargetLinkPainter* DropTargetLinkPainterClass() {
    return TdxNavBarCustomDropTargetLinkPainter::Instance();
  }
  // Serves both the group's client area and the background of a control hosted in the group, so a
  // replacement affects the two together.
  virtual const TdxNavBarCustomGroupBackgroundPainter* GroupBackgroundPainterClass() {
    return TdxNavBarCustomGroupBackgroundPainter::Instance();
  }
  virtual const TdxNavBarCustomGroupBorderPainter* GroupBorderPainterClass() {
    return TdxNavBarCustomGroupBorderPainter::Instance();
  }
  virtual const TdxNavBarCustomImagePainter* ImagePainterClass() { return TdxNavBarCustomImagePainter::Instance(); }
  virtual const TdxNavBarCustomScrollButtonsPainter* ScrollButtonsPainterClass() {
    return TdxNavBarCustomScrollButtonsPainter::Instance();
  }
  // The default painter leaves all its colours at clNone and so adds no fill; a view wanting the
  // flat highlighted look returns TdxNavBarUltraFlatSelectionPainter::Instance() instead.
  virtual const TdxNavBarCustomSelectionPainter* SelectionPainterClass() {
    return TdxNavBarCustomSelectionPainter::Instance();
  }
  virtual const TdxNavBarCustomSignPainter* SignPainterClass() { return TdxNavBarCustomSignPainter::Instance(); }
  virtual const TdxNavBarCustomHintPainter* HintPainterClass() { return TdxNavBarCustomHintPainter::Instance(); }
};
