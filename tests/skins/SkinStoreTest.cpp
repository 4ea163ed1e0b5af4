// The zlib streams, the stored skin's file and form forms, and packing a
// description with its pictures.
#include <gtest/gtest.h>

#include <algorithm>

#include <windows.h>

#include "framework/ComponentStreams.h"
#include "framework/FileUtils.h"
#include "framework/MemoryStreams.h"
#include "framework/ObjectText.h"
#include "res/ResourceIds.h"
#include "skins/SkinStore.h"
#include "skins/SkinZlib.h"
#include "tests/skins/SkinTestSupport.h"

namespace {

// Writing leaves the position at the end, so it is set back to 0 for the reader. An empty vector
// skips the write, because its data pointer may be null.
TOwned<TMemoryStream> StreamOf(const Bytes& B) {
  auto s = MakeOwned<TMemoryStream>();
  if (!B.empty()) s->WriteBuffer(B.data(), int(B.size()));
  s->SetPosition(0);
  return s;
}

// Takes the whole content from memory, whatever the stream's position, and does not move it.
Bytes BytesOf(TMemoryStream* S) {
  const auto* p = static_cast<const uint8_t*>(S->GetMemory());
  return Bytes(p, p + S->GetSize());
}

// The bytes are the same on every run, and the i / 251 term keeps the pattern from repeating every
// 256 bytes: byte 0 is 0, byte 256 is 1793 mod 256 = 1. A read from the wrong offset therefore
// shows.
Bytes Payload(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 7 + i / 251);
  return b;
}

// The path ends in a backslash, so callers append file names directly. The name is fixed and the
// folder is not removed, so a later run finds and overwrites the same files.
std::string TempFolder() {
  const std::string dir = GetTempDirectory() + "sonvelt_skin_test\\";
  ForceDirectories(dir);
  return dir;
}

void WriteFileBytes(const std::string& Path, const Bytes& B) {
  auto s = StreamOf(B);
  s->SaveToFile(Path);
}

}  // namespace

