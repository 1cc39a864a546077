#pragma once
// Set-up shared by the map fuzz targets: a silent notifier and sixteen event-floor kinds
// (1 and 5 dark, 2 a warp, 5 synchronised with layer 1, 7 a treasure box, display positions
// 0, 1, 2 in turn), installed once per process.
#include <memory>

#include "../database/quiet_notifier.h"
#include "database/event_floor_list.h"

inline void prepareFloorFuzzing() {
    static const bool done = [] {
        platform::setNotifier(std::make_shared<QuietNotifier>());
        MyrFloorList& kinds = MyrFloorList::getInstance();
        kinds.clear();
        for (int i = 0; i < 16; ++i) {
            auto kind = std::make_unique<MyrFloorData>();
            kind->setDark(i == 1 || i == 5);
            kind->setWarp(i == 2);
            kind->setSyncWithLayer1(i == 5);
            kind->setDisplayPosition(i % 3);
            kind->setTreasureBox(i == 7);
            kinds.insert(std::move(kind), kinds.size());
        }
        return true;
    }();
    (void)done;
}
