/*
 * Implements a check box or radio button that is drawn from a skin, or plainly when no skin image
 * is used. Clicks, Space, accelerator keys and actions end in SetChecked or SetState, which keep
 * FChecked and FState in step, repaint and raise OnClick. FMouseIn and the focus together decide
 * whether the box is hot, and StartMorph moves the shared FMorph towards that state while timer
 * messages advance it. Painting reads rectangles and colours that RefreshSkinDescriptor copied
 * from the skin, so that copy has to be renewed after a change of skin or of FFlat. Flat boxes
 * skip the face and the morph and paint over the parent's background.
 */
#include "skins/SkinCheckRadioBox.h"

#include "framework/Action.h"
#include "framework/Bitmap.h"
#include "framework/ClassRegistry.h"
#include "framework/ImageList.h"
#include "framework/Menus.h"
#include "framework/Published.h"
#include "skins/SkinData.h"
#include "skins/SkinEffectBitmap.h"

namespace {
// The comma expression lets a constant's initialiser make the call, so the class is registered
// during static initialisation, before any code has to ask for it.
const bool Registered = (RegisterClass(TspSkinCheckRadioBox::StaticClass()), true);
}

// Each default here equals the field's initial value in the header; change both together. Values
// go through the setters, so setting Checked or State can raise OnClick.
SONVELT_PUBLISHED(TspSkinCheckRadioBox, P) {
  P.String("Caption", &TspSkinCheckRadioBox::GetCaption, &TspSkinCheckRadioBox::SetCaption);
  P.Boolean("Checked", &TspSkinCheckRadioBox::GetChecked, &TspSkinCheckRadioBox::SetChecked).Default(false);
  P.Enum("State", &TspSkinCheckRadioBox::GetState, &TspSkinCheckRadioBox::SetState,
         {"cbUnchecked", "cbChecked", "cbGrayed"})
      .Default(cbUnchecked);
  P.Boolean("AllowGrayed", &TspSkinCheckRadioBox::GetAllowGrayed, &TspSkinCheckRadioBox::SetAllowGrayed).Default(false);
  P.Boolean("Radio", &TspSkinCheckRadioBox::GetRadio, &TspSkinCheckRadioBox::SetRadio).Default(false);
  P.Integer("GroupIndex", &TspSkinCheckRadioBox::GetGroupIndex, &TspSkinCheckRadioBox::SetGroupIndex).Default(0);
  P.Boolean("Flat", &TspSkinCheckRadioBox::GetFlat, &TspSkinCheckRadioBox::SetFlat).Default(true);
  P.Boolean("WordWrap", &TspSkinCheckRadioBox::GetWordWrap, &TspSkinCheckRadioBox::SetWordWrap).Default(false);
  P.Component("Images", &TspSkinCheckRadioBox::GetImages, &TspSkinCheckRadioBox::SetImages);
  P.Integer("ImageIndex", &TspSkinCheckRadioBox::GetImageIndex, &TspSkinCheckRadioBox::SetImageIndex).Default(0);
  P.Boolean("UseSkinFontColor", &TspSkinCheckRadioBox::GetUseSkinFontColor, &TspSkinCheckRadioBox::SetUseSkinFontColor)
      .Default(true);
  P.Boolean("CanFocused", &TspSkinCheckRadioBox::GetCanFocused, &TspSkinCheckRadioBox::SetCanFocused).Default(true);
}

// Tab stops are off while FCanFocused starts true, so a new box takes the focus from a click or
// its accelerator but is no stop for the Tab key.
TspSkinCheckRadioBox::TspSkinCheckRadioBox(TComponent* AOwner) : TspSkinCustomControl(AOwner) {
  TspSkinCheckRadioBox::SetBounds(0, 0, 150, 25);
  FSkinDataName = "checkbox";
  SetTabStop(false);
  // The box decides itself when a release is a click.
  SetControlStyle(GetControlStyle() - csClickEvents);
}

// The handle is tested first so that a query made before the window exists answers false without
// asking for a handle. The cast is needed because GetHandle is not const.
bool TspSkinCheckRadioBox::IsFocused() const {
  return HandleAllocated() && GetFocus() == const_cast<TspSkinCheckRadioBox*>(this)->GetHandle();
}

