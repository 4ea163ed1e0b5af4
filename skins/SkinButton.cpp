/*
 * Implements a push button that paints itself from skin pictures, or from plain colours without a
 * skin, and turns mouse, keyboard, focus and dialog messages into clicks. WndProc sorts the
 * messages; the handlers change FDown, FMouseIn and FMouseDown, start or stop the timers for
 * fading, frame animation and repeated clicks, and invalidate. Painting then picks a face from
 * that state alone. Clicks made by the user go through ExecuteClick, on the press for grouped
 * buttons and on the release for others. The timers belong to the window, so they run only while
 * it has a handle.
 */
#include "skins/SkinButton.h"

#include "framework/Action.h"
#include "framework/Bitmap.h"
#include "framework/ClassRegistry.h"
#include "framework/Form.h"
#include "framework/ImageList.h"
#include "framework/Menus.h"
#include "framework/Published.h"
#include "skins/SkinData.h"
#include "skins/SkinEffectBitmap.h"
#include "skins/SkinResourceStrings.h"

namespace {

const bool Registered = (RegisterClass(TspSkinButton::StaticClass()), true);

}  // namespace

SONVELT_PUBLISHED(TspSkinButton, P) {
  P.String("Caption", &TspSkinButton::GetCaption, &TspSkinButton::SetCaption);
  P.Object("Glyph", &TspSkinButton::GetGlyph).Stored([](TspSkinButton* B) { return !B->GetGlyph()->GetEmpty(); });
  P.Integer("NumGlyphs", &TspSkinButton::GetNumGlyphs, &TspSkinButton::SetNumGlyphs).Default(1);
  P.Component("ImageList", &TspSkinButton::GetImageList, &TspSkinButton::SetImageList);
  P.Integer("ImageIndex", &TspSkinButton::GetImageIndex, &TspSkinButton::SetImageIndex).Default(-1);
  P.Enum("Layout", &TspSkinButton::GetLayout, &TspSkinButton::SetLayout,
         {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"})
      .Default(blGlyphLeft);
  P.Integer("Margin", &TspSkinButton::GetMargin, &TspSkinButton::SetMargin).Default(-1);
  P.Integer("Spacing", &TspSkinButton::GetSpacing, &TspSkinButton::SetSpacing).Default(1);
  P.Boolean("UseSkinSize", &TspSkinButton::GetUseSkinSize, &TspSkinButton::SetUseSkinSize).Default(true);
  P.Boolean("UseSkinFontColor", &TspSkinButton::GetUseSkinFontColor, &TspSkinButton::SetUseSkinFontColor).Default(true);
  P.Boolean("Down", &TspSkinButton::GetDown, &TspSkinButton::SetDown).Default(false);
  P.Integer("GroupIndex", &TspSkinButton::GetGroupIndex, &TspSkinButton::SetGroupIndex).Default(0);
  P.Boolean("AllowAllUp", &TspSkinButton::GetAllowAllUp, &TspSkinButton::SetAllowAllUp).Default(false);
  P.Boolean("RepeatMode", &TspSkinButton::GetRepeatMode, &TspSkinButton::SetRepeatMode).Default(false);
  P.Integer("RepeatInterval", &TspSkinButton::GetRepeatInterval, &TspSkinButton::SetRepeatInterval).Default(100);
  P.Boolean("CanFocused", &TspSkinButton::GetCanFocused, &TspSkinButton::SetCanFocused).Default(true);
  P.Boolean("Default", &TspSkinButton::GetDefault, &TspSkinButton::SetDefault).Default(false);
  P.Boolean("Cancel", &TspSkinButton::GetCancel, &TspSkinButton::SetCancel).Default(false);
  P.Integer("ModalResult", &TspSkinButton::GetModalResult, &TspSkinButton::SetModalResult).Default(mrNone);
  P.Event("OnPaint", &TspSkinButton::OnPaint);
  P.Event("OnMouseDown", &TControl::OnMouseDown);
  P.Event("OnMouseMove", &TControl::OnMouseMove);
  P.Event("OnMouseUp", &TControl::OnMouseUp);
  P.Event("OnResize", &TControl::OnResize);
}

TspSkinButton::TspSkinButton(TComponent* AOwner) : TspSkinCustomControl(AOwner), FGlyph(MakeOwned<TBitmap>()) {
  TspSkinButton::SetBounds(0, 0, 75, 25);
  FSkinDataName = "button";
  // The button decides itself when a release is a click.
  SetControlStyle(GetControlStyle() - csClickEvents);
  SetTabStop(true);
  // Catches edits made to the bitmap itself, which bypass SetGlyph.
  FGlyph->OnChange = Bind(this, &TspSkinButton::GlyphChanged);
}

TspSkinButton::~TspSkinButton() = default;

void TspSkinButton::DestroyWnd() {
  // The window's timers go with it; so does any work they were doing.
  StopMorph();
  StopAnimation();
  StopRepeat();
  // Comes last because StopTimer can kill a timer only while the window handle still exists.
  TspSkinCustomControl::DestroyWnd();
}

void TspSkinButton::GlyphChanged(TObject*) {
  FGlyphFromAction = false;
  Invalidate();
}

void TspSkinButton::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  Invalidate();
}

void TspSkinButton::SetNumGlyphs(TspNumGlyphs Value) {
  // GlyphState returns picture numbers from 1 to 4, so the count is held to that range.
  FNumGlyphs = std::clamp(Value, 1, 4);
  Invalidate();
}

void TspSkinButton::SetImageList(TCustomImageList* Value) {
  FImageList = Value;
  // Asks to be told when the list is destroyed, so that Notification can clear the pointer before
  // it dangles.
  if (Value) Value->FreeNotification(this);
  Invalidate();
}

void TspSkinButton::SetImageIndex(int Value) {
  FImageIndex = Value;
  Invalidate();
}

void TspSkinButton::SetLayout(TspButtonLayout Value) {
  FButtonLayout = Value;
  Invalidate();
}

void TspSkinButton::SetMargin(int Value) {
  // -1 is the lowest value kept and also the published default; -5 becomes -1.
  FMargin = std::max(Value, -1);
  Invalidate();
}

void TspSkinButton::SetSpacing(int Value) {
  FSpacing = Value;
  Invalidate();
}

void TspSkinButton::SetUseSkinSize(bool Value) {
  FUseSkinSize = Value;
  // The choice affects the control's size and mask as well as its face, so the whole skin is
  // applied again rather than just repainted.
  if (FIndex != -1) ApplySkin();
}

void TspSkinButton::SetUseSkinFontColor(bool Value) {
  FUseSkinFontColor = Value;
  Invalidate();
}

void TspSkinButton::SetGroupIndex(int Value) {
  FGroupIndex = Value;
  // Joining a group gives up the focus and the tab stop. Going back to 0 does not restore them;
  // that takes a SetCanFocused(true).
  if (Value != 0) SetCanFocused(false);
}

void TspSkinButton::SetCanFocused(bool Value) {
  FCanFocused = Value;
  SetTabStop(Value);
}

void TspSkinButton::SetDefault(bool Value) {
  FDefault = Value;
  // The form tells its controls again where its focus is, so that every
  // button knows once more whether it is the one Enter runs.
  if (TCustomForm* form = ::GetParentForm(this))
    form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form->GetActiveControl()));
  Invalidate();
}

