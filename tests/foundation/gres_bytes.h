#pragma once
// Archives written field by field for tests, unscrambled (scrambled flag 0), so a test states
// exactly the bytes it feeds the reader.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gres_bytes {

inline std::string u32(uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}
inline std::string u16(uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }

// The 24-byte file header.
inline std::string header(uint32_t entryCount = 0, uint32_t headerSize = 16,
                          std::string_view signature = "GRES", uint8_t scrambled = 0) {
    std::string out(signature);
    out += u32(headerSize);
    out += static_cast<char>(scrambled);
    out += '\x01';
    out += std::string(2, '\0');
    out += u32(entryCount) + u32(0) + u32(0);
    return out;
}

// One entry: record, name with its zero byte, data. dataLength overrides the stored length.
inline std::string entry(std::string_view signature, std::string_view name, std::string_view data,
                         std::optional<uint32_t> dataLength = std::nullopt) {
    const auto nameLength = static_cast<uint16_t>(name.size() + 1);
    const uint32_t length = dataLength.value_or(static_cast<uint32_t>(data.size()));
    std::string out(signature);
    out += u32(20 + nameLength + length) + u32(0);
    out += '\x03';
    out += std::string(3, '\0');
    out += u32(length) + u32(0) + u32(0) + u16(nameLength) + u16(0);
    out += name;
    out += '\0';
    out += data;
    return out;
}

}  // namespace gres_bytes
