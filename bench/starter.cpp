// The starter project as content: its start-up (every list and the string tables of a copy of
// resources/starter) with the three floors and the courtyard loaded with their pictures; the
// program files a start reads (a language file and the class reference) parsed against pugixml
// on the same bytes; and the class reference loaded with 1,000 hints built over its names.
// Prints figure, target and ratio; exits 1 when a figure misses.
#include <QGuiApplication>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "figure_report.h"
#include "foundation/game_data_io.h"
#include "foundation/text_file.h"
#include "foundation/xml_parser.h"
#include "map/game_resource_manager.h"
#include "map/map2d.h"
#include "map/myr_map.h"
#include "media/picture_io.h"
#include "median_time.h"
#include "platform/notifier.h"
#include "rules/game_system.h"
#include "rules/install_rules.h"
#include "silent_notifier.h"
#include "text/builtin_class_reference.h"

#if __has_include(<pugixml.hpp>)
#include <pugixml.hpp>
#define KIT_HAVE_PUGIXML 1
#endif

namespace {

namespace fs = std::filesystem;

// The start-up of the copy (no ini file written) and the four maps with their pictures.
void startAndLoadMaps(const fs::path& project) {
    fs::current_path(project);
    rules::installRules();
    picture_io::setProjectFolder(project);
    GameDataIO::getInstance().setDataFolder(project / "Data");
    GameSystem::Options options;
    options.writeIni = false;
    GameSystem::initialize(options);
    GameResourceManager::getInstance().load();
    // The game loads every floor into its one floor object, so its view surfaces are made once.
    for (const char* floorName : {"Project/B1.map", "Project/B2.map", "Project/B3.map"}) MyrMap::getInstance().load(floorName);
    static Map2D courtyard;
    courtyard.load("Project2D/Garden.map");
}

std::string bytesOf(const fs::path& path) {
    std::string bytes;
    if (!readFileBytes(path, bytes)) {
        std::fprintf(stderr, "cannot read %s\n", path.string().c_str());
        std::exit(2);
    }
    return bytes;
}

#ifdef KIT_HAVE_PUGIXML
void parseOnce(const std::string& bytes) {
    std::u16string text;
    decodeText(bytes, text);
    XMLParser parser;
    // As a load does: the decoded text becomes the document's own (no copy).
    if (!parser.parse(std::move(text))) std::exit(2);
}

void pugixmlOnce(const std::string& bytes) {
    pugi::xml_document document;
    if (!document.load_buffer(bytes.data(), bytes.size())) std::exit(2);
}

double median(std::vector<double> times) {
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
    return times[times.size() / 2];
}

// Our parse over pugixml's of the same bytes: medians of single parses timed in turn, so that
// the shared machine's load, which drifts over the milliseconds a run of samples takes, falls
// on both alike (timed one run after the other, a file of tens of microseconds swung the
// ratio by a tenth between two runs of the program).
double parseRatio(const std::string& bytes) {
    const int samples = benchSmoke ? 1 : 201;
    std::vector<double> ours, reference;
    for (int i = 0; i < samples; ++i) {
        ours.push_back(medianMicroseconds(1, [&] { parseOnce(bytes); }));
        reference.push_back(medianMicroseconds(1, [&] { pugixmlOnce(bytes); }));
    }
    return median(std::move(ours)) / median(std::move(reference));
}
#endif

// Every documented name with the class it belongs to ("Global" names have no receiver).
std::vector<std::pair<std::u16string, std::u16string>> documentedNames(const fs::path& path) {
    std::vector<std::pair<std::u16string, std::u16string>> names;
    XMLParser parser;
    if (!parser.load(path) || !parser.getRootElement()) return names;
    for (Element* owner = parser.getRootElement()->getFirstChild(); owner; owner = owner->getNextSibling()) {
        if (owner->getName() != u"class") continue;
        const std::u16string className = owner->getAttribute(u"name");
        for (Element* member = owner->getFirstChild(); member; member = member->getNextSibling())
            if (member->getName() == u"function")
                names.emplace_back(member->getAttribute(u"name"), className == u"Global" ? u"" : className);
    }
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    platform::setNotifier(std::make_shared<SilentNotifier>());

    const fs::path resources = fs::absolute(KIT_RESOURCES_DIR);
    const fs::path work = fs::temp_directory_path() / ("bench-starter-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(resources / "starter", work / "starter", fs::copy_options::recursive);
    const fs::path project = work / "starter";

    startAndLoadMaps(project);  // warm: the files in the page cache, the rules installed
    const double startUs = medianMicroseconds(11, [&] { startAndLoadMaps(project); });
    reportFigure("start-up and the four maps, ms", startUs / 1000.0, 60.0, "ms");

#ifdef KIT_HAVE_PUGIXML
    for (const char* file : {"Languages/Japanese.xml", "Resources/BuiltinClass.xml"}) {
        const std::string bytes = bytesOf(resources / file);
        reportFigure((std::string("parse ") + file + " / pugixml").c_str(), parseRatio(bytes), 3.0, "x");
    }
#endif

    const fs::path reference = resources / "Resources/BuiltinClass.xml";
    const auto names = documentedNames(reference);
    if (names.empty()) return 2;
    const double hintsUs = medianMicroseconds(11, [&] {
        text::BuiltinClassReference classes;
        classes.load(reference);
        size_t length = 0;
        for (int i = 0; i < 1000; ++i) {
            const auto& [name, receiver] = names[static_cast<size_t>(i) % names.size()];
            length += classes.buildHint(name, receiver).size();
        }
        if (length == 0) std::exit(2);
    });
    reportFigure("class reference load and 1,000 hints, ms", hintsUs / 1000.0, 25.0, "ms");

    fs::remove_all(work);
    return figureStatus();
}
