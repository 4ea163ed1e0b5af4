/*
 * Turns raw little-endian sample bytes into floats of full scale +-1.0, and maps a WAV bit depth
 * to its coding and byte size. DecodeSamples picks one loop for the coding; those for 16-bit,
 * 24-bit and 32-bit float samples work through SSE2 groups first and finish the leftover samples
 * singly with the same result. Nothing is kept between calls, and the input needs no alignment.
 */
#include "engine/store/SampleCoding.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <emmintrin.h>

#include "engine/codecs/FiniteSamples.h"

namespace {

void Int16ToFloat(const uint8_t* in, size_t n, float* out) {
  const __m128 k = _mm_set1_ps(1.0f / 32768.0f);
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * i));
    // Pairing a sample with itself puts it in the high half of a 32-bit lane, and the arithmetic
    // shift brings it down with its sign: 0x8000 becomes 0x80008000, then -32768, then -1.0.
    _mm_storeu_ps(out + i, _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16)), k));
    _mm_storeu_ps(out + i + 4, _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16)), k));
  }
  for (; i < n; ++i) {
    int16_t v;
    std::memcpy(&v, in + 2 * i, 2);
    out[i] = float(v) * (1.0f / 32768.0f);
  }
}

void Int24ToFloat(const uint8_t* in, size_t n, float* out) {
  // Four samples from a 16-byte load, each moved to a lane of its own; the
  // byte above each is shifted out, and the sign comes down with the shift.
  const __m128 k = _mm_set1_ps(1.0f / 8388608.0f);
  size_t i = 0;
  // A load takes 16 bytes but uses 12, so it must not start with fewer than 16 left: six samples
  // (18 bytes) get one round, five (15 bytes) none.
  for (; 3 * i + 16 <= 3 * n; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * i));
    const __m128i ab = _mm_unpacklo_epi32(v, _mm_srli_si128(v, 3));
    const __m128i cd = _mm_unpacklo_epi32(_mm_srli_si128(v, 6), _mm_srli_si128(v, 9));
    const __m128i w = _mm_srai_epi32(_mm_slli_epi32(_mm_unpacklo_epi64(ab, cd), 8), 8);
    _mm_storeu_ps(out + i, _mm_mul_ps(_mm_cvtepi32_ps(w), k));
  }
  // The same one at a time: four bytes where a fourth is there to read.
  for (; i + 1 < n; ++i) {
    uint32_t w;
    std::memcpy(&w, in + 3 * i, 4);
    out[i] = float(int32_t(w << 8) >> 8) * (1.0f / 8388608.0f);
  }
  // The last sample has no byte after it to read, so its three are put in the top of a word: 00 00
  // 80 gives 0x80000000, shifted down to -8388608, or -1.0.
  for (; i < n; ++i) {
    const uint8_t* q = in + 3 * i;
    out[i] =
        float(int32_t(uint32_t(q[0]) << 8 | uint32_t(q[1]) << 16 | uint32_t(q[2]) << 24) >> 8) * (1.0f / 8388608.0f);
  }
}

// Non-finite values (all exponent bits set) become 0.
void FiniteFloats(const uint8_t* in, size_t n, float* out) {
  const __m128i exponent = _mm_set1_epi32(0x7F800000);
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * i));
    const __m128i infinite = _mm_cmpeq_epi32(_mm_and_si128(v, exponent), exponent);
    // Four values are loaded before the same four are stored, which is what lets out be the input
    // buffer.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_andnot_si128(infinite, v));
  }
  // memmove, because source and target are the same bytes when decoding in place.
  std::memmove(out + i, in + 4 * i, (n - i) * sizeof(float));
  ZeroNonFinite(out + i, n - i);
}

}  // namespace

int CodedSampleBytes(TSampleCoding coding) {
  switch (coding) {
    case TSampleCoding::UInt8:
      return 1;
    case TSampleCoding::Int16:
      return 2;
    case TSampleCoding::Int24:
      return 3;
    case TSampleCoding::Int32:
    case TSampleCoding::Float32:
      return 4;
    case TSampleCoding::Float64:
      return 8;
  }
  return 0;
}

bool WavSampleCoding(int bits, bool isFloat, TSampleCoding& coding) {
  if (isFloat) {
    // On false, coding is left as it was.
    if (bits != 32 && bits != 64) return false;
    coding = bits == 32 ? TSampleCoding::Float32 : TSampleCoding::Float64;
    return true;
  }
  switch (bits) {
    case 8:
      coding = TSampleCoding::UInt8;
      return true;
    case 16:
      coding = TSampleCoding::Int16;
      return true;
    case 24:
      coding = TSampleCoding::Int24;
      return true;
    case 32:
      coding = TSampleCoding::Int32;
      return true;
    default:
      return false;
  }
}

void DecodeSamples(TSampleCoding coding, const void* raw, size_t n, float* out) {
  const auto* p = static_cast<const uint8_t*>(raw);
  switch (coding) {
    case TSampleCoding::UInt8:
      // Unsigned bytes centre on 128: 0 gives -1.0, 128 gives 0 and 255 gives 0.9921875.
      for (size_t i = 0; i < n; ++i) out[i] = (int(p[i]) - 128) * (1.0f / 128.0f);
      break;
    case TSampleCoding::Int16:
      Int16ToFloat(p, n, out);
      break;
    case TSampleCoding::Int24:
      Int24ToFloat(p, n, out);
      break;
    case TSampleCoding::Int32:
      for (size_t i = 0; i < n; ++i) {
        int32_t v;
        std::memcpy(&v, p + 4 * i, 4);
        // Dividing as double is exact, so the only rounding is the one to float; 2147483647 rounds
        // up to 1.0.
        out[i] = float(double(v) / 2147483648.0);
      }
      break;
    case TSampleCoding::Float32:
      FiniteFloats(p, n, out);
      break;
    case TSampleCoding::Float64:
      for (size_t i = 0; i < n; ++i) {
        double v;
        std::memcpy(&v, p + 8 * i, 8);
        // Clamped before the cast, as a double beyond float's range has no defined conversion:
        // 1e300 becomes FLT_MAX.
        out[i] = std::isfinite(v) ? float(std::clamp(v, -double(FLT_MAX), double(FLT_MAX))) : 0.0f;
      }
      break;
  }
}
