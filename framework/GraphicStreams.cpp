// The stream entry points of the pictures and image lists: files, the file
// formats and the form data.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/Bitmap.h"
#include "framework/Graphic.h"
#include "framework/Icon.h"
#include "framework/ImageList.h"
#include "framework/JpegImage.h"
#include "framework/MemoryStreams.h"
#include "framework/Persistent.h"
#include "framework/Picture.h"
#include "framework/Streams.h"

namespace {

// What is left of a stream from its position.
std::vector<std::uint8_t> ReadRest(TStream* Stream) {
  // A position past the end counts as nothing left. The upper limit is there because ReadBuffer is
  // given its count as an int.
  std::int64_t n = Stream->GetSize() - Stream->GetPosition();
  if (n > 0x7FFFFFFF) throw EInvalidGraphic("Picture data too large");
  std::vector<std::uint8_t> data(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
  if (!data.empty()) Stream->ReadBuffer(data.data(), static_cast<int>(data.size()));
  return data;
}

void WriteAll(TStream* Stream, const std::vector<std::uint8_t>& Data) {
  if (!Data.empty()) Stream->WriteBuffer(Data.data(), static_cast<int>(Data.size()));
}

}  // namespace

void TGraphic::LoadFromFile(const std::string& FileName) {
  // Other programs may read the file during the load but not write to it. The stream is freed on
  // the failing path as well as the normal one.
  TFileStream* stream = TFileStream::Create(FileName, fmOpenRead | fmShareDenyWrite);
  try {
    LoadFromStream(stream);
  } catch (...) {
    Free(stream);
    throw;
  }
  Free(stream);
}

void TGraphic::SaveToFile(const std::string& FileName) {
  // Through a temporary file, so a failed save leaves the old file as it was.
  SaveToFileSafely(FileName, [&](TStream& Stream) { SaveToStream(&Stream); });
}

bool TGraphic::Equals(TGraphic* Graphic) {
  // The class is compared first, so the two byte streams below are in the same format. Two empty
  // pictures of one class are equal without writing anything.
  if (!Graphic || Graphic->ClassType() != ClassType()) return false;
  if (GetEmpty() || Graphic->GetEmpty()) return GetEmpty() && Graphic->GetEmpty();
  TMemoryStream* a = TMemoryStream::Create();
  TMemoryStream* b = TMemoryStream::Create();
  bool same = false;
  try {
    WriteData(a);
    Graphic->WriteData(b);
    // The sizes must match before the bytes are compared, because std::equal takes its length from
    // the first stream alone and would read past a shorter second one.
    same = a->GetSize() == b->GetSize() && std::equal(static_cast<const std::uint8_t*>(a->GetMemory()),
                                                      static_cast<const std::uint8_t*>(a->GetMemory()) + a->GetSize(),
                                                      static_cast<const std::uint8_t*>(b->GetMemory()));
  } catch (...) {
    Free(a);
    Free(b);
    throw;
  }
  Free(a);
  Free(b);
  return same;
}

void TGraphic::DefineProperties(TFiler* Filer) {
  TInterfacedPersistent::DefineProperties(Filer);
  // Without an ancestor an empty picture stores nothing. With one, a picture that differs is
  // stored even when empty, since otherwise the ancestor's picture would show through on loading.
  bool hasData = !GetEmpty();
  if (TPersistent* ancestor = Filer->GetAncestor()) {
    auto* other = dynamic_cast<TGraphic*>(ancestor);
    hasData = !other || !Equals(other);
  }
  Filer->DefineBinaryProperty("Data", Bind(this, &TGraphic::ReadData), Bind(this, &TGraphic::WriteData), hasData);
}

void TPicture::DefineProperties(TFiler* Filer) {
  TInterfacedPersistent::DefineProperties(Filer);
  bool hasData = FGraphic != nullptr;
  if (TPersistent* ancestor = Filer->GetAncestor()) {
    hasData = true;
    if (auto* other = dynamic_cast<TPicture*>(ancestor)) {
      TGraphic* theirs = other->GetGraphic();
      // The pointer test also covers two pictures that both hold nothing. When just one side holds
      // a graphic they differ, and the data is stored.
      hasData = !(FGraphic == theirs || (FGraphic && theirs && FGraphic->Equals(theirs)));
    }
  }
  Filer->DefineBinaryProperty("Data", Bind(this, &TPicture::ReadData), Bind(this, &TPicture::WriteData), hasData);
}

void TBitmap::LoadFromStream(TStream* Stream) {
  // Takes everything up to the end of the stream, so nothing else may follow a bitmap stored this
  // way; ReadData uses a length prefix instead.
  std::vector<std::uint8_t> data = ReadRest(Stream);
  LoadFromBytes(data.data(), data.size());
}

void TBitmap::SaveToStream(TStream* Stream) { WriteAll(Stream, SaveToBytes()); }

void TBitmap::ReadData(TStream* Stream) {
  std::int32_t size = 0;
  Stream->ReadBuffer(&size, sizeof size);
  // The length comes from the stream, so it is checked against what is left before memory is
  // allocated for it. With 100 bytes left, a length of 101 or -1 is refused.
  if (size < 0 || size > Stream->GetSize() - Stream->GetPosition()) throw EInvalidGraphic("Bitmap image is not valid");
  std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
  if (size) Stream->ReadBuffer(data.data(), size);
  LoadFromBytes(data.data(), data.size());
}

void TBitmap::WriteData(TStream* Stream) {
  // Writes a four-byte length and then the file image, so 70 bytes of bitmap take 74 in the form.
  // The prefix lets ReadData stop exactly at the bitmap's end; an empty image is a zero length
  // alone.
  std::vector<std::uint8_t> data = SaveToBytes();
  auto size = static_cast<std::int32_t>(data.size());
  Stream->WriteBuffer(&size, sizeof size);
  if (size) Stream->WriteBuffer(data.data(), size);
}

void TIcon::LoadFromStream(TStream* Stream) {
  std::vector<std::uint8_t> data = ReadRest(Stream);
  LoadFromBytes(data.data(), data.size());
}

void TIcon::SaveToStream(TStream* Stream) { WriteAll(Stream, SaveToBytes()); }

void TPicture::ReadData(TStream* Stream) {
  // The layout is one length byte, the class name, then the graphic's own form data. For a class
  // named TIcon that is 5, the five letters and the icon's bytes.
  std::uint8_t len = 0;
  Stream->ReadBuffer(&len, 1);
  std::string name(len, '\0');
  if (len) Stream->ReadBuffer(name.data(), len);
  // No class: the picture was stored empty.
  if (name.empty()) {
    Adopt(nullptr);
    return;
  }
  TGraphicClass cls = nullptr;
  // Only classes listed in FileFormats can be created from a stream. The loop runs to the end, so
  // of several entries with the same class name the last one is used.
  for (const TFileFormat& f : FileFormats())
    if (f.GraphicClass->ClassName() == name) cls = f.GraphicClass;
  if (!cls) throw EInvalidGraphic("Unknown picture class %s", {name});
  // The new graphic is filled before Adopt is called, so if reading fails it is freed and the
  // picture keeps the graphic it had.
  TGraphic* g = cls.Create();
  try {
    g->ReadData(Stream);
  } catch (...) {
    Free(g);
    throw;
  }
  Adopt(g);
}

void TPicture::WriteData(TStream* Stream) {
  std::string name = FGraphic ? FGraphic->ClassName() : std::string();
  // The length has to fit in one byte, so the name is cut at 255 characters. Without a graphic the
  // single byte 0 is written, which ReadData takes as an empty picture.
  auto len = static_cast<std::uint8_t>(std::min<std::size_t>(name.size(), 255));
  Stream->WriteBuffer(&len, 1);
  if (len) Stream->WriteBuffer(name.data(), len);
  if (FGraphic) FGraphic->WriteData(Stream);
}

void TJPEGImage::LoadFromStream(TStream* Stream) {
  std::vector<std::uint8_t> data = ReadRest(Stream);
  LoadFromBytes(data.data(), data.size());
}

void TJPEGImage::SaveToStream(TStream* Stream) { WriteAll(Stream, SaveToBytes()); }

void TCustomImageList::ReadData(TStream* Stream) {
  // No length is stored, so the image list's data must be the last thing in the stream.
  std::vector<std::uint8_t> data = ReadRest(Stream);
  LoadFromBytes(data.data(), data.size());
}

void TCustomImageList::WriteData(TStream* Stream) { WriteAll(Stream, SaveToBytes()); }