bool TspSkinButton::IsFocused() const {
  return HandleAllocated() && GetFocus() == const_cast<TspSkinButton*>(this)->GetHandle();
}

// The default button looks highlighted while the focus is elsewhere. Once it has the focus itself,
// the focused face takes over and this turns false.
bool TspSkinButton::DefaultHighlighted() const { return FCanFocused && FDefault && FActive && !IsFocused(); }

bool TspSkinButton::IsHot() const { return FMouseIn || DefaultHighlighted(); }

void TspSkinButton::FocusChanged(TWinControl* Focused) {
  const bool was = DefaultHighlighted();
  // If another TspSkinButton has the focus, this one is inactive, default or not. If the focus is
  // on some other kind of control, or on none, the default button becomes active: with an edit
  // field focused, FActive equals FDefault.
  FActive = dynamic_cast<TspSkinButton*>(Focused) ? Focused == this : FDefault;
  const bool now = DefaultHighlighted();
  if (was == now || GetComponentState().Contains(csDesigning)) return;
  // Highlighted at once; cooling down as from the mouse.
  if (now) {
    StopMorph();
    // Jumps to the full highlight without a fade; the other branch fades out by way of StartMorph.
    if (MorphingInEffect()) FMorph.SetFactor(1);
    Invalidate();
  } else {
    StartAnimation(false);
    StartMorph();
  }
}

