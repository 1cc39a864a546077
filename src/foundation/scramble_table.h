#pragma once
// The fixed table the archive body is XOR-ed with. This is obfuscation only: it keeps packed
// scripts and data from being read at a glance and offers no protection at all.
#include <cstdint>

// Only the low byte of each value is used; body byte k is combined with entry k mod 64.
extern const uint32_t kScrambleTable[64];
