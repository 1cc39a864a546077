// dkit project check: every picture and sound a file of the project names must exist under its
// exact name; the files of fixed name that the programs load give notes.
#include <cstdio>

#include "foundation/text_conversion.h"
#include "map/game_resource_manager.h"
#include "map/myr_map_image.h"
#include "media/picture_io.h"
#include "project_check.h"

namespace project_check {

namespace fs = std::filesystem;

namespace {

// Where a stored name lands: exactly, only ignoring letter case (the actual name), nowhere, or
// outside the project (absolute, "..", a link out: the programs refuse it).
struct Found {
    bool exists = false;
    bool outside = false;
    std::string actual;  // relative, with "/", when found
};

// Resolves a project-relative name in falling order of strictness. The resolver must accept it
// before the disk is asked, so a refused name comes back as outside and is never looked up. The
// three results are told apart by the two flags, and actual is filled just for a file that was
// found.
Found locate(Context& context, const std::string& relative) {
    const platform::PathResult result = picture_io::projectResolver().resolve(relative);
    if (!result) return {false, true, {}};
    std::error_code ec;
    // The written spelling is tried before the resolver's path. A hit returns the name unchanged,
    // which is how reportFile knows there is no case difference to report.
    if (fs::is_regular_file(context.root / relative, ec)) return {true, false, relative};
    // The resolver's path may be spelled differently from the request. Made relative to the root
    // with forward slashes, it can be compared with the written name and stored in the same form.
    if (fs::is_regular_file(result.path(), ec))
        return {true, false, fs::relative(result.path(), context.root, ec).generic_string()};
    return {};
}

// A name found under none of its candidates: outside the project when the name itself leaves
// it, else missing.
void reportMissing(Context& context, const std::string& kind, const std::string& name, const std::string& where) {
    // The bare name is resolved again because the callers tried it under folders, and those
    // candidates say nothing about whether the name by itself leaves the project.
    const bool outside = locate(context, name).outside;
    context.report.add((outside ? "outside the project: " : "missing: ") + kind + " " + name + " (named by " + where + ")");
}

// Takes the name twice: name as the project wrote it, for the messages, and relative as the path
// to look up. A file that is found is counted and may still give a case report; one that is not
// gives a single report and is not counted.
void reportFile(Context& context, const std::string& kind, const std::string& name, const std::string& relative,
                const std::string& where) {
    const Found found = locate(context, relative);
    if (!found.exists) {
        if (found.outside) context.report.add("outside the project: " + kind + " " + name + " (named by " + where + ")");
        else reportMissing(context, kind, name, where);
        return;
    }
    (kind == "picture" ? context.pictures : context.sounds).insert(found.actual);
    // Differs just when the file was found by ignoring case: a request for Graphics/Tile/Cave.png
    // that meets cave.png on disk is reported with both paths.
    if (found.actual != relative) context.report.add("case: " + relative + " is " + found.actual);
}

// A floor picture value as the floor resolves it (value, catalogue folder, kind folder, file name).
void floorPicture(Context& context, int kind, const std::u16string& value, const std::string& where) {
    if (value.empty()) return;
    const std::u16string resolved = MyrMapImage::resolveImagePath(kind, value);
    // An empty result means the floor's own lookup found no file, so there is no path to show and
    // the report carries the value as written.
    if (resolved.empty()) {
        reportMissing(context, "picture", toMultiByte(value), where);
        return;
    }
    reportFile(context, "picture", toMultiByte(value), toMultiByte(resolved), where);
}

// Music and ambient sounds: with an extension under the folder (two levels deep), without one
// the first of ".mid", ".mp3", ".ogg".
void music(Context& context, const std::string& folder, const std::u16string& value, const std::string& where) {
    if (value.empty()) return;
    const std::string name = toMultiByte(value);
    std::vector<std::string> candidates;
    // A name with an extension is tried as written and then under the folder, so both a full
    // project path and a bare file name work. Without one, "town" for Audio/BGM becomes
    // Audio/BGM/town.mid, then .mp3, then .ogg, and the name alone is not tried.
    if (fs::path(name).has_extension()) candidates = {name, folder + "/" + name};
    else for (const char* ext : {".mid", ".mp3", ".ogg"}) candidates.push_back(folder + "/" + name + ext);
    // The first candidate that exists wins, so the order of the list matters. reportFile locates
    // it once more to count it and to report a case difference.
    for (const std::string& candidate : candidates)
        if (locate(context, candidate).exists) return reportFile(context, "sound", name, candidate, where);
    // Reached when no candidate exists, giving one report for the name instead of one for each
    // path tried.
    reportMissing(context, "sound", name, where);
}

// Sound effects: the name, else under Audio/SE with ".wav" or ".mp3" when it has no extension.
void effect(Context& context, const std::u16string& value, const std::string& where) {
    if (value.empty()) return;
    const std::string name = toMultiByte(value);
    std::vector<std::string> candidates = {name};
    // The list already holds the bare name here, so one more path completes it. The other branch
    // replaces the list: "door" is tried as door, Audio/SE/door.wav and Audio/SE/door.mp3, in that
    // order.
    if (fs::path(name).has_extension()) candidates.push_back("Audio/SE/" + name);
    else candidates = {name, "Audio/SE/" + name + ".wav", "Audio/SE/" + name + ".mp3"};
    for (const std::string& candidate : candidates)
        if (locate(context, candidate).exists) return reportFile(context, "sound", name, candidate, where);
    reportMissing(context, "sound", name, where);
}

// Checks the files named by the attributes of each map's root element. Floors and 2D maps share
// the music attribute but name their pictures differently: a floor has one attribute for each
// surface, a 2D map a single list of tile sheets.
void mapNames(Context& context) {
    // The numbers are passed to MyrMapImage::resolveImagePath as its kind, so each must stay
    // paired with the attribute that the floor resolves under it.
    const struct { const char16_t* attribute; int kind; } pictures[] = {
        {u"background2D", 10}, {u"floor2D", 11}, {u"wall2D", 12}, {u"background", 14},
        {u"floor", 15},        {u"ceiling", 16}, {u"wall", 17},   {u"door", 18}};
    for (const MapFile& file : mapFiles(context)) {
        // A map without a parser has no root element to read, so it must be passed over before the
        // dereference below.
        if (!file.parser) continue;
        const Element& map = *file.parser->getRootElement();
        music(context, "Audio/BGM", map.getAttribute(u"bgm"), file.shown);
        if (file.floor) {
            for (const auto& p : pictures) floorPicture(context, p.kind, map.getAttribute(p.attribute), file.shown);
            music(context, "Audio/BGS", map.getAttribute(u"bgs"), file.shown);
            // The second argument stands in for an absent attribute. A floor that names no
            // footstep or door sound therefore still needs the default file, and its absence is
            // reported against that map.
            effect(context, map.getAttribute(u"footstep", u"footstep.wav"), file.shown);
            effect(context, map.getAttribute(u"doorSe", u"door.wav"), file.shown);
        } else {
            std::u16string images = map.getAttribute(u"images");
            size_t start = 0;
            // Splits at the bars. The last piece ends at the size of the text, and start then
            // becomes size + 1, which ends the loop. "a.png||b.png" has 12 characters and gives
            // pieces at 0, 6 and 7; the empty one at 6 is dropped, and start ends at 13.
            while (start <= images.size()) {
                size_t bar = images.find(u'|', start);
                if (bar == std::u16string::npos) bar = images.size();
                const std::u16string sheet = images.substr(start, bar - start);
                if (!sheet.empty()) reportFile(context, "picture", toMultiByte(sheet), "Graphics/Tile/" + toMultiByte(sheet), file.shown);
                start = bar + 1;
            }
        }
    }
}

// Checks the files of the resource catalogue. It reads what the shared GameResourceManager holds
// at the time of the call and loads nothing itself, so the catalogue has to be filled beforehand.
void catalogueNames(Context& context) {
    GameResourceManager& catalogue = GameResourceManager::getInstance();
    // Kinds 1 to 3 are counted as sounds and 4 to 9 as pictures. Each kind has its own folder,
    // which is put before the stored path for the lookup while the message shows the stored path.
    for (int kind = 1; kind <= 9; ++kind) {
        ResourceItemList& list = catalogue.getList(kind);
        const std::string folder = toMultiByte(getResourceFolder(kind));
        for (int i = 0; i < list.getCount(); ++i) {
            const std::string path = list.get(i)->getPath();
            reportFile(context, kind <= 3 ? "sound" : "picture", path, folder + "/" + path, "Data/ResourceManager.xml");
        }
    }
}

// Checks the names held in three list files. A sprite's image is already a path from the project
// root, a tile sheet gets Graphics/Tile/ before it, and an NPC message's music goes through the
// same candidates as a map's.
void listNames(Context& context) {
    if (const Element* sprites = context.listRoot("SpriteList.xml"))
        for (const Element* sprite : sprites->getElementsByTagName(u"Sprite")) {
            const std::string image = toMultiByte(sprite->getAttribute(u"image"));
            if (!image.empty()) reportFile(context, "picture", image, image, "Data/SpriteList.xml");
        }
    for (const Record& r : context.records("TileSetting.xml")) {
        const std::string sheet = toMultiByte(r.element->getAttribute(u"name"));
        if (!sheet.empty()) reportFile(context, "picture", sheet, "Graphics/Tile/" + sheet, "Data/TileSetting.xml");
    }
    for (const Record& npc : context.records("NPCs.xml"))
        for (const Element* message : npc.element->getElementsByTagName(u"message"))
            music(context, "Audio/BGM", message->getAttribute(u"bgm"), "NPCs " + std::to_string(npc.id));
}

// Sound tags of markup ("<playse src=...>") in a text.
void markupSounds(Context& context, std::u16string_view text, const std::string& where) {
    for (const char16_t* tag : {u"<playse", u"<playbgm", u"<playbgs"}) {
        // The search resumes one character past the last hit, so a tag that is skipped by continue
        // below cannot stop the loop or hide a later one.
        for (size_t at = text.find(tag); at != std::u16string_view::npos; at = text.find(tag, at + 1)) {
            const size_t end = text.find(u'>', at);
            const size_t src = text.find(u"src=", at);
            // The src= must come before the closing bracket, or it belongs to later text. When no
            // bracket follows, end is npos and any src= found is accepted. The size test
            // guarantees that the character at src + 4 exists before it is read.
            if (src == std::u16string_view::npos || src > end || src + 5 > text.size()) continue;
            // Whatever character follows src= is taken as the quote and searched for again, so
            // single and double quotes both work. With src= at 8 and quotes at 12 and 18, the
            // value starts at 13 and has 18 - 8 - 5 = 5 characters.
            const char16_t quote = text[src + 4];
            const size_t close = text.find(quote, src + 5);
            if (close == std::u16string_view::npos) continue;
            const std::u16string value(text.substr(src + 5, close - src - 5));
            if (std::u16string(tag) == u"<playse") effect(context, value, where);
            else music(context, std::u16string(tag) == u"<playbgm" ? "Audio/BGM" : "Audio/BGS", value, where);
        }
    }
}

// Finds names in script calls and in the markup of messages and novels. A name that a script
// builds at run time is not seen, because literalArguments returns string literals alone.
void scriptNames(Context& context) {
    for (const auto& [name, text] : scriptFiles(context)) {
        for (const auto& [value, line] : literalArguments(text, u"playBGM"))
            music(context, "Audio/BGM", value, name + ":" + std::to_string(line));
        for (const auto& [value, line] : literalArguments(text, u"playSound"))
            effect(context, value, name + ":" + std::to_string(line));
        // Names given to these calls are looked up as paths from the project root, with no folder
        // or extension added.
        for (const char16_t* loader : {u"Image", u"load", u"showPicture"})
            for (const auto& [value, line] : literalArguments(text, loader))
                reportFile(context, "picture", toMultiByte(value), toMultiByte(value), name + ":" + std::to_string(line));
    }
    for (const Record& r : context.records("MessageTable.xml"))
        markupSounds(context, r.element->getInnerText(), "MessageTable " + toMultiByte(r.element->getAttribute(u"name")));
    for (const Record& r : context.records("NovelScripts.xml"))
        markupSounds(context, r.element->getInnerText(), "NovelScripts " + toMultiByte(r.element->getAttribute(u"name")));
}

}  // namespace

// The four passes are independent of each other. They add to the same two sets and the same
// report, so a file named by both a map and a script is counted once.
void checkNamedFiles(Context& context) {
    mapNames(context);
    catalogueNames(context);
    listNames(context);
    scriptNames(context);
}

// Looks up the names built into the programs. A miss gives a note where checkNamedFiles would add
// a problem, and a file found under another letter case counts as present without a case report.
void checkProgramFiles(Context& context) {
    const char* pictures[] = {"Graphics/System/system.png",        "Graphics/System/chest.png",
                              "Graphics/System/gold.png",          "Graphics/System/icons.png",
                              "Graphics/System/player.png",        "Graphics/System/cursor_wait.png",
                              "Graphics/System/Controller/lb.png", "Graphics/System/Controller/rb.png",
                              "Graphics/System/Controller/x.png",  "Graphics/System/Controller/y.png",
                              "Graphics/cloud.png",                "Graphics/Dungeon/wall2D.png",
                              "Graphics/System/floor2D.png",       "Graphics/System/eventFloor.png"};
    for (const char* name : pictures) {
        const Found found = locate(context, name);
        if (found.exists) context.pictures.insert(found.actual);
        else context.report.note(std::string("note: picture ") + name + " is missing (the programs load it by this name)");
    }
    const char* effects[] = {"cursor_move", "select", "cancel", "disable", "miss", "damage", "enemy_damage", "critical",
                             "levelup", "footstep", "murmur-chant-pray-invoke"};
    for (const char* name : effects) {
        // The .wav file is preferred and the .mp3 is looked up when it is missing, the same order
        // as in effect.
        const std::string wav = std::string("Audio/SE/") + name + ".wav", mp3 = std::string("Audio/SE/") + name + ".mp3";
        Found found = locate(context, wav);
        if (!found.exists) found = locate(context, mp3);
        if (found.exists) context.sounds.insert(found.actual);
        else context.report.note(std::string("note: sound ") + name + " is missing (the programs play it by this name)");
    }
    for (const char* name : {"camp", "fanfare", "battle"}) {
        bool any = false;
        for (const char* ext : {".mid", ".mp3", ".ogg"}) {
            const Found found = locate(context, std::string("Audio/BGM/") + name + ext);
            if (found.exists) {
                context.sounds.insert(found.actual);
                any = true;
                // Stops at the first format found, so a tune stored in two formats is counted
                // once, in the order that music uses.
                break;
            }
        }
        if (!any) context.report.note(std::string("note: music ") + name + " is missing (the programs play it by this name)");
    }
}

}  // namespace project_check