bool TspSkinButton::MorphingInEffect() const { return Morphing && FIndex != -1 && SkinEffectsEnabled(); }

void TspSkinButton::RefreshSkinDescriptor() {
  TspSkinCustomControl::RefreshSkinDescriptor();
  auto* d = dynamic_cast<TspDataSkinButtonControl*>(Descriptor());
  if (!d) {
    // Without a button descriptor the fields below keep their former values, so fading is switched
    // off here.
    Morphing = false;
    return;
  }
  FontName = d->FontName;
  FontHeight = d->FontHeight;
  FontStyle = d->FontStyle;
  FontColor = d->FontColor;
  ActiveFontColor = d->ActiveFontColor;
  DownFontColor = d->DownFontColor;
  // A skin that gives the disabled text the normal colour would hide the disabled state, so grey
  // stands in.
  DisabledFontColor = d->DisabledFontColor == d->FontColor ? TColor(0x00808080) : d->DisabledFontColor;
  Morphing = d->Morphing;
  MorphKind = d->MorphKind;
  // Missing faces fall back in a chain: no active face means the normal one, and no down face
  // means the active one, hence possibly the normal one too. The focused and disabled rectangles
  // may stay null; DrawSkinImage tests them before use.
  ActiveSkinRect = IsNullRect(d->ActiveSkinRect) ? FGeometry.S : d->ActiveSkinRect;
  DownSkinRect = IsNullRect(d->DownSkinRect) ? ActiveSkinRect : d->DownSkinRect;
  FocusedSkinRect = d->FocusedSkinRect;
  DisabledSkinRect = d->DisabledSkinRect;
  AnimateSkinRect = d->AnimateSkinRect;
  FrameCount = d->FrameCount;
  AnimateInterval = d->AnimateInterval;
  ShowFocus = d->ShowFocus;
  if (!FUseSkinSize) MaskPicture = nullptr;
}

bool TspSkinButton::CalcSkinSize(int& W, int& H) {
  if (FUseSkinSize) return TspSkinCustomControl::CalcSkinSize(W, H);
  // The face is drawn at this size: one it cannot draw is refused.
  if (!SkinImageSizeOk(W, H)) return false;
  // The inherited calculation works on copies, so its result and side effects count but the caller
  // keeps the size that was asked for.
  int w = W, h = H;
  return TspSkinCustomControl::CalcSkinSize(w, h);
}

void TspSkinButton::ApplySkin() {
  StopAnimation();
  StopMorph();
  // Puts the fade straight at its end point for the present state, 1 for highlighted and 0 for
  // normal, as the timers were just stopped and a new skin should not start halfway.
  FMorph.SetFactor(IsHot() || IsFocused() ? 1 : 0);
  TspSkinCustomControl::ApplySkin();
}

// --- timers --------------------------------------------------------------------

bool TspSkinButton::StartTimer(UINT_PTR Id, unsigned Interval) {
  // Callers treat false as no timer running, so a button without a window simply skips the effect.
  if (!HandleAllocated()) return false;
  return SetTimer(GetHandle(), Id, Interval, nullptr) != 0;
}

void TspSkinButton::StopTimer(UINT_PTR Id) {
  if (HandleAllocated()) KillTimer(GetHandle(), Id);
}

void TspSkinButton::StartMorph() {
  // The first argument is the end to fade towards. Both the mouse and the focus can hold the
  // button highlighted, so losing one of them does not cool it down while the other remains.
  FMorph.Start(IsHot() || (IsFocused() && FCanFocused), MorphingInEffect());
  Invalidate();
}

