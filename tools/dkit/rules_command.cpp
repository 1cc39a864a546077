// dkit rules ...: the game rules from outside, on a project folder holding Data/. Each command
// installs the rules, runs the start-up and reads the characters and parties of Data/Save.xml
// when there is one; then it runs one rule and prints its numbers. A battler is "c:N"
// (character N of the character list) or "e:ID" (a new enemy of that id, HP rolled). --seed N
// fixes the random source; --trace prints every draw.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/character.h"
#include "database/class_database.h"
#include "database/enemy_database.h"
#include "database/party.h"
#include "database/skill_database.h"
#include "dkit_commands.h"
#include "dkit_numbers.h"
#include "dkit_options.h"
#include "project_start.h"
#include "foundation/game_data_io.h"
#include "foundation/language_setting.h"
#include "foundation/random.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "foundation/xml_element.h"
#include "foundation/xml_parser.h"
#include "foundation/xml_writer.h"
#include "rules/battle_rules.h"
#include "rules/enemy_party.h"
#include "rules/game_system.h"
#include "rules/install_rules.h"
#include "rules/skill_effects.h"
#include "xml_element_span.h"

namespace rules_command {

namespace {

// Runs single game rules from the command line and prints their results as plain lines. The rule
// commands parse their options, open the project, which fills the shared character, enemy and
// skill lists, then set the random source, look up the battlers and call the rule. That order
// matters: battlers come from the opened lists, and creating an enemy should already use the
// chosen seed. The start-up command reports what opening the project did, while party-roundtrip
// opens no project and works on one save file. The registrations at the end tie each command name
// to its function, whose return value is the result of the command.
void print(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

void print(const std::u16string& line) { print(toMultiByte(line)); }

using dkit::parseNumber;

// A modulus of 0 stands for a raw draw without a remainder. The lines go to the same output as the
// results, so a trace shows each draw between the lines it led to.
void traceDraw(uint32_t value, uint32_t modulus, uint32_t result) {
    if (modulus == 0)
        std::printf("draw %u\n", value);
    else
        std::printf("draw %u mod %u = %u\n", value, modulus, result);
}

// The options every rules command takes, and the words left over.
struct CommonOptions {
    // Empty when --seed is not given; the random state is then left as the start-up made it.
    std::optional<int64_t> seed;
    bool trace = false;
    std::vector<std::string> words;
    // False when the options could not be read; commands check it before they use words.
    bool ok = true;
};

// A battler named on the command line; an enemy is owned here.
struct NamedBattler {
    // Does not own its target: it points into the character list or at the enemy held below, so it
    // is valid no longer than those.
    Battler* battler = nullptr;
    // Null for an enemy, which lets a command insist on a character.
    MyrCharacter* character = nullptr;
    // Held by pointer so that the enemy keeps its address when this struct is moved, and battler
    // stays valid.
    std::unique_ptr<MyrEnemy> enemy;
};

using dkit::openProject;
using dkit::readOnlyOptions;

// Reads the common options with a command's own ones (`reader`, already holding them).
CommonOptions parseCommon(const std::vector<std::string>& args, dkit::OptionReader reader = {}) {
    CommonOptions options;
    // The common options join those the command has already put into the reader, and one pass
    // reads both. The reader writes straight into the variables it was given, so the command's own
    // ones must outlive this call.
    options.ok = reader.number("--seed", options.seed).flag("--trace", options.trace).read(args, options.words);
    return options;
}

// After the start-up: the seed and the trace apply to the rule itself.
void startRandom(const CommonOptions& options) {
    // Only the last word of the state varies with the seed, and it keeps the low 32 bits:
    // 4294967297 gives the same draws as 1.
    if (options.seed) setRandomState(RandomState{123456789, 362436069, 521288629, static_cast<uint32_t>(*options.seed)});
    // Installed after the project is opened, so draws made during the start-up are not printed.
    if (options.trace) setRandomDrawObserver(traceDraw);
}

// Needs an opened project, since both kinds are looked up in the shared lists. Bad syntax, an
// unknown kind and an unknown number all give an empty result, and the caller words the message.
std::optional<NamedBattler> findBattler(const std::string& text) {
    int64_t number = 0;
    // The shortest valid form has three characters, such as "c:0"; the length test also makes
    // reading text[1] valid.
    if (text.size() < 3 || text[1] != ':' || !parseNumber(text.substr(2), number)) return std::nullopt;
    NamedBattler named;
    if (text[0] == 'c') {
        // This is the list's own character, so a rule's changes land there, and naming c:1 twice
        // gives the same object twice.
        named.character = MyrCharacterList::getInstance().get(static_cast<int>(number));
        if (!named.character) return std::nullopt;
        named.battler = named.character;
        return named;
    }
    if (text[0] == 'e') {
        // The id is checked before an enemy is built from it.
        if (!MyrEnemyList::getInstance().getById(static_cast<int>(number))) return std::nullopt;
        // Each call builds a separate enemy, so e:5 named twice gives two battlers with their own
        // HP.
        named.enemy = std::make_unique<MyrEnemy>(static_cast<int32_t>(number));
        named.battler = named.enemy.get();
        return named;
    }
    return std::nullopt;
}

std::string hpText(const Battler& b) { return std::to_string(b.getHP()) + "/" + std::to_string(b.getMaxHP()); }

// ---- startup --------------------------------------------------------------------------------

int runStartup(const std::vector<std::string>& args) {
    constexpr const char* kRulesName = "rules startup";
    // Starts from options that write nothing; --ini below is what turns on writing the ini file.
    GameSystem::Options options = readOnlyOptions();
    std::vector<std::string> keys;
    std::vector<std::string> words;
    const bool read = dkit::OptionReader()
                          .value("--ini",
                                 [&](const std::string& value) {
                                     // Resolved during parsing, against the folder the command was
                                     // started in.
                                     options.iniPath = std::filesystem::absolute(value);
                                     options.writeIni = true;
                                     return true;
                                 })
                          .value("--key",
                                 [&](const std::string& value) {
                                     // Only collected here, because the texts are looked up after
                                     // the project has been opened. The option may be repeated.
                                     keys.push_back(value);
                                     return true;
                                 })
                          .value("--language",
                                 [](const std::string& value) {
                                     // Any other value makes the whole read fail and ends in the
                                     // usage message.
                                     if (value != "0" && value != "1") return false;
                                     // Set while parsing, so the language is already in place when
                                     // the project is opened.
                                     LanguageSetting::getInstance().setCurrentLanguage(value == "1" ? 1 : 0);
                                     return true;
                                 })
                          .read(args, words);
    if (!read || words.size() != 1) return dkit::usageError(kRulesName);
    GameSystem::Report report;
    if (!openProject(words[0], &report, options)) return dkit::fail("not a project folder: " + words[0]);
    const auto& rows = gameDatabases();
    // Outcomes and database rows are matched by position; the double bound stops at the shorter
    // list.
    for (size_t i = 0; i < report.databases.size() && i < rows.size(); ++i) {
        const GameDatabaseOutcome& outcome = report.databases[i];
        std::string source = "the archive";
        if (outcome.source == GameDatabaseOutcome::Source::File) {
            const std::string xmlName = toMultiByte(rows[i].tag) + ".xml";
            const bool dat = rows[i].file.find(".xml") == std::string::npos;
            // A row whose own file is not XML may have been read from an XML file named after its
            // tag. When such a file is found, its name is printed instead of the row's file name.
            source = dat && GameDataIO::getInstance().findFile(xmlName) ? xmlName : rows[i].file;
        }
        print(toMultiByte(outcome.tag) + ": " + std::to_string(outcome.records) + " records from " + source);
    }
    if (options.writeIni) {
        const std::string path = options.iniPath.string();
        // Other outcomes print nothing here.
        if (report.ini == GameSystem::IniResult::Created)
            print("ini: created " + path + " (" + std::to_string(report.iniBytes) + " bytes)");
        else if (report.ini == GameSystem::IniResult::Kept)
            print("ini: kept " + path);
    }
    for (const std::string& key : keys) print(key + ": " + toMultiByte(StringTable::getInstance().get(toWide(key))));
    // Pushes the report out before a failure message can follow it.
    std::fflush(stdout);
    // Checked last, so the databases and texts that were read are still printed before the command
    // fails.
    if (!report.unreadFiles.empty()) {
        std::string names;
        // Joins the names with commas, without one in front of the first.
        for (const std::string& file : report.unreadFiles) names += (names.empty() ? "" : ", ") + file;
        return dkit::fail("could not read " + names);
    }
    return 0;
}

// ---- attack ---------------------------------------------------------------------------------

int runAttack(const std::vector<std::string>& args) {
    constexpr const char* kRulesName = "rules attack";
    int64_t group = 0;
    bool defend = false;
    // Without --group the group number stays 0.
    const CommonOptions options = parseCommon(args, dkit::OptionReader().number("--group", group).flag("--defend", defend));
    if (!options.ok || options.words.size() != 3) return dkit::usageError(kRulesName);
    if (!openProject(options.words[0], nullptr, readOnlyOptions())) return dkit::fail("not a project folder: " + options.words[0]);
    startRandom(options);
    // The attacker is looked up before the target. With enemies on both sides this fixes the order
    // in which they are created and roll their HP, so swapping the two lines would change the
    // results for a given seed.
    std::optional<NamedBattler> attacker = findBattler(options.words[1]);
    std::optional<NamedBattler> target = findBattler(options.words[2]);
    // Names the first battler that is missing: word 1 when the attacker was not found, otherwise
    // word 2.
    if (!attacker || !target) return dkit::fail("no such battler: " + options.words[attacker ? 2 : 1]);
    Battler& a = *attacker->battler;
    Battler& t = *target->battler;
    // Set before any chance is worked out, so that the hit chance and the attack both see a
    // defending target.
    if (defend) t.getCommand().kind = BattleAction::kDefend;
    const int32_t k = static_cast<int32_t>(group);
    print("hit chance: " + std::to_string(rules::getHitChance(a, t, k)));
    // The printed figure is capped at 999.
    print("swings: " + std::to_string(std::min(a.getSwingCount(), 999)));
    int32_t hits = 0;
    // Returns the damage and fills in hits; the damage is applied to the target separately below.
    const int32_t damage = rules::attack(a, t, k, hits);
    print("hits: " + std::to_string(hits));
    print("damage: " + std::to_string(damage));
    // Must come before the drain, whose condition asks whether the target survived this damage.
    t.damage(damage);
    // Without damage, or with a dead target, drainLevels is not called at all and 0 is printed.
    const int32_t drained = damage > 0 && t.isAlive() ? rules::drainLevels(t, a.getDrainLevel()) : 0;
    print("drain: " + std::to_string(drained));
    // Worked out after the damage and the drain, so it reflects the target as they left it.
    const int32_t critical = rules::getCriticalChance(a, t);
    print("critical chance: " + std::to_string(critical));
    // The roll is reported but not applied: the HP and states printed below are the same for yes
    // and no.
    print(std::string("critical: ") + (rules::rollPercent(critical) ? "yes" : "no"));
    print("HP: " + hpText(t));
    print("states: " + std::to_string(t.getStates()));
    return 0;
}

// ---- skill ----------------------------------------------------------------------------------

int runSkill(const std::vector<std::string>& args) {
    constexpr const char* kRulesName = "rules skill";
    bool item = false;
    const CommonOptions options = parseCommon(args, dkit::OptionReader().flag("--item", item));
    // At least four words: project, caster, skill and one target. Further words are more targets.
    if (!options.ok || options.words.size() < 4) return dkit::usageError(kRulesName);
    if (!openProject(options.words[0], nullptr, readOnlyOptions())) return dkit::fail("not a project folder: " + options.words[0]);
    startRandom(options);
    std::optional<NamedBattler> caster = findBattler(options.words[1]);
    if (!caster) return dkit::fail("no such battler: " + options.words[1]);
    auto& skills = SkillDatabase::getInstance();
    // The word is tried as a name or an id, and the lambda supplies the skill's name in the
    // language asked for.
    const SkillModel* skill = skills.get(findIndexByNameOrId(skills, toWide(options.words[2]),
                                                             [](const SkillModel& s, int language) { return s.getName(language); }));
    if (!skill) return dkit::fail("no such skill: " + options.words[2]);
    // Using an item goes through useSkillOn, which takes a character rather than any battler.
    if (item && !caster->character) return dkit::fail("--item needs a character as the user");
    // Keeps the enemies among the targets alive while the plain pointers in targets are in use, so
    // it has to last until the final line is printed.
    std::vector<NamedBattler> named;
    std::vector<Battler*> targets;
    for (size_t i = 3; i < options.words.size(); ++i) {
        std::optional<NamedBattler> target = findBattler(options.words[i]);
        if (!target) return dkit::fail("no such battler: " + options.words[i]);
        targets.push_back(target->battler);
        // Moving hands over ownership without moving the enemy itself, so the pointer stored just
        // before stays valid, even when the vector grows.
        named.push_back(std::move(*target));
    }
    // Skill types 2 to 5 map to spell point rows 0 to 3, and anything else to row 4. Type 3, for
    // example, uses row 1.
    const int32_t type = skill->getType() >= 2 && skill->getType() <= 5 ? skill->getType() - 2 : 4;
    // Read before the skill is used, since the use may spend points; the last line reads the same
    // type and rank again.
    const int32_t before = caster->battler->getMp(type, skill->getRank());
    const std::u16string message = item ? rules::useSkillOn(*caster->character, *skill, targets)
                                        : rules::useSkill(*caster->battler, *skill, targets, true);
    std::u16string line;
    // A line feed ends a line, and a form feed ends it and adds the divider. "A\nB\fC" prints A,
    // B, ---- and C.
    for (const char16_t c : message) {
        if (c == u'\f' || c == u'\n') {
            print(line);
            line.clear();
            if (c == u'\f') print("----");
        } else {
            line += c;
        }
    }
    // Prints the text after the last break, but no empty line when the message ends with one.
    if (!line.empty()) print(line);
    for (const Battler* target : targets)
        print(toMultiByte(target->getName()) + ": HP " + hpText(*target) + ", states " + std::to_string(target->getStates()));
    print("MP: " + std::to_string(before) + " -> " + std::to_string(caster->battler->getMp(type, skill->getRank())));
    return 0;
}

// ---- levelup --------------------------------------------------------------------------------

int runLevelUp(const std::vector<std::string>& args) {
    constexpr const char* kRulesName = "rules levelup";
    int64_t times = 1;
    const CommonOptions options = parseCommon(args, dkit::OptionReader().number("--times", times));
    // Zero is allowed and prints the present values without a level gained; more than 255 is
    // refused.
    if (!options.ok || options.words.size() != 2 || times < 0 || times > 255) return dkit::usageError(kRulesName);
    if (!openProject(options.words[0], nullptr, readOnlyOptions())) return dkit::fail("not a project folder: " + options.words[0]);
    startRandom(options);
    std::optional<NamedBattler> named = findBattler(options.words[1]);
    // An enemy is a valid battler but has no character behind it, so it is refused with the same
    // message as an unknown one.
    if (!named || !named->character) return dkit::fail("no such character: " + options.words[1]);
    MyrCharacter& c = *named->character;
    for (int64_t i = 0; i < times; ++i) {
        const int32_t level = c.getLevel();
        // Printed before levelUp runs, so with --trace the draws of a level appear under its own
        // heading.
        print("level " + std::to_string(level) + " -> " + std::to_string(level + 1));
        for (const std::u16string& message : c.levelUp()) print("  " + toMultiByte(message));
    }
    print("max HP: " + std::to_string(c.getMaxHP()));
    print("HP: " + std::to_string(c.getHP()));
    // The order must match the indexes of getAbilities.
    static constexpr const char* kAbilities[] = {"strength", "I.Q.", "piety", "vitality", "agility", "luck"};
    for (int i = 0; i < 6; ++i) print(std::string(kAbilities[i]) + ": " + std::to_string(c.getAbilities()[i]));
    // One line for each type, listing the maximum of each spell level from left to right.
    for (int type = 0; type < MyrCharacterData::kMagicTypes; ++type) {
        std::string line = "max MP " + std::to_string(type) + ":";
        for (int rank = 0; rank < MyrCharacterData::kSpellLevels; ++rank) line += " " + std::to_string(c.getMaxMP(type, rank));
        print(line);
    }
    return 0;
}

// ---- enemies --------------------------------------------------------------------------------

int runEnemies(const std::vector<std::string>& args) {
    constexpr const char* kRulesName = "rules enemies";
    const CommonOptions options = parseCommon(args);
    int64_t enemyId = 0;
    // The id is parsed before the project is opened, so a word that is no number gives the usage
    // message, while an unknown number fails further down.
    if (!options.ok || options.words.size() != 2 || !parseNumber(options.words[1], enemyId)) return dkit::usageError(kRulesName);
    if (!openProject(options.words[0], nullptr, readOnlyOptions())) return dkit::fail("not a project folder: " + options.words[0]);
    startRandom(options);
    // Checked before the party is built, since the construction starts from this id.
    if (!MyrEnemyList::getInstance().getById(static_cast<int>(enemyId))) return dkit::fail("no such enemy: " + options.words[1]);
    MyrEnemyParty side;
    side.constructEnemyParty(static_cast<int32_t>(enemyId));
    for (size_t g = 0; g < side.getGroups().size(); ++g) {
        const MyrEnemyGroup& group = *side.getGroups()[g];
        // The number after the x is the size of the group's enemy list, and empty places in that
        // list are skipped when the names are printed.
        print("group " + std::to_string(g) + ": " + toMultiByte(group.getLeader().getName()) + " x" +
              std::to_string(group.getEnemies().size()));
        for (const auto& enemy : group.getEnemies())
            if (enemy) print("  " + toMultiByte(enemy->getName()) + " HP " + std::to_string(enemy->getHP()));
    }
    print("experience: " + std::to_string(side.getTotalExperience()));
    print("gold: " + std::to_string(side.getTotalGold()));
    print("item table: " + std::to_string(side.getItemTableId()));
    for (const auto& [id, count] : side.getEnemyCounts()) print("enemy " + std::to_string(id) + ": " + std::to_string(count));
    return 0;
}

// ---- party-roundtrip ------------------------------------------------------------------------

// The characters and parties of a save file read through their lists and written back in place
// as the save writes them; every other character of the file is copied as it is.
int runPartyRoundtrip(const std::vector<std::string>& args) {
    constexpr const char* kRulesName = "rules party-roundtrip";
    // The command takes no options, so a word starting with two dashes is refused instead of being
    // used as a file name.
    if (args.size() != 2 || args[0].rfind("--", 0) == 0 || args[1].rfind("--", 0) == 0) return dkit::usageError(kRulesName);
    const std::filesystem::path source(args[0]);
    XMLParser parser;
    if (!parser.load(source)) {
        switch (parser.getLoadStatus()) {
        case XmlLoadStatus::Missing: return dkit::fail(args[0] + ": no such file");
        case XmlLoadStatus::Empty: return dkit::fail(args[0] + ": empty file");
        case XmlLoadStatus::Unreadable: return dkit::fail(args[0] + ": cannot be read");
        default: return dkit::fail(args[0] + ": not a readable XML document");
        }
    }
    std::u16string text;
    // The file is read a second time as plain text. The parsed tree only fills the lists, while
    // the new sections are spliced into this text, which keeps everything around them as it was.
    // The encoding is kept for writing.
    const TextEncoding encoding = readTextFile(source, text);
    if (encoding == TextEncoding::Undefined) return dkit::fail(args[0] + ": cannot be read");
    struct Section {
        std::u16string_view tag;
        std::u16string written;
        // Where the section stands in the text, as offsets that hold only until something before
        // it changes length.
        XmlElementSpan span;
    };
    // Characters first, parties second; the two assignments to written rely on this order, which
    // may be swapped later.
    Section sections[] = {{MyrCharacterList::kTagName, {}, {}}, {MyrPartyList::kTagName, {}, {}}};
    // Read as the save's load does: characters with at least 0 records, parties with at least 1.
    if (!MyrCharacterList::getInstance().readXml(parser.getRootElement(), 0))
        return dkit::fail(args[0] + ": no CharacterList section");
    if (!MyrPartyList::getInstance().readXml(parser.getRootElement(), 1))
        return dkit::fail(args[0] + ": no PartyList section");
    // Written from the lists and not from the parsed tree, so the result shows what the lists keep
    // of a save.
    sections[0].written = MyrCharacterList::getInstance().toListElement()->writeElement();
    sections[1].written = MyrPartyList::getInstance().toListElement()->writeElement();
    for (Section& section : sections) {
        // Both sections are located before either is replaced, so their offsets refer to the same
        // unchanged text.
        const std::optional<XmlElementSpan> span = findElementSpan(text, section.tag);
        if (!span) return dkit::fail(args[0] + ": no " + toMultiByte(section.tag) + " section");
        section.span = *span;
    }
    // Sorts the sections by position, as a save may hold them in either order. Each written text
    // moves along with its span.
    if (sections[0].span.begin > sections[1].span.begin) std::swap(sections[0], sections[1]);
    // Replacing one of two overlapping spans would damage the other. Sections that merely touch,
    // with one ending where the next begins, are accepted.
    if (sections[0].span.end > sections[1].span.begin) return dkit::fail(args[0] + ": the sections are nested");
    // Goes from the last section to the first. With spans 100-200 and 300-400, a first section
    // growing to 120 characters would shift the second by 20, whereas replacing the second leaves
    // the first where it was.
    for (size_t i = 2; i-- > 0;) {
        const XmlElementSpan& span = sections[i].span;
        text.replace(span.begin, span.end - span.begin, sections[i].written);
    }
    // Written in the encoding the source was read with, which an unchanged result depends on.
    if (!writeTextFile(std::filesystem::path(args[1]), text, encoding)) return dkit::fail(args[1] + ": cannot be written");
    return 0;
}

// The first string repeats kRulesName in the function, which is the name given to usageError, so
// the two have to be changed together. The same holds for the registrations below.
const dkit::Registration startupCommand({"rules startup", "rules startup PROJECT [--ini FILE] [--language 0|1] [--key KEY]...",
                                         "Runs the game's start-up on PROJECT (a folder holding Data/): one line per\n"
                                         "database with its record count and source, the ini file created from the\n"
                                         "archive when --ini names one, and the text of each --key. Exit 1 names the\n"
                                         "data files that could not be read.",
                                         runStartup});
const dkit::Registration attackCommand({"rules attack", "rules attack PROJECT [--seed N] [--trace] [--group K] [--defend] ATTACKER TARGET",
                                        "One melee exchange: hit chance, swings, hits, damage, level drain, critical\n"
                                        "chance and roll, then the target's HP and states. A battler is c:N (character\n"
                                        "N of the character list) or e:ID (a new enemy of that id).",
                                        runAttack});
const dkit::Registration skillCommand({"rules skill", "rules skill PROJECT [--seed N] [--trace] [--item] CASTER SKILL TARGET...",
                                       "Uses a skill (by name or id) on the targets and prints the message (\"----\"\n"
                                       "between targets), each target's HP and states and the caster's spell points\n"
                                       "of the skill's type and level before and after. --item uses it as an item.",
                                       runSkill});
// The default of 1 stated here is the starting value of times in runLevelUp.
const dkit::Registration levelUpCommand({"rules levelup", "rules levelup PROJECT [--seed N] [--trace] [--times K] CHARACTER",
                                         "Levels a character up K times (default 1) with the messages of each level,\n"
                                         "then prints its HP, abilities and maximum spell points.",
                                         runLevelUp});
const dkit::Registration enemiesCommand({"rules enemies", "rules enemies PROJECT [--seed N] [--trace] ENEMY_ID",
                                         "Builds the enemy side of a battle against ENEMY_ID: each group with its\n"
                                         "enemies' names and HP, then the experience, gold, item table and counts.",
                                         runEnemies});

// Takes two files instead of a project folder, as the lists are filled straight from the save.
const dkit::Registration partyRoundtripCommand({"rules party-roundtrip", "rules party-roundtrip SAVE.xml OUT.xml",
                                                "Reads the CharacterList and PartyList sections of a save file through the\n"
                                                "character and party lists, writes them back in place as the game's save does\n"
                                                "and copies everything else unchanged to OUT. A save in the game's layout\n"
                                                "comes out byte for byte the same.",
                                                runPartyRoundtrip});

}  // namespace

}  // namespace rules_command
