// How stored samples are coded: the working file's 16-bit integers and 32-bit
// floats, and every coding of a WAV file, whose audio a document reads where
// the file holds it.
#pragma once
#include <cstddef>
#include <cstdint>

enum class TSampleCoding : uint8_t { UInt8, Int16, Int24, Int32, Float32, Float64 };

int CodedSampleBytes(TSampleCoding coding);
// The coding of WAV samples of bits bits (integers, or floating point);
// false for one that WAV files do not have.
bool WavSampleCoding(int bits, bool isFloat, TSampleCoding& coding);
// count samples of raw (little-endian, as files hold them) as floats of full
// scale +-1.0: integers over their full scale, non-finite values as silence,
// doubles beyond single precision at its largest value of their sign. Floats
// may be decoded in place (out == raw).
void DecodeSamples(TSampleCoding coding, const void* raw, size_t count, float* out);
