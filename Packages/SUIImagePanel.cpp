/*
 * Paints a panel from a picture, a colour and a caption, and registers the published class so that
 * forms can create it. The setters store a value and invalidate, leaving the drawing to Paint,
 * which composes everything off screen and copies it over in one step. Changes inside the picture
 * arrive through its OnChange event at PictureChanged, which applies the automatic size and the
 * transparent flag to the new graphic. The panel owns its picture from the constructor until
 * BeforeDestruction.
 */
#include "Packages/SUIImagePanel.h"

#include <algorithm>

#include "framework/Bitmap.h"
#include "framework/ClassRegistry.h"
#include "framework/DrawingHelpers.h"
#include "framework/OwnedObject.h"
#include "framework/PaintBuffer.h"
#include "framework/Picture.h"
#include "framework/Published.h"

namespace {
// Forms name the panel by class.
const bool Registered = (RegisterClass(TsuiImagePanel::StaticClass()), true);
}  // namespace

// The picture and its settings first, so that the flag and the automatic size
// read after them apply to the picture just read.
SONVELT_PUBLISHED(TsuiImagePanel, P) {
  using B = TsuiImagePanel;
  P.Object("Picture", &B::GetPicture);
  // The names stand in the order of TsuiDrawStyle, and the default equals the field's initial
  // value.
  P.Enum("DrawStyle", &B::GetDrawStyle, &B::SetDrawStyle, {"suiNormal", "suiStretch", "suiTile"}).Default(suiNormal);
  P.Boolean("Transparent", &B::GetTransparent, &B::SetTransparent).Default(false);
  P.Boolean("AutoSize", &B::GetAutoSize, &B::SetAutoSize).Default(false);
  P.Enum("Alignment", &B::GetAlignment, &B::SetAlignment, {"taLeftJustify", "taRightJustify", "taCenter"})
      .Default(taCenter);
  P.String("Caption", &B::GetCaption, &B::SetCaption);
  P.Integer("BorderWidth", &B::GetBorderWidth, &B::SetBorderWidth).Default(0);
}

TsuiCustomPanel::TsuiCustomPanel(TComponent* AOwner) : TCustomPanel(AOwner), FPicture(TPicture::Create()) {
  SetBevelInner(bvNone);
  SetBevelOuter(bvNone);
  SetColor(clBtnFace);
  // Bound last, once the picture exists and the panel's look is set.
  FPicture->OnChange = Bind(this, &TsuiCustomPanel::PictureChanged);
}

TsuiCustomPanel::~TsuiCustomPanel() = default;

void TsuiCustomPanel::BeforeDestruction() {
  // Unhooked before the picture is freed, so that no change notice reaches a panel being taken
  // apart.
  FPicture->OnChange = nullptr;
  FreeAndNil(FPicture);
  TCustomPanel::BeforeDestruction();
}

void TsuiCustomPanel::SetPicture(TPicture* Value) {
  // The panel keeps its own TPicture object, so the OnChange handler bound in the constructor
  // stays in force.
  FPicture->Assign(Value);
  ClearBackground();
  Invalidate();
}

void TsuiCustomPanel::SetDrawStyle(TsuiDrawStyle Value) {
  FDrawStyle = Value;
  ClearBackground();
  Invalidate();
}

void TsuiCustomPanel::SetTransparent(bool Value) {
  // Stored before the graphic is touched: should that change come back through PictureChanged, the
  // flags already agree and nothing is set twice.
  FTransparent = Value;
  if (TGraphic* graphic = FPicture->GetGraphic(); graphic && graphic->GetTransparent() != Value)
    graphic->SetTransparent(Value);
  Invalidate();
}

void TsuiCustomPanel::SetAutoSize(bool Value) {
  FAutoSize = Value;
  // Without a graphic there is no size to take; switching the flag off leaves the panel as large
  // as it is.
  if (FPicture->GetGraphic()) ApplyAutoSize();
}

// Takes from the picture only the dimensions that alignment leaves free. For a 200 x 50 picture in
// a 300 x 80 panel, alTop gives 300 x 50, alLeft 200 x 80, and alClient keeps 300 x 80.
void TsuiCustomPanel::ApplyAutoSize() {
  if (!FAutoSize) return;
  const TAlign align = GetAlign();
  int width = GetWidth(), height = GetHeight();
  if (align != alTop && align != alBottom && align != alClient) width = FPicture->GetWidth();
  if (align != alLeft && align != alRight && align != alClient) height = FPicture->GetHeight();
  SetBounds(GetLeft(), GetTop(), width, height);
}

