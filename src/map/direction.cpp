/*
 * Turns a facing's bit value into its name; a combination such as 3 matches no case and gives the
 * fallback.
 */
#include "map/direction.h"

std::u16string getDirectionName(int direction) {
    switch (direction) {
    case Direction::None: return u"None";
    case Direction::North: return u"North";
    case Direction::East: return u"East";
    case Direction::South: return u"South";
    case Direction::West: return u"West";
    default: return u"Direction::Undefined";
    }
}
