// The floor generators from outside: `dkit editor generate` (floor text, seeds, the property
// checks, usage errors) and `dkit editor photo-to-map`'s refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "run_dkit.h"

namespace {

namespace fs = std::filesystem;

// Takes the options by value, so putting the two command words in front leaves the caller's list
// unchanged: {"--size", "1x1"} runs as editor generate --size 1x1.
DkitResult generate(std::vector<std::string> options) {
    options.insert(options.begin(), {"editor", "generate"});
    return runDkit(options);
}

TEST(DkitGenerate, FloorTextOfKnownDraws) {
    // A floor of w by h cells prints as 2h+1 rows of 2w+1 characters, with the walls between the
    // cells, so 3x3 gives 7 rows of 7. The first two cases share size and state, so only the
    // dead-ends option can account for their difference. With --cells the output is one group of
    // ten digits for each cell, two for 2x1.
    const struct { std::vector<std::string> options; std::string out; } cases[] = {
        {{"--size", "3x3", "--state", "0,0,0,0", "--dead-ends", "as-is"},
         "+-+-+-+\n| |   |\n+ + + +\n| | | |\n+ + + +\n|   | |\n+-+-+-+\n"},
        {{"--size", "3x3", "--state", "0,0,0,0"},
         "+-+-+-+\n|# #| |\n+ + +-+\n|# # #|\n+ + + +\n|# # #|\n+-+-+-+\n"},
        {{"--size", "1x1", "--seed", "5"}, "+-+\n| |\n+-+\n"},
        {{"--size", "2x1", "--state", "0,0,0,0", "--dead-ends", "as-is", "--cells"}, "0100010100 0101010000\n"},
    };
    for (const auto& c : cases) {
        const DkitResult result = generate(c.options);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
    }
}

// A seed is shorthand for a state: it takes the first of the four numbers and the other three are
// fixed, so both commands must report the same hash.
TEST(DkitGenerate, SeedsAreStatesAndChecksPass) {
    const DkitResult seed = generate({"--size", "20x20", "--seed", "7", "--hash"});
    const DkitResult state = generate({"--size", "20x20", "--state", "7,362436069,521288629,88675123", "--hash"});
    ASSERT_EQ(seed.status, 0);
    // Pins the length as well, since the equality below would also hold if both runs printed
    // nothing.
    EXPECT_EQ(seed.out.size(), 17u);
    EXPECT_EQ(seed.out, state.out);
    // Two layouts times three dead-end settings make six runs, and the range 1-30 includes both
    // ends, so each run must report 30 floors.
    for (const char* layout : {"random", "symmetric"})
        for (const char* deadEnds : {"none", "door", "as-is"}) {
            const DkitResult checked = generate(
                {"--size", "20x20", "--seeds", "1-30", "--check", "--layout", layout, "--dead-ends", deadEnds});
            EXPECT_EQ(checked.status, 0) << checked.err;
            EXPECT_NE(checked.out.find("\nchecked 30 floors\n"), std::string::npos) << layout << " " << deadEnds;
        }
}

// Status 2 stands for a wrong command line. The cases cover a width below and above the accepted
// range, unknown words for layout and dead ends, a state of three numbers instead of four, a range
// that runs backwards, and a seed given together with a state.
TEST(DkitGenerate, UsageErrors) {
    for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
             {"--size", "0x3"}, {"--size", "101x3"}, {"--size", "3x3", "--layout", "round"},
             {"--size", "3x3", "--dead-ends", "maybe"}, {"--size", "3x3", "--state", "1,2,3"},
             {"--size", "3x3", "--seeds", "9-2"}, {"--size", "3x3", "--seed", "1", "--state", "1,2,3,4"}}) {
        EXPECT_EQ(generate(options).status, 2) << options[1];
    }
}

