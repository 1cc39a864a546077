/*
 * Fills the shared marker database from a file and trims it from the end, so the first thirty
 * records stay.
 */
#include "database/marker_list_load.h"

#include "database/editor_lists.h"

bool loadMarkerList(const std::string& fileName) {
    MarkerDatabase& markers = MarkerDatabase::getInstance();
    const bool read = markers.load(fileName, 0);
    if (markers.size() <= kMaxMarkers) return read;
    while (markers.size() > kMaxMarkers) markers.remove(markers.size() - 1);
    markers.fixIds(1);
    return read;
}
