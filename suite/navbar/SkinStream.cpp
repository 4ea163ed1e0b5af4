/*
 * Parses a dxSkin byte stream into plain structs and serialises such structs back to bytes.
 * ReadSkinStream runs a reader over the byte source in strictly stored order: signature, version,
 * name, colours, properties, then groups with their elements. Fields carry no tags, so one field
 * read with the wrong width shifts everything after it; only a PNG block, whose size is stored,
 * lets the reader reposition itself. A failed check throws, which discards the partly built
 * result. The writer mirrors the reader field by field, so a layout change on one side needs the
 * same change on the other.
 */
#include "suite/navbar/SkinStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Indexed by TdxSkinStreamPropertyKind, so the order must follow the enum: entry 3,
// TdxSkinRectProperty, is spkRect. SkinPropertyKindOf turns the index back into a kind.
const char* const PropertyClasses[] = {"TdxSkinIntegerProperty", "TdxSkinBooleanProperty", "TdxSkinColor",
                                       "TdxSkinRectProperty",    "TdxSkinSizeProperty",    "TdxSkinStringProperty"};

[[noreturn]] void Invalid() { throw TdxSkinStreamError(TdxSkinStreamError::InvalidFormat, "Invalid stream format"); }

class TReader {
public:
  TReader(TdxSkinByteSource& S, TdxSkinPngDecoder& D) : FSource(S), FDecoder(D) {}

  std::int64_t Remaining() { return FSource.Size() - FSource.Position(); }
  void Bytes(void* To, std::size_t N) {
    // The length is checked before the read, so a stream that is too short leaves To untouched. A
    // source that delivers fewer bytes than its Size promised fails as well.
    if (static_cast<std::int64_t>(N) > Remaining() || FSource.Read(To, N) != N) Invalid();
  }
  std::uint8_t Byte() {
    std::uint8_t B;
    Bytes(&B, 1);
    return B;
  }
  std::uint16_t Word() {
    std::uint8_t B[2];
    Bytes(B, 2);
    return static_cast<std::uint16_t>(B[0] | (B[1] << 8));
  }
  std::int32_t Int() {
    std::uint8_t B[4];
    Bytes(B, 4);
    // Each byte is widened to unsigned before its shift, since a plain int could overflow into the
    // sign bit at 24. FF FF FF FF gives -1.
    return static_cast<std::int32_t>(std::uint32_t(B[0]) | (std::uint32_t(B[1]) << 8) | (std::uint32_t(B[2]) << 16) |
                                     (std::uint32_t(B[3]) << 24));
  }
  double Float() {
    std::uint8_t B[8];
    Bytes(B, 8);
    std::uint64_t U = 0;
    // Starts at the last stored byte so that it ends up on top, which makes the result independent
    // of the host's byte order.
    for (int I = 7; I >= 0; --I) U = (U << 8) | B[I];
    double D;
    std::memcpy(&D, &U, 8);
    return D;
  }
  std::string Text() {
    std::int32_t N = Int();
    // A negative length counts as an empty string and consumes only its four bytes. A length
    // beyond the remaining bytes throws before any memory is allocated for it.
    if (N <= 0) return {};
    if (N > Remaining()) Invalid();
    std::string S(static_cast<std::size_t>(N), '\0');
    Bytes(S.data(), S.size());
    return S;
  }
  // A count, each item taking at least MinItemBytes of what remains.
  std::int32_t Count(int MinItemBytes) {
    std::int32_t N = Int();
    // The product is formed in 64 bits so a huge count cannot wrap. With 90 bytes left and 9 per
    // item, 10 passes and 11 throws.
    if (N < 0 || static_cast<std::int64_t>(N) * MinItemBytes > Remaining()) Invalid();
    return N;
  }
  TdxSkinStreamRect Rect() {
    TdxSkinStreamRect R;
    R.Left = Int();
    R.Top = Int();
    R.Right = Int();
    R.Bottom = Int();
    return R;
  }
  std::uint8_t Enum(std::uint8_t Max) {
    std::uint8_t V = Byte();
    if (V > Max) Invalid();
    return V;
  }

