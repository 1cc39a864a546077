// Bytes as a generator run: floor size (1..24 each way), layout, dead-end mode, passage ratio,
// the first region number (high ones make hundreds of regions) and the draws themselves,
// cycling through the remaining bytes. Every floor must keep the generator's properties.
#include <cstdint>
#include <cstdlib>

#include "map/dungeon_checks.h"
#include "map/dungeon_generator.h"
#include "map/myr_map.h"

namespace {

class CyclingSource : public generator::RandomSource {
public:
    CyclingSource(const uint8_t* data, size_t size) : data(data), size(size) {}
    uint32_t next() override {
        if (size == 0) return 0;
        uint32_t value = 0;
        for (int i = 0; i < 2; ++i) {
            value = value << 8 | data[position];
            position = (position + 1) % size;
        }
        return value;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    MyrMap floor;
    floor.setWidth(1 + data[0] % 24);
    floor.setHeight(1 + data[1] % 24);
    const int layout = data[2] % 3;  // 2: an unknown layout places no rooms
    const int mode = data[3] % 3;
    CyclingSource random(data + 6, size - 6);
    generator::DungeonGenerator generator(random);
    generator.setLayout(layout);
    generator.setDeadEndMode(mode);
    generator.setPassageRatio(data[4] % 102);
    generator.setFirstRegion(data[5] * 4);
    generator.generate(&floor);
    if (generator::checkGeneratedFloor(floor, generator, mode)) std::abort();
    return 0;
}