// Separates two kinds of refusal: a file that exists but holds a damaged picture ends with status
// 1, while a missing file or an unacceptable --tile value ends with 2.
TEST(DkitPhotoToMap, RefusesWhatItCannotRead) {
    const fs::path folder = makeScratchFolder("editor_events");
    const fs::path cut = folder / "cut.png";
    // The length has to be given because the text contains zero bytes; without it the string would
    // end after the 8-byte PNG signature. The literal spells out 19 bytes (signature 8, chunk
    // length 4, IHDR 4, zeros 3) and its own terminator is the 20th, so the file stops after the
    // width. The unnamed stream closes at the end of the statement, before dkit reads the file.
    std::ofstream(cut, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0", 20);
    const DkitResult damaged = runDkit({"editor", "photo-to-map", cut.string(), "--floor", "2x2"});
    EXPECT_EQ(damaged.status, 1);
    // rfind with position 0 can match at the very start only, which makes this a prefix test.
    EXPECT_EQ(damaged.err.rfind("dkit: ", 0), 0u) << damaged.err;
    EXPECT_EQ(runDkit({"editor", "photo-to-map", (folder / "none.png").string(), "--floor", "2x2"}).status, 2);
    EXPECT_EQ(runDkit({"editor", "photo-to-map", cut.string(), "--floor", "2x2", "--tile", "7"}).status, 2);
    fs::remove_all(folder);
}

// `dkit editor place-event` on the events fixture's B1 (Gate, Sign, Old, Box).
class DkitPlaceEvent : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the tests share one project on disk, and what one of them
    // saves is there for those that follow.
    static void SetUpTestSuite() {
        folder = new fs::path(makeScratchFolder("place_event"));
        ASSERT_EQ(runDkit({"editor", "fixtures", "--kind", "events", (*folder / "p").string()}).status, 0);
    }
    static void TearDownTestSuite() {
        fs::remove_all(*folder);
        delete folder;
    }
    // Puts the command, project and map in front of the options, so a test passes only what
    // differs, with the cell as the last word.
    static DkitResult place(std::vector<std::string> options) {
        options.insert(options.begin(), {"editor", "place-event", "--project", (*folder / "p").string(), "--map", "B1"});
        return runDkit(options);
    }
    // Ends every line with a newline, the last one included, so results can be joined directly:
    // {"a", "b"} gives "a\nb\n".
    static std::string lines(std::initializer_list<std::string> list) {
        std::string text;
        for (const std::string& line : list) text += line + "\n";
        return text;
    }
    // Null until SetUpTestSuite creates it, and deleted in TearDownTestSuite; the tests may use it
    // only between the two.
    static inline fs::path* folder = nullptr;
    // One row per event, tab separated: index, name, second name, x, y and kind come first, and
    // the script comes last. An empty field still keeps its tab.
    static inline const std::string fixtureEvents = lines({"0\tGate\t\t3\t12\t1\t0\t0\t0\t0\t0\t-1\twarp(7, 9);",
                                                           "1\tSign\tSchild\t5\t5\t2\t1\t1\t2\t1\t1\t2\tsay();",
                                                           "2\tOld\t\t6\t6\t2\t2\t0\t8\t5\t0\t9\t",
                                                           "3\tBox\t\t8\t8\t4\t2\t0\t0\t0\t1\t-1\t"});
};