int TspSkinButton::AnimationFrameCount() const {
  // A count of 0 or less, or more frames than the strip has pixels, is no animation.
  if (FrameCount <= 0 || IsNullRect(AnimateSkinRect)) return 0;
  // A strip wider than the normal face holds its frames side by side, any other has them stacked.
  // With a face 75 wide, a strip 300 wide and 4 frames, each frame is 75 wide.
  const bool across = RectWidth(AnimateSkinRect) > RectWidth(FGeometry.S);
  const int length = across ? RectWidth(AnimateSkinRect) : RectHeight(AnimateSkinRect);
  return length / FrameCount >= 1 ? FrameCount : 0;
}

RECT TspSkinButton::AnimationFrameRect(int Frame) const {
  const RECT& a = AnimateSkinRect;
  if (RectWidth(a) > RectWidth(FGeometry.S)) {
    // Frames count from 1: with w = 75 and a.left = 0, frame 2 covers 75 to 150. The division
    // needs a positive FrameCount, which callers establish through AnimationFrameCount.
    const int w = RectWidth(a) / FrameCount;
    return RECT{a.left + (Frame - 1) * w, a.top, a.left + Frame * w, a.bottom};
  }
  const int h = RectHeight(a) / FrameCount;
  return RECT{a.left, a.top + (Frame - 1) * h, a.right, a.top + Frame * h};
}

void TspSkinButton::StartAnimation(bool Forward) {
  const int count = AnimationFrameCount();
  if (count == 0 || FIndex == -1 || !SkinEffectsEnabled()) return;
  // Clears a run in the other direction before the new direction and first frame are set, since
  // stopping resets the frame to 0.
  StopAnimation();
  FAnimateForward = Forward;
  FAnimateFrame = Forward ? 1 : count;
  // The lower limit is applied before the cast, as a negative interval would otherwise become a
  // huge unsigned one.
  FAnimateTimer = StartTimer(AnimateTimerID, unsigned(std::max(AnimateInterval, 1)));
  // Frame 0 stands for no animation, so a failed timer leaves the ordinary faces in use.
  if (!FAnimateTimer) FAnimateFrame = 0;
  Invalidate();
}

void TspSkinButton::StopAnimation() {
  if (FAnimateTimer) StopTimer(AnimateTimerID);
  FAnimateTimer = false;
  FAnimateFrame = 0;
}

void TspSkinButton::AnimateTick() {
  const int count = AnimationFrameCount();
  // The last frame stays up for a full interval before the run ends: forward with 4 frames, three
  // ticks lead from 1 to 4 and the fourth stops.
  if (count == 0 || (FAnimateForward ? FAnimateFrame >= count : FAnimateFrame <= 1))
    StopAnimation();
  else
    FAnimateFrame += FAnimateForward ? 1 : -1;
  Invalidate();
}

void TspSkinButton::StartRepeat() {
  StopRepeat();
  // FRepeatTimer holds the interval now running, with 0 for none; the first pause of 500 ms keeps
  // a short press from repeating.
  if (StartTimer(RepeatTimerID, 500)) FRepeatTimer = 500;
}

void TspSkinButton::StopRepeat() {
  if (FRepeatTimer) StopTimer(RepeatTimerID);
  FRepeatTimer = 0;
}

void TspSkinButton::RepeatTick() {
  // After the first pause, every RepeatInterval.
  const unsigned interval = unsigned(std::max(FRepeatInterval, 1));
  // SetTimer with the same id replaces the running timer. With an interval of 100, the first tick
  // comes after 500 ms and the next ones 100 ms apart. This precedes the click, so a repeat
  // stopped by the click's handler is not started again here.
  if (FRepeatTimer != interval && StartTimer(RepeatTimerID, interval)) FRepeatTimer = interval;
  ExecuteClick();
}

// --- state -----------------------------------------------------------------------

void TspSkinButton::SetDown(bool Value) {
  FDown = Value;
  if (MorphingInEffect()) {
    if (Value) {
      // A press shows at once, so the fade is set to its end and stopped; a release fades instead.
      FMorph.SetFactor(1);
      StopMorph();
    } else {
      StartMorph();
    }
  }
  Invalidate();
  // Pressing one button of a group releases its siblings under the same parent. The inner calls
  // pass false and so do not come back into this loop. With FAllowAllUp set, the siblings are left
  // alone.
  if (Value && Grouped() && !FAllowAllUp && GetParent()) {
    for (int i = 0; i < GetParent()->GetControlCount(); ++i) {
      auto* other = dynamic_cast<TspSkinButton*>(GetParent()->GetControl(i));
      if (other && other != this && other->FGroupIndex == FGroupIndex && other->FDown) other->SetDown(false);
    }
  }
}

