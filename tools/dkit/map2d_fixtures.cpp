#include "map2d_fixtures.h"

namespace map2d_fixtures {

std::string lcfVarInt(uint32_t value) {
    std::string groups(1, static_cast<char>(value & 0x7F));
    for (value >>= 7; value != 0; value >>= 7) groups.insert(groups.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    return groups;
}

std::string lcfChunk(uint8_t id, const std::string& data) {
    return std::string(1, static_cast<char>(id)) + lcfVarInt(static_cast<uint32_t>(data.size())) + data;
}

std::string lcfSignature() { return std::string(1, '\x0A') + "LcfMapUnit"; }

std::string lcfLayer(const std::vector<uint16_t>& ids) {
    std::string bytes;
    for (uint16_t id : ids) {
        bytes.push_back(static_cast<char>(id & 0xFF));
        bytes.push_back(static_cast<char>(id >> 8));
    }
    return bytes;
}

const std::vector<uint16_t>& lcfSampleIds() {
    static const std::vector<uint16_t> ids = {
        0,    999,  1000, 1999, 2000, 2999, 3000, 4049, 4050, 4099, 4100, 4149, 4150, 4199, 4200,
        4249, 4250, 4299, 4300, 4349, 4350, 4399, 4400, 4449, 4450, 4499, 4500, 4549, 4550, 4599,
        4600, 4999, 5000, 5005, 5006, 9999, 10000, 10001, 10095, 65535};
    return ids;
}

std::string makeFieldUnit() {
    constexpr int columns = 20;
    constexpr int rows = 15;
    std::vector<uint16_t> lower(columns * rows);
    std::vector<uint16_t> upper(columns * rows, 0);
    const auto& samples = lcfSampleIds();
    for (size_t i = 0; i < lower.size(); ++i) lower[i] = samples[i % samples.size()];
    for (int x = 2; x < 6; ++x) upper[3 * columns + x] = 5006;
    upper[0] = 10001;
    return lcfSignature() + lcfChunk(0x01, "unknown") + lcfChunk(0x02, lcfVarInt(columns)) +
           lcfChunk(0x03, lcfVarInt(rows)) + lcfChunk(0x20, std::string(200, 'x')) +
           lcfChunk(0x47, lcfLayer(lower)) + lcfChunk(0x48, lcfLayer(upper)) + lcfChunk(0x51, "events follow");
}

}  // namespace map2d_fixtures