void TsuiCustomPanel::PictureChanged(TObject*) {
  if (TGraphic* graphic = FPicture->GetGraphic()) {
    ApplyAutoSize();
    if (graphic->GetTransparent() != FTransparent) graphic->SetTransparent(FTransparent);
  }
  ClearBackground();
  Invalidate();
}

void TsuiCustomPanel::ClearBackground() {
  if (!GetParentWindow() || !HandleAllocated()) return;
  TCanvas* canvas = GetCanvas();
  canvas->GetBrush()->SetColor(GetColor());
  canvas->FillRect(GetClientRect());
}

void TsuiCustomPanel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // Every pixel is painted in Paint.
      Message.Result = 1;
      return;
    case CM_TEXTCHANGED: {
      TCustomPanel::Dispatch(Message);
      // After the inherited handling, so that an override of CaptionMoved finds the new text in
      // place.
      CaptionMoved(GetClientRect());
      Invalidate();
      return;
    }
    case WM_SIZE:
      TCustomPanel::Dispatch(Message);
      // The stretched picture and the caption's place depend on the whole size, so a partial
      // repaint would leave old pieces.
      Invalidate();
      return;
    default:
      TCustomPanel::Dispatch(Message);
  }
}

void TsuiCustomPanel::PaintParentBackground(HDC DC) {
  TWinControl* parent = GetParent();
  if (!parent) return;
  const int saved = SaveDC(DC);
  POINT origin;
  GetViewportOrgEx(DC, &origin);
  // Shifts the origin so that the parent draws the part lying under the panel: for a panel at (30,
  // 20), the parent's point (30, 20) lands on (0, 0) of the buffer.
  SetViewportOrgEx(DC, origin.x - GetLeft(), origin.y - GetTop(), nullptr);
  const RECT client = parent->GetClientRect();
  // Clipped after the shift, because the rectangle is in the parent's coordinates.
  IntersectClipRect(DC, client.left, client.top, client.right, client.bottom);
  parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
  parent->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  // Brings back the origin and the clipping, which the picture and caption drawn next rely on.
  RestoreDC(DC, saved);
}

void TsuiCustomPanel::Paint() {
  const RECT client = GetClientRect();
  const int width = GetWidth(), height = GetHeight();
  // Composed in a kept buffer: a new screen bitmap for each paint costs trips
  // to the display to make and select.
  TPaintBuffer work(width, height);
  // Declared after the buffer, so it is destroyed first, while the DC it holds still exists.
  TOwned<TCanvas> surface = MakeOwned<TCanvas>();
  surface->SetHandle(work.GetDC());
  TCanvas* canvas = surface.get();
  if (FTransparent) PaintParentBackground(canvas->GetHandle());
  if (TGraphic* graphic = FPicture->GetGraphic(); graphic && !graphic->GetEmpty()) {
    const int w = graphic->GetWidth(), h = graphic->GetHeight();
    switch (FDrawStyle) {
      case suiStretch:
        canvas->StretchDraw(client, graphic);
        break;
      case suiTile:
        // The tests of w and h keep a graphic without extent from looping for ever, as x or y
        // would not advance.
        for (int x = 0; w > 0 && x < w + client.right - client.left; x += w)
          for (int y = 0; h > 0 && y < h + client.bottom - client.top; y += h) canvas->Draw(x, y, graphic);
        break;
      case suiNormal:
        canvas->Draw(0, 0, graphic);
        break;
    }
  } else if (!FTransparent) {
    canvas->GetBrush()->SetColor(GetColor());
    canvas->FillRect(client);
  }
  const std::string caption = GetCaption();
  // A caption of blanks draws nothing.
  if (std::any_of(caption.begin(), caption.end(), [](char c) { return static_cast<unsigned char>(c) > ' '; })) {
    // A clear brush lets the picture show between the letters.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->SetFont(GetFont());
    UINT flags = DT_SINGLELINE | DT_VCENTER;
    switch (GetAlignment()) {
      case taLeftJustify:
        flags |= DT_LEFT;
        break;
      case taRightJustify:
        flags |= DT_RIGHT;
        break;
      case taCenter:
        flags |= DT_CENTER;
        break;
    }
    RECT r = client;
    DrawTextUtf8(canvas, caption, r, flags);
  }
  BitBlt(GetCanvas()->GetHandle(), 0, 0, width, height, canvas->GetHandle(), 0, 0, SRCCOPY);
}