// The cases run without --save, so each starts from the same four events. The test needs the
// fixture as it was created and therefore has to run before SavedEventsCountForTheNextName, which
// saves into it.
TEST_F(DkitPlaceEvent, DialogsAndWhatTheyWrite) {
    const std::string told = "listener event-list-changed\n";
    // The expected output is the dialog's transcript, the listener line and the full event list.
    // In the first case the marker starts on the clicked cell 4,4, moves to 3,12 and yields
    // warp(3, 12) in a new row 4. A cancelled dialog still tells the listener but leaves four
    // events. In the case with all the options, --flag 2 is stored as 5, so the option is not the
    // stored number, and the single backslash of a\b is printed doubled.
    const struct {
        std::vector<std::string> options;
        std::string out;
    } cases[] = {
        {{"--kind", "1", "--warp-type", "3,12", "4,4"},
         lines({"dialog warp", "marker 4 4", "fields 4 4", "marker 3 12", "fields 3 12", "script warp(3, 12);"}) +
             told + "events 5\n" + fixtureEvents + "4\twarp000\t\t4\t4\t1\t0\t0\t0\t0\t0\t-1\twarp(3, 12);\n"},
        // The event's own warp kind wins; the marker starts on its destination.
        {{"--kind", "0", "--warp-click", "2,15", "3,12"},
         lines({"dialog warp", "marker 7 9", "fields 7 9", "marker 2 15", "fields 2 15", "script warp(2, 15);"}) +
             told + "events 4\n" + lines({"0\tGate\t\t3\t12\t1\t0\t0\t0\t0\t0\t-1\twarp(2, 15);"}) +
             fixtureEvents.substr(fixtureEvents.find("1\tSign"))},
        {{"--kind", "1", "--cancel", "4,4"},
         lines({"dialog warp", "marker 4 4", "fields 4 4", "marker 4 4", "fields 4 4", "cancelled"}) + told +
             "events 4\n" + fixtureEvents},
        {{"--kind", "3", "11,11"},
         "dialog none\n" + told + "events 5\n" + fixtureEvents + "4\tdefault\t\t11\t11\t3\t0\t0\t0\t0\t0\t-1\t\n"},
        {{"--kind", "2", "12,12"},
         lines({"dialog event", "title Create: 12, 12 Talk", "name No000", "ok"}) + told + "events 5\n" +
             fixtureEvents + "4\tNo000\t\t12\t12\t2\t0\t0\t0\t-1\t0\t-1\t\n"},
        // Editing keeps the values the author did not operate: Sign as it was, Old's priority 5
        // and its deleted flag 9.
        {{"--kind", "0", "5,5"},
         lines({"dialog event", "title Edit: Sign, 5, 5 Talk", "name Sign", "ok"}) + told + "events 4\n" +
             fixtureEvents},
        {{"--kind", "0", "6,6"},
         lines({"dialog event", "title Edit: Old, 6, 6 Talk", "name Old", "ok"}) + told + "events 4\n" +
             fixtureEvents},
        {{"--kind", "2", "--condition", "on", "--flag", "2", "--priority", "wall", "--direction", "west", "--trigger",
          "2", "--hitbox", "1", "--name2", "a\\b", "12,12"},
         lines({"dialog event", "title Create: 12, 12 Talk", "name No000", "ok"}) + told + "events 5\n" +
             fixtureEvents + "4\tNo000\ta\\\\b\t12\t12\t2\t2\t0\t8\t1\t1\t5\t\n"},
        {{"--kind", "2", "--name", "Sign", "12,12"},
         lines({"dialog event", "title Create: 12, 12 Talk", "name No000",
                "message There is an event with the same name", "cancelled"}) +
             told + "events 4\n" + fixtureEvents},
        // Outside the floor nothing happens.
        {{"--kind", "0", "20,3"}, "events 4\n" + fixtureEvents},
    };
    for (const auto& c : cases) {
        const DkitResult result = place(c.options);
        EXPECT_EQ(result.status, 0) << result.err;
        // Every case starts with --kind and ends with the cell, so these two words identify it in
        // a failure message.
        EXPECT_EQ(result.out, c.out) << c.options[1] << " " << c.options.back();
    }
}

