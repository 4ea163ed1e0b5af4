/*
 * Blends a control's normal picture into its hot one, or back, in timed steps. Fade asks the
 * object for its two pictures and makes an element, which copies them, attaches itself to the
 * object and asks for a repaint whenever its frame changes. The timer runs only while there are
 * elements, and each tick walks them, advancing their stage or ending them. An element ends by
 * freeing itself, and its destructor shows the final picture and takes it off the fader's list.
 * Objects are held by plain pointers, so a fade must be stopped before its object goes.
 */
#include "suite/common/dxFading.h"

#include <algorithm>
#include <cmath>

#include "framework/Bitmap.h"
#include "framework/Timer.h"
#include "suite/common/UnitLifetime.h"
#include "suite/common/cxCanvas.h"

namespace {

constexpr int DefaultFadeInFrames = 4, DefaultFadeInDelay = 15, DefaultFadeOutFrames = 12, DefaultFadeOutDelay = 20;

// The unit's first routine creates the fader and its second frees it and sets the pointer back to
// null. Code reaching it through FaderInstance should therefore allow for null, as
// BeforeDestruction does.
TdxFader* Fader = nullptr;
TSuiteUnit FaderUnit([] { Fader = TdxFader::Create(); }, [] { FreeAndNil(Fader); });

// A picture's pixels with its visible but fully clear pixels made opaque, as GDI
// drawing leaves them.
TdxGPImage* MakeFrameImage(TBitmap* Bitmap) {
  auto bits = std::make_shared<std::vector<std::uint32_t>>(ReadBitmapBitsTopDown(Bitmap));
  // A pixel of 0x00112233 becomes 0xFF112233, while 0x80112233 keeps its partial alpha. A pixel of
  // 0x00000000 has no colour bits and stays clear, which keeps the empty parts of the picture
  // transparent.
  for (std::uint32_t& p : *bits)
    if ((p & 0xFFFFFF) != 0 && (p >> 24) == 0) p |= 0xFF000000u;
  return TdxGPImage::CreateFromBits(Bitmap->GetWidth(), Bitmap->GetHeight(), std::move(bits),
                                    Bitmap->GetPixelFormat() == pf32bit);
}

}  // namespace

TdxFader* FaderInstance() {
  FaderUnit.Ensure();
  return Fader;
}

// ---------------------------------------------------------------- TdxFadingElement

TdxFadingElement::TdxFadingElement(TdxFader* AFader, TObject* AObject, TdxFadingDirection ADirection,
                                   TBitmap* FadeOutBitmap, TBitmap* FadeInBitmap, int FadeInFrames, int FadeInDelay,
                                   int FadeOutFrames, int FadeOutDelay)
    : FObject(AObject),
      FFadeInFrames(FadeInFrames),
      FFadeInDelay(FadeInDelay),
      FFadeInImage(MakeFrameImage(FadeInBitmap)),
      FFadeOutFrames(FadeOutFrames),
      FFadeOutDelay(FadeOutDelay),
      FFadeOutImage(MakeFrameImage(FadeOutBitmap)),
      FFadingObject(dynamic_cast<IdxFadingObject*>(AObject)),
      FFader(AFader),
      FDirection(ADirection) {
  static unsigned serials = 0;
  FSerial = ++serials;
  ValidateParams();
  // Attaching comes before the first frame is set, because setting it requests a repaint and the
  // object draws through the data attached here. The first frame is the picture the fade leaves:
  // the normal one when fading in, the hot one when fading out.
  FFadingObject->AttachFadingData(this);
  SetCurrentFrame((FDirection == fdIn ? FFadeOutImage : FFadeInImage)->Clone());
}

TdxFadingElement::~TdxFadingElement() {
  // The end picture is set while the object is still attached, so a repaint made at once can draw
  // it. Only then does the element leave the list and detach.
  SetCurrentFrame((FDirection == fdIn ? FFadeInImage : FFadeOutImage)->Clone());
  FFader->RemoveElement(this);
  FFadingObject->DetachFadingData();
  FCurrentFrame.reset();
}