  TdxSkinStreamProperty Property() {
    TdxSkinStreamProperty P;
    // The class name has to be resolved first, because Value picks the field layout from Kind.
    if (!SkinPropertyKindOf(Text(), P.Kind)) Invalid();
    P.Name = Text();
    Value(P);
    return P;
  }
  void Value(TdxSkinStreamProperty& P) {
    switch (P.Kind) {
      case spkInteger:
      case spkColor:
        P.Integer = Int();
        break;
      case spkBoolean:
        // Any nonzero byte becomes 1, so writing the property back may change the stored byte.
        P.Integer = Byte() != 0;
        break;
      case spkRect:
        P.Rect = Rect();
        break;
      case spkSize:
        P.Rect.Left = Int();
        P.Rect.Top = Int();
        break;
      case spkString:
        P.Text = Text();
        break;
    }
  }
  std::vector<TdxSkinStreamProperty> Properties() {
    std::vector<TdxSkinStreamProperty> L;
    // 9 is a lower bound for one property: two 4-byte string lengths and a 1-byte boolean.
    for (std::int32_t I = Count(9); I > 0; --I) L.push_back(Property());
    return L;
  }

  void Image(TdxSkinStreamImage& I, bool Gradient) {
    I.Margins = Rect();
    I.Layout = Enum(1);
    I.States = Word();
    // Only bits 0 to 10 may be set: 0x07FF passes, while 0x0800 shifted right by 11 leaves 1 and
    // throws.
    if (I.States >> dxSkinStateCount) Invalid();
    I.Stretch = Enum(2);
    // Streams before 1.02 lack these three fields; the struct's defaults then stay in place.
    if (Gradient) {
      I.GradientBeginColor = Int();
      I.GradientEndColor = Int();
      I.Gradient = Enum(3);
    }
    std::int32_t Size = Int();
    if (Size < 0 || Size > Remaining()) Invalid();
    // Size 0 means no picture: the decoder is not called and the PNG dimensions stay 0.
    if (Size == 0) return;
    std::int64_t Start = FSource.Position();
    std::uint8_t Head[24];
    // 24 bytes reach to the end of the height in a PNG header, so a smaller block would make the
    // header read run into the next field.
    if (Size < 24) Invalid();
    Bytes(Head, sizeof Head);
    if (!PngHeaderSize(Head, sizeof Head, I.PngWidth, I.PngHeight)) Invalid();
    if (I.PngWidth == 0 || I.PngHeight == 0 || I.PngWidth > dxSkinMaxPictureSide || I.PngHeight > dxSkinMaxPictureSide)
      Invalid();
    // The header check has consumed 24 bytes, so the source goes back to the block's start for the
    // decoder.
    FSource.Seek(Start);
    FDecoder.Decode(FSource, Start, Size, I);
    // The next field follows the block whatever the picture read.
    FSource.Seek(Start + Size);
  }

  void Element(TdxSkinStreamElement& E, bool Gradient) {
    E.Color = Int();
    E.Alpha = Byte();
    E.ImageCount = Int();
    if (E.ImageCount < 1) E.ImageCount = 1;
    E.ContentOffset = Rect();
    Image(E.Glyph, Gradient);
    Image(E.Image, Gradient);
    for (TdxSkinStreamBorder& B : E.Borders) {
      Text();  // the border's class name
      B.Name = Text();
      B.Color = Int();
      B.Thin = Int();
    }
    E.TextColor = Int();
    E.MinWidth = Int();
    E.MinHeight = Int();
    E.Properties = Properties();
  }

