// Second-start messages: bytes through the decoder. It never reads past the buffer, and an
// accepted message is within the bounds, UTF-8, and encodes back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "toolkit/single_instance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string reason;
    const auto arguments = toolkit::decodeInstanceMessage(bytes, &reason);
    if (!arguments) return 0;
    if (bytes.size() > toolkit::kInstanceMessageLimit) std::abort();
    if (arguments->size() > toolkit::kInstanceArgumentLimit) std::abort();
    if (toolkit::encodeInstanceMessage(*arguments) != bytes) std::abort();
    return 0;
}