void TdxFadingElement::ValidateParams() {
  // A count below 1 gives the default and one above 32 is cut to 32, so CurrentAlpha never divides
  // by zero. Delays work alike: 5 gives the default, 500 becomes 300.
  auto frames = [](int Count, int Default) { return Count >= 1 ? std::min(Count, 32) : Default; };
  auto delay = [](int Delay, int Default) { return Delay >= 10 ? std::min(Delay, 300) : Default; };
  FFadeInFrames = frames(FFadeInFrames, DefaultFadeInFrames);
  FFadeOutFrames = frames(FFadeOutFrames, DefaultFadeOutFrames);
  FFadeInDelay = delay(FFadeInDelay, DefaultFadeInDelay);
  FFadeOutDelay = delay(FFadeOutDelay, DefaultFadeOutDelay);
  ResetDelay();
}

void TdxFadingElement::ResetDelay() {
  // One tick is 10 ms and the division rounds down, so a delay of 15 gives one tick per frame and
  // 20 gives two.
  FTicksPerFrame = std::max(FrameDelay(FDirection) / 10, 1);
  FTickCount = 0;
}

void TdxFadingElement::SetCurrentFrame(TdxGPImage* Image) {
  FCurrentFrame.reset(Image);
  FFadingObject->RepaintFadeFrame();
}

std::uint8_t TdxFadingElement::CurrentAlpha() const {
  // With 4 fade-in frames the step is 64, so stages 1 to 4 give 64, 128, 192 and 256, the last
  // capped at 255. With 12 fade-out frames the step is 21 and stage 12 leaves 3; the destructor
  // then shows the exact end picture.
  if (FDirection == fdIn) return static_cast<std::uint8_t>(std::min(255, (256 / FFadeInFrames) * FStage));
  return static_cast<std::uint8_t>(std::max(0, 255 - (256 / FFadeOutFrames) * FStage));
}

void TdxFadingElement::Tick() {
  FTickCount = (FTickCount + 1) % FTicksPerFrame;
  if (FTickCount != 0) return;
  // The last frame stays up for its full delay before the element frees itself. Nothing may touch
  // a member after Free, hence the immediate return.
  if (FStage >= FrameCount(FDirection)) {
    Free(this);
    return;
  }
  ++FStage;
  SetCurrentFrame(FFadeOutImage->BlendWith(FFadeInImage.get(), CurrentAlpha()));
}

// The stage is converted before FDirection changes, and ResetDelay comes last because it reads the
// new direction. Turning back at stage 2 of 4 while fading in gives (1 - 2/5) * 12 = 7.2, so stage
// 7 of 12, and the alpha moves from 128 to 108 rather than jumping to an end.
void TdxFadingElement::SetDirection(TdxFadingDirection Value) {
  if (Value == FDirection) return;
  // The picture goes on from where it is, in the other direction's frames.
  if (FDirection == fdIn)
    FStage = static_cast<int>(std::lround((1.0 - double(FStage) / (FFadeInFrames + 1)) * FFadeOutFrames));
  else
    FStage = static_cast<int>(std::lround((1.0 - double(FStage) / (FFadeOutFrames + 1)) * FFadeInFrames));
  FDirection = Value;
  ResetDelay();
}

bool TdxFadingElement::DrawFrame(HDC DC, const RECT& R) {
  if (!FCurrentFrame) return false;
  FCurrentFrame->DrawTo(DC, R);
  return true;
}

bool TdxFadingElement::CurrentFrame(TdxGPImage*& Image) {
  // The image stays the element's own and is replaced at the next frame, so callers must not free
  // it or keep the pointer.
  Image = FCurrentFrame.get();
  return Image != nullptr;
}

// ---------------------------------------------------------------- TdxFader

TdxFader::TdxFader() {
  FTimer = TTimer::Create(nullptr);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(10);
  FTimer->OnTimer = Bind(this, &TdxFader::TimerEvent);
}

// Each Free makes the element erase itself from the list, which is what ends the loop. The timer
// goes last because those removals still update it.
TdxFader::~TdxFader() {
  while (!FElements.empty()) Free(FElements.front());
  FreeAndNil(FTimer);
}

