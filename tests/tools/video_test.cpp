// dkit video from outside: generated clips described as the player sees them, the same bytes
// on every run, and files the player refuses with a reason.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <filesystem>

#include "run_dkit.h"

namespace {

using testing::HasSubstr;

// Each test writes its clips into its own scratch folder, and at() turns a file name into the full
// path that dkit takes and repeats in its messages.
class DkitVideo : public testing::Test {
protected:
    void SetUp() override { out = makeScratchFolder("dkit_video"); }
    void TearDown() override { std::filesystem::remove_all(out); }
    std::string at(const std::string& name) const { return (out / name).string(); }
    std::filesystem::path out;
};

TEST_F(DkitVideo, MakeClipThenProbe) {
    struct Case {
        std::vector<std::string> options;
        std::string expected;
    };
    // Duration is frames divided by rate: 50 frames at 25 fps give 2000 ms. The defaults report 10
    // fps and 1000 ms, which is 10 frames.
    const Case cases[] = {
        {{}, "container matroska,webm\nduration 1000 ms\nvideo mpeg4 64 x 48 10 fps\n"
             "audio pcm_s16le 44100 Hz 2 channels\n"},
        {{"--container", "mp4", "--audio", "aac"},
         "container mov,mp4,m4a,3gp,3g2,mj2\nduration 1000 ms\nvideo mpeg4 64 x 48 10 fps\n"
         "audio aac 44100 Hz 2 channels\n"},
        {{"--size", "32x16", "--fps", "25", "--frames", "50", "--audio", "none"},
         "container matroska,webm\nduration 2000 ms\nvideo mpeg4 32 x 16 25 fps\naudio none\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"video", "make-clip", at("c.clip")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // The same command runs twice on the same path, so the second run also has to overwrite
        // the first clip. The bytes are read in between, because afterwards only the second clip
        // is left.
        ASSERT_EQ(runDkit(args).status, 0);
        const std::string first = readBytes(out / "c.clip");
        ASSERT_EQ(runDkit(args).status, 0);
        EXPECT_EQ(readBytes(out / "c.clip"), first) << "the clip is not deterministic";
        const DkitResult probe = runDkit({"video", "probe", at("c.clip")});
        EXPECT_EQ(probe.status, 0) << probe.err;
        EXPECT_EQ(probe.out, c.expected);
    }
}

TEST_F(DkitVideo, ProbeRefusesWithAReason) {
    ASSERT_EQ(runDkit({"video", "make-clip", at("s.mkv"), "--subtitle-only"}).status, 0);
    // The width of 4100 is just over the limit of 4096, while 16 rows and a single frame keep the
    // clip small.
    ASSERT_EQ(runDkit({"video", "make-clip", at("big.mkv"), "--size", "4100x16", "--frames", "1",
                       "--audio", "none"}).status, 0);
    // An ffconcat script is plain text that tells FFmpeg to open other files. The probe has to
    // refuse the script itself instead of following it to the file it names.
    writeBytes(out / "list.txt", "ffconcat version 1.0\nfile /etc/passwd\n");
    writeBytes(out / "junk.mkv", std::string(3000, 'Z'));
    const std::pair<std::string, std::string> cases[] = {
        {"s.mkv", "no video or sound stream"},
        {"big.mkv", "the picture is larger than 4096 x 4096"},
        {"list.txt", "not a movie container this player accepts"},
        {"junk.mkv", "not a movie container this player accepts"},
        {"missing.mkv", "no such file"},
    };
    for (const auto& [name, reason] : cases) {
        const DkitResult result = runDkit({"video", "probe", at(name)});
        EXPECT_EQ(result.status, 1) << name;
        // Compares the whole error text, so an extra line from a library would fail the case as
        // well.
        EXPECT_EQ(result.err, "dkit: " + at(name) + ": " + reason + "\n");
        EXPECT_EQ(result.out, "");
    }
}

// Values that do not parse or are not offered, such as a size without a height or a rate of 0,
// count as usage errors with status 2.
TEST_F(DkitVideo, UsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"video", "probe"},
        {"video", "probe", "a", "b"},
        {"video", "make-clip"},
        {"video", "make-clip", at("x.mkv"), "--size", "64"},
        {"video", "make-clip", at("x.mkv"), "--fps", "0"},
        {"video", "make-clip", at("x.mkv"), "--audio", "mp3"},
        {"video", "make-clip", at("x.mkv"), "--container", "avi"},
        {"video", "make-clip", at("x.mkv"), "--loud"},
    };
    for (const auto& args : cases) EXPECT_EQ(runDkit(args).status, 2) << args.back();
    // 63x48 is a well-formed size, so it passes the argument check and fails later with status 1.
    // No partial clip may stay behind.
    const DkitResult odd = runDkit({"video", "make-clip", at("x.mkv"), "--size", "63x48"});
    EXPECT_EQ(odd.status, 1);
    EXPECT_THAT(odd.err, HasSubstr("even"));
    EXPECT_FALSE(std::filesystem::exists(out / "x.mkv"));
}

}  // namespace
