#pragma once
// The map tree benchmarks' file: a root, then 5 folders of 4 levels each holding 1,000 maps
// ("Map0001"..) at the bottom: 5,000 maps and 21 folders, CP932 (ASCII) with CR LF.
#include <cstdio>
#include <string>

#include "smoke_mode.h"

inline std::string hierarchyFileBytes() {
    const int maps = benchSize(1000, 3);  // in each bottom folder
    std::string text = "5 12384 Project\r\n";
    int map = 1;
    for (int f = 0; f < 5; ++f) {
        for (int depth = 0; depth < 3; ++depth) text += "1 12384 Folder" + std::to_string(f) + "_" + std::to_string(depth) + "\r\n";
        text += std::to_string(maps) + " 12384 Floors" + std::to_string(f) + "\r\n";
        for (int i = 0; i < maps; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "0 4096 Map%04d\r\n", map++);
            text += name;
        }
    }
    return text;
}