void TspSkinCheckRadioBox::SetChecked(bool Value) {
  FChecked = Value;
  // A grayed box that is unchecked stays grayed.
  if (Value || FState == cbChecked) FState = Value ? cbChecked : cbUnchecked;
  Invalidate();
  // Grouping works among boxes with the same parent and the same nonzero GroupIndex, whether or
  // not they are radio boxes. The nested calls pass false, so they do not enter this block again
  // and the recursion ends after one level.
  if (Value && FGroupIndex != 0 && GetParent()) {
    for (int i = 0; i < GetParent()->GetControlCount(); ++i) {
      auto* other = dynamic_cast<TspSkinCheckRadioBox*>(GetParent()->GetControl(i));
      if (other && other != this && other->FGroupIndex == FGroupIndex && other->FChecked) other->SetChecked(false);
    }
  }
  // Runs after the siblings are cleared, so a handler sees the group settled. A radio box cleared
  // by a sibling stays silent: moving the choice from one radio box to another raises OnClick just
  // for the new one.
  if (!FRadio || FChecked) OnClick(this);
}

// Sets the state directly, so unlike SetChecked it can take a checked box to grayed. FChecked is
// true for cbChecked alone; a grayed box reports unchecked.
void TspSkinCheckRadioBox::SetState(TCheckBoxState Value) {
  FState = Value;
  FChecked = Value == cbChecked;
  Invalidate();
  OnClick(this);
}

void TspSkinCheckRadioBox::Toggle() {
  if (FRadio) {
    if (!FChecked) SetChecked(true);
  } else {
    SetChecked(!FChecked);
  }
}

// With AllowGrayed a check box cycles by clicks: unchecked goes to grayed here, then Toggle finds
// FChecked false and checks it, and the next click unchecks it.
void TspSkinCheckRadioBox::ClickedByUser() {
  if (!FRadio && FAllowGrayed && FState == cbUnchecked)
    SetState(cbGrayed);
  else
    Toggle();
}

void TspSkinCheckRadioBox::SetRadio(bool Value) {
  FRadio = Value;
  // Only a change made in the designer picks the matching skin object and group. During loading
  // the stored values must stand, and at run time the caller sets them separately.
  const TComponentState state = GetComponentState();
  if (state.Contains(csDesigning) && !state.Contains(csLoading)) {
    FSkinDataName = Value ? "radiobox" : "checkbox";
    FGroupIndex = Value ? 1 : 0;
  }
  Invalidate();
}

void TspSkinCheckRadioBox::SetFlat(bool Value) {
  FFlat = Value;
  RefreshSkinDescriptor();
  Invalidate();
}

void TspSkinCheckRadioBox::SetWordWrap(bool Value) {
  FWordWrap = Value;
  Invalidate();
}

void TspSkinCheckRadioBox::SetImages(TCustomImageList* Value) {
  FImages = Value;
  // Asks to be told when the list is destroyed, so that Notification can clear the pointer, which
  // this box does not own.
  if (Value) Value->FreeNotification(this);
  Invalidate();
}

void TspSkinCheckRadioBox::SetImageIndex(int Value) {
  FImageIndex = Value;
  Invalidate();
}

void TspSkinCheckRadioBox::SetUseSkinFontColor(bool Value) {
  FUseSkinFontColor = Value;
  Invalidate();
}

void TspSkinCheckRadioBox::RefreshSkinDescriptor() {
  TspSkinCustomControl::RefreshSkinDescriptor();
  auto* d = dynamic_cast<TspDataSkinCheckRadioControl*>(Descriptor());
  // Without a descriptor of the right type the remaining copied values stay as they were; only
  // morphing has to be turned off.
  if (!d) {
    Morphing = false;
    return;
  }
  FontName = d->FontName;
  FontHeight = d->FontHeight;
  FontStyle = d->FontStyle;
  FontColor = d->FontColor;
  ActiveFontColor = d->ActiveFontColor;
  FrameFontColor = d->FrameFontColor;
  UnEnabledFontColor = d->UnEnabledFontColor;
  // Optional rectangles fall back to a required one, so the drawing code needs no tests of its
  // own: a skin without a hot face shows the normal face when hot, and one without hot or disabled
  // marks reuses the normal marks.
  ActiveSkinRect = IsNullRect(d->ActiveSkinRect) ? FGeometry.S : d->ActiveSkinRect;
  CheckImageArea = d->CheckImageArea;
  TextArea = d->TextArea;
  CheckImageRect = d->CheckImageRect;
  UnCheckImageRect = d->UnCheckImageRect;
  ActiveCheckImageRect = IsNullRect(d->ActiveCheckImageRect) ? CheckImageRect : d->ActiveCheckImageRect;
  ActiveUnCheckImageRect = IsNullRect(d->ActiveUnCheckImageRect) ? UnCheckImageRect : d->ActiveUnCheckImageRect;
  UnEnabledCheckImageRect = IsNullRect(d->UnEnabledCheckImageRect) ? CheckImageRect : d->UnEnabledCheckImageRect;
  UnEnabledUnCheckImageRect =
      IsNullRect(d->UnEnabledUnCheckImageRect) ? UnCheckImageRect : d->UnEnabledUnCheckImageRect;
  // The grayed rectangles get no fallback on purpose: BoxImageRect tests them for null to decide
  // whether to lighten a checked image instead.
  GrayedCheckImageRect = d->GrayedCheckImageRect;
  ActiveGrayedCheckImageRect = d->ActiveGrayedCheckImageRect;
  // A flat box draws no face: nothing to morph and no shape of its own.
  Morphing = d->Morphing && !FFlat;
  MorphKind = d->MorphKind;
  if (FFlat) MaskPicture = nullptr;
}

