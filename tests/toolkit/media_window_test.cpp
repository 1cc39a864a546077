// The movie window over generated clips on a fake clock: the keys over the playing, paused and
// stopped states, the pause overlay (shown only while paused, against its golden), the mouse
// and the context menu, the ".dat" twin, refused paths, and playVideo from a script thread
// through the main window's video requests.
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>

#include "foundation/runtime_settings.h"
#include "foundation/text_conversion.h"
#include "media/video/video_audio_sink.h"
#include "media/video/video_host.h"
#include "media/video/video_natives.h"
#include "platform/recording_notifier.h"
#include "script/interpreter.h"
#include "script/script_library.h"
#include "support/shipped_string_table.h"
#include "toolkit_test_support.h"
#include "video_fixtures.h"
#include "video_scene.h"

namespace media_window_test {
namespace {

using toolkit::MediaWindow;
using video::CPlayer;
using video_scene::Scene;
namespace result = video::result;

// Without KIT_SOURCE_DIR the golden is looked up from the working directory, so the tests then
// have to be started in the source root.
std::filesystem::path sourceDir() {
    const char* dir = std::getenv("KIT_SOURCE_DIR");
    return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::current_path();
}

// Debian 12 with scripts/setup's font packages: the system the text of the goldens was drawn on.
// Elsewhere the hint's rows are left out of the comparison.
bool isReferenceSystem() {
    // A missing file leaves the line empty, which counts as not being the reference system. The
    // search from position 0 accepts "12" at the start of the line only.
    std::ifstream version("/etc/debian_version");
    std::string line;
    std::getline(version, line);
    return line.rfind("12", 0) == 0;
}

// The temporary stream is closed at the end of its statement, so the bytes have been handed to the
// file system before a test opens the file.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A scene whose movie is open, playing and has a waiter.
class MovieWindow : public testing::Test {
protected:
    void SetUp() override { scene = std::make_unique<Scene>(360, 240); }
    void TearDown() override { scene.reset(); }

    MediaWindow& media() { return scene->main.media; }
    // The request carries the address of the shared_ptr itself, not of the waiter it holds, so the
    // pointer has to be a variable that lives through the call. The fixture keeps its own
    // reference to read the told flag later.
    void setWaiter() {
        waiter = std::make_shared<video::VideoWaiter>();
        media().handleVideoRequest(toolkit::VIDEO_SET_WAITER, reinterpret_cast<toolkit::LPARAM>(&waiter));
    }
    // A failed ASSERT leaves only this helper and the calling test runs on, so callers check the
    // state themselves where they depend on it. The waiter is set before the open, so it is in
    // place from the first picture.
    void playClip() {
        setWaiter();
        ASSERT_EQ(media().handleVideoRequest(toolkit::VIDEO_OPEN, reinterpret_cast<toolkit::LPARAM>(u"Movie/clip.mkv")),
                  result::S_OK);
        ASSERT_TRUE(scene->waitUntilStarted());
        ASSERT_TRUE(scene->showPicture(3));
    }
    // Answers -1 without a player, so a closed movie gives a failed comparison instead of a null
    // dereference.
    int state() { return media().getPlayer() ? media().getPlayer()->getState() : -1; }
    bool overlayShown() { return media().getControlWindow().isVisible(); }