void TspSkinButton::ExecuteClick() {
  if (FCanFocused) {
    // Set before the click handler runs, so that the handler can still change the form's result.
    if (TCustomForm* form = ::GetParentForm(this)) form->SetModalResult(FModalResult);
  }
  if (GetComponentState().Contains(csDesigning)) {
    // In the designer the event is called directly and Click is bypassed.
    OnClick(this);
    return;
  }
  Click();
}

void TspSkinButton::MouseEnter() {
  if (GetComponentState().Contains(csDesigning)) return;
  FMouseIn = true;
  // A grouped button that is down, or a single one that has the focus and is up, already shows its
  // highlight, so entering starts no effect. A single button still held down gets its pressed face
  // back.
  if ((Grouped() && !FDown) || (!Grouped() && (!IsFocused() || FDown))) {
    if (FDown) {
      if (MorphingInEffect()) FMorph.SetFactor(1);
      Invalidate();
    } else {
      StartAnimation(true);
      StartMorph();
    }
  }
  // The mouse returned with the button still held: repeating, which MouseLeave stopped, resumes
  // with the long first pause.
  if (FDown && !Grouped() && FRepeatMode && FMouseDown) StartRepeat();
}

void TspSkinButton::MouseLeave() {
  const bool highlighted = DefaultHighlighted();
  if (!highlighted) FMouseIn = false;
  if (!highlighted && ((Grouped() && !FDown) || (!Grouped() && (!IsFocused() || FDown)))) {
    StartAnimation(false);
    StartMorph();
  }
  // FDown stays set outside the button, so coming back can resume the press; only the repeated
  // clicks stop.
  if (FDown && !Grouped()) StopRepeat();
}

void TspSkinButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && FCanFocused && !IsFocused()) {
    // The press first takes the focus; it is dropped when the focus cannot be had.
    if (!CanFocus()) return;
    SetFocus();
    if (!IsFocused()) return;
  }
  TspSkinCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  StopAnimation();
  FMouseDown = true;
  if (!FDown) {
    // The press itself proves that the mouse is here, even if no enter notice came; MouseUp needs
    // this flag to count the click.
    FMouseIn = true;
    SetDown(true);
    if (!Grouped() && FRepeatMode) StartRepeat();
    // A grouped button clicks on the press. A single one waits for MouseUp, unless the repeat
    // timer clicks first.
    if (Grouped()) ExecuteClick();
  } else if (Grouped()) {
    // Marks a press on a group button that was already down, so MouseUp can tell it from the press
    // that put it down.
    FPressedWhenDown = true;
  }
}

void TspSkinButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TspSkinCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FMouseDown = false;
  if (!Grouped()) {
    StopRepeat();
    if (FMouseIn) {
      // Read before SetDown clears it. A press that was refused for lack of focus, or ended by
      // losing the focus, left FDown false, and its release is no click.
      const bool wasDown = FDown;
      SetDown(false);
      if (wasDown) ExecuteClick();
    } else {
      // Released outside: the press is dropped without a click, and without a fade since
      // MouseLeave dealt with the highlight.
      FDown = false;
    }
  } else if (FDown && FAllowAllUp && FPressedWhenDown && FMouseIn) {
    // Only a second press lifts a group button, and only if the group may have all its buttons up.
    // Without the FPressedWhenDown test, the release of the first press would lift it again at
    // once.
    SetDown(false);
    ExecuteClick();
  }
  FPressedWhenDown = false;
}

void TspSkinButton::KeyDown(WORD& Key, TShiftState Shift) {
  TspSkinCustomControl::KeyDown(Key, Shift);
  if (!FCanFocused) return;
  // A held key sends repeated key-down messages; testing FDown lets only the first one through.
  if (Key == VK_SPACE && !FDown) {
    SetDown(true);
    if (FRepeatMode) ExecuteClick();
  } else if (Key == VK_RETURN) {
    ExecuteClick();
  }
}