// The skin must ask for morphing, a skin object must be found (FIndex is not -1) and effects must
// be switched on. Otherwise DrawFace picks a face from the hot flag alone.
bool TspSkinCheckRadioBox::MorphingInEffect() const { return Morphing && FIndex != -1 && SkinEffectsEnabled(); }

void TspSkinCheckRadioBox::StartMorph() {
  // Called after each change of mouse or focus state. The target is worked out afresh, so a
  // focused box stays hot when the mouse leaves it.
  FMorph.Start(FMouseIn || (IsFocused() && FCanFocused), MorphingInEffect());
  Invalidate();
}

void TspSkinCheckRadioBox::DestroyWnd() {
  // The morph's timer messages arrive at this window, so it is stopped while the window still
  // exists.
  FMorph.Stop();
  TspSkinCustomControl::DestroyWnd();
}

void TspSkinCheckRadioBox::ApplySkin() {
  if (!FFlat) {
    // A morph under way belongs to the old faces. It is ended and the factor set straight to 0 or
    // 1 for the current hot state before the base class applies the new skin.
    FMorph.Stop();
    FMorph.SetFactor(FMouseIn || (IsFocused() && FCanFocused) ? 1 : 0);
    TspSkinCustomControl::ApplySkin();
    return;
  }
  RefreshSkinDescriptor();
  Invalidate();
}

// A flat box has the parent's background painted into its own image, so it must be redrawn when
// that background changes.
void TspSkinCheckRadioBox::ParentBackgroundChanged() {
  if (FFlat)
    Invalidate();
  else
    TspSkinCustomControl::ParentBackgroundChanged();
}

RECT TspSkinCheckRadioBox::BoxImageRect(bool& Lighten) const {
  Lighten = false;
  // Focus does not count here, unlike for the face: a focused box without the mouse shows a hot
  // face but a normal mark.
  const bool hot = FMouseIn && GetEnabled();
  if (FState == cbGrayed) {
    if (hot && !IsNullRect(ActiveGrayedCheckImageRect)) return ActiveGrayedCheckImageRect;
    if (!IsNullRect(GrayedCheckImageRect)) return GrayedCheckImageRect;
    // No grayed image in the skin, so a checked one stands in and the caller must lighten it. A
    // disabled box, for example, gets UnEnabledCheckImageRect with Lighten true.
    Lighten = true;
    return !GetEnabled() ? UnEnabledCheckImageRect : hot ? ActiveCheckImageRect : CheckImageRect;
  }
  const bool checked = FState == cbChecked;
  if (!GetEnabled()) return checked ? UnEnabledCheckImageRect : UnEnabledUnCheckImageRect;
  if (hot) return checked ? ActiveCheckImageRect : ActiveUnCheckImageRect;
  return checked ? CheckImageRect : UnCheckImageRect;
}

void TspSkinCheckRadioBox::DrawBox(TCanvas* Canvas, int X, int Y) {
  bool lighten = false;
  const RECT r = BoxImageRect(lighten);
  // A skin with no picture, or no image for this state, leaves the box out, and the caption is
  // still drawn by the caller.
  if (!Picture || IsNullRect(r)) return;
  auto box = MakeOwned<TBitmap>();
  if (!SizeSkinBitmap(box.get(), RectWidth(r), RectHeight(r))) return;
  CopySkinPiece(box.get(), RECT{0, 0, RectWidth(r), RectHeight(r)}, Picture, r);
  if (lighten) {
    box->FreeContext();
    TspEffectBmp light(box->GetHandle());
    light.Lighten(0.5);
    light.DrawTo(box->GetCanvas()->GetHandle(), 0, 0);
  }
  // Transparent in the colour of its bottom-left pixel.
  box->SetTransparent(true);
  Canvas->Draw(X, Y, box.get());
}