    std::unique_ptr<Scene> scene;
    std::shared_ptr<video::VideoWaiter> waiter;
};

TEST_F(MovieWindow, KeysOverPlayingPausedAndStopped) {
    struct Case {
        int from;  // the state the movie is brought to first
        int key;
        bool handled;
        int after;
        bool told;
    };
    // Take the row {Paused, 27}: one Escape during set-up pauses the movie, the Escape under test
    // then stops it and the waiter is told. A stopped movie reports its keys as not handled, yet
    // still tells the waiter.
    const Case cases[] = {
        {CPlayer::Started, 13, true, CPlayer::Paused, false},  {CPlayer::Started, 32, true, CPlayer::Paused, false},
        {CPlayer::Started, 27, true, CPlayer::Paused, false},  {CPlayer::Started, 88, true, CPlayer::Paused, false},
        {CPlayer::Started, 65, false, CPlayer::Started, false}, {CPlayer::Paused, 90, true, CPlayer::Started, false},
        {CPlayer::Paused, 27, true, CPlayer::Stopped, true},   {CPlayer::Paused, 88, true, CPlayer::Stopped, true},
        {CPlayer::Paused, 65, false, CPlayer::Paused, false},  {CPlayer::Stopped, 13, false, CPlayer::Stopped, true},
        {CPlayer::Stopped, 27, false, CPlayer::Stopped, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.from << " key " << c.key);
        playClip();
        // The first Escape pauses and the second stops, so a paused start needs one press and a
        // stopped start needs two.
        if (c.from != CPlayer::Started) media().onKeyDown(27, 0);
        if (c.from == CPlayer::Stopped) media().onKeyDown(27, 0);
        ASSERT_EQ(state(), c.from);
        // Bringing the movie to Stopped has already told the waiter, so the flag is cleared here
        // to make the check below see the tested key alone.
        waiter->told = false;
        EXPECT_EQ(media().onKeyDown(static_cast<toolkit::WPARAM>(c.key), 0), c.handled);
        EXPECT_EQ(state(), c.after);
        EXPECT_EQ(waiter->told.load(), c.told);
        EXPECT_EQ(overlayShown(), c.after == CPlayer::Paused);
        // Each row opens the clip again, so the movie is closed here to keep one row's state out
        // of the next.
        media().handleVideoRequest(toolkit::VIDEO_CLOSE, 0);
    }
    // A flag, or no player: nothing happens.
    EXPECT_FALSE(media().onKeyDown(27, 1));
    // The last row closed the movie, so no player is left: Escape without a flag still counts as
    // handled, while resume has nothing to do and answers S_FALSE.
    EXPECT_TRUE(media().onKeyDown(27, 0));
    EXPECT_EQ(media().resume(), result::S_FALSE);
    EXPECT_EQ(media().handleVideoRequest(0x40000, 0), 0);
}

TEST_F(MovieWindow, OverlayOnlyWhilePausedMatchesItsGolden) {
    playClip();
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(media().isVisible());
    media().onKeyDown(27, 0);
    ASSERT_TRUE(overlayShown());
    Bitmap shown;
    ASSERT_TRUE(scene->grab(shown));
    // A golden that can't be loaded is a null image of size 0 x 0, so it fails at the size check
    // below and never reaches the pixel loop.
    const QImage golden = QImage(QString::fromStdString((sourceDir() / "tests/fixtures/toolkit/golden/video-overlay.png").string()))
                              .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(golden.size(), shown.getImage().size());
    int differing = 0;
    // The hint is taken to lie in the lowest 30 rows: with a golden 240 high, rows 0 to 209 are
    // compared on other systems.
    const int rows = isReferenceSystem() ? golden.height() : golden.height() - 30;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < golden.width(); ++x) {
            const uint32_t a = golden.pixel(x, y), b = shown.getPixel(x, y);
            // Shifts 0, 8 and 16 pick blue, green and red; alpha is not compared. A channel may be
            // off by up to 8, so 0x40 against 0x48 passes and 0x49 counts. The break counts a
            // pixel once, however many of its channels differ.
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8) {
                    ++differing;
                    break;
                }
        }
    EXPECT_EQ(differing, 0);
    // The bars beside the 4:3 picture stay black under the darkening; the picture does not.
    EXPECT_EQ(shown.getPixel(5, 120) & 0xFFFFFF, 0u);
    // A 4:3 picture 240 high is 320 wide, which leaves bars of 20 on either side of a scene 360
    // wide: x = 5 lies in a bar and x = 60 in the picture.
    EXPECT_NE(shown.getPixel(60, 60) & 0xFFFFFF, 0u);

