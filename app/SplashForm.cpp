/*
 * Shows a borderless, topmost picture window cut to the picture's outline. The constructor only
 * sets a provisional size and the handlers; FormCreate loads the bitmap, gives the window its size
 * and hands it to BitmapToWindowRegion. That function copies the pixels, collects the opaque runs
 * of each row and makes one window region of them. A click on the picture hides the window.
 */
#include "app/SplashForm.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "framework/Image.h"
#include "framework/Picture.h"
#include "res/ResourceIds.h"

TSplashForm* SplashFormInstance = nullptr;

namespace {

constexpr COLORREF Magenta = RGB(255, 0, 255);

}  // namespace

TSplashForm::TSplashForm(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  TSplashForm::SetBounds(0, 0, 392, 212);
  Image = TImage::Create(this);
  Image->SetParent(this);
  Image->SetAlign(alClient);
  Image->OnClick = Bind(this, &TSplashForm::ImageClick);
  OnCreate = Bind(this, &TSplashForm::FormCreate);
}

void TSplashForm::FormCreate(TObject*) {
  TBitmap* Picture = Image->GetPicture()->GetBitmap();
  try {
    Picture->LoadFromResourceID(GetModuleHandleW(nullptr), IDB_SPLASH);
  } catch (const Exception&) {
    // A program built without its picture starts without a splash shape.
    return;
  }
  // The region counts from the window's top left corner, so the window takes the picture's size
  // for the two to match pixel for pixel.
  SetBounds(GetLeft(), GetTop(), Picture->GetWidth(), Picture->GetHeight());
  BitmapToWindowRegion(GetHandle(), Picture, Magenta);
}

void TSplashForm::ImageClick(TObject*) { Hide(); }

int BitmapToWindowRegion(HWND Window, TBitmap* Bitmap, COLORREF Transparent) {
  const int W = Bitmap->GetWidth(), H = Bitmap->GetHeight();
  // All pixels in one copy, as 32-bit colours top-down: a call per pixel costs
  // far more than the scan.
  std::vector<RGBQUAD> Pixels;
  if (W > 0 && H > 0) {
    BITMAPINFO Info{};
    // The negative height puts the top row first in memory, and 32-bit pixels leave no padding
    // between rows, so W * H entries can be read straight through.
    Info.bmiHeader = {sizeof(BITMAPINFOHEADER), W, -H, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* Bits = nullptr;
    HBITMAP Copy = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
    HDC Dc = CreateCompatibleDC(nullptr);
    HGDIOBJ Old = SelectObject(Dc, Copy);
    if (Copy && BitBlt(Dc, 0, 0, W, H, Bitmap->GetCanvas()->GetHandle(), 0, 0, SRCCOPY)) {
      // GDI may still hold the copy in its batch; it has to be finished before the bits are read
      // directly.
      GdiFlush();
      const auto* First = static_cast<const RGBQUAD*>(Bits);
      Pixels.assign(First, First + size_t(W) * size_t(H));
    }
    // A bitmap cannot be deleted while a device context has it selected, so the old one goes back
    // first.
    SelectObject(Dc, Old);
    DeleteDC(Dc);
    if (Copy) DeleteObject(Copy);
  }
  std::vector<RECT> Runs;
  for (int Y = 0; Y < H && !Pixels.empty(); ++Y) {
    const RGBQUAD* Row = &Pixels[size_t(Y) * size_t(W)];
    bool Outside = true;
    int First = 0, Last = 0;
    for (int X = 0; X < W; ++X) {
      const bool Opaque = RGB(Row[X].rgbRed, Row[X].rgbGreen, Row[X].rgbBlue) != Transparent;
      if (Opaque) {
        if (Outside) First = X;
        Last = X;
        Outside = false;
      } else if (!Outside) {
        // Right and bottom edges are exclusive: opaque pixels 3 to 7 in row 5 give {3, 5, 8, 6}.
        Runs.push_back({First, Y, Last + 1, Y + 1});
        Outside = true;
      }
    }
    // A run that reaches the right edge meets no transparent pixel to close it.
    if (!Outside) Runs.push_back({First, Y, Last + 1, Y + 1});
  }
  // The runs as one region in one call: joining them one by one costs a pass
  // over the growing region each.
  std::vector<char> Data(sizeof(RGNDATAHEADER) + Runs.size() * sizeof(RECT));
  auto* Region = reinterpret_cast<RGNDATA*>(Data.data());
  Region->rdh = {
      sizeof(RGNDATAHEADER), RDH_RECTANGLES, DWORD(Runs.size()), DWORD(Runs.size() * sizeof(RECT)), {0, 0, W, H}};
  std::memcpy(Region->Buffer, Runs.data(), Runs.size() * sizeof(RECT));
  HRGN Result = Runs.empty() ? CreateRectRgn(0, 0, 0, 0) : ExtCreateRegion(nullptr, DWORD(Data.size()), Region);
  // Once set, the region belongs to the system; only after a failed call is it still ours to
  // delete.
  if (!SetWindowRgn(Window, Result, TRUE)) DeleteObject(Result);
  return int(Runs.size());
}
