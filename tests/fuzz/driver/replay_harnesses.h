// The harnesses of one replay program: each harness file's LLVMFuzzerTestOneInput, compiled
// under its own name, in a table the build writes and the replay driver searches by name.
#pragma once

#include <cstddef>
#include <cstdint>

struct KitFuzzHarness {
    const char* name;
    int (*testOneInput)(const uint8_t* data, size_t size);
};

// Ends with an entry whose name is null.
extern const KitFuzzHarness kitFuzzHarnesses[];
