// A 64-bit fingerprint of a run of bytes, fast enough to take of every block
// read from an audio file (several gigabytes a second): two runs that differ
// anywhere almost surely differ in it. It guards against accidents, not
// against anyone who would forge a run of the same fingerprint.
#pragma once
#include <cstddef>
#include <cstdint>

uint64_t ContentHash(const void* data, size_t bytes);
