/*
 * Default map behaviour: saving an image reports failure and no step is blocked.
 */
#include "map/abstract_map.h"

AbstractMap::~AbstractMap() = default;

bool AbstractMap::saveAsImage(const std::string&, COLORREF, COLORREF) { return false; }
bool AbstractMap::checkCollision(GameObject&) { return false; }
