// dkit editor drive on the "Database" sheet from outside, on the fixture project that
// `dkit editor fixtures --kind sheet` writes: what each run prints and which files it changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "run_dkit.h"

namespace editor_database_test {

namespace {

namespace fs = std::filesystem;

// Splits on '\n' and keeps the lines that begin with prefix, in order. An empty prefix keeps every
// line, blank ones too, and changedLines and withoutBlankRecords rely on that to split a whole
// file. A final newline adds no empty last line, because start then equals the size and the loop
// ends.
std::vector<std::string> linesStarting(const std::string& out, const std::string& prefix) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < out.size()) {
        const size_t end = out.find('\n', start);
        // On a last line without a newline, end is npos, so end - start is a huge count that
        // substr cuts down to the rest of the string.
        const std::string line = out.substr(start, end - start);
        // rfind with position 0 can match only at the start of the line, so it is a prefix test
        // that does not search the whole line.
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// `dkit editor shot --open WHAT` of each (WHAT, golden) on the project against its golden
// (tests/fixtures/editor/database/golden, scripts/update-goldens).
void expectGoldens(const std::filesystem::path& scratch, const std::filesystem::path& project,
                   const std::vector<std::pair<std::string, std::string>>& shots) {
    // The golden's name also names the picture in the scratch folder, so a second shot with the
    // same name would overwrite the first. Each picture is compared before the next one is made.
    for (const auto& [open, golden] : shots) {
        const std::string out = (scratch / golden).string();
        const DkitResult made = runDkit({"editor", "shot", "--project", project.string(), "--open", open, out});
        // A failed ASSERT leaves this helper but not the test that called it: the remaining shots
        // of this call are skipped, while a second expectGoldens call still runs.
        ASSERT_EQ(made.status, 0) << open << ": " << made.err;
        // The exit status of the compare run is the verdict. The tolerance of 8 is passed to it so
        // that small differences in the picture do not count as a failure.
        const DkitResult compared =
            runDkit({"picture", "compare", fixturePath("editor/database/golden/" + golden).string(), out, "--tolerance", "8"});
        EXPECT_EQ(compared.status, 0) << open << ": " << compared.out << compared.err;
    }
}

// Every test gets a scratch folder of its own with a freshly written project in it, so tests may
// edit, break or delete files freely. The runs of one test share the project and the settings
// file, so a later drive sees what an earlier one saved. The derived fixtures override SetUp to
// write another kind of project and inherit the rest.
class DkitDatabaseSheet : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body but still call TearDown, so no test
    // runs on a half-made project and the folder is removed all the same.
    void SetUp() override {
        folder = makeScratchFolder("editor_database");
        project = folder / "project";
        ASSERT_EQ(runDkit({"editor", "fixtures", "--kind", "sheet", project.string()}).status, 0);
    }
    void TearDown() override { fs::remove_all(folder); }
    // Puts the project and the settings file in front of the steps and runs them in one process,
    // in the order given. An order such as "--select 1, --set, --select 2" matters: the edit goes
    // to record 1, and a --dump after it shows whichever record is selected by then.
    DkitResult drive(const std::vector<std::string>& steps) {
        // The settings file lies beside the project, not in it, so the sheet's remembered tab
        // carries over to the next drive of the same test without showing up when files() compares
        // the project's contents.
        std::vector<std::string> args = {"editor", "drive", "--project", project.string(), "--settings",
                                         (folder / "editor.ini").string()};
        args.insert(args.end(), steps.begin(), steps.end());
        return runDkit(args);
    }
    // Gives the bytes as they are on disk, byte-order mark included. Compare these for "unchanged"
    // checks, and pass them through narrow() before searching for text.
    std::string data(const std::string& name) { return readBytes(project / "Data" / name); }
    // project is a folder inside folder, so removing folder in TearDown takes the project, the
    // settings and the pictures with it. A SetUp override has to set both, since drive() and
    // data() build their paths from them.
    fs::path folder, project;
};

// The file as UTF-16LE text without its byte-order mark, narrowed (the fixtures are ASCII).
std::string narrow(const std::string& utf16) {
    // Starts after the two bytes of the mark and keeps the low byte of each unit: FF FE 3C 00 64
    // 00 becomes "<d". A character above 255 would lose its high byte, an odd byte at the end is
    // dropped, and a file of two bytes or fewer gives an empty string.
    std::string out;
    for (size_t i = 2; i + 1 < utf16.size(); i += 2) out += utf16[i];
    return out;
}

// Opening, listing, selecting and switching tabs must leave the disk alone, both when the sheet is
// cancelled and when Apply is pressed without an edit.
TEST_F(DkitDatabaseSheet, LookingWritesNothing) {
    const DkitResult cancel = drive({"--open", "database", "--records", "--cancel"});
    ASSERT_EQ(cancel.status, 0) << cancel.err;
    for (const char* line : {"open database Chars", "records Chars 2", "records Skills 255", "records Attributes 16",
                             "closed cancel", "start-tab 0"}) {
        EXPECT_TRUE(has(cancel.out, line)) << line << "\n" << cancel.out;
    }
    EXPECT_TRUE(linesStarting(cancel.out, "wrote").empty());
    // The fixture has no CharacterList.xml although the Chars tab lists two records, so a
    // cancelled run must not create it either.
    EXPECT_FALSE(fs::exists(project / "Data/CharacterList.xml"));

    // Selecting away from a record and back is the risky part of browsing: if moving on stored the
    // shown values as an edit, Apply would write a list here.
    const DkitResult browse = drive({"--open", "database:Action", "--select", "1", "--select", "2", "--select", "0",
                                     "--tab", "EnemyTables", "--select", "1", "--select", "0", "--apply"});
    ASSERT_EQ(browse.status, 0) << browse.err;
    EXPECT_TRUE(linesStarting(browse.out, "wrote").empty()) << browse.out;
    // A row line gives the table, the row counted from 0 and the cells. Here the cells are the
    // entry's number counted from 1, its priority, the enemy's name and the enemy's id.
    const DkitResult rows = drive({"--open", "database:EnemyTables", "--select", "1", "--rows"});
    EXPECT_TRUE(has(rows.out, "row enemyTable 0 1|200|Bat|2")) << rows.out;
    // The enemy list is padded to 255 records, so enemy 7 exists (without a name).
    EXPECT_TRUE(has(rows.out, "row enemyTable 1 2|10||7")) << rows.out;
}

// Each drive continues from the file the one before it saved, so the order of the blocks matters:
// the second run selects entry 2, which exists because the first run added it.
TEST_F(DkitDatabaseSheet, EditsWriteTheirListOnly) {
    // The enemy and priority are set before the plus button is clicked, so the new entry takes
    // them: enemy 2 with priority 40 is appended as row 2, shown with number 3, and becomes the
    // selected row.
    const DkitResult tables = drive({"--open", "database:EnemyTables", "--select", "0", "--set", "enemyTable.enemy=2",
                                     "--set", "enemyTable.priority=40", "--click", "enemyTable.plus", "--rows", "--apply"});
    ASSERT_EQ(tables.status, 0) << tables.err;
    EXPECT_TRUE(has(tables.out, "row enemyTable 2 3|40|Bat|2 selected")) << tables.out;
    EXPECT_EQ(linesStarting(tables.out, "wrote"), (std::vector<std::string>{"wrote Data/EnemyTables.xml"}));
    const std::string text = narrow(data("EnemyTables.xml"));
    // Ids and priorities are two parallel lists in the file, so both must grow together. The third
    // values, 2 and 40, belong to the added entry.
    EXPECT_NE(text.find("enemyIDs=\"0,1,2\" enemyPriorities=\"50,30,40\""), std::string::npos) << text;
    // Up moves the new entry before the second one, number and cells with it.
    const DkitResult moved = drive({"--open", "database:EnemyTables", "--select", "0", "--table-select", "enemyTable=2",
                                    "--click", "enemyTable.up", "--rows", "--ok"});
    ASSERT_EQ(moved.status, 0) << moved.err;
    EXPECT_TRUE(has(moved.out, "row enemyTable 1 2|40|Bat|2 selected")) << moved.out;
    const std::string reordered = narrow(data("EnemyTables.xml"));
    // Moving row 2 up has to swap both lists: 0,1,2 with 50,30,40 becomes 0,2,1 with 50,40,30. If
    // one list stayed behind, the enemies would get each other's priorities.
    EXPECT_NE(reordered.find("enemyIDs=\"0,2,1\" enemyPriorities=\"50,40,30\""), std::string::npos) << reordered;
    // Here text is the file after the first save: adding an entry to table 0 left the entries of
    // table 1 as they were.
    EXPECT_NE(text.find("enemyIDs=\"2,7\" enemyPriorities=\"200,10\""), std::string::npos);

    // The edit is made on record 1, and the dump comes after the move to record 2, so the two
    // control lines below describe record 2. The save must still contain the edit of the record
    // that was left.
    const DkitResult action = drive({"--open", "database:Action", "--select", "1", "--set", "action0=2", "--select", "2",
                                     "--dump", "--apply"});
    ASSERT_EQ(action.status, 0) << action.err;
    EXPECT_TRUE(has(action.out, "control typeChoice on -")) << action.out;
    EXPECT_TRUE(has(action.out, "control action0 on 3")) << action.out;
    // The value given to action0 is an entry of the choice control, while the file holds skill
    // ids, so the entry 2 picked above is looked for as 5 and not as 2.
    EXPECT_NE(narrow(data("Actions.xml")).find("commandSkillIDs=\"5,5,9\""), std::string::npos);

    // Three things in one run: the icon number is supplied before the click that opens the icon
    // dialog, a name too long for its field is typed on another record, and the tab is changed
    // before OK so that the start tab differs from the edited page.
    const DkitResult icon = drive({"--open", "database:Attributes", "--select", "1", "--icon", "17", "--click",
                                   "iconPane", "--select", "0", "--set", "nameField=ABCDEFGHIJKLMNOPQRSTUVWXY", "--tab",
                                   "Action", "--ok"});
    ASSERT_EQ(icon.status, 0) << icon.err;
    EXPECT_TRUE(has(icon.out, "dialog Select Icon (17): Graphics/System/icons.png ok")) << icon.out;
    // Action is the page in front when OK is pressed, yet the list written is the edited one,
    // Attributes.
    EXPECT_EQ(linesStarting(icon.out, "wrote"), (std::vector<std::string>{"wrote Data/Attributes.xml"}));
    EXPECT_TRUE(has(icon.out, "start-tab 6"));
    const std::string attributes = narrow(data("Attributes.xml"));
    // 25 letters, A to Y, are typed and 19, A to S, reach the file. The closing quote in the
    // searched text is what proves the cut, since the longer name would also begin with these
    // letters.
    EXPECT_NE(attributes.find("name=\"ABCDEFGHIJKLMNOPQRS\""), std::string::npos) << attributes;
    EXPECT_NE(attributes.find("icon=\"17\""), std::string::npos) << attributes;
}

// OK must not write over a file that could not be read, or whatever is left in it would be lost.
// The sheet therefore stays open on OK, and the drive ends by cancelling it.
TEST_F(DkitDatabaseSheet, UnreadableFilesKeepTheSheetOpen) {
    // One file breaks off in the middle of a tag and the other is not XML at all. Save.xml matters
    // here because this project has no CharacterList.xml, and the message below shows the Chars
    // tab depending on Save.xml instead.
    writeBytes(project / "Data/Attributes.xml", "<Attributes><data");
    writeBytes(project / "Data/Save.xml", "not xml");
    // The icon edit gives OK something to save in Attributes, the list whose file is damaged.
    // Without an edit there would be nothing to write, and the test would pass for the wrong
    // reason.
    const DkitResult run = drive({"--open", "database", "--records", "--tab", "Attributes", "--select", "0", "--icon", "3",
                                  "--click", "iconPane", "--ok"});
    // The refused OK is not an error of the run: the status is 0, and the output has "closed
    // cancel" without "closed ok".
    ASSERT_EQ(run.status, 0) << run.err;
    // The message names the file as the project holds it.
    EXPECT_TRUE(has(run.out, "message Data/Save.xml could not be read; the Chars tab starts empty.")) << run.out;
    EXPECT_TRUE(has(run.out, "records Chars 0"));
    EXPECT_FALSE(has(run.out, "closed ok"));
    EXPECT_TRUE(has(run.out, "closed cancel"));
    EXPECT_TRUE(linesStarting(run.out, "wrote").empty()) << run.out;
    // The damaged bytes must still be there exactly, so the raw data is compared without narrow().
    EXPECT_EQ(data("Attributes.xml"), "<Attributes><data");
}

// A dialog that a step opens is answered while the step waits; one the drive has no answer
// for ends the run with a clear error instead of waiting for ever.
TEST_F(DkitDatabaseSheet, NestedDialogsAreAnsweredOrRefused) {
    // The answer is given before the click that opens the dialog. The step that opens it waits
    // until it closes, so an answer given afterwards would come too late.
    const DkitResult counted = drive({"--open", "database:EnemyTables", "--answer", "100", "--click", "maximumButton", "--records"});
    ASSERT_EQ(counted.status, 0) << counted.err;
    EXPECT_TRUE(has(counted.out, "records EnemyTables 100")) << counted.out;
    // One line means that the count dialog opened once and that no second dialog, such as a
    // question or an error, came up unnoticed.
    EXPECT_EQ(linesStarting(counted.out, "dialog").size(), 1u) << counted.out;

    // The same click without an answer: the run fails with status 1 and names the step, and the
    // sheet is cancelled, so the failure leaves nothing on disk. The click is step 1, so --open is
    // not counted as a step.
    const DkitResult unanswered = drive({"--open", "database:Action", "--click", "maximumButton", "--records"});
    EXPECT_EQ(unanswered.status, 1);
    EXPECT_NE(unanswered.err.find("dkit: step 1 (--click maximumButton): no --answer N for the dialog"), std::string::npos)
        << unanswered.err;
    EXPECT_TRUE(has(unanswered.out, "closed cancel")) << unanswered.out;
    EXPECT_TRUE(linesStarting(unanswered.out, "wrote").empty()) << unanswered.out;
}

// The Races, States and Chars pages: an edit writes its list only, and browsing writes nothing.
TEST_F(DkitDatabaseSheet, RaceStateAndCharacterPages) {
    // (The States tab is left out: this project's state 0 is not dead, and showing it marks it dead.)
    const DkitResult browse = drive({"--open", "database:Races", "--select", "1", "--select", "2", "--tab", "Chars",
                                     "--select", "1", "--select", "0", "--ok"});
    ASSERT_EQ(browse.status, 0) << browse.err;
    EXPECT_TRUE(linesStarting(browse.out, "wrote").empty()) << browse.out;

    // The dump stands before the edits, so it shows the fixture's own values: efficiency2 is still
    // 100 there, and -500 is looked for only in the saved file.
    const DkitResult races = drive({"--open", "database:Races", "--select", "0", "--dump", "--set", "efficiency2=-500",
                                    "--set", "undeadCheck=1", "--apply"});
    ASSERT_EQ(races.status, 0) << races.err;
    EXPECT_TRUE(has(races.out, "control efficiency0 on 100 caption \"Fire\"")) << races.out;
    EXPECT_TRUE(has(races.out, "control efficiency2 on 100 caption \"Holy\"")) << races.out;
    EXPECT_EQ(linesStarting(races.out, "wrote"), (std::vector<std::string>{"wrote Data/Races.xml"}));
    const std::string raceText = narrow(data("Races.xml"));
    EXPECT_NE(raceText.find("flags=\"1\""), std::string::npos) << raceText.substr(0, 600);
    // Either spelling of the same 16-bit value is accepted: -500 as a signed number, or 65536 -
    // 500 = 65036 as an unsigned one.
    EXPECT_TRUE(raceText.find(",-500,") != std::string::npos || raceText.find(",65036,") != std::string::npos);

    // There are two dumps because two records are checked: the first shows state 1 before its
    // edits, the second shows state 0 after the selection has moved there. The move also puts the
    // edits of state 1 into the list that Apply saves.
    const DkitResult states = drive({"--open", "database:States", "--select", "1", "--dump", "--set", "nextStateChoice=3",
                                     "--set", "townCheck=1", "--select", "0", "--dump", "--apply"});
    ASSERT_EQ(states.status, 0) << states.err;
    EXPECT_TRUE(has(states.out, "control message1_0 on \"\" caption \"[target] is [state]!\"")) << states.out;
    // The flag is set and its control disabled, so state 0 cannot be unmarked by hand.
    EXPECT_TRUE(has(states.out, "control deadFlagCheck off 1")) << states.out;
    EXPECT_EQ(linesStarting(states.out, "wrote"), (std::vector<std::string>{"wrote Data/States.xml"}));
    const std::string stateText = narrow(data("States.xml"));
    // Entry 3 of the choice is stored as state id 4, so an entry's place in the choice must not be
    // written as if it were the id.
    EXPECT_NE(stateText.find("nextStateID=\"4\""), std::string::npos) << stateText.substr(0, 800);
    EXPECT_NE(stateText.find("removalConditions=\"2\""), std::string::npos);

    const DkitResult chars = drive({"--open", "database:Chars", "--select", "0", "--set", "goldField=500", "--rows", "--apply"});
    ASSERT_EQ(chars.status, 0) << chars.err;
    // The characters are saved to CharacterList.xml even though the project starts without that
    // file, so this save creates it. Save.xml must not appear among the written files.
    EXPECT_EQ(linesStarting(chars.out, "wrote"), (std::vector<std::string>{"wrote Data/CharacterList.xml"}));
    EXPECT_NE(narrow(data("CharacterList.xml")).find("gold=\"500\""), std::string::npos);
}

TEST_F(DkitDatabaseSheet, StartTabAndUsage) {
    // The sheet is opened three times in one process. The first opening is on Chars, since nothing
    // is remembered yet; OK on the Races tab stores 4, and both later openings start there.
    // Cancelling them leaves the 4 in place.
    const DkitResult run = drive({"--open", "database", "--tab", "Races", "--ok", "--reopen", "--cancel", "--reopen", "--cancel"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(linesStarting(run.out, "start-tab"), (std::vector<std::string>{"start-tab 4", "start-tab 4", "start-tab 4"}));
    EXPECT_EQ(linesStarting(run.out, "open database"),
              (std::vector<std::string>{"open database Chars", "open database Races", "open database Races"}));

    // Status 2 stands for a command line that cannot be understood: an unknown option, an unknown
    // page or a row that is not a number. Status 1 stands for a step that is well formed but fails
    // when carried out.
    EXPECT_EQ(drive({"--open", "database", "--frobnicate"}).status, 2);
    EXPECT_EQ(drive({"--open", "database:Nope"}).status, 2);
    EXPECT_EQ(drive({"--open", "database", "--select", "x"}).status, 2);
    // 999 is a valid number, so this is noticed only when the step runs. It gives status 1 and a
    // message that names the step.
    const DkitResult missing = drive({"--open", "database:Action", "--select", "999"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("dkit: step 1 (--select 999): there is no row 999"), std::string::npos) << missing.err;

    const DkitResult command = runDkit({"editor", "run", "--project", project.string(), "--settings",
                                        (folder / "editor.ini").string(), "--command", "221"});
    // The command is given by its number, and the run reports the dialog it opened and how it was
    // closed. That line is the proof that the number is connected to the Database sheet.
    EXPECT_TRUE(has(command.out, "dialog Database cancel")) << command.out << command.err;
}

// ---- the script and formula database dialogs ----
TEST_F(DkitDatabaseSheet, ScriptAndFormulaCommandsOpenTheirDialogs) {
    // The pairs deduce to two const char pointers, so both have the same type although the texts
    // differ in length. The loop needs that to run over one braced list.
    for (const auto& [command, line] : {std::pair{"234", "dialog ScriptDatabase cancel"}, std::pair{"236", "dialog FormulaDatabase cancel"}}) {
        const DkitResult run = runDkit({"editor", "run", "--project", project.string(), "--settings",
                                        (folder / "editor.ini").string(), "--command", command});
        EXPECT_TRUE(has(run.out, line)) << run.out << run.err;
        // A command without a dialog behind it would report that it is not available, so that text
        // must be absent as well.
        EXPECT_EQ(run.out.find("not available"), std::string::npos) << run.out;
    }
}

// The skills-items fixture project: browsing writes nothing, and an edit writes its list only.
class DkitSkillsClasses : public DkitDatabaseSheet {
protected:
    // Replaces the base SetUp and does not call it, so it has to set folder and project itself.
    // TearDown, drive() and data() then work on this project unchanged.
    void SetUp() override {
        folder = makeScratchFolder("editor_skills_classes");
        project = folder / "project";
        ASSERT_EQ(runDkit({"editor", "fixtures", "--kind", "skills-items", project.string()}).status, 0);
    }
    // Every file of the project with its bytes.
    std::map<std::string, std::string> files() {
        // The map is keyed by path relative to the project, with forward slashes, so comparing two
        // maps finds added, removed and changed files at once. Folders are skipped, so a new empty
        // folder would go unnoticed.
        std::map<std::string, std::string> all;
        for (const auto& entry : fs::recursive_directory_iterator(project)) {
            if (!entry.is_regular_file()) continue;
            // Binary mode keeps line ends and the UTF-16 bytes as they are; in text mode some
            // platforms would translate them.
            std::ifstream in(entry.path(), std::ios::binary);
            all[fs::relative(entry.path(), project).generic_string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return all;
    }
};

TEST_F(DkitSkillsClasses, BrowsingWritesNothing) {
    // Has to be taken before the drive, because it is compared with the state after OK.
    const auto before = files();
    std::vector<std::string> steps = {"--open", "database:Skills"};
    // Row 0 is selected when the page opens, so the loop starts at 1 and makes each step a real
    // change of record.
    for (int row = 1; row <= 7; ++row) steps.insert(steps.end(), {"--select", std::to_string(row)});
    steps.insert(steps.end(), {"--tab", "Classes", "--select", "1", "--rows", "--select", "0", "--ok"});
    const DkitResult run = drive(steps);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(linesStarting(run.out, "wrote").empty()) << run.out;
    EXPECT_TRUE(has(run.out, "row learningSkillTable 1 2|4|007|7||")) << run.out;
    // Stronger than the check for "wrote" lines: it also catches a file changed without being
    // reported.
    EXPECT_EQ(files(), before);
}

TEST_F(DkitSkillsClasses, EditsWriteTheirListAndControlStatesFollowTheSpecialType) {
    // The dump comes right after the special type is set and before the selection moves, so it
    // shows how the controls react to the choice itself and not to a reload of the record.
    const DkitResult run = drive({"--open", "database:Skills", "--select", "1", "--set", "specialTypeChoice=2", "--dump",
                                  "--select", "2", "--ok"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(linesStarting(run.out, "wrote"), (std::vector<std::string>{"wrote Data/Skills.xml"}));
    EXPECT_TRUE(has(run.out, "control mpCostField off 3 caption \"MP Cost\"")) << run.out;  // forced to 0 when stored
    EXPECT_TRUE(has(run.out, "control resistanceFormulaPane hidden -")) << run.out;
    EXPECT_TRUE(has(run.out, "control attributeList on 0x1")) << run.out;

    // The dice 0,4,2 show as 1,4,2 (the field's least); typing 1,4,2 is an edit all the same.
    const DkitResult dice =
        drive({"--open", "database:Skills", "--select", "6", "--set", "effectDiceWindow=1,4,2", "--select", "7", "--ok"});
    ASSERT_EQ(dice.status, 0) << dice.err;
    EXPECT_EQ(linesStarting(dice.out, "wrote"), (std::vector<std::string>{"wrote Data/Skills.xml"}));
    EXPECT_NE(narrow(data("Skills.xml")).find("effectValueDice=\"1,4,2\""), std::string::npos);

    const DkitResult classes = drive({"--open", "database:Classes", "--select", "0", "--set", "exp2=200", "--set",
                                      "formulaPane.1=0", "--select", "1", "--ok"});
    ASSERT_EQ(classes.status, 0) << classes.err;
    EXPECT_EQ(linesStarting(classes.out, "wrote"), (std::vector<std::string>{"wrote Data/Classes.xml"}));
    // A second run reads the classes back from disk, so the values below have been through both
    // the writer and the reader. It ends with Cancel and changes nothing.
    const DkitResult shown = drive({"--open", "database:Classes", "--select", "0", "--dump", "--cancel"});
    EXPECT_TRUE(has(shown.out, "control exp2 on 200 caption \"2LV:\"")) << shown.out;
    EXPECT_TRUE(has(shown.out, "control exp13 on 700 caption \"13LV:\"")) << shown.out;
    EXPECT_TRUE(has(shown.out, "control formulaPane.1 on 0")) << shown.out;
}

// The races-enemies fixture: lists written by the landed writers, so that OK without edits must
// give the same bytes.
class DkitRacesEnemies : public DkitDatabaseSheet {
protected:
    // As in DkitSkillsClasses, this stands in for the base SetUp without calling it, so both paths
    // are set here. DkitResourceManager adds no SetUp of its own and so works on this project too.
    void SetUp() override {
        folder = makeScratchFolder("editor_races");
        project = folder / "project";
        ASSERT_EQ(runDkit({"editor", "fixtures", "--kind", "races-enemies", project.string()}).status, 0);
    }
    // The values of the attribute in the record's line of the list (the first line holding key).
    std::string attribute(const std::string& file, const std::string& key, const std::string& name) {
        const std::string text = narrow(data(file));
        // The search for the attribute starts at the key, so an attribute written before the key
        // in the same line is not found. Choose a key that comes early in the record, as the name
        // does in these tests.
        const size_t line = text.find(key);
        if (line == std::string::npos) return "";
        const size_t start = text.find(" " + name + "=\"", line);
        // An attribute found past the end of the line belongs to a later record and must not be
        // taken for this one. The empty result also stands for a missing record or an attribute
        // that is present but empty, so comparing with "" proves little.
        if (start == std::string::npos || start > text.find('\n', line)) return "";
        // The 3 covers the space, the equals sign and the opening quote. For gold="11" the match
        // starts at the space, and 4 + 3 = 7 characters on is the first digit.
        const size_t value = start + name.size() + 3;
        return text.substr(value, text.find('"', value) - value);
    }
};

// Covers the three pages whose lists could be rewritten on OK. "closed ok" is checked as well,
// since a sheet that refused to close would also write nothing.
TEST_F(DkitRacesEnemies, BrowsingWritesNothing) {
    const DkitResult run = drive({"--open", "database:Races", "--select", "1", "--select", "2", "--tab", "States", "--select",
                                  "1", "--select", "2", "--select", "3", "--tab", "Chars", "--select", "1", "--ok"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(has(run.out, "closed ok")) << run.out;
    EXPECT_TRUE(linesStarting(run.out, "wrote").empty()) << run.out;
}

TEST_F(DkitRacesEnemies, CharacterEdits) {
    // The rows are printed before the class is changed. The third carried item, id 99, shows in
    // them as 099.
    const DkitResult rows = drive({"--open", "database:Chars", "--select", "0", "--rows", "--set", "classChoice=1", "--ok"});
    ASSERT_EQ(rows.status, 0) << rows.err;
    EXPECT_TRUE(has(rows.out, "row itemTable 2 99|[ ]|[ ]|099")) << rows.out;
    EXPECT_EQ(linesStarting(rows.out, "wrote"), (std::vector<std::string>{"wrote Data/CharacterList.xml"}));
    // classChoice=1 picks the second entry of the choice, whose class id is 3, and the id is what
    // the file gets.
    EXPECT_EQ(attribute("CharacterList.xml", "name=\"Aldo\"", "class"), "3");
    // CarriedItemsAndSkills saves the same character without a class change, and its first state
    // is 128. Here the first state is 0 after the class change, while the 32 of the second item
    // stays.
    EXPECT_EQ(attribute("CharacterList.xml", "name=\"Aldo\"", "itemState"), "0,32,0,0,0,0,0,0");
    // Bea was not touched, so her class must still be 9 after the whole list has been written
    // again.
    EXPECT_EQ(attribute("CharacterList.xml", "name=\"Bea\"", "class"), "9");

}

TEST_F(DkitRacesEnemies, CarriedItemsAndSkills) {
    // The item is picked first and then added with plus, which puts it into the first free place
    // after the three items already carried.
    const DkitResult plus = drive({"--open", "database:Chars", "--select", "0", "--set", "itemTable.choice=3", "--click",
                                   "itemTable.plus", "--set", "skillTable.2.0=1", "--ok"});
    ASSERT_EQ(plus.status, 0) << plus.err;
    // The list has eight places whatever the number of items, and 255 fills the free ones. Item 3
    // takes the fourth place and replaces the first 255.
    EXPECT_EQ(attribute("CharacterList.xml", "name=\"Aldo\"", "itemID"), "1,2,99,3,255,255,255,255");
    EXPECT_EQ(attribute("CharacterList.xml", "name=\"Aldo\"", "itemState"), "128,32,0,0,0,0,0,0");
}

TEST_F(DkitRacesEnemies, RaceAndStateEdits) {
    // The dump shows race 0 before anything is edited; the edits then go to race 1, and the move
    // back to race 0 puts them into the list before OK.
    const DkitResult races = drive({"--open", "database:Races", "--select", "0", "--dump", "--select", "1", "--set",
                                    "resistivity1=75", "--set", "shortNameField=Elvenkin", "--select", "0", "--ok"});
    ASSERT_EQ(races.status, 0) << races.err;
    EXPECT_TRUE(has(races.out, "control efficiency2 on -999 caption \"Bolt\"")) << races.out;
    EXPECT_EQ(linesStarting(races.out, "wrote"), (std::vector<std::string>{"wrote Data/Races.xml"}));
    // Eight letters are typed and six are kept. A longer value in the file would mean that the
    // field's limit was not applied.
    EXPECT_EQ(attribute("Races.xml", "name=\"Elf\"", "shortName"), "Elvenk");

    const DkitResult states = drive({"--open", "database:States", "--select", "1", "--dump", "--set", "hpRateField=-50",
                                     "--select", "3", "--set", "priorityField=90", "--select", "0", "--ok"});
    ASSERT_EQ(states.status, 0) << states.err;
    // The next state control shows no selection for Poison, although its record names state 36.
    // Saving another field of that record must not turn the empty selection into a new id, so 36
    // is expected again below.
    EXPECT_TRUE(has(states.out, "control nextStateChoice on -")) << states.out;
    EXPECT_EQ(attribute("States.xml", "name=\"Poison\"", "nextStateID"), "36");
    EXPECT_EQ(attribute("States.xml", "name=\"Poison\"", "hpChangeRateOnAction"), "-50");
    EXPECT_EQ(attribute("States.xml", "name=\"Stone\"", "priority"), "90");
}

}  // namespace

// ---- the small record dialogs' commands ----
namespace {

TEST_F(DkitDatabaseSheet, RecordDialogCommandsOpenTheirDialogs) {
    // The four commands run in one process, so each dialog has to close before the next one can
    // open, and the report follows the order of the commands.
    const DkitResult command =
        runDkit({"editor", "run", "--project", project.string(), "--settings", (folder / "editor.ini").string(),
                 "--command", "223", "--command", "226", "--command", "237", "--command", "238"});
    ASSERT_EQ(command.status, 0) << command.err;
    // The marker dialog's title is a string-table text ("MarkerDatabase" untranslated).
    const std::vector<std::string> dialogs = linesStarting(command.out, "dialog ");
    // An ASSERT, since the lines below index the list up to 3 and would read past its end if a
    // dialog were missing.
    ASSERT_EQ(dialogs.size(), 4u) << command.out;
    EXPECT_EQ(dialogs[0], "dialog Flag Manager cancel");
    EXPECT_EQ(dialogs[1], "dialog TreasureBox Manager cancel");
    EXPECT_EQ(dialogs[2].rfind("dialog Marker", 0), 0u) << dialogs[2];
    EXPECT_EQ(dialogs[3], "dialog Type Database cancel");
    EXPECT_EQ(command.out.find("is not available yet"), std::string::npos) << command.out;
}

}  // namespace

// ---- the resource manager's drive steps and the sheet's pictures ----
namespace {

// Uses the races-enemies project, whose catalogue already has entries of several kinds, and adds
// shortcuts for opening the resource manager on one kind and reading its results.
class DkitResourceManager : public DkitRacesEnemies {
protected:
    // kind counts from 1 while the rows of the kind list count from 0: kind 4 is the line "row
    // kindList 3 Graphics/Enemies" that CatalogueEdits looks for.
    DkitResult resources(int kind, const std::vector<std::string>& steps) {
        std::vector<std::string> all = {"--open", "resources:" + std::to_string(kind)};
        all.insert(all.end(), steps.begin(), steps.end());
        return drive(all);
    }
    // Reads the file anew on each call, so call it after the drive whose result is wanted, and
    // keep the string if the text from before a later drive is still needed.
    std::string catalogue() { return narrow(data("ResourceManager.xml")); }
    // The name is relative to the project root, unlike data(), which looks inside Data.
    std::string file(const std::string& name) { return readBytes(project / name); }
};

TEST_F(DkitResourceManager, CatalogueEdits) {
    const std::string before = data("ResourceManager.xml");
    // The dump stands before the edit and shows the stored scale, 1.3. The 0.5 typed afterwards
    // must be gone with Cancel, which the byte comparison below confirms.
    const DkitResult shown = resources(4, {"--rows", "--dump", "--set", "scaleField=0.5", "--cancel"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_TRUE(has(shown.out, "open resources 4")) << shown.out;
    EXPECT_TRUE(has(shown.out, "row kindList 3 Graphics/Enemies selected")) << shown.out;
    EXPECT_TRUE(has(shown.out, "control scaleField on 1.3")) << shown.out;
    // Enemy pictures have no flip setting, so the control is hidden here. Kind 5 has it, and the
    // last case below edits it there.
    EXPECT_TRUE(has(shown.out, "control flipCheck hidden 0")) << shown.out;
    EXPECT_TRUE(has(shown.out, "closed cancel")) << shown.out;
    EXPECT_TRUE(linesStarting(shown.out, "wrote").empty()) << shown.out;
    EXPECT_EQ(data("ResourceManager.xml"), before);

    // The cases check how the catalogue is spelled: a whole scale is written as 1.0, a kind whose
    // entries are all removed keeps its element and scale, and with the flip off movementType
    // follows path directly, with no attribute between them.
    struct Case {
        int kind;
        std::vector<std::string> steps;
        std::string expected;  // a line of the written catalogue
    } cases[] = {
        {4, {"--set", "scaleField=0.5"}, "<EnemyImageList scale=\"0.5\">"},
        {4, {"--set", "scaleField=1"}, "<EnemyImageList scale=\"1.0\">"},
        {4, {"--table-select", "itemTable=0,1", "--menu", "itemTable=remove"}, "<EnemyImageList scale=\"1.3\"></EnemyImageList>"},
        {5, {"--table-select", "itemTable=0", "--set", "flipCheck=0"}, "<Background id=\"0\" path=\"sky.png\" movementType=\"0\""},
    };
    for (const Case& c : cases) {
        // A copy is needed because the case is const, and --ok has to be the last step.
        std::vector<std::string> steps = c.steps;
        steps.push_back("--ok");
        const DkitResult run = resources(c.kind, steps);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(linesStarting(run.out, "wrote"), (std::vector<std::string>{"wrote Data/ResourceManager.xml"})) << run.out;
        EXPECT_NE(catalogue().find(c.expected), std::string::npos) << c.expected << "\n" << catalogue();
        // Each case needs the untouched catalogue: the third expects the scale 1.3, which the
        // first two have changed. The project written after the last case is also the one the move
        // below starts from.
        fs::remove_all(project);
        ASSERT_EQ(runDkit({"editor", "fixtures", "--kind", "races-enemies", project.string()}).status, 0);
    }

    const DkitResult up = resources(4, {"--table-select", "itemTable=1", "--click", "upButton", "--ok"});
    ASSERT_EQ(up.status, 0) << up.err;
    const std::string moved = catalogue();
    // Row 1 was moved up, so goblin.png must now come before slimes/green.png in the file.
    EXPECT_LT(moved.find("path=\"goblin.png\""), moved.find("path=\"slimes/green.png\"")) << moved;
}

TEST_F(DkitResourceManager, ImportsAndOpen) {
    const std::string incoming = (project / "Incoming").string();
    // The answer belongs to the question about d.ogg, which differs from the file of that name in
    // the project. It is the one file of the import that needs a decision.
    const DkitResult kept = resources(1, {"--folder", incoming, "--answer", "no", "--click", "importFolderButton", "--ok"});
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_TRUE(has(kept.out, "question A different file named d.ogg is already in Audio/BGM. Replace it? -> no")) << kept.out;
    EXPECT_TRUE(has(kept.out, "wrote Data/ResourceManager.xml")) << kept.out;
    EXPECT_TRUE(has(kept.out, "wrote Audio/BGM/sub/c.mp3")) << kept.out;
    const std::string list = catalogue();
    // New entries continue the numbering after theme.ogg. The upper-case ending of e.OGG is
    // accepted, files in the folder come before those in its subfolder, and d.ogg, whose
    // replacement was declined, has none of these four ids.
    for (const char* line : {"<BGM id=\"0\" path=\"theme.ogg\" />", "<BGM id=\"1\" path=\"a.ogg\" />",
                             "<BGM id=\"2\" path=\"e.OGG\" />", "<BGM id=\"3\" path=\"sub/c.mp3\" />"}) {
        EXPECT_NE(list.find(line), std::string::npos) << line << "\n" << list;
    }
    EXPECT_EQ(file("Audio/BGM/d.ogg"), "project d");
    EXPECT_EQ(file("Audio/BGM/a.ogg"), "a");
    // b.txt is not a sound file, so the import leaves it out without asking.
    EXPECT_FALSE(fs::exists(project / "Audio/BGM/b.txt"));

    // A picture already in the kind's folder is listed without a copy; Cancel keeps the copies
    // but not the catalogue.
    const DkitResult picture = resources(4, {"--files", (project / "Graphics/Enemies/slimes/blue.png").string(), "--click",
                                             "importButton", "--ok"});
    ASSERT_EQ(picture.status, 0) << picture.err;
    EXPECT_EQ(linesStarting(picture.out, "wrote"), (std::vector<std::string>{"wrote Data/ResourceManager.xml"}));
    EXPECT_NE(catalogue().find("<EnemyImage id=\"2\" path=\"slimes/blue.png\" />"), std::string::npos) << catalogue();
    // Taken after the picture was added, because the cancelled import has to leave the catalogue
    // as this last save made it.
    const std::string saved = data("ResourceManager.xml");
    const DkitResult cancelled = resources(1, {"--folder", incoming, "--answer", "yes", "--click", "importFolderButton", "--cancel"});
    ASSERT_EQ(cancelled.status, 0) << cancelled.err;
    EXPECT_EQ(data("ResourceManager.xml"), saved);
    // The answer "yes" replaced the file at once, during the import. Cancel drops the list changes
    // but does not bring the earlier sound back.
    EXPECT_EQ(file("Audio/BGM/d.ogg"), "other d");

    // The first entry of each kind stands for one outcome of "open": a file of the right kind
    // inside the project is opened by its full path, a path leading out of the project is refused,
    // and so is a file of another kind.
    const struct {
        int kind;
        std::string line;
    } opens[] = {{1, "open " + (project / "Audio/BGM/theme.ogg").string()},
                 {2, "message Cannot open ../outside.ogg: it lies outside the project folder"},
                 {3, "message Cannot open run.sh: it is not a file of this kind"}};
    for (const auto& o : opens) {
        const DkitResult run = resources(o.kind, {"--table-select", "itemTable=0", "--menu", "itemTable=open", "--cancel"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(has(run.out, o.line)) << run.out;
        if (o.kind != 1) {
            // Every run prints "open resources N" when the window opens, so the prefix includes
            // the slash: it matches only an absolute path handed over for opening.
            EXPECT_TRUE(linesStarting(run.out, "open /").empty()) << run.out;
        }
    }
}

TEST_F(DkitRacesEnemies, EnemyEditsTraitsAndTrapMoves) {
    // Three enemies are edited in one sitting, and the last move to row 0 puts the edits of row 1
    // into the list. The trait's kind and value are set before plus adds it; no data is chosen,
    // and the file shows dataId 0.
    const DkitResult enemies = drive({"--open", "database:Enemies", "--select", "0", "--set", "raceChoice=2", "--select", "2",
                                      "--set", "criticalCheck=0", "--set", "breathChoice=1", "--select", "1", "--set",
                                      "traitList.kind=1", "--set", "traitList.value=7", "--click", "traitList.plus",
                                      "--select", "0", "--ok"});
    ASSERT_EQ(enemies.status, 0) << enemies.err;
    EXPECT_EQ(linesStarting(enemies.out, "wrote"), (std::vector<std::string>{"wrote Data/Enemies.xml"}));
    // The race choice works by entry like the other choices: entry 2 is the race with id 7.
    EXPECT_EQ(attribute("Enemies.xml", "name=\"Slime\"", "race"), "7");
    EXPECT_EQ(attribute("Enemies.xml", "name=\"Wraith\"", "skillFlags"), "7");
    EXPECT_EQ(attribute("Enemies.xml", "name=\"Wraith\"", "breath"), "1");
    EXPECT_NE(narrow(data("Enemies.xml")).find("<trait type=\"15\" dataId=\"0\" value=\"7\" />"), std::string::npos);

    // Moving the first trap down swaps traps 0 and 1. The item tables refer to traps by position,
    // so their masks must be rewritten too, or each table would point at the wrong trap.
    const DkitResult traps = drive({"--open", "database:ItemTables", "--table-select", "trapTable=0", "--menu", "trapTable=down", "--ok"});
    ASSERT_EQ(traps.status, 0) << traps.err;
    const std::string trapList = narrow(data("TrapList.xml"));
    EXPECT_LT(trapList.find("name=\"Gas\""), trapList.find("name=\"Needle\"")) << trapList;
    // Read as one bit for each trap, swapping bits 0 and 1 turns a mask of 9 into 10 and one of 2
    // into 1, and leaves 3 alone because it has both bits.
    EXPECT_EQ(attribute("ItemTables.xml", "name=\"Common\"", "traps"), "10");
    EXPECT_EQ(attribute("ItemTables.xml", "name=\"Rare\"", "traps"), "1");
    EXPECT_EQ(attribute("ItemTables.xml", "name=\"Boss\"", "traps"), "3");
}

// The damage dice reach the file; the picture button's resource manager, closed with OK, leaves
// the catalogue's bytes and the enemy (whose picture number no entry has) as they were.
TEST_F(DkitRacesEnemies, DamageDiceAndThePictureButton) {
    const DkitResult dice =
        drive({"--open", "database:Enemies", "--select", "0", "--set", "damageDice=2,6,1", "--select", "1", "--ok"});
    ASSERT_EQ(dice.status, 0) << dice.err;
    EXPECT_EQ(linesStarting(dice.out, "wrote"), (std::vector<std::string>{"wrote Data/Enemies.xml"}));
    EXPECT_EQ(attribute("Enemies.xml", "name=\"Slime\"", "attackDice"), "2,6,1");

    // Both files are read after the dice edit has been saved, so they are the right state to
    // compare the second run with.
    const std::string enemies = data("Enemies.xml"), catalogue = data("ResourceManager.xml");
    // "--nested ok" is given before the click, since the click waits until the resource manager it
    // opens has been closed.
    const DkitResult picture = drive({"--open", "database:Enemies", "--select", "2", "--nested", "ok", "--click",
                                      "pictureButton", "--select", "0", "--ok"});
    ASSERT_EQ(picture.status, 0) << picture.err;
    EXPECT_TRUE(has(picture.out, "dialog Resource Manager ok")) << picture.out;
    EXPECT_TRUE(has(picture.out, "closed ok")) << picture.out;
    EXPECT_EQ(data("ResourceManager.xml"), catalogue);
    // The enemy's picture number has no entry in the catalogue, so the control has nothing to
    // select. Returning from the dialog must not replace the number with an entry that exists.
    EXPECT_EQ(data("Enemies.xml"), enemies);
    EXPECT_FALSE(has(picture.out, "wrote Data/Enemies.xml")) << picture.out;
}

// In Japanese the sheet's buttons and the resource manager's title are translated: the drive
// still presses OK and Cancel and finds the window (it used to wait for them for ever).
TEST_F(DkitRacesEnemies, DriveRunsInAnotherLanguage) {
    // The path climbs from the fixtures to the translations that come with the program, so the
    // test runs on the real Japanese texts.
    const fs::path languages = fixturePath("../../resources/Languages");
    fs::create_directories(project / "Languages");
    // The language file is given relative to the project, so it has to be copied there first.
    // copy_file throws if the target already exists, which would fail the test.
    fs::copy_file(languages / "Japanese.xml", project / "Languages/Japanese.xml");
    const std::vector<std::string> japanese = {"--language", "Languages/Japanese.xml"};
    std::vector<std::string> sheet = japanese;
    sheet.insert(sheet.end(), {"--open", "database:Enemies", "--select", "0", "--set", "goldField=11", "--ok"});
    const DkitResult edited = drive(sheet);
    ASSERT_EQ(edited.status, 0) << edited.err;
    EXPECT_TRUE(has(edited.out, "closed ok")) << edited.out;
    EXPECT_EQ(attribute("Enemies.xml", "name=\"Slime\"", "gold"), "11");
    std::vector<std::string> resources = japanese;
    resources.insert(resources.end(), {"--open", "resources:4", "--cancel"});
    const DkitResult cancelled = drive(resources);
    ASSERT_EQ(cancelled.status, 0) << cancelled.err;
    EXPECT_TRUE(has(cancelled.out, "closed cancel")) << cancelled.out;
}

// The sheet's tabs, the resource manager, the icon dialog and the shared components against
// their goldens.
TEST_F(DkitRacesEnemies, SheetPicturesMatchTheirGoldens) {
    // The page pictures come from two projects. The second one is put into the same scratch
    // folder, so TearDown removes it as well.
    const fs::path sheetProject = folder / "sheet";
    ASSERT_EQ(runDkit({"editor", "fixtures", "--kind", "sheet", sheetProject.string()}).status, 0);
    expectGoldens(folder, sheetProject,
                  {{"database:Action:1", "action-1.png"},
                   {"database:EnemyTables:1", "enemy-tables-1.png"},
                   {"database:Attributes:0", "attributes-0.png"},
                   {"icon-dialog:17", "icon-dialog-17.png"},
                   {"components", "components.png"}});
    expectGoldens(folder, project,
                  {{"database:Races:0", "races-0.png"},
                   {"database:States:1", "states-1.png"},
                   {"database:Chars:0", "chars-0.png"},
                   {"database:ItemTables:0", "item-tables-0.png"},
                   {"database:Enemies:0", "enemies-0.png"},
                   {"resources:4", "resources-4.png"}});
    // A row past the list is refused.
    const DkitResult past = runDkit({"editor", "shot", "--project", project.string(), "--open", "database:Races:99",
                                     (folder / "past.png").string()});
    EXPECT_NE(past.status, 0);
    EXPECT_NE(past.err.find("there is no row 99"), std::string::npos) << past.err;
    // No picture may be left behind by the refused shot, or a script could take it for a good one.
    EXPECT_FALSE(fs::exists(folder / "past.png"));
}

}  // namespace

// ---- the NPC database's command ----
namespace {

TEST_F(DkitDatabaseSheet, NpcCommandOpensTheNpcDatabase) {
    // Like the other command tests, this goes through "editor run", so it checks that the command
    // number leads to the dialog and not what the dialog does.
    const DkitResult command = runDkit({"editor", "run", "--project", project.string(), "--settings",
                                        (folder / "editor.ini").string(), "--command", "232"});
    ASSERT_EQ(command.status, 0) << command.err;
    EXPECT_EQ(linesStarting(command.out, "dialog "), std::vector<std::string>{"dialog NPC Database cancel"}) << command.out;
    EXPECT_EQ(command.out.find("is not available yet"), std::string::npos) << command.out;
}

}  // namespace

// ---- the Items page on the skills-items fixture ----
namespace {

// The lines of a list file that differ between two versions, as (before, after) pairs.
std::vector<std::pair<std::string, std::string>> changedLines(const std::string& before, const std::string& after) {
    // Lines are compared by position, not as a real diff: one added or removed line would make
    // every line after it count as changed. That is why the item test first takes the blank
    // records out of the old text.
    const std::vector<std::string> a = linesStarting(before, ""), b = linesStarting(after, "");
    std::vector<std::pair<std::string, std::string>> changed;
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        // Where one text is shorter, an empty string stands for the missing line, so added and
        // removed lines are reported too.
        const std::string x = i < a.size() ? a[i] : "", y = i < b.size() ? b[i] : "";
        if (x != y) changed.emplace_back(x, y);
    }
    return changed;
}

// The list file without its blank padding records (id -1, no name), which a save leaves out.
std::string withoutBlankRecords(const std::string& text) {
    std::string kept;
    // Each kept line gets a newline, even if the last one had none. changedLines splits the text
    // again, so this makes no difference to the result.
    for (const std::string& line : linesStarting(text, ""))
        if (line.find("<data id=\"-1\" name=\"\" ") == std::string::npos) kept += line + "\n";
    return kept;
}

// The line without the named attributes.
std::string without(std::string line, const std::vector<std::string>& names) {
    // The space before the name matters: without it, "type" would also match inside "subtype". A
    // name the line does not have is skipped, so the same list can be used on the lines before and
    // after an edit.
    for (const std::string& name : names) {
        const size_t start = line.find(" " + name + "=\"");
        if (start == std::string::npos) continue;
        // Looks for the closing quote from the first character of the value. For type="7" after a
        // space at 0, the value is at 4 + 3 = 7 and the quote at 8, so 9 characters are removed,
        // the leading space included.
        const size_t end = line.find('"', start + name.size() + 3);
        line.erase(start, end + 1 - start);
    }
    return line;
}

TEST_F(DkitSkillsClasses, ItemsBrowsingWritesNothingAndFiltersMarkTheirRecords) {
    const auto before = files();
    std::vector<std::string> steps = {"--open", "database:Items"};
    for (int row = 1; row <= 6; ++row) steps.insert(steps.end(), {"--select", std::to_string(row)});
    // Setting alignment back to 0 clears that filter before the special power filter is tried, so
    // the two do not add up. There are three --list steps, one for each filter.
    steps.insert(steps.end(), {"--select", "1", "--dump", "--filter", "alignment=2", "--list", "--filter", "alignment=0",
                               "--filter", "specialPower=1", "--list", "--tab", "Skills", "--filter", "type=2", "--list", "--ok"});
    const DkitResult run = drive(steps);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(linesStarting(run.out, "wrote").empty()) << run.out;
    EXPECT_EQ(files(), before);
    EXPECT_TRUE(has(run.out, "control uncertainName1 on \"\" caption \"Sword\"")) << run.out;
    EXPECT_TRUE(has(run.out, "control classList on 0x5 highlight 0x5")) << run.out;  // Sword's classes 0 and 2
    EXPECT_TRUE(has(run.out, "control damageDice on 1,8,0")) << run.out;
    const std::vector<std::string> matches = linesStarting(run.out, "record ");
    std::vector<std::string> marked;
    for (const std::string& line : matches) {
        // "record " is 7 characters long, so the text from 7 to the next space is the record's
        // number. The numbers of the three lists end up one after another in marked.
        if (line.find(" match") != std::string::npos) marked.push_back(line.substr(7, line.find(' ', 7) - 7));
    }
    // Alignment "Neutral": 0, 1, 2, 5 (flags 0 count as every alignment); special power: 3, 4;
    // skill type entry 2 ("Skill", type 1): 2, 3, 4, 5, 7.
    EXPECT_EQ(marked, (std::vector<std::string>{"0", "1", "2", "5", "3", "4", "2", "3", "4", "5", "7"})) << run.out;
}

TEST_F(DkitSkillsClasses, ItemEditsWriteTheirAttributesOnly) {
    const std::string before = narrow(data("Items.xml"));
    // Each --select ends the edits of one record and starts those of the next, so five records are
    // changed in one run, and the last move to row 0 stores the fifth.
    const DkitResult run =
        drive({"--open", "database:Items", "--select", "1", "--set", "priceField=250", "--set", "classList=0x3", "--set",
               "cursedCheck=1", "--set", "criticalCheck=1", "--select", "2", "--set", "kindChoice=7", "--select", "3", "--set",
               "alignmentChoice=2", "--select", "4", "--set", "skillOnUseChoice=7", "--set", "skillOnUseChoice=3", "--select",
               "5", "--set", "subtypeChoice=2", "--dump", "--set", "damageDice=2,4,1", "--select", "0", "--ok"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(linesStarting(run.out, "wrote"), (std::vector<std::string>{"wrote Data/Items.xml"}));
    // Entry 7 of the choice has an id that does not fit the range named in the message, so it is
    // refused when it is set. Entry 3, set right after it, is the one the file is expected to
    // hold.
    EXPECT_TRUE(has(run.out, "message \"Big\" cannot be stored here: its id 300 is outside 0 to 255.")) << run.out;
    EXPECT_TRUE(has(run.out, "control classList on 0x0 highlight 0x2")) << run.out;
    EXPECT_TRUE(has(run.out, "control uncertainName1 on \"\" caption \"Bow\"")) << run.out;
    // Potion has two changes for one edit: with the new kind the subtype becomes 0 as well.
    const struct {
        const char* key;
        std::vector<std::string> changes;  // name="value" of each changed attribute
    } cases[] = {
        {"name=\"Long Sword\"", {"price=\"250\"", "equipmentFlags=\"3\"", "curse=\"1\"", "skillFlags=\"2\""}},
        {"name=\"Potion\"", {"type=\"7\"", "subtype=\"0\""}},
        {"name=\"Ring\"", {"alignmentFlags=\"2\""}},
        {"name=\"Amulet\"", {"skillOnUse=\"3\""}},
        {"name=\"Dagger\"", {"subtype=\"2\"", "damageDice=\"2,4,1\""}},
    };
    // The fixture's blank records after the last used one are not written again.
    const std::string after = narrow(data("Items.xml"));
    EXPECT_EQ(after.find("<data id=\"-1\" name=\"\" "), std::string::npos);
    // The blank records are removed from the old text only, as the new one has none. After that
    // both texts have the same lines in the same places.
    const auto changed = changedLines(withoutBlankRecords(before), after);
    // Five edited records must give exactly five changed lines, so an unwanted change in a sixth
    // record fails here.
    ASSERT_EQ(changed.size(), std::size(cases));
    for (const auto& c : cases) {
        const auto line = std::find_if(changed.begin(), changed.end(),
                                       [&](const auto& pair) { return pair.first.find(c.key) != std::string::npos; });
        ASSERT_NE(line, changed.end()) << c.key;
        std::vector<std::string> names;
        for (const std::string& change : c.changes) {
            EXPECT_NE(line->second.find(" " + change), std::string::npos) << c.key << ": " << change << "\n" << line->second;
            // Keeps the part before the equals sign, so the list of expected changes also serves
            // as the list of attributes to leave out.
            names.push_back(change.substr(0, change.find('=')));
        }
        // With the expected attributes removed from both lines, the rest has to be equal character
        // for character. This is what shows that nothing else in the record was touched.
        EXPECT_EQ(without(line->first, names), without(line->second, names)) << c.key;
    }
}

// A record named on an empty row carries that row's id, and the save writes the list up to
// its last used record, not the empty rows the sheet shows after it.
TEST_F(DkitSkillsClasses, NamedEmptyRowsTakeTheirRowIdsAndSavesAreNotPadded) {
    const DkitResult run = drive({"--open", "database:Items", "--select", "9", "--set", "nameField=Lantern", "--tab", "Skills",
                                  "--select", "12", "--set", "nameField=Glow", "--ok"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Counts how often a text occurs. With " id=" and its leading space it counts records, because
    // dataId and similar names do not match.
    const auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    const struct {
        const char* file;
        const char* name;
        const char* id;
        // Ids start at 0, so naming row 9 gives 10 records and naming row 12 gives 13. More would
        // mean that empty rows after the last used one were saved.
        size_t records;
    } cases[] = {{"Items.xml", "name=\"Lantern\"", "id=\"9\"", 10}, {"Skills.xml", "name=\"Glow\"", "id=\"12\"", 13}};
    for (const auto& c : cases) {
        const std::string text = narrow(data(c.file));
        const size_t line = text.find(c.name);
        ASSERT_NE(line, std::string::npos) << c.file << "\n" << text;
        // If the record is in the first line, rfind returns npos and adding 1 wraps to 0, which is
        // the right start.
        const size_t start = text.rfind('\n', line) + 1;
        EXPECT_NE(text.substr(start, text.find('\n', line) - start).find(c.id), std::string::npos) << text;
        EXPECT_EQ(count(text, " id=\"-1\""), 0u) << text;
        EXPECT_EQ(count(text, " id=\""), c.records) << text;
    }
}

TEST_F(DkitSkillsClasses, ItemKindRulesTheControlsAndTraitsAreEdited) {
    // Kind 6 is set only to look at the controls and is changed back to 0 before the trait is
    // added, so the dump in between shows the page as it is for kind 6.
    const DkitResult run = drive({"--open", "database:Items", "--select", "1", "--set", "kindChoice=6", "--dump", "--set",
                                  "kindChoice=0", "--set", "traitList.kind=0", "--set", "traitList.data=2", "--set",
                                  "traitList.value=120", "--click", "traitList.plus", "--select", "0", "--ok"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* line : {"control weaponGroup hidden -", "control cursedCheck hidden 0", "control abilityList hidden 0,0,0,0,0,0",
                             "control subtypeChoice off 1"}) {
        EXPECT_TRUE(has(run.out, line)) << line << "\n" << run.out;
    }
    // Compared by its beginning because the printed line goes on after the value. The count of 1
    // shows that the control was printed and is disabled.
    EXPECT_EQ(linesStarting(run.out, "control acField off 0").size(), 1u) << run.out;
    EXPECT_EQ(linesStarting(run.out, "wrote"), (std::vector<std::string>{"wrote Data/Items.xml"}));
    const std::string items = narrow(data("Items.xml"));
    EXPECT_NE(items.find("type=\"11\" dataId=\"2\" value=\"120\""), std::string::npos) << items;
    // No step enters this trait, so it has to be in the file beside the new one: adding to the
    // list must not replace what the list holds.
    EXPECT_NE(items.find("type=\"31\" dataId=\"1\" value=\"1\""), std::string::npos) << items;
}

}  // namespace

// ---- the script and formula databases driven; the pictures of the skills-items fixture ----
namespace {

TEST_F(DkitSkillsClasses, FormulaDialogCancelsAndApplies) {
    const std::string before = data("Formulas.xml");
    const DkitResult cancelled = drive({"--open", "formulas:1", "--set", "nameField=Resist2", "--cancel"});
    ASSERT_EQ(cancelled.status, 0) << cancelled.err;
    EXPECT_TRUE(has(cancelled.out, "open formulas 1")) << cancelled.out;
    EXPECT_TRUE(has(cancelled.out, "closed cancel")) << cancelled.out;
    EXPECT_TRUE(linesStarting(cancelled.out, "wrote").empty()) << cancelled.out;
    EXPECT_EQ(data("Formulas.xml"), before);

    // Apply is off until an edit, and off again once the edit is saved; only the text changes.
    const DkitResult edited = drive({"--open", "formulas:1", "--dump", "--set", "formulaEditor=b.level * 4", "--dump",
                                     "--apply", "--dump", "--cancel"});
    ASSERT_EQ(edited.status, 0) << edited.err;
    EXPECT_TRUE(has(edited.out, "control nameField on Resist")) << edited.out;
    EXPECT_TRUE(has(edited.out, "control formulaEditor on \"b.level * 4\"")) << edited.out;
    EXPECT_EQ(linesStarting(edited.out, "control applyButton"),
              (std::vector<std::string>{"control applyButton off -", "control applyButton on -", "control applyButton off -"}));
    EXPECT_EQ(linesStarting(edited.out, "wrote"), (std::vector<std::string>{"wrote Data/Formulas.xml"}));
    // The expected file is the old one with a single piece of text exchanged, so the comparison
    // covers the whole list and not just the edited formula.
    std::string expected = narrow(before);
    const size_t text = expected.find("b.level * 3");
    // replace() throws when the position is npos, so a changed fixture has to stop the test here,
    // with the file's text in the message.
    ASSERT_NE(text, std::string::npos) << expected;
    expected.replace(text, 11, "b.level * 4");
    EXPECT_EQ(narrow(data("Formulas.xml")), expected);

    // Without a row the dialog opens on the first formula with the default example.
    const DkitResult plain = drive({"--open", "formulas", "--dump"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_TRUE(has(plain.out, "control nameField on AC normal")) << plain.out;
    // The editor's language file's text for the example (English.xml).
    EXPECT_EQ(linesStarting(plain.out, "control exampleText on \"Example\"").size(), 1u) << plain.out;
}

TEST_F(DkitSkillsClasses, ScriptDialogGrowsItsListOnlyOnOk) {
    const std::string before = data("Scripts.xml");
    // The dialog for the count is answered and closed, so the list has grown in the window. Cancel
    // must still leave the file's bytes alone.
    const DkitResult cancelled = drive({"--open", "scripts", "--answer", "5", "--click", "maximumButton", "--cancel"});
    ASSERT_EQ(cancelled.status, 0) << cancelled.err;
    EXPECT_TRUE(linesStarting(cancelled.out, "wrote").empty()) << cancelled.out;
    EXPECT_EQ(data("Scripts.xml"), before);

    const DkitResult grown = drive({"--open", "scripts", "--answer", "5", "--click", "maximumButton", "--ok"});
    ASSERT_EQ(grown.status, 0) << grown.err;
    EXPECT_EQ(linesStarting(grown.out, "dialog").size(), 1u) << grown.out;
    EXPECT_TRUE(has(grown.out, "closed ok")) << grown.out;
    EXPECT_EQ(linesStarting(grown.out, "wrote"), (std::vector<std::string>{"wrote Data/Scripts.xml"}));
    const std::string text = narrow(data("Scripts.xml"));
    // A count of 5 means the ids 0 to 4: 3 and 4 must be present, and 5 must not.
    EXPECT_NE(text.find("id=\"3\""), std::string::npos) << text;
    EXPECT_NE(text.find("id=\"4\""), std::string::npos) << text;
    EXPECT_EQ(text.find("id=\"5\""), std::string::npos) << text;
}

TEST_F(DkitSkillsClasses, PagePicturesMatchTheirGoldens) {
    // The part after the page name is the row to select, and ":filter" asks for the same row with
    // the filter showing, which is why the Items page appears twice.
    expectGoldens(folder, project,
                  {{"database:Skills:1", "skills-1.png"},
                   {"database:Items:1", "items-1.png"},
                   {"database:Items:1:filter", "items-1-filter.png"},
                   {"database:Classes:0", "classes-0.png"},
                   {"scripts:0", "scripts-0.png"},
                   {"formulas:1", "formulas-1.png"}});
}

}  // namespace

}  // namespace editor_database_test
