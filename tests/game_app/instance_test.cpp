// Single instance: the key per user and project, the stale lock, and the message decoder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHostInfo>
#include <QLockFile>

#include <filesystem>
#include <fstream>

#include "game/app/run_game.h"
#include "toolkit/single_instance.h"

namespace {

// Packs a value as four bytes, lowest first, so u32(17) gives 11 00 00 00 in hex; shifting instead
// of copying memory keeps the order the same on any machine.
std::string u32(uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

// Empties the folder before creating it, so files left by an aborted run cannot affect the result.
// Two calls with one name share a folder, and the second wipes what the first put there.
std::filesystem::path scratch(const std::string& name) {
    const auto folder = std::filesystem::temp_directory_path() / ("instance_test_" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

TEST(InstanceKey, DiffersPerProjectAndIsStable) {
    const std::string a = toolkit::instanceKey("Game - Quarnix", "/projects/a");
    EXPECT_EQ(a.size(), 16u);
    EXPECT_EQ(a, toolkit::instanceKey("Game - Quarnix", "/projects/a"));
    EXPECT_NE(a, toolkit::instanceKey("Game - Quarnix", "/projects/b"));
    EXPECT_NE(a, toolkit::instanceKey("Editor", "/projects/a"));

    std::string error;
    const auto folder = scratch("prefix");
    std::filesystem::create_directories(folder / "p" / "Data");
    // Two spellings of one folder must give one prefix, or the same project could be started
    // twice. The Data folder is created first so that the path through it and back really exists.
    const std::string viaLink = game::app::gameInstancePrefix(folder / "p" / "Data" / "..", error);
    EXPECT_EQ(viaLink, game::app::gameInstancePrefix(folder / "p", error)) << error;
}

TEST(InstanceLock, AStaleLockIsTakenOverAndALiveOneIsNot) {
    const auto folder = scratch("lock");
    const std::string prefix = (folder / "game-test").string();
    {
        // A lock written by a process that no longer runs.
        std::ofstream lock(prefix + ".lock");
        // QLockFile's own layout: process id, program name and host name, one per line. The host
        // has to be this machine, because only there can the process id be checked for a running
        // process.
        lock << "999999999\n" << "game\n" << QHostInfo::localHostName().toStdString() << "\n";
    }
    // A socket file left beside the stale lock; taking the lock over must also remove it.
    std::ofstream(prefix + ".sock") << "stale";
    toolkit::SingleInstance first(prefix);
    EXPECT_TRUE(first.tryLock());
    EXPECT_FALSE(std::filesystem::exists(prefix + ".sock"));
    // The first instance is still in scope and holds the lock under this running process's id, so
    // the second must be refused.
    toolkit::SingleInstance second(prefix);
    EXPECT_FALSE(second.tryLock());
}

TEST(InstanceMessage, RoundTripAndRefusals) {
    // A trailing space, an empty argument and a three-byte UTF-8 character show that arguments
    // travel by length, untrimmed and undivided.
    const std::vector<std::string> arguments = {"/tmp/a map.map ", "", "\xE3\x81\x82"};
    const std::string encoded = toolkit::encodeInstanceMessage(arguments);
    std::string reason;
    EXPECT_EQ(toolkit::decodeInstanceMessage(encoded, &reason), arguments);

    // Magic and version 1; a message goes on with the argument count, then a length and the bytes
    // for each argument.
    const std::string header = "KITG" + u32(1);
    struct Case {
        std::string bytes;
        const char* reason;
        bool needMore;
    };
    // More bytes are asked for only where they could still complete the message: 5 announced with
    // 3 present is truncated, while a length of 0x7FFFFFFF is refused at once, without waiting for
    // its bytes. ED A0 80 encodes a surrogate, which UTF-8 forbids.
    const Case cases[] = {
        {"", "short header", true},
        {"KIT", "short header", true},
        {"XITG" + u32(1) + u32(0), "bad magic", false},
        {"KITG" + u32(2) + u32(0), "bad version", false},
        {header + u32(17), "too many arguments", false},
        {header + u32(1) + u32(5) + "abc", "truncated", true},
        {header + u32(1) + u32(0x7FFFFFFF), "too long", false},
        {header + u32(1) + u32(2) + "\xC3\x28", "not UTF-8", false},
        {header + u32(1) + u32(3) + "\xED\xA0\x80", "not UTF-8", false},
        {header + u32(0) + "x", "trailing bytes", false},
        {header + u32(1) + u32(70000) + std::string(70000, 'a'), "too long", false},
    };
    for (const Case& c : cases) {
        bool needMore = false;
        EXPECT_FALSE(toolkit::decodeInstanceMessage(c.bytes, &reason, &needMore)) << c.reason;
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(needMore, c.needMore) << c.reason;
    }
}
