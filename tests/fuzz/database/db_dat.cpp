// The first byte picks one of the `.dat` record models, the rest is its `.dat` file. Loading
// must neither crash nor read past the file; a file read completely saves as XML that loads
// back with the same record count.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "database/attribute_database.h"
#include "database/class_database.h"
#include "database/enemy_action_database.h"
#include "database/enemy_database.h"
#include "database/enemy_table_database.h"
#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "foundation/game_data_io.h"
#include "platform/notifier.h"
#include "platform/temp_folder.h"
#include "quiet_notifier.h"

namespace fs = std::filesystem;

namespace {

struct DatCase {
    std::string file;
    // Loads the `.dat` file into a fresh list, saves it as XML into the other folder when it was
    // read completely and loads that back; answers false when the XML gives other records.
    std::function<bool(const std::string&, const fs::path&, const fs::path&)> run;
};

template <class List>
DatCase datCase(const char* file) {
    return {file, [](const std::string& name, const fs::path& in, const fs::path& out) {
                auto& io = GameDataIO::getInstance();
                io.setDataFolder(in);
                List list;
                if (!list.load(name, 0)) return !list.save();
                io.setDataFolder(out);
                if (!list.save()) return false;
                const auto texts = list.recordTexts();
                List again;
                return again.load(name, 0) && again.recordTexts().size() == texts.size();
            }};
}

const std::vector<DatCase>& cases() {
    static const std::vector<DatCase> all = {
        datCase<StateDatabase>("State.dat"),         datCase<MyrAttributeList>("Attribute.dat"),
        datCase<SkillDatabase>("Skill.dat"),         datCase<MyrCharRace>("Race.dat"),
        datCase<MyrCharClassList>("Class.dat"),      datCase<EnemyActionList>("Action.dat"),
        datCase<MyrItemList>("Item.dat"),            datCase<MyrEnemyList>("Enemy.dat"),
        datCase<EnemyTableDatabase>("EnemyTable.dat"), datCase<ItemTableList>("ItemTable.dat"),
    };
    return all;
}

const fs::path& scratch() {
    static const fs::path base = [] {
        auto path = fs::path(platform::getTempFolder()) / "fuzz_db_dat";
        platform::setNotifier(std::make_shared<QuietNotifier>());
        return path;
    }();
    return base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const DatCase& c = cases()[data[0] % cases().size()];
    const fs::path in = scratch() / "in", out = scratch() / "out";
    for (const auto& folder : {in, out}) {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    std::ofstream(in / c.file, std::ios::binary) << std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!c.run(c.file, in, out)) std::abort();
    return 0;
}