bool TdxFader::IsEnabled() const {
  BOOL on = FALSE;
  return SystemParametersInfoW(SPI_GETMENUANIMATION, 0, &on, 0) && on;
}

bool TdxFader::CanFade() const {
  return IsEnabled() && EnsureGdiPlusLoaded() && GetDeviceCaps(SharedScreenCanvas()->DeviceContext(), BITSPIXEL) > 16;
}

TdxFadingElement* TdxFader::FindElement(TObject* Object) const {
  for (TdxFadingElement* e : FElements)
    if (e->GetObject() == Object) return e;
  return nullptr;
}

bool TdxFader::TimerEnabled() const { return FTimer && FTimer->GetEnabled(); }

void TdxFader::UpdateTimer() {
  if (FTimer) FTimer->SetEnabled(!FElements.empty());
}

void TdxFader::Fade(TObject* Object, TdxFadingDirection Direction) {
  auto* fading = dynamic_cast<IdxFadingObject*>(Object);
  if (!fading || !CanFade() || !fading->CanFadeNow()) return;
  if (TdxFadingElement* e = FindElement(Object))
    e->SetDirection(Direction);
  else
    AddElement(Object, fading, Direction);
}

void TdxFader::AddElement(TObject* Object, IdxFadingObject* Fading, TdxFadingDirection Direction) {
  int inFrames = DefaultFadeInFrames, inDelay = DefaultFadeInDelay;
  int outFrames = DefaultFadeOutFrames, outDelay = DefaultFadeOutDelay;
  TBitmap* normal = nullptr;
  TBitmap* hot = nullptr;
  Fading->BuildFadeImages(normal, hot, inFrames, inDelay, outFrames, outDelay);
  // Both bitmaps are owned from here on, so the early return frees them too. The element reads
  // their pixels into images of its own and does not need them afterwards.
  TOwned<TBitmap> normalOwned(normal), hotOwned(hot);
  // Pictures of different sizes cannot be blended into each other.
  if (!normal || !hot || normal->GetEmpty() || hot->GetEmpty() || normal->GetWidth() != hot->GetWidth() ||
      normal->GetHeight() != hot->GetHeight())
    return;
  FElements.push_back(
      TdxFadingElement::Create(this, Object, Direction, normal, hot, inFrames, inDelay, outFrames, outDelay));
  UpdateTimer();
  EnforceLimit();
}

void TdxFader::RemoveElement(TdxFadingElement* Element) {
  // Erasing comes first: EnforceLimit frees from the front of the list and must not meet the
  // element that is already being destroyed.
  std::erase(FElements, Element);
  EnforceLimit();
  UpdateTimer();
}

void TdxFader::EnforceLimit() {
  while (static_cast<int>(FElements.size()) > Limit) Free(FElements.front());
}

void TdxFader::StopFading(TObject* Object, bool) {
  if (TdxFadingElement* e = FindElement(Object)) Free(e);
}

void TdxFader::TimerTick() {
  // A repaint may start fades that push out others: the walk goes over the
  // elements there were at its start, skipping those that went meanwhile.
  std::vector<std::pair<TdxFadingElement*, unsigned>> snapshot;
  for (TdxFadingElement* e : FElements) snapshot.emplace_back(e, e->GetSerial());
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    // The old pointer is only compared, and the serial is read from an element still in the list,
    // so an element that was freed meanwhile is never dereferenced. The search is repeated for
    // each entry because a tick can change the list.
    const auto alive = std::find_if(FElements.begin(), FElements.end(), [&](TdxFadingElement* e) {
      return e == it->first && e->GetSerial() == it->second;
    });
    if (alive != FElements.end()) (*alive)->Tick();
  }
}

// ---------------------------------------------------------------- TdxFadingObjectHelper

void TdxFadingObjectHelper::BeforeDestruction() {
  // The flag is set before the fade is stopped, since ending it requests one more repaint, which
  // RepaintFadeFrame then skips. This happens before the destructors run, while the element can
  // still call this object's virtual methods.
  FDestroying = true;
  if (!IsIdle())
    if (TdxFader* F = FaderInstance()) F->StopFading(this);
  TcxIUnknownObject::BeforeDestruction();
}
