/*
 * Lends paint the buffer's device context, then copies the finished pixels to dc's origin.
 */
#include "engine/document/OffscreenPaint.h"

#include "framework/PaintBuffer.h"

void PaintOffscreen(HDC dc, int width, int height, const std::function<void(HDC)>& paint) {
  TPaintBuffer buffer(width, height);
  paint(buffer.GetDC());
  BitBlt(dc, 0, 0, width, height, buffer.GetDC(), 0, 0, SRCCOPY);
}