void TspSkinButton::KeyUp(WORD& Key, TShiftState Shift) {
  TspSkinCustomControl::KeyUp(Key, Shift);
  // FDown is false if the focus was lost while the space bar was held, and then the release does
  // not click.
  if (!FCanFocused || Key != VK_SPACE || !FDown) return;
  SetDown(false);
  ExecuteClick();
}

void TspSkinButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TspSkinCustomControl::ActionChange(Sender, CheckDefaults);
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action || !action->GetActionList()) return;
  TCustomImageList* images = action->GetActionList()->GetImages();
  const int index = action->GetImageIndex();
  // A glyph of the button's own is left alone; only an empty one or one from an earlier action is
  // replaced.
  if (!images || index < 0 || index >= images->GetCount() || !(FGlyph->GetEmpty() || FGlyphFromAction)) return;
  auto glyph = MakeOwned<TBitmap>();
  glyph->SetSize(images->GetWidth(), images->GetHeight());
  glyph->GetCanvas()->GetBrush()->SetColor(TColor(0x00FF00FF));
  // Filled before the image is drawn, so that whatever the image leaves unpainted has one uniform
  // colour.
  glyph->GetCanvas()->FillRect(RECT{0, 0, images->GetWidth(), images->GetHeight()});
  images->Draw(glyph->GetCanvas(), 0, 0, index, true);
  FGlyph->Assign(glyph.get());
  // Set after Assign, because a change notice from the bitmap runs GlyphChanged, which clears this
  // flag.
  FGlyphFromAction = true;
  Invalidate();
}

void TspSkinButton::Notification(TComponent* AComponent, TOperation Operation) {
  // Timers never outlive the skin they draw from.
  if (Operation == opRemove && AComponent && AComponent == FSD) {
    StopMorph();
    StopAnimation();
  }
  TspSkinCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImageList) FImageList = nullptr;
}

void TspSkinButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_TIMER:
      switch (Message.WParam) {
        case MorphTimerID:
          // KillTimer does not remove a WM_TIMER already in the queue, so each timer branch checks
          // its own running flag and ignores late ticks.
          if (FMorph.TimerActive()) {
            // The target is worked out anew at each tick, so a fade can turn round when the mouse
            // or focus changes midway.
            FMorph.Tick(IsHot() || (IsFocused() && FCanFocused));
            Invalidate();
          }
          return;
        case AnimateTimerID:
          if (FAnimateTimer) AnimateTick();
          return;
        case RepeatTimerID:
          if (FRepeatTimer) RepeatTick();
          return;
        default:
          break;
      }
      break;
    case CM_MOUSEENTER:
      // A notice that names a different control in LParam does not change this button's own mouse
      // state.
      if (Message.LParam == 0 || Message.LParam == reinterpret_cast<LPARAM>(this)) MouseEnter();
      break;
    case CM_MOUSELEAVE:
      if (Message.LParam == 0 || Message.LParam == reinterpret_cast<LPARAM>(this)) MouseLeave();
      break;
    case CM_ENABLEDCHANGED:
      StopMorph();
      // Enabling or disabling settles on the normal face and forgets the mouse, so the highlight
      // returns only with the next enter or press.
      FMorph.SetFactor(0);
      FMouseIn = false;
      Invalidate();
      break;
    case WM_SETFOCUS:
      TspSkinCustomControl::WndProc(Message);
      if (FCanFocused) {
        StartAnimation(true);
        StartMorph();
      }
      return;
    case WM_KILLFOCUS:
      TspSkinCustomControl::WndProc(Message);
      StopRepeat();
      // Ends a held press without a click: MouseUp and KeyUp will find FDown false. A group button
      // keeps its state, which is a setting rather than a press.
      if (!Grouped() && FDown) FDown = false;
      StartAnimation(false);
      StartMorph();
      return;
    case CM_FOCUSCHANGED:
      FocusChanged(reinterpret_cast<TWinControl*>(Message.LParam));
      break;
    case CM_DIALOGKEY: {
      const bool enabled = GetEnabled() && IsShowing();
      // A button that has the focus is left out, since KeyDown runs its Enter.
      if (Message.WParam == VK_RETURN && enabled && !IsFocused() && ActiveDefault()) {
        ExecuteClick();
        Message.Result = 1;
        return;
      }
      // GetKeyState is negative while a key is held, so Escape counts here only without Shift.
      if (Message.WParam == VK_ESCAPE && enabled && FCancel && FCanFocused && GetKeyState(VK_SHIFT) >= 0 &&
          CanFocus()) {
        ExecuteClick();
        Message.Result = 1;
        return;
      }
      break;
    }
    case CM_ACCESSKEYTARGET:
      // The answer is this button's own pointer, or 0 when the key is not its accelerator or it
      // cannot take the focus.
      Message.Result =
          IsAccel(Message.WParam, GetCaption()) && FCanFocused && CanFocus() ? reinterpret_cast<LRESULT>(this) : 0;
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(Message.WParam, GetCaption()) && FCanFocused && CanFocus()) {
        // The focus moves before the click, so the control that had it is left before the handler
        // runs.
        SetFocus();
        ExecuteClick();
        Message.Result = 1;
        return;
      }
      break;
    default:
      break;
  }
  TspSkinCustomControl::WndProc(Message);
}