  TdxSkinStreamData Skin() {
    TdxSkinStreamData D;
    if (Int() != 6) Invalid();
    char Signature[6];
    Bytes(Signature, 6);
    if (std::memcmp(Signature, "dxSkin", 6) != 0) Invalid();
    D.Version = Float();
    D.Name = Text();
    // Must come before the comparison below: NaN is not less than 1.0 and would pass it.
    if (!std::isfinite(D.Version)) Invalid();
    if (D.Version < 1.0)
      throw TdxSkinStreamError(TdxSkinStreamError::VersionMismatch,
                               "The skin data version is older than the current version of the skins library.\n"
                               "Skins cannot be loaded due to a version mismatch.");
    bool Gradient = D.Version >= 1.02;
    for (std::int32_t I = Count(12); I > 0; --I) {
      if (Text() != "TdxSkinColor") Invalid();
      TdxSkinStreamProperty C;
      C.Kind = spkColor;
      C.Name = Text();
      C.Integer = Int();
      D.Colors.push_back(C);
    }
    D.Properties = Properties();
    for (std::int32_t I = Count(12); I > 0; --I) {
      TdxSkinStreamGroup G;
      G.Name = Text();
      // An element's name length and colour alone take 8 bytes, so this bounds the count loosely;
      // the reads inside do the exact checking.
      for (std::int32_t K = Count(8); K > 0; --K) {
        TdxSkinStreamElement E;
        E.Name = Text();
        Element(E, Gradient);
        G.Elements.push_back(std::move(E));
      }
      G.Properties = Properties();
      D.Groups.push_back(std::move(G));
    }
    return D;
  }

private:
  TdxSkinByteSource& FSource;
  TdxSkinPngDecoder& FDecoder;
};

class TWriter {
public:
  std::vector<std::uint8_t> Out;
  void Byte(std::uint8_t B) { Out.push_back(B); }
  void Word(std::uint16_t W) {
    Byte(static_cast<std::uint8_t>(W));
    Byte(static_cast<std::uint8_t>(W >> 8));
  }
  void Int(std::int32_t V) {
    auto U = static_cast<std::uint32_t>(V);
    for (int I = 0; I < 4; ++I) Byte(static_cast<std::uint8_t>(U >> (8 * I)));
  }
  void Float(double D) {
    std::uint64_t U;
    std::memcpy(&U, &D, 8);
    for (int I = 0; I < 8; ++I) Byte(static_cast<std::uint8_t>(U >> (8 * I)));
  }
  void Text(const std::string& S) {
    Int(static_cast<std::int32_t>(S.size()));
    Out.insert(Out.end(), S.begin(), S.end());
  }
  void Rect(const TdxSkinStreamRect& R) {
    Int(R.Left);
    Int(R.Top);
    Int(R.Right);
    Int(R.Bottom);
  }
  void Property(const TdxSkinStreamProperty& P) {
    Text(SkinPropertyClassName(P.Kind));
    Text(P.Name);
    switch (P.Kind) {
      case spkInteger:
      case spkColor:
        Int(P.Integer);
        break;
      case spkBoolean:
        Byte(P.Integer ? 1 : 0);
        break;
      case spkRect:
        Rect(P.Rect);
        break;
      case spkSize:
        Int(P.Rect.Left);
        Int(P.Rect.Top);
        break;
      case spkString:
        Text(P.Text);
        break;
    }
  }
  void Properties(const std::vector<TdxSkinStreamProperty>& L) {
    Int(static_cast<std::int32_t>(L.size()));
    for (const auto& P : L) Property(P);
  }
  void Image(const TdxSkinStreamImage& I) {
    Rect(I.Margins);
    Byte(I.Layout);
    Word(I.States);
    Byte(I.Stretch);
    Int(I.GradientBeginColor);
    Int(I.GradientEndColor);
    Byte(I.Gradient);
    // An image without kept bytes is written with size 0, which reads back as no picture.
    Int(static_cast<std::int32_t>(I.Png.size()));
    Out.insert(Out.end(), I.Png.begin(), I.Png.end());
  }
};
}  // namespace

const char* SkinPropertyClassName(TdxSkinStreamPropertyKind Kind) { return PropertyClasses[Kind]; }

bool SkinPropertyKindOf(const std::string& ClassName, TdxSkinStreamPropertyKind& Kind) {
  for (int I = 0; I < 6; ++I)
    if (ClassName == PropertyClasses[I]) {
      Kind = static_cast<TdxSkinStreamPropertyKind>(I);
      return true;
    }
  return false;
}

