#pragma once
// Loads a marker list file into the marker database. A project has at most 30 markers (the
// marker dialog's maximum): records of the file beyond them are dropped, so a file of thousands
// of records neither stays in memory nor colours rows with markers no dialog can reach.
#include <string>

constexpr int kMaxMarkers = 30;

bool loadMarkerList(const std::string& fileName);