// --- painting --------------------------------------------------------------------

int TspSkinButton::GlyphState(bool Hot, bool Pressed) const {
  // The order decides: with 4 pictures a hot, pressed button gets 3 and a hot one 4; with 3, a hot
  // but unpressed one falls through to 1. With 2 pictures only the disabled state differs and gets
  // 2.
  if (Hot && Pressed && FNumGlyphs > 2) return 3;
  if (Hot && FNumGlyphs > 3) return 4;
  if (GetEnabled() || FNumGlyphs < 2) return 1;
  return 2;
}

void TspSkinButton::DrawCaptionAndGlyph(TCanvas* Canvas, const RECT& R, bool Hot, bool Pressed) {
  bool drawDefault = true;
  // A handler that clears drawDefault takes over the caption and glyph; the face beneath is
  // already painted.
  OnPaint(Canvas, R, drawDefault, Hot, Pressed);
  if (!drawDefault) return;
  const std::string caption = const_cast<TspSkinButton*>(this)->GetCaption();
  // The image list has precedence over the glyph, but an index outside the list falls back to the
  // bitmap.
  if (FImageList && FImageIndex >= 0 && FImageIndex < FImageList->GetCount())
    DrawImageGlyphAndCaption(Canvas, R, FMargin, 0, false, GetEnabled(), Pressed, FImageList, FImageIndex, caption,
                             FButtonLayout, FSpacing);
  else
    DrawBitmapGlyphAndCaption(Canvas, R, FMargin, 0, false, Pressed, FGlyph.get(), FNumGlyphs, GlyphState(Hot, Pressed),
                              caption, FButtonLayout, FSpacing);
}

void TspSkinButton::DrawButtonFace(TBitmap* Bitmap, const RECT& R, bool Hot, bool Pressed) {
  const int w = GetWidth(), h = GetHeight();
  RECT layout;
  if (!FUseSkinSize && ResizeMode != 1) {
    // If the bitmap cannot be given this size, nothing more is drawn on it, text included.
    if (!SizeSkinBitmap(Bitmap, w, h)) return;
    if (ResizeMode == 0 && Picture)
      CopySkinPiece(Bitmap, RECT{0, 0, w, h}, Picture, R);
    else if (Picture)
      StretchSkinFrame(Bitmap, Picture, R, FGeometry.C);
    const RECT& c = FGeometry.C;
    // The content area keeps its distance from the right and bottom edges. With a piece 40 wide,
    // c.right = 35 and a button 75 wide, the right side becomes 35 + 75 - 40 = 70, still 5 from
    // the edge.
    layout = RECT{c.left, c.top, c.right + w - RectWidth(R), c.bottom + h - RectHeight(R)};
  } else {
    CreateSkinImage(Bitmap, R);
    layout = FLayout.NC;
  }
  TCanvas* canvas = Bitmap->GetCanvas();
  SelectSkinFont(canvas, this, FontName, FontHeight, FontStyle);
  // The disabled colour applies whether or not skin colours are wanted; the default font's colour
  // replaces just the three enabled ones.
  TColor colour;
  if (GetEnabled() && !FUseSkinFontColor)
    colour = GetDefaultFont()->GetColor();
  else if (!GetEnabled())
    colour = DisabledFontColor;
  else if (Hot && Pressed)
    colour = DownFontColor;
  else if (Hot)
    colour = ActiveFontColor;
  else
    colour = FontColor;
  canvas->GetFont()->SetColor(colour);
  if (ShowFocus && IsFocused()) {
    canvas->GetBrush()->SetColor(FSD ? FSD->GetSkinColors()->cBtnFace : clBtnFace);
    canvas->DrawFocusRect(layout);
  }
  DrawCaptionAndGlyph(canvas, layout, Hot, Pressed);
}

