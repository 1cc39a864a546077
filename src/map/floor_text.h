#pragma once
// Plain-text forms of a floor's cells inside its size, for tools and tests: a drawing
// ('+' corners, '-'/'|' walls, 'D' doors, other kinds as digits or letters, '#' for floor kind
// 1), the cells' five bytes in hex, and a 64-bit FNV-1a hash of those bytes.
#include <cstdint>
#include <string>

class MyrMap;

// 2H+1 lines of 2W+1 characters, each ending in '\n'.
std::string formatFloorDrawing(const MyrMap& floor);
// H lines of W fields "NNEESSWWAA" separated by one blank.
std::string formatFloorCells(const MyrMap& floor);
// FNV-1a over north, east, south, west and the floor kind of every cell, row by row.
uint64_t hashFloorCells(const MyrMap& floor);
