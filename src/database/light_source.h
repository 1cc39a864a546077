#pragma once
// The light that shines on the party: whether it is lit, its strength, its secret-door
// detection, its half-door detection chance (percent) and how much darkness weakens it (255:
// it does not work in darkness). The party's light is of this type; the dungeon floor reads a
// copy the game puts in before drawing.
#include <cstdint>

struct LightSource {
    bool lit = false;
    int32_t strength = 0;
    int32_t secretDoorDetection = 0;
    int32_t halfDoorDetectionProbability = 100;
    int32_t lightSourceDecreaseInDarkness = 255;

    // Lit, and weakened by darkness by less than 255.
    bool worksInDarkness() const { return lit && lightSourceDecreaseInDarkness < 255; }
    bool operator==(const LightSource&) const = default;
};