void TspSkinButton::DrawSkinImage(TBitmap* Bitmap) {
  const RECT& s = FGeometry.S;
  const bool focused = IsFocused() && FCanFocused;
  const double factor = FMorph.Factor();
  // Strictly between 0 and 1 both faces are drawn and mixed. At either end one face is enough, and
  // the code below picks it.
  if (MorphingInEffect() && factor != 0 && factor != 1 && GetEnabled()) {
    auto normal = MakeOwned<TBitmap>(), active = MakeOwned<TBitmap>();
    DrawButtonFace(normal.get(), s, false, false);
    DrawButtonFace(active.get(), ActiveSkinRect, true, false);
    MorphFaces(Bitmap, normal.get(), active.get(), MorphKind, factor);
    return;
  }
  const bool hot = IsHot();
  // A running focus animation shows its frame in place of the face it moves to or from.
  const bool animating = FAnimateTimer && FAnimateFrame > 0 && AnimationFrameCount() > 0;
  const RECT frame = animating ? AnimationFrameRect(FAnimateFrame) : RECT{};
  const RECT active = animating && FAnimateForward ? frame : ActiveSkinRect;
  const RECT normal = animating && !FAnimateForward ? frame : s;
  // The first match wins. A disabled button without its own face goes on to the later ones. The
  // down face needs a group, the mouse over the button, or a focused press by key: dragging the
  // held mouse off a single button shows it raised, though FDown stays set. The last branch covers
  // a fade about to cool down, where the factor is still 1 and the active face must remain until
  // the first tick.
  if (!GetEnabled() && !IsNullRect(DisabledSkinRect))
    DrawButtonFace(Bitmap, DisabledSkinRect, false, false);
  else if (FDown && (Grouped() || hot || (focused && !FMouseDown)))
    DrawButtonFace(Bitmap, DownSkinRect, true, true);
  else if (focused && !IsNullRect(FocusedSkinRect) && !animating)
    DrawButtonFace(Bitmap, FocusedSkinRect, true, false);
  else if (focused || hot)
    DrawButtonFace(Bitmap, active, true, false);
  else if (!MorphingInEffect() || factor != 1)
    DrawButtonFace(Bitmap, normal, false, false);
  else
    DrawButtonFace(Bitmap, active, true, false);
}

void TspSkinButton::DrawDefaultImage(TCanvas* Canvas) {
  const int w = GetWidth(), h = GetHeight();
  const RECT r{0, 0, w, h};
  Canvas->GetBrush()->SetColor(clBtnFace);
  Canvas->FillRect(r);
  // Assigned before the disabled colour is set, as the assignment would overwrite it.
  Canvas->GetFont()->Assign(GetDefaultFont());
  if (!GetEnabled()) Canvas->GetFont()->SetColor(clBtnShadow);
  const bool hot = IsHot(), focused = IsFocused() && FCanFocused;
  // The same rule as in DrawSkinImage, so a press looks alike with and without a skin.
  const bool down = FDown && (Grouped() || hot || (focused && !FMouseDown));
  TColor frame = clBtnShadow, fill = clBtnFace;
  if (down) {
    frame = TColor(0x00800000);
    fill = TColor(0x00B59385);
  } else if (hot || focused) {
    frame = TColor(0x00800000);
    fill = TColor(0x00D2BDB6);
  }
  Canvas->GetBrush()->SetColor(fill);
  Canvas->FillRect(r);
  Canvas->GetBrush()->SetColor(frame);
  Canvas->FrameRect(r);
  // The pressed look of the text needs the mouse or the default highlight too: a group button that
  // is merely down draws its caption unpressed.
  DrawCaptionAndGlyph(Canvas, r, hot, down && hot);
}
