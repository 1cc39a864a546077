// playVideo from a script thread: the requests it makes of the video host, the wait that yields
// once per frame until told, a failed open, no host, a synchronous run and a stopped script.
#include <gtest/gtest.h>

#include "foundation/text_conversion.h"
#include "media/video/video_host.h"
#include "media/video/video_natives.h"
#include "platform/recording_notifier.h"
#include "script/interpreter.h"
#include "script/script_library.h"

namespace {

class FakeHost : public video::VideoHost {
public:
    void setWaiter(std::shared_ptr<video::VideoWaiter> value) override {
        waiter = std::move(value);
        calls.push_back("waiter");
    }
    int32_t open(const std::u16string& path) override {
        calls.push_back("open " + toMultiByte(path));
        return openResult;
    }
    int32_t resume() override { return 0; }
    void close() override { calls.push_back("close"); }

    std::shared_ptr<video::VideoWaiter> waiter;
    std::vector<std::string> calls;
    int32_t openResult = 0;
};

class PlayVideo : public testing::Test {
protected:
    void SetUp() override {
        registerBuiltinClasses();
        registerVideoNatives();
        setTraceSink([this](std::u16string_view text) { traced.push_back(toMultiByte(text)); });
        video::setVideoHost(host);
        vm.setIncludeGlobalScript(false);
    }
    void compile() { vm.compileScript(u"trace(playVideo(\"Movie/clip.mkv\")); trace(\"after\");"); }
    void TearDown() override {
        vm.stop();
        video::setVideoHost(nullptr);
        setTraceSink(nullptr);
    }
    // Runs the script on its thread, one resume per frame; the host tells the waiter at
    // `tellAt`. Answers the frames it took.
    int runFrames(int tellAt, int limit = 200) {
        compile();
        vm.start();
        int frame = 0;
        for (; frame < limit && vm.isRunning(); ++frame) {
            if (frame == tellAt && host->waiter) host->waiter->told = true;
            vm.resumeAndWait();
        }
        return frame;
    }

    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
    std::vector<std::string> traced;
    Interpreter vm;
};

TEST_F(PlayVideo, WaitsFrameByFrameUntilTold) {
    const int frames = runFrames(5);
    EXPECT_EQ(traced, (std::vector<std::string>{"true", "after"}));
    EXPECT_GE(frames, 5);
    EXPECT_LE(frames, 8);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"waiter", "open Movie/clip.mkv", "close"}));
}

TEST_F(PlayVideo, FalseWhenItCannotStartOrHasNoHost) {
    host->openResult = static_cast<int32_t>(0x80004005);
    runFrames(-1);
    EXPECT_EQ(traced, (std::vector<std::string>{"false", "after"}));
    EXPECT_EQ(host->calls, (std::vector<std::string>{"waiter", "open Movie/clip.mkv", "close"}));

    video::setVideoHost(nullptr);
    traced.clear();
    runFrames(-1);
    EXPECT_EQ(traced, (std::vector<std::string>{"false", "after"}));

    // A synchronous run cannot wait for frames: false, and nothing is asked of the host.
    video::setVideoHost(host);
    host->calls.clear();
    traced.clear();
    compile();
    vm.runToEnd();
    EXPECT_EQ(traced, (std::vector<std::string>{"false", "after"}));
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(PlayVideo, StoppingTheScriptClosesTheMovie) {
    compile();
    vm.start();
    for (int frame = 0; frame < 5; ++frame) vm.resumeAndWait();
    ASSERT_TRUE(vm.isRunning());
    vm.stop();
    EXPECT_FALSE(vm.isRunning());
    EXPECT_EQ(host->calls, (std::vector<std::string>{"waiter", "open Movie/clip.mkv", "close"}));
    EXPECT_FALSE(host->waiter->told.load());
}

TEST_F(PlayVideo, NoArgumentIsAnError) {
    platform::ScopedRecordingNotifier notifier;
    vm.compileScript(u"playVideo();");
    vm.runToEnd();
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "GlobalFunctionCallException: playVideo()\r\nThe number of arguments is invalid.");
    EXPECT_TRUE(host->calls.empty());
}

}  // namespace