    media().onKeyDown(13, 0);
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(state(), CPlayer::Started);
}

// Right-clicks window and chooses the menu's item at index; answers the menu's texts.
std::vector<std::u16string> chooseFromMenu(toolkit::HWND window, int index) {
    std::vector<std::u16string> texts;
    // The timer has to be set before the click, because the click does not return while the menu
    // is open; the callback runs inside the menu's own event loop. It writes to a local of this
    // function by reference, so it also relies on the click lasting until the callback has run.
    QTimer::singleShot(20, [&texts, index] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // With no menu open the list stays empty, and the caller's comparison of the texts reports
        // it.
        if (menu == nullptr) return;
        for (QAction* action : menu->actions()) texts.push_back(action->text().toStdU16String());
        menu->setActiveAction(menu->actions().at(index));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(window, Qt::RightButton, {}, QPoint(100, 100));
    return texts;
}

TEST_F(MovieWindow, LeftClickTogglesPauseAndTheMenuSkipsInOneStep) {
    // The menu's texts are the string table's: the game has no other translation.
    test_support::ShippedStringTable japanese("StringTable.xml");
    playClip();
    QTest::mouseClick(media().getHWND(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(state(), CPlayer::Paused);
    ASSERT_TRUE(overlayShown());
    // Clicks land on the overlay now, which hands them on.
    EXPECT_EQ(chooseFromMenu(media().getControlWindow().getHWND(), 0),
              (std::vector<std::u16string>{u"動画を再生", u"動画を飛ばす"}));
    EXPECT_EQ(state(), CPlayer::Started);
    QTest::mouseClick(media().getHWND(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(state(), CPlayer::Paused);
    QTest::mouseClick(media().getControlWindow().getHWND(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(state(), CPlayer::Started);
    // Pausing and resuming, by click or by menu, must not release a script that waits for the end
    // of the movie.
    EXPECT_FALSE(waiter->told.load());

    // The first item follows the state, so it offers pause here and play in the paused menu above.
    // Item 1 stops a playing movie directly, where Escape needs two presses.
    EXPECT_EQ(chooseFromMenu(media().getHWND(), 1), (std::vector<std::u16string>{u"動画を一時停止", u"動画を飛ばす"}));
    EXPECT_EQ(state(), CPlayer::Stopped);
    EXPECT_TRUE(waiter->told.load());
    EXPECT_FALSE(overlayShown());
}

TEST_F(MovieWindow, ArchiveModePlaysTheDatTwin) {
    const std::filesystem::path clip = scene->project / "Movie" / "clip.mkv";
    // After the rename no a.mkv exists, only a.dat. The same request therefore fails with one box
    // in normal mode and succeeds in archive mode.
    std::filesystem::rename(clip, scene->project / "Movie" / "a.dat");
    platform::ScopedRecordingNotifier notifier;
    EXPECT_LT(media().open(u"Movie/a.mkv"), 0);
    // Taking the calls also empties the record, so the later check sees only boxes raised by the
    // second open.
    EXPECT_EQ(notifier->takeCalls().size(), 1u);
    RuntimeSettings::getInstance().setArchiveMode(true);
    const int32_t opened = media().open(u"Movie/a.mkv");
    // The setting lives in one shared instance, so it is switched back before the checks and later
    // tests start in normal mode.
    RuntimeSettings::getInstance().setArchiveMode(false);
    EXPECT_EQ(opened, result::S_OK);
    EXPECT_TRUE(notifier->takeCalls().empty());
    EXPECT_TRUE(scene->waitUntilStarted());
}

TEST_F(MovieWindow, RefusedPathsShowTheBoxAndOpenNothingOutside) {
    // A folder beside the project holding a real clip, watched for every open.
    const std::filesystem::path outside = scene->project.parent_path() / ("kit_video_outside_" + std::to_string(::getpid()));
    writeFile(outside / "a.mkv", video_fixtures::makeClip({}));
    // This list lies inside the project, so its path alone gives no reason to refuse it; what
    // leads outside is the file it names.
    writeFile(scene->project / "Movie" / "list.mkv",
              "ffconcat version 1.0\nfile '" + (outside / "a.mkv").string() + "'\n");
    const int watcher = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watcher, 0);
    // The watch starts after the clip was written, so the test's own writing leaves no events
    // behind.
    ASSERT_GE(inotify_add_watch(watcher, outside.c_str(), IN_OPEN | IN_ACCESS), 0);

    platform::ScopedRecordingNotifier notifier;
    const std::u16string absolute = toWide((outside / "a.mkv").string());
    for (const std::u16string& path : {std::u16string(u"http://127.0.0.1/a.mp4"), std::u16string(u"../a.mkv"),
                                       std::u16string(u"/etc/passwd"), absolute, std::u16string(u"Movie/list.mkv")}) {
        SCOPED_TRACE(toMultiByte(path));
        EXPECT_LT(media().open(path), 0);
        const auto calls = notifier->takeCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].title, "Quarnix");
        // Only the start of the message is fixed, up to the colon; the reason that follows may
        // vary with the path.
        EXPECT_EQ(calls[0].text.rfind("Couldn't play " + toMultiByte(path) + ": ", 0), 0u) << calls[0].text;
        EXPECT_FALSE(media().isVisible());
    }
    char events[4096];
    // The watcher does not block, so with no events read answers -1 at once; a positive count
    // means that the folder or a file in it was opened or read.
    EXPECT_LE(read(watcher, events, sizeof events), 0) << "a file outside the project was opened";
    ::close(watcher);
    std::filesystem::remove_all(outside);
}

// ---- playVideo from a script thread ------------------------------------------------------

// Cancel typed in the frames listed.
class ScriptedKeys : public toolkit::VideoKeySource {
public:
    // The answer depends on the frame number alone, so asking several times within one frame gives
    // the same result. The fixture's frame() moves the number on.
    bool cancelTyped() override { return cancelFrames.count(frame) != 0; }
    std::set<int> cancelFrames;
    int frame = 0;
};

class PlayVideoInWindow : public testing::Test {
protected:
    void SetUp() override {
        scene = std::make_unique<Scene>(320, 240, true);
        scene->main.media.setAudioSink(sink);
        scene->main.media.setKeySource(keys);
        // The host keeps the main window's handle, so it can be made only after the scene, and
        // TearDown drops it before the scene goes.
        video::setVideoHost(std::make_shared<toolkit::MainWindowVideoHost>(scene->main.getHWND()));
        registerBuiltinClasses();
        registerVideoNatives();
        setTraceSink([this](std::u16string_view text) { traced.push_back(toMultiByte(text)); });
        vm.setIncludeGlobalScript(false);
    }
    void TearDown() override {
        // The script thread may still be waiting inside playVideo, so it is stopped while the host
        // and the windows still exist. The trace sink captures the fixture and is cleared before
        // the fixture is destroyed.
        vm.stop();
        video::setVideoHost(nullptr);
        setTraceSink(nullptr);
        scene.reset();
    }

    // One test frame: the decoder catches up (its queues full or the file at its end), 16 ms of
    // clock and of sound, the main window's frame, and one resume of the script.
    void frame() {
        // This limit runs on real time while the movie runs on the scene's fake clock, so a stuck
        // decoder delays a frame by 10 seconds at most instead of hanging the test.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (const video::CPlayer* player = scene->main.media.getPlayer();
             player != nullptr && !player->isDecoderIdle() && std::chrono::steady_clock::now() < limit;)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        scene->clock->advance(16);
        sink->consume(kFrameSound);
        scene->main.frame();
        vm.resumeAndWait();
        // The number moves on after the window's frame and the script's resume, so both see the
        // same scripted keys.
        ++keys->frame;
        const video::CPlayer* player = scene->main.media.getPlayer();
        // Keeps the index of the first frame that ended with a started player, so clip length can
        // be measured without the frames spent on opening.
        if (startFrame < 0 && player && player->getState() == CPlayer::Started) startFrame = frames;
        ++frames;
    }
    // Runs frames until the script traced or `limit` frames passed.
    void runScript(const std::u16string& path, int limit = 200) {
        // The path is pasted into the script's string literal unescaped, so it must hold no quotes
        // or backslashes. The trace comes only once playVideo has returned, which makes it the
        // signal to stop.
        vm.compileScript(u"trace(playVideo(\"" + path + u"\"));");
        vm.start();
        while (traced.empty() && frames < limit && vm.isRunning()) frame();
    }

    // 44,100 * 0.016 is 705.6, rounded up to whole samples.
    static constexpr uint64_t kFrameSound = 706;  // 16 ms at 44,100 Hz
    std::unique_ptr<Scene> scene;
    std::shared_ptr<video::RecordingAudioSink> sink = std::make_shared<video::RecordingAudioSink>();
    std::shared_ptr<ScriptedKeys> keys = std::make_shared<ScriptedKeys>();
    std::vector<std::string> traced;
    Interpreter vm;
    int frames = 0;
    int startFrame = -1;
};

TEST_F(PlayVideoInWindow, TrueAfterTheClipThenHiddenAndClosed) {
    runScript(u"Movie/clip.mkv");
    ASSERT_EQ(traced, std::vector<std::string>{"true"});
    ASSERT_GE(startFrame, 0);
    // 1,000 ms of clip at 16 ms a frame: 63 frames, and two for the end to reach the script.
    EXPECT_GE(frames - startFrame, 62);
    EXPECT_LE(frames - startFrame, 65);
    EXPECT_FALSE(scene->main.media.isVisible());
    EXPECT_EQ(scene->main.media.getPlayer(), nullptr);
    EXPECT_FALSE(scene->main.media.hasWaiter());
}

TEST_F(PlayVideoInWindow, MissingFileIsFalseAtOnceWithOneBox) {
    platform::ScopedRecordingNotifier notifier;
    runScript(u"Movie/missing.mkv");
    EXPECT_EQ(traced, std::vector<std::string>{"false"});
    // A failed open must not wait for a movie's end: the answer has to arrive within the first
    // frame.
    EXPECT_LE(frames, 1);
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].title, "Quarnix");
    EXPECT_EQ(scene->main.media.getPlayer(), nullptr);
}

TEST_F(PlayVideoInWindow, EscapeTwiceEndsEarly) {
    // Cancel in two successive frames acts like two Escapes, first pausing and then stopping. The
    // bound of 24 frames lies far below the 62 or more that the whole clip takes, and the script
    // still gets true.
    keys->cancelFrames = {20, 21};
    runScript(u"Movie/clip.mkv");
    EXPECT_EQ(traced, std::vector<std::string>{"true"});
    EXPECT_LE(frames, 24);
    EXPECT_EQ(scene->main.media.getPlayer(), nullptr);
}

TEST_F(PlayVideoInWindow, StoppingTheScriptClosesTheMovie) {
    vm.compileScript(u"trace(playVideo(\"Movie/clip.mkv\"));");
    vm.start();
    // Ten frames are 160 ms of a clip of 1,000 ms, so the script is still waiting inside playVideo
    // when it is stopped.
    for (int i = 0; i < 10; ++i) frame();
    ASSERT_TRUE(scene->main.media.isPlaying());
    vm.stop();
    // No frame runs between the stop and these checks, so the movie must be closed by the time
    // stop() returns.
    EXPECT_FALSE(vm.isRunning());
    EXPECT_EQ(scene->main.media.getPlayer(), nullptr);
    EXPECT_FALSE(scene->main.media.hasWaiter());
    EXPECT_FALSE(scene->main.media.isVisible());
}

}  // namespace
}  // namespace media_window_test
