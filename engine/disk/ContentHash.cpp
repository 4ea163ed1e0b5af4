#include "engine/disk/ContentHash.h"

#include <emmintrin.h>

#include <cstring>

namespace {

// Keys mixed into the lanes, so that equal words in different lanes or
// stripes count differently.
const uint64_t kKeys[8] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull, 0xD6E8FEB86659FD93ull,
                           0xFF51AFD7ED558CCDull, 0xC4CEB9FE1A85EC53ull, 0x94D049BB133111EBull, 0xBF58476D1CE4E5B9ull};

uint64_t Mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDull;
  x ^= x >> 33;
  x *= 0xC4CEB9FE1A85EC53ull;
  x ^= x >> 33;
  return x;
}

// One 16-byte stripe into a pair of 64-bit lanes: the product of the halves
// of each keyed word spreads its bits, and the word itself, its halves
// swapped, goes in too, so that a word whose keyed half is zero still counts.
inline __m128i Stripe(__m128i acc, __m128i v, __m128i key) {
  const __m128i k = _mm_xor_si128(v, key);
  acc = _mm_add_epi64(acc, _mm_mul_epu32(k, _mm_srli_epi64(k, 32)));
  return _mm_add_epi64(acc, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
}

// After each round of stripes the lanes are stirred, so that a change can
// not be undone by another one far away.
inline __m128i Scramble(__m128i acc) {
  acc = _mm_xor_si128(acc, _mm_srli_epi64(acc, 47));
  const __m128i lo = _mm_mul_epu32(acc, _mm_set1_epi64x(0x9E3779B1));
  const __m128i hi = _mm_slli_epi64(_mm_mul_epu32(_mm_srli_epi64(acc, 32), _mm_set1_epi64x(0x9E3779B1)), 32);
  return _mm_add_epi64(lo, hi);
}

}  // namespace

uint64_t ContentHash(const void* data, size_t bytes) {
  const auto* p = static_cast<const uint8_t*>(data);
  __m128i acc[4] = {
      _mm_set_epi64x(int64_t(kKeys[1]), int64_t(kKeys[0])), _mm_set_epi64x(int64_t(kKeys[3]), int64_t(kKeys[2])),
      _mm_set_epi64x(int64_t(kKeys[5]), int64_t(kKeys[4])), _mm_set_epi64x(int64_t(kKeys[7]), int64_t(kKeys[6]))};
  const __m128i keys[4] = {
      _mm_set_epi64x(int64_t(kKeys[4]), int64_t(kKeys[7])), _mm_set_epi64x(int64_t(kKeys[2]), int64_t(kKeys[5])),
      _mm_set_epi64x(int64_t(kKeys[0]), int64_t(kKeys[3])), _mm_set_epi64x(int64_t(kKeys[6]), int64_t(kKeys[1]))};
  constexpr size_t kRound = 1024;
  size_t i = 0;
  for (; i + 64 <= bytes; i += 64) {
    // The sums of a round do not tell its stripes' order: each stripe's place
    // goes into its key, so that stripes moved within a round count too.
    const __m128i place = _mm_set1_epi64x(int64_t((i % kRound + 64) * 0x9E3779B97F4A7C15ull));
    for (int l = 0; l < 4; ++l)
      acc[l] = Stripe(acc[l], _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16 * l)),
                      _mm_xor_si128(keys[l], place));
    if ((i + 64) % kRound == 0)
      for (__m128i& a : acc) a = Scramble(a);
  }
  uint64_t lanes[8];
  for (int l = 0; l < 4; ++l) _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes + 2 * l), acc[l]);
  uint64_t h = uint64_t(bytes) * 0x9E3779B97F4A7C15ull;
  for (int l = 0; l < 8; ++l) h = Mix(h ^ (lanes[l] + kKeys[l]));
  // The last bytes, eight at a time, the final word zero-padded.
  for (; i < bytes; i += 8) {
    uint64_t w = 0;
    std::memcpy(&w, p + i, bytes - i < 8 ? bytes - i : 8);
    h = Mix(h ^ (w + kKeys[(i / 8) % 8]));
  }
  return h;
}