// What a dialog changed is one undo step: Ctrl+Z puts the events back as they were, Ctrl+Y as
// the dialog left them; an event made in the dialog goes and comes back the same way.
TEST_F(DkitPlaceEvent, DialogEditsAreUndoneAndRedone) {
    // Must match the fixture's row exactly: if find came back with npos, the replace below would
    // throw.
    const std::string sign = "1\tSign\tSchild\t5\t5\t2\t1\t1\t2\t1\t1\t2\tsay();\n";
    std::string edited = fixtureEvents;
    edited.replace(edited.find(sign), sign.size(), "1\tBoard\tSchild\t5\t5\t2\t1\t1\t2\t1\t1\t2\tsay(1);\n");
    const DkitResult edit =
        place({"--kind", "0", "--name", "Board", "--script", "say(1);", "--then", "undo", "--then", "redo", "5,5"});
    EXPECT_EQ(edit.status, 0) << edit.err;
    // Cuts off the dialog's lines and compares the three lists that follow: after the edit, after
    // undo and after redo.
    EXPECT_EQ(edit.out.substr(edit.out.find("events 4\n")),
              "events 4\n" + edited + "undo\nevents 4\n" + fixtureEvents + "redo\nevents 4\n" + edited);
    const std::string made = "4\tNo000\t\t12\t12\t2\t0\t0\t0\t-1\t0\t-1\t\n";
    // For a new event the count itself moves, from 5 to 4 on undo and back to 5 on redo.
    const DkitResult create = place({"--kind", "2", "--then", "undo", "--then", "redo", "12,12"});
    EXPECT_EQ(create.out.substr(create.out.find("events 5\n")), "events 5\n" + fixtureEvents + made +
                                                                      "undo\nevents 4\n" + fixtureEvents +
                                                                      "redo\nevents 5\n" + fixtureEvents + made);
}

TEST_F(DkitPlaceEvent, SavedEventsCountForTheNextName) {
    // The save is what matters here: without it the next run would start from four events again
    // and offer No000 once more.
    EXPECT_EQ(place({"--kind", "2", "--save", "12,12"}).status, 0);
    // Five events, No000 taken: the next offer counts on from the event count.
    EXPECT_NE(place({"--kind", "2", "13,13"}).out.find("name No006\n"), std::string::npos);
    // Kind 0 on an empty cell creates an event named Plain without a script. It gets index 5,
    // because the saved No000 holds 4.
    const DkitResult plain = place({"--kind", "0", "--save", "10,10"});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(plain.out.find("5\tPlain\t\t10\t10\t0\t0\t0\t0\t0\t0\t-1\t\n"), std::string::npos) << plain.out;
    // The same cell again: the plain event stays as it is.
    const DkitResult again = place({"--kind", "0", "10,10"});
    // The search for "events" passes over "event-list-changed", so the cut falls exactly before
    // the event list.
    EXPECT_EQ(again.out.substr(0, again.out.find("events")), "dialog none\nlistener event-list-changed\n");
    // Four from the fixture plus No000 and Plain; a second plain event on the cell would make it
    // seven.
    EXPECT_NE(again.out.find("events 6\n"), std::string::npos);
    // place() has already supplied a project, so this trailing --project lacks its value and is a
    // usage error. A project folder that does not exist, tested last, gives status 1 instead.
    EXPECT_EQ(place({"--kind", "2", "--project"}).status, 2);
    EXPECT_EQ(place({"--kind", "x", "1,1"}).status, 2);
    EXPECT_EQ(runDkit({"editor", "place-event", "--project", (*folder / "none").string(), "--map", "B1", "--kind", "0",
                       "1,1"}).status,
              1);
}

TEST_F(DkitPlaceEvent, PicturesMatchTheGoldens) {
    // A fresh copy: the other checks save into the fixture's B1.
    const fs::path project = *folder / "shots";
    ASSERT_EQ(runDkit({"editor", "fixtures", "--kind", "events", project.string()}).status, 0);
    // Pairs what the editor opens with the golden's file name, which also names the picture
    // written to the scratch folder.
    for (const auto& [open, golden] : {std::pair{"event:5,5", "event-5-5.png"}, std::pair{"warp:4,4", "warp-4-4.png"},
                                       std::pair{"event-table", "event-table.png"}}) {
        const fs::path out = *folder / golden;
        const DkitResult made = runDkit({"editor", "shot", "--project", project.string(), "--select", "B1",
                                         "--open", open, out.string()});
        // Stops here on failure, as there would be no picture to compare.
        ASSERT_EQ(made.status, 0) << golden << ": " << made.err;
        const DkitResult compared = runDkit({"picture", "compare",
                                             fixturePath(std::string("editor/golden/") + golden).string(),
                                             out.string(), "--tolerance", "8"});
        EXPECT_EQ(compared.status, 0) << golden << ": " << compared.out << compared.err;
    }
}

}  // namespace