TEST(SkinZlib, CompressionMakesZlibStreamsAndRefusesReading) {
  auto empty = MakeOwned<TMemoryStream>();
  auto packed = MakeOwned<TMemoryStream>();
  CompressStream(empty.get(), packed.get());
  // Header (maximum level), a final empty block and the checksum of nothing.
  EXPECT_EQ(BytesOf(packed.get()), (Bytes{0x78, 0xDA, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));

  const Bytes data = Payload(100000);
  auto out = MakeOwned<TMemoryStream>();
  int progress = 0;
  {
    // The inner block destroys the compressor before `out` is inflated, because Inflate accepts
    // only a finished zlib stream.
    auto z = MakeOwned<TCompressionStream>(TCompressionLevel::clNone, out.get());
    struct Counter {
      int* n;
      void Tick(TObject*) { ++*n; }
    } counter{&progress};
    z->OnProgress = Bind(&counter, &Counter::Tick);
    z->WriteBuffer(data.data(), int(data.size()));
    // A seek by 0 from the current place only asks for the position, which counts uncompressed
    // bytes. A seek to the beginning would have to undo output and raises.
    EXPECT_EQ(z->Seek(0, soCurrent), 100000);
    EXPECT_THROW(z->Seek(0, soBeginning), ECompressionError);
    uint8_t b;
    // EXPECT_THROW would not give access to the message, so the exception is caught by hand and
    // ADD_FAILURE covers the case where none comes.
    try {
      z->Read(&b, 1);
      ADD_FAILURE();
    } catch (const ECompressionError& e) {
      EXPECT_EQ(e.GetMessage(), "Invalid stream operation");
    }
    z->Flush();
  }
  // 100000 bytes make 24 full pieces and a remainder, so 16 is a loose lower bound and not an
  // exact count.
  EXPECT_GE(progress, 16);  // uncompressed, the bytes pass 4096 at a time
  EXPECT_EQ(Inflate(BytesOf(out.get())), data);
}

TEST(SkinZlib, DecompressionReadsAndSeeks) {
  const Bytes data = Payload(10000);
  // Bytes after the zlib stream's own end must not appear in the output nor raise an error.
  Bytes withTail = Deflate(data);
  for (char c : std::string("bytes after the end")) withTail.push_back(uint8_t(c));

  struct Case {
    const char* name;
    Bytes source;
    int64_t seek;
    TSeekOrigin origin;
    // Otherwise the position in the decompressed data after the seek, which is also where the
    // remaining bytes must start.
    int64_t expectAt;  // -1: the seek raises EDecompressionError, -2: EReadError
  };
  const Bytes z = Deflate(data);
  // Each seek starts after 100 bytes have been read. Skipping 9000 from there lands on 9100, while
  // skipping 20000 runs out of the 10000 bytes and raises EReadError. An absolute target must lie
  // beyond what was produced, so 150 works and 100 raises; 0 is the exception and starts the
  // stream again.
  for (const Case& c :
       {Case{"skip forward", z, 9000, soCurrent, 9100}, Case{"beyond produced", z, 150, soBeginning, 150},
        Case{"at produced", z, 100, soBeginning, -1}, Case{"back", z, -1, soCurrent, -1},
        Case{"from the end", z, 0, soEnd, -1}, Case{"restart", z, 0, soBeginning, 0},
        Case{"past the data", z, 20000, soCurrent, -2}, Case{"trailing bytes", withTail, 0, soCurrent, 100}}) {
    auto source = StreamOf(c.source);
    auto d = MakeOwned<TDecompressionStream>(source.get());
    uint8_t first[100];
    ASSERT_EQ(d->Read(first, 100), 100) << c.name;
    if (c.expectAt == -1) {
      EXPECT_THROW(d->Seek(c.seek, c.origin), EDecompressionError) << c.name;
      continue;
    }
    if (c.expectAt == -2) {
      EXPECT_THROW(d->Seek(c.seek, c.origin), EReadError) << c.name;
      continue;
    }
    EXPECT_EQ(d->Seek(c.seek, c.origin), c.expectAt) << c.name;
    // The buffer is larger than the whole payload, so the read has to stop by itself at the end of
    // the data: after "skip forward" it returns 10000 - 9100 = 900 bytes.
    Bytes rest(20000);
    const int got = d->Read(rest.data(), int(rest.size()));
    EXPECT_EQ(got, int(10000 - c.expectAt)) << c.name;
    rest.resize(size_t(got));
    EXPECT_EQ(rest, Bytes(data.begin() + c.expectAt, data.end())) << c.name;
    EXPECT_EQ(d->Read(rest.data(), 10), 0) << c.name;  // and nothing after the end
  }

  // An empty source gives nothing; writing is refused.
  auto none = MakeOwned<TMemoryStream>();
  auto d = MakeOwned<TDecompressionStream>(none.get());
  uint8_t b[4];
  EXPECT_EQ(d->Read(b, 4), 0);
  EXPECT_THROW(d->Write(b, 4), EDecompressionError);

  // Others may move the source between reads: the stream goes back to its place.
  auto source = StreamOf(z);
  auto moved = MakeOwned<TDecompressionStream>(source.get());
  Bytes part(5000);
  moved->ReadBuffer(part.data(), 5000);
  source->SetPosition(0);
  moved->ReadBuffer(part.data(), 5000);
  // The second read must continue at byte 5000, although the source was set back to its start in
  // between.
  EXPECT_EQ(part, Bytes(data.begin() + 5000, data.end()));

  // Damaged data raises.
  Bytes damaged = z;
  // Bytes 10 and 11 lie behind the two-byte zlib header, so the header stays valid and the error
  // comes from the data after it.
  damaged[10] ^= 0xFF;
  damaged[11] ^= 0xFF;
  auto bad = StreamOf(damaged);
  auto target = MakeOwned<TMemoryStream>();
  try {
    DecompressStream(target.get(), bad.get());
    ADD_FAILURE();
  } catch (const EDecompressionError& e) {
    EXPECT_EQ(e.GetMessage(), "compression error");
  }
}

TEST(SkinStore, CompressedSkinFileSizeAndVersionAreChecked) {
  const Bytes zlib = Deflate(Payload(300));
  // Builds the file form: version and size as little-endian 32-bit numbers, then the compressed
  // bytes. The size written and the bytes appended are separate arguments so that they can
  // disagree; `bytes` is capped at what `zlib` holds.
  auto file = [&](int32_t version, int32_t size, size_t bytes) {
    Bytes f;
    PutLE32(f, version);
    PutLE32(f, size);
    f.insert(f.end(), zlib.begin(), zlib.begin() + ptrdiff_t(std::min(bytes, zlib.size())));
    return f;
  };
  const int32_t n = int32_t(zlib.size());
  struct Case {
    const char* name;
    Bytes file;
    bool loads;
  };
  // Versions -1, 2 and 3 load and 4 does not. The size must be above 0 and no more than what
  // follows it, so n + 1 fails by one byte. A refused file raises nothing: the skin just stays
  // empty.
  for (const Case& c :
       {Case{"exact", file(2, n, zlib.size()), true}, Case{"version -1", file(-1, n, zlib.size()), true},
        Case{"version 3", file(3, n, zlib.size()), true}, Case{"version 4", file(4, n, zlib.size()), false},
        Case{"size beyond the data", file(2, n + 1, zlib.size()), false},
        Case{"negative size", file(2, -1, zlib.size()), false}, Case{"size 0", file(2, 0, zlib.size()), false},
        Case{"no size", Bytes{2, 0, 0, 0}, false}}) {
    auto skin = MakeOwned<TspCompressedStoredSkin>(nullptr);
    auto s = StreamOf(c.file);
    s->SetPosition(3);  // read from the start whatever the position
    skin->LoadFromCompressedStream(s.get());
    EXPECT_EQ(!skin->IsEmpty(), c.loads) << c.name;
    if (c.loads) {
      // Only the compressed bytes are kept; the eight bytes of version and size are not part of
      // the stored stream.
      EXPECT_EQ(BytesOf(skin->GetCompressedStream()), zlib) << c.name;
    }
  }
  // Saving gives the file form back, version 2.
  auto skin = MakeOwned<TspCompressedStoredSkin>(nullptr);
  // Loading version -1 shows that saving writes 2 itself and does not hand back the number it
  // read.
  auto in = StreamOf(file(-1, n, zlib.size()));
  skin->LoadFromCompressedStream(in.get());
  auto out = MakeOwned<TMemoryStream>();
  skin->SaveToCompressedStream(out.get());
  EXPECT_EQ(BytesOf(out.get()), file(2, n, zlib.size()));
}

TEST(SkinStore, PackingADescriptionMatchesTheAuthoredSkin) {
  // Two writers agree: the script's cool.skn and LoadFromSkinFile on its sources.
  auto skin = MakeOwned<TspCompressedStoredSkin>(nullptr);
  skin->LoadFromSkinFile(SkinFile("cool.ini"));
  const Bytes packed = BytesOf(skin->GetCompressedStream());
  ASSERT_GT(packed.size(), 2u);
  EXPECT_EQ(packed[0], 0x78);
  EXPECT_EQ(packed[1], 0xDA);
  const Bytes skn = ReadFileBytes(SkinFile("cool.skn"));
  ASSERT_GT(skn.size(), 8u);
  // The inflated contents are compared because two compressors may encode the same bytes
  // differently. The first 8 bytes of the file are version and size, and the size check above
  // keeps begin() + 8 within the vector.
  EXPECT_EQ(Inflate(packed), Inflate(Bytes(skn.begin() + 8, skn.end())));

  auto fromFile = MakeOwned<TspCompressedStoredSkin>(nullptr);
  fromFile->LoadFromCompressedFile(SkinFile("cool.skn"));
  // Loading does not compress again, so here the compressed bytes themselves must be equal.
  EXPECT_EQ(BytesOf(fromFile->GetCompressedStream()), Bytes(skn.begin() + 8, skn.end()));
  // The program carries the same file as a resource.
  auto resource = MakeOwned<TResourceStream>(GetModuleHandleW(nullptr), IDR_COOLSKIN, RT_RCDATA);
  auto fromResource = MakeOwned<TspCompressedStoredSkin>(nullptr);
  fromResource->LoadFromCompressedStream(resource.get());
  EXPECT_EQ(BytesOf(fromResource->GetCompressedStream()), Bytes(skn.begin() + 8, skn.end()));
}

TEST(SkinStore, PackingKeepsTheOldSkinWhenAPictureIsMissing) {
  const std::string dir = TempFolder();
  WriteFileBytes(dir + "tiny.bmp", SmallBmp(3, 2, RGB(1, 2, 3)));
  // The sections shared by the good and the missing description, so that those two differ only in
  // their pictures. The partial one leaves out all of these but [VERSION].
  const std::string sections =
      "[VERSION]\r\nskinname=t\r\n[FORMINFO]\r\ncursorindex=-1\r\n[SKINOBJECTS]\r\ncount=0\r\n"
      "[SKINCONTROLS]\r\ncount=0\r\n";
  auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  WriteFileBytes(dir + "good.ini", text(sections + "[PICTURES]\r\nactivepicturescount=1\r\n0=tiny.bmp\r\n"));
  WriteFileBytes(dir + "missing.ini", text(sections + "[PICTURES]\r\nmask=nothere.bmp\r\n"));
  WriteFileBytes(dir + "partial.ini", text("[VERSION]\r\nskinname=t\r\n[PICTURES]\r\npicture=tiny.bmp\r\n"));

  auto skin = MakeOwned<TspCompressedStoredSkin>(nullptr);
  skin->LoadFromSkinFile(dir + "good.ini");
  // This is the reference for both failing loads below: after each, the skin must still hold
  // exactly these bytes.
  const Bytes good = BytesOf(skin->GetCompressedStream());
  const Bytes package = Inflate(good);
  // Version 2, five empty slots although the description names none, one picture.
  ASSERT_GT(package.size(), 13u);
  // Thirteen bytes: the version in four, five flags of 1 for the empty slots, and the picture
  // count in four, low byte first.
  EXPECT_EQ(Bytes(package.begin(), package.begin() + 13), (Bytes{2, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0}));
  const Bytes bmp = SmallBmp(3, 2, RGB(1, 2, 3));
  // The picture follows as a complete BMP file, headers included, directly after the count.
  EXPECT_EQ(Bytes(package.begin() + 13, package.begin() + 13 + ptrdiff_t(bmp.size())), bmp);

  // A missing picture raises, while the partial description below returns quietly. The old package
  // has to survive both.
  EXPECT_THROW(skin->LoadFromSkinFile(dir + "missing.ini"), Exception);
  EXPECT_EQ(BytesOf(skin->GetCompressedStream()), good);
  skin->LoadFromSkinFile(dir + "partial.ini");  // not a skin description: ignored
  EXPECT_EQ(BytesOf(skin->GetCompressedStream()), good);
}

TEST(SkinStore, FormDataCarriesThePackages) {
  auto owner = MakeOwned<TComponent>(nullptr);
  auto* stored = TspCompressedStoredSkin::Create(owner.get());
  stored->SetName("spCompressedStoredSkin");
  // The name is set separately from the load, which gets a full path. The checks below expect the
  // plain "cool.skn", so loading must not replace it.
  stored->SetCompressedFileName("cool.skn");
  stored->LoadFromCompressedFile(SkinFile("cool.skn"));
  auto stream = MakeOwned<TMemoryStream>();
  WriteComponent(stream.get(), stored);
  // The package is a binary value: the property's name, 0x0A, its length in
  // four bytes, then the compressed bytes as they are.
  const Bytes package = BytesOf(stored->GetCompressedStream());
  // 14 is the length of "CompressedData", written before its letters. The loop below appends the
  // package size low byte first.
  Bytes value = {14, 'C', 'o', 'm', 'p', 'r', 'e', 's', 's', 'e', 'd', 'D', 'a', 't', 'a', 0x0A};
  for (int shift = 0; shift < 32; shift += 8) value.push_back(uint8_t(package.size() >> shift));
  value.insert(value.end(), package.begin(), package.end());
  const Bytes written = BytesOf(stream.get());
  // The value may stand anywhere in the component's data, but its bytes must be in one unbroken
  // run.
  EXPECT_NE(std::search(written.begin(), written.end(), value.begin(), value.end()), written.end());
  stream->SetPosition(0);
  auto text = MakeOwned<TStringStream>();
  ObjectBinaryToText(stream.get(), text.get());
  // 78DA is the package's zlib header, 0x78 0xDA, as hexadecimal text.
  EXPECT_NE(text->GetDataString().find("CompressedData = {\r\n    78DA"), std::string::npos);
  EXPECT_NE(text->GetDataString().find("CompressedFileName = 'cool.skn'"), std::string::npos);

  // The conversion to text has read the stream to its end, so it is rewound before the component
  // is read from the same bytes.
  stream->SetPosition(0);
  // Read without an owner, so the TOwned holder is what frees the component.
  TOwned<TComponent> read(ReadComponent(stream.get(), nullptr));
  auto* copy = dynamic_cast<TspCompressedStoredSkin*>(read.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(BytesOf(copy->GetCompressedStream()), BytesOf(stored->GetCompressedStream()));
  EXPECT_EQ(copy->GetCompressedFileName(), "cool.skn");

  // A list keeps each package in the compressed skin file form, under "Skin".
  auto* list = TspCompressedSkinList::Create(owner.get());
  list->SetName("List");
  // The first item stays empty and only the second gets a package, so a list that lost or swapped
  // its items' data on the way would fail below. New items are named by number from 0.
  auto* first = static_cast<TspSkinListItem*>(list->GetSkins()->Add());
  auto* second = static_cast<TspSkinListItem*>(list->GetSkins()->Add());
  EXPECT_EQ(first->GetName(), "spSkin0");
  EXPECT_EQ(second->GetDisplayName(), "spSkin1");
  second->GetStoredSkin()->LoadFromCompressedFile(SkinFile("cool.skn"));
  auto listStream = MakeOwned<TMemoryStream>();
  WriteComponent(listStream.get(), list);
  listStream->SetPosition(0);
  TOwned<TComponent> readList(ReadComponent(listStream.get(), nullptr));
  auto* list2 = dynamic_cast<TspCompressedSkinList*>(readList.get());
  ASSERT_NE(list2, nullptr);
  ASSERT_EQ(list2->GetSkins()->GetCount(), 2);
  EXPECT_TRUE(list2->GetSkins()->Items(0)->GetStoredSkin()->IsEmpty());
  EXPECT_EQ(BytesOf(list2->GetSkins()->Items(1)->GetStoredSkin()->GetCompressedStream()),
            BytesOf(second->GetStoredSkin()->GetCompressedStream()));
}