void TspSkinCheckRadioBox::DrawCaption(TCanvas* Canvas, int X, const RECT& Area, TColor Colour, int ImageGap) {
  const int h = RectHeight(Area);
  int x = X;
  // An index outside the list counts as no image, so the caption then starts at X without a gap.
  const bool image = FImages && FImageIndex >= 0 && FImageIndex < FImages->GetCount();
  if (image) {
    FImages->Draw(Canvas, x, Area.top + h / 2 - FImages->GetHeight() / 2, FImageIndex, GetEnabled());
    x += FImages->GetWidth() + ImageGap;
  }
  std::string caption = GetCaption();
  Canvas->GetFont()->SetColor(Colour);
  Canvas->GetBrush()->SetStyle(bsClear);
  RECT text{x, Area.top, Area.right, Area.bottom};
  if (!caption.empty()) {
    if (FWordWrap) {
      // Measures first, because the wrapped height is needed for centring. In an area 40 high from
      // top 0, text 26 high starts at 20 - 13 = 7; text 60 high would start at -10, so the maximum
      // holds it at 0 and it overflows at the bottom only.
      RECT measure{x, 0, Area.right, 0};
      std::string m = caption;
      Canvas->TextRect(measure, m, TTextFormat{tfCalcRect, tfWordBreak});
      const int th = RectHeight(measure);
      text = RECT{x, std::max<int>(Area.top, Area.top + h / 2 - th / 2), Area.right, 0};
      text.bottom = text.top + th;
      Canvas->TextRect(text, caption, TTextFormat{tfWordBreak});
    } else {
      const SIZE size = Canvas->TextExtent(caption);
      // The rectangle hugs the text, cut off at the right edge of the area, since the focus frame
      // below is drawn around it.
      text = RECT{x, Area.top + h / 2 - size.cy / 2, std::min<int>(x + size.cx, Area.right), 0};
      text.bottom = text.top + size.cy;
      Canvas->TextRect(text, caption, TTextFormat{tfSingleLine, tfVerticalCenter, tfLeft});
    }
  }
  if (IsFocused() && FCanFocused) {
    // The frame surrounds the image when there is no caption to surround, and otherwise the text
    // rectangle, which is the whole remaining area if both are missing.
    RECT focus = caption.empty() && image
                     ? RECT{X, Area.top + h / 2 - FImages->GetHeight() / 2, X + FImages->GetWidth(),
                            Area.top + h / 2 - FImages->GetHeight() / 2 + FImages->GetHeight()}
                     : text;
    InflateRect(&focus, 2, 1);
    // The brush was made clear for the text and has to be solid again before the focus frame is
    // drawn.
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(FSD && FIndex != -1 ? FSD->GetSkinColors()->cBtnFace : clBtnFace);
    Canvas->DrawFocusRect(focus);
  }
}

void TspSkinCheckRadioBox::DrawFlat(TBitmap* Bitmap) {
  const int w = GetWidth(), h = GetHeight();
  if (!SizeSkinBitmap(Bitmap, w, h)) return;
  // The background goes in first, as the box image is transparent and the caption is drawn with a
  // clear brush.
  DrawParentBackground(this, Bitmap->GetCanvas());
  TCanvas* canvas = Bitmap->GetCanvas();
  const int boxW = RectWidth(CheckImageRect), boxH = RectHeight(CheckImageRect);
  DrawBox(canvas, 3, h / 2 - boxH / 2);
  SelectSkinFont(canvas, this, FontName, FontHeight, FontStyle);
  TColor colour = GetEnabled() ? FrameFontColor : UnEnabledFontColor;
  if (!FUseSkinFontColor) colour = GetDefaultFont()->GetColor();
  // The box starts at 3, so a box 13 wide ends at 16 and the caption starts at 20, a gap of 4. The
  // 2 pixels left free on the right make room for the widened focus frame.
  DrawCaption(canvas, boxW + 7, RECT{0, 0, w - 2, h}, colour, 8);
}

