#include "floor_fixtures.h"

#include <memory>

#include "database/event_floor_list.h"

namespace floor_fixtures {

const char16_t* const kKind6Before = u"before();";
const char16_t* const kKind6After = u"after();";

void fillFloorKinds(MyrFloorList& list) {
    list.clear();
    for (int i = 0; i < 16; ++i) {
        auto kind = std::make_unique<MyrFloorData>();
        kind->setName(u"Kind" + std::u16string(1, char16_t(u'A' + i)));
        switch (i) {
        case 1: kind->setDark(true); break;
        case 2:
            kind->setWarp(true);
            kind->setTexture(u"x.png");
            break;
        case 3:
            kind->setDisplayPosition(1);
            kind->setTexture(u"x.png");
            break;
        case 4: kind->setVisible3D(false); break;
        case 5:
            kind->setSyncWithLayer1(true);
            kind->setDark(true);
            break;
        case 6:
            kind->setScriptBefore(kKind6Before);
            kind->setScriptAfter(kKind6After);
            break;
        case 7: kind->setTreasureBox(true); break;
        case 8:
            kind->setUseEditDialog(false);
            kind->setDisplayPosition(2);
            break;
        default: break;
        }
        list.insert(std::move(kind), list.size());
    }
}

}  // namespace floor_fixtures