std::size_t TdxSkinMemorySource::Read(void* Buffer, std::size_t Count) {
  // FPos never exceeds FSize, because Seek clamps and Read advances by at most what is left, so
  // this subtraction cannot wrap.
  std::size_t N = std::min(Count, FSize - FPos);
  if (N) std::memcpy(Buffer, FData + FPos, N);
  FPos += N;
  return N;
}

void TdxSkinMemorySource::Seek(std::int64_t Position) {
  FPos = static_cast<std::size_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(Position, Size())));
}

void TdxSkinPngKeeper::Decode(TdxSkinByteSource& Source, std::int64_t Offset, std::int64_t Size,
                              TdxSkinStreamImage& Image) {
  Source.Seek(Offset);
  Image.Png.resize(static_cast<std::size_t>(Size));
  if (Source.Read(Image.Png.data(), Image.Png.size()) != Image.Png.size()) Invalid();
}

bool PngHeaderSize(const std::uint8_t* D, std::size_t Size, std::uint32_t& Width, std::uint32_t& Height) {
  static const std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // Offset 12 holds the type of the first chunk, which in a PNG must be IHDR; width and height
  // follow, big-endian unlike the rest of the stream. 00 00 01 00 gives 256.
  if (Size < 24 || std::memcmp(D, Signature, 8) != 0 || std::memcmp(D + 12, "IHDR", 4) != 0) return false;
  auto BE = [](const std::uint8_t* P) {
    return (std::uint32_t(P[0]) << 24) | (std::uint32_t(P[1]) << 16) | (std::uint32_t(P[2]) << 8) | P[3];
  };
  Width = BE(D + 16);
  Height = BE(D + 20);
  return true;
}

TdxSkinStreamData ReadSkinStream(TdxSkinByteSource& Source, TdxSkinPngDecoder& Decoder) {
  return TReader(Source, Decoder).Skin();
}

std::vector<std::uint8_t> WriteSkinStream(const TdxSkinStreamData& D) {
  TWriter W;
  W.Int(6);
  W.Out.insert(W.Out.end(), {'d', 'x', 'S', 'k', 'i', 'n'});
  // D.Version is not used: Image always writes the gradient fields, and the reader expects them
  // only from 1.02 on.
  W.Float(1.02);
  W.Text(D.Name);
  W.Int(static_cast<std::int32_t>(D.Colors.size()));
  for (const auto& C : D.Colors) {
    TdxSkinStreamProperty P = C;
    // The reader rejects any other class name in the colour list, so the kind is forced here.
    P.Kind = spkColor;
    W.Property(P);
  }
  W.Properties(D.Properties);
  W.Int(static_cast<std::int32_t>(D.Groups.size()));
  for (const auto& G : D.Groups) {
    W.Text(G.Name);
    W.Int(static_cast<std::int32_t>(G.Elements.size()));
    for (const auto& E : G.Elements) {
      W.Text(E.Name);
      W.Int(E.Color);
      W.Byte(E.Alpha);
      W.Int(E.ImageCount);
      W.Rect(E.ContentOffset);
      W.Image(E.Glyph);
      W.Image(E.Image);
      static const char* const Sides[4] = {"Left", "Top", "Right", "Bottom"};
      for (int I = 0; I < 4; ++I) {
        W.Text("TdxSkinBorder");
        // An unnamed border takes the name of its side, so it does not come back empty after a
        // round trip.
        W.Text(E.Borders[I].Name.empty() ? Sides[I] : E.Borders[I].Name);
        W.Int(E.Borders[I].Color);
        W.Int(E.Borders[I].Thin);
      }
      W.Int(E.TextColor);
      W.Int(E.MinWidth);
      W.Int(E.MinHeight);
      W.Properties(E.Properties);
    }
    W.Properties(G.Properties);
  }
  // A member of a local is not moved implicitly; without std::move the whole buffer would be
  // copied.
  return std::move(W.Out);
}
