/*
 * Turns a draw into a point total: a cumulative table picks the band, and a second small draw
 * picks the place inside it.
 */
#include "foundation/random.h"
#include "game/menus/bonus_division_window.h"

namespace game {

namespace {

// The cumulative weights of the six bands, in units of 1/35535.
constexpr int32_t kBandEnds[] = {32208, 35364, 35448, 35478, 35500, 35516};
constexpr int32_t kPastTheBands = 60;

int bandOf(int32_t x) {
    for (int band = 0; band < 6; ++band)
        if (x < kBandEnds[band]) return band;
    return -1;
}

}  // namespace

// x = 32208 is not below the first end, so it falls in band 1; with r = 2 the result is 2 + 10 + 7
// = 19.
int32_t bonusPointsFor(int32_t x, int32_t r) {
    if (x < 0 || x >= kBonusRollRange || r < 0 || r > 3) return -1;
    const int band = bandOf(x);
    return band < 0 ? kPastTheBands : r + 10 * band + 7;
}

int32_t rollBonusPoints() {
    const auto x = static_cast<int32_t>(randomBelow(kBonusRollRange));
    if (bandOf(x) < 0) return kPastTheBands;
    return bonusPointsFor(x, static_cast<int32_t>(getRandomNumber() & 3u));
}

}  // namespace game