void TspSkinCheckRadioBox::DrawFace(TBitmap* Bitmap, bool Hot) {
  const double factor = FMorph.Factor();
  if (!MorphingInEffect() || !GetEnabled() || factor == 0 || factor == 1) {
    // With morphing in effect the factor decides, not Hot: a box that has just become hot keeps
    // its normal face while the factor is still 0, so the change does not jump ahead of the morph.
    const bool active = MorphingInEffect() && GetEnabled() ? factor == 1 : Hot;
    CreateSkinImage(Bitmap, active ? ActiveSkinRect : FGeometry.S);
    return;
  }
  // Between the end points both faces are built in full on every paint and then blended by the
  // factor.
  auto normal = MakeOwned<TBitmap>(), active = MakeOwned<TBitmap>();
  CreateSkinImage(normal.get(), FGeometry.S);
  CreateSkinImage(active.get(), ActiveSkinRect);
  MorphFaces(Bitmap, normal.get(), active.get(), MorphKind, factor);
}

void TspSkinCheckRadioBox::DrawSkinImage(TBitmap* Bitmap) {
  if (FFlat) {
    DrawFlat(Bitmap);
    return;
  }
  const int w = GetWidth(), h = GetHeight();
  const bool hot = FMouseIn || (IsFocused() && FCanFocused);
  DrawFace(Bitmap, hot);
  if ((Bitmap->GetWidth() != w || Bitmap->GetHeight() != h) && !SizeSkinBitmap(Bitmap, w, h)) return;
  // The growth of the control over the skin's own size. With a skin 100 wide and a box 150 wide,
  // dw is 50: a text area from 5 to 80 then ends at 130, and a mark area starting at 82, right of
  // the text, moves to 132. A mark on the left stays put.
  const int dw = w - RectWidth(FGeometry.S), dh = h - RectHeight(FGeometry.S);
  RECT area = CheckImageArea;
  if (area.left >= TextArea.right) OffsetRect(&area, dw, 0);
  const RECT text{TextArea.left, TextArea.top, TextArea.right + dw, TextArea.bottom + dh};
  const int boxW = RectWidth(CheckImageRect), boxH = RectHeight(CheckImageRect);
  DrawBox(Bitmap->GetCanvas(), area.left + RectWidth(area) / 2 - boxW / 2, area.top + RectHeight(area) / 2 - boxH / 2);
  SelectSkinFont(Bitmap->GetCanvas(), this, FontName, FontHeight, FontStyle);
  TColor colour = !GetEnabled() ? UnEnabledFontColor : hot ? ActiveFontColor : FontColor;
  // A disabled box with a face keeps the skin's disabled colour even when the skin's font colours
  // are turned off.
  if (!FUseSkinFontColor && GetEnabled()) colour = GetDefaultFont()->GetColor();
  DrawCaption(Bitmap->GetCanvas(), text.left, text, colour, 8);
}

void TspSkinCheckRadioBox::DrawDefaultImage(TCanvas* Canvas) {
  const int w = GetWidth(), h = GetHeight();
  if (FFlat) {
    DrawParentBackground(this, Canvas);
  } else {
    Canvas->GetBrush()->SetColor(clBtnFace);
    Canvas->FillRect(RECT{0, 0, w, h});
    if (FMouseIn || IsFocused()) {
      Canvas->GetBrush()->SetColor(clBtnShadow);
      Canvas->FrameRect(RECT{0, 0, w, h});
    }
  }
  Canvas->GetBrush()->SetStyle(bsSolid);
  Canvas->GetBrush()->SetColor(clWindow);
  // A square of 14 by 14 centred on the height: for h = 25 it runs from 5 to 19. The marks below
  // are placed relative to the same h / 2, so they must move with it.
  const RECT box{3, h / 2 - 7, 17, h / 2 + 7};
  Canvas->FillRect(box);
  Canvas->GetBrush()->SetColor(FMouseIn ? TColor(0x00800000) : clBtnShadow);
  Canvas->FrameRect(box);
  const TColor mark = GetEnabled() ? clBlack : clBtnShadow;
  if (FRadio) {
    if (FChecked) DrawCheckSquare(Canvas, 7, h / 2 - 3, mark);
  } else if (FState == cbChecked) {
    DrawCheckMark(Canvas, 7, h / 2 - 4, mark);
  } else if (FState == cbGrayed) {
    DrawCheckMark(Canvas, 7, h / 2 - 4, clGrayText);
  }
  Canvas->GetFont()->Assign(GetDefaultFont());
  // The plain box: the caption at 22 when flat, 19 beside a face, an image before it shifting it by its width + 5.
  const RECT area = FFlat ? RECT{0, 0, w - 2, h} : RECT{0, 0, w, h};
  DrawCaption(Canvas, FFlat ? 22 : 19, area, GetEnabled() ? GetDefaultFont()->GetColor() : clBtnShadow, 5);
}

void TspSkinCheckRadioBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && FCanFocused && !IsFocused() && CanFocus()) SetFocus();
  TspSkinCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // A press makes the box hot even if no enter message came before it; MouseUp relies on this
  // flag.
  FMouseIn = true;
  StartMorph();
}

void TspSkinCheckRadioBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TspSkinCustomControl::MouseUp(Button, Shift, X, Y);
  // A leave message between press and release clears FMouseIn, so dragging off the box cancels the
  // click.
  if (Button == mbLeft && FMouseIn) ClickedByUser();
}

void TspSkinCheckRadioBox::KeyUp(WORD& Key, TShiftState Shift) {
  // Key is passed by reference, so the test that follows sees a change the base class makes to it.
  // Acting on release means a held key toggles once.
  TspSkinCustomControl::KeyUp(Key, Shift);
  // Space toggles Checked: only a click passes through the grayed state.
  if (Key == VK_SPACE && FCanFocused && IsFocused()) Toggle();
}

void TspSkinCheckRadioBox::ActionChange(TObject* Sender, bool CheckDefaults) {
  TspSkinCustomControl::ActionChange(Sender, CheckDefaults);
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  // When only defaults are to be filled in, a box that is already checked keeps its value.
  // Otherwise the action's value is taken through SetChecked, with its effect on the group and
  // OnClick.
  if (action && (!CheckDefaults || !FChecked)) SetChecked(action->GetChecked());
}

void TspSkinCheckRadioBox::Notification(TComponent* AComponent, TOperation Operation) {
  // The morph never outlives the skin it draws from.
  if (Operation == opRemove && AComponent && AComponent == FSD) FMorph.Stop();
  TspSkinCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TspSkinCheckRadioBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_TIMER:
      if (Message.WParam == TspMorph::TimerID) {
        // A timer message can still be in the queue after its timer was stopped, so a late one is
        // swallowed without advancing the morph.
        if (FMorph.TimerActive()) {
          FMorph.Tick(FMouseIn || (IsFocused() && FCanFocused));
          Invalidate();
        }
        return;
      }
      break;
    case CM_MOUSEENTER:
      // Reacts when LParam is zero or names this box. A message about another control leaves the
      // hot state alone but still reaches the base class.
      if (Message.LParam == 0 || Message.LParam == reinterpret_cast<LPARAM>(this)) {
        FMouseIn = true;
        StartMorph();
      }
      break;
    case CM_MOUSELEAVE:
      if (Message.LParam == 0 || Message.LParam == reinterpret_cast<LPARAM>(this)) {
        FMouseIn = false;
        StartMorph();
      }
      break;
    case CM_ENABLEDCHANGED:
      // Drops to the normal face at once. A box enabled again under a resting mouse becomes hot at
      // the next enter message or press.
      FMouseIn = false;
      FMorph.Stop();
      FMorph.SetFactor(0);
      Invalidate();
      break;
    case WM_MOVE:
      TspSkinCustomControl::WndProc(Message);
      // The parent background painted into a flat box depends on its position, so a move makes the
      // image stale.
      if (FFlat) Invalidate();
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TspSkinCustomControl::WndProc(Message);
      // The base class handles the focus change first, then the hot state is worked out again from
      // the current focus.
      StartMorph();
      return;
    case CM_ACCESSKEYTARGET:
      // Only answers whether this box would take the accelerator, by returning itself or 0;
      // nothing is focused or toggled here.
      Message.Result =
          IsAccel(Message.WParam, GetCaption()) && FCanFocused && CanFocus() ? reinterpret_cast<LRESULT>(this) : 0;
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(Message.WParam, GetCaption()) && FCanFocused && CanFocus()) {
        SetFocus();
        // Uses Toggle, so like Space the accelerator skips the grayed state. The result of 1
        // reports the character as handled.
        Toggle();
        Message.Result = 1;
        return;
      }
      break;
    default:
      break;
  }
  TspSkinCustomControl::WndProc(Message);
}
