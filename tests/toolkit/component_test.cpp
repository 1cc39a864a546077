/*
 * Drives components through real windows and checks what reaches listeners, the parent window and
 * the keyboard focus. One scene builds a recording parent with a single probe in it; the tests
 * then fire events, use the mouse or send messages, and compare the shared log, the probe's
 * counters and the parent's notification list. Another scene builds a dialog-class window with a
 * nested group to walk the Tab order. Both create, place and show their windows in the
 * constructor, because the input that follows needs them on screen.
 */
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <typeinfo>

#include "toolkit/handles.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/window_registry.h"
#include "toolkit_test_support.h"

namespace component_test {
namespace {

using namespace toolkit_test;

class Recorder : public EventListener {
public:
    Recorder(std::vector<int>& log, int tag) : log(log), tag(tag) {}
    void onEvent(EventObject& event) override {
        // The tag is logged before either throw, so the log also shows a listener that failed.
        // Recorders share the log by reference, which gives the call order across them; it must
        // outlive them.
        log.push_back(tag);
        lastId = event.id;
        if (throwBadCast) throw std::bad_cast();
        if (throwOther) throw std::runtime_error("listener failed");
    }
    std::vector<int>& log;
    int tag;
    int lastId = 0;
    bool throwBadCast = false;
    bool throwOther = false;
};

// A component that accepts left presses when told to and counts its hooks.
class Probe : public Component {
public:
    bool onLButtonDown(int, int) override {
        ++presses;
        return acceptPress;
    }
    bool onMouseWheel(int, int, int, int notches) override {
        wheel.push_back(notches);
        return true;
    }
    bool acceptPress = false;
    int presses = 0;
    std::vector<int> wheel;
};

struct Scene {
    // The 80 x 30 bounds keep the points (5, 5) and (6, 6) of the mouse tests inside the probe,
    // and id 7 is what the parent later sees in its notification.
    Scene() {
        EXPECT_TRUE(parent.createWindow());
        EXPECT_TRUE(probe.create(parent.getHWND()));
        probe.setBounds(10, 10, 80, 30);
        probe.setId(7);
        showActive(parent.getHWND());
    }
    RecordingWindow parent;
    Probe probe;
};

TEST(Listeners, OrderDuplicatesExceptionsAndRecreation) {
    Scene scene;
    std::vector<int> log;
    Recorder first(log, 1), second(log, 2), third(log, 3);
    scene.probe.addEventListener(&first);
    scene.probe.addEventListener(&second);
    // Adding the same listener again changes nothing: the log reads 1, 2, 3, with one call for it
    // at its first position.
    scene.probe.addEventListener(&first);
    scene.probe.addEventListener(&third);
    scene.probe.fireEvent(5, 0);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));

    log.clear();
    // A bad_cast ends the round quietly: second logs 2 and throws, third is not called, and
    // nothing leaves fireEvent. The runtime_error further down does pass through to the caller.
    second.throwBadCast = true;
    scene.probe.fireEvent(5, 0);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));

    second.throwBadCast = false;
    second.throwOther = true;
    EXPECT_THROW(scene.probe.fireEvent(5, 0), std::runtime_error);
    second.throwOther = false;

    // Creating the component again drops the listeners added before, so the next event logs
    // nothing.
    ASSERT_TRUE(scene.probe.create(scene.parent.getHWND()));
    log.clear();
    scene.probe.fireEvent(5, 0);
    EXPECT_TRUE(log.empty());
}

TEST(Listeners, ADestroyedListenerLeavesEveryList) {
    Scene scene;
    std::vector<int> log;
    Recorder kept(log, 1);
    {
        // This recorder sits in both the event list and the change list when its block ends. Its
        // destruction must take it out of both, or the two fires below would call a dead object.
        Recorder gone(log, 2);
        scene.probe.addEventListener(&gone);
        scene.probe.addChangeListener(&gone);
        scene.probe.addEventListener(&kept);
    }
    scene.probe.fireEvent(5, 0);
    ChangeEvent change(&scene.probe, 0, 0);
    scene.probe.fireChangeEvent(change);
    EXPECT_EQ(log, (std::vector<int>{1}));
}

TEST(Notification, EventsReachTheParentUnlessAListenerTakesThem) {
    struct Case {
        int id;
        bool withListener;
        bool parentHears;
    };
    // Event 5 stops at a listener and goes to the parent when there is none, while event 1 reaches
    // the parent in both cases.
    for (const Case& c : {Case{5, false, true}, Case{5, true, false}, Case{1, true, true},
                          Case{1, false, true}}) {
        Scene scene;
        std::vector<int> log;
        Recorder listener(log, 1);
        if (c.withListener) scene.probe.addEventListener(&listener);
        scene.parent.notified.clear();
        scene.probe.fireEvent(c.id, 42);
        ASSERT_EQ(scene.parent.notified.size(), c.parentHears ? 1u : 0u) << c.id;
        if (c.parentHears) {
            EXPECT_EQ(scene.parent.notified[0].code, c.id);
            EXPECT_EQ(scene.parent.notified[0].source, scene.probe.getHWND());
            EXPECT_EQ(scene.parent.notified[0].id, 7u);
        }
    }
}

TEST(Notification, MousePressesFocusAndCaptureOnlyWhenAccepted) {
    for (bool accept : {false, true}) {
        Scene scene;
        scene.probe.acceptPress = accept;
        scene.parent.notified.clear();
        QTest::mousePress(scene.probe.getHWND(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(scene.probe.presses, 1);
        EXPECT_EQ(scene.probe.hasFocus(), accept);
        EXPECT_EQ(getCapture() == scene.probe.getHWND(), accept);
        bool clicked = false;
        for (const Notified& n : scene.parent.notified) clicked |= n.code == NM_CLICK;
        EXPECT_EQ(clicked, accept);
        // The release must leave no capture behind, whether the press took it or was refused.
        QTest::mouseRelease(scene.probe.getHWND(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(getCapture(), nullptr);
    }
}

TEST(Notification, ADisabledComponentPassesNoMouseMessage) {
    Scene scene;
    std::vector<int> log;
    Recorder mouse(log, 1);
    scene.probe.addListener("MouseListener", &mouse);
    scene.probe.acceptPress = true;
    // Disabling cuts off both routes: the probe's own press hook stays at 0, and the listener
    // registered by name logs neither the press nor the move.
    scene.probe.setEnabled(false);
    QTest::mousePress(scene.probe.getHWND(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(scene.probe.getHWND(), QPoint(6, 6));
    EXPECT_EQ(scene.probe.presses, 0);
    EXPECT_TRUE(log.empty());
}

TEST(Notification, WheelTurnsCountWholeNotches) {
    Scene scene;
    // The pointer over the component itself: the turn is its own.
    QTest::mouseMove(scene.probe.getHWND(), QPoint(5, 5));
    // One notch is 120 units and a part notch counts as none: 240 gives 2, 60 gives 0. The hook is
    // still called for 60, otherwise back() would show the -1 of the turn before.
    for (const auto& [delta, notches] : {std::pair{120, 1}, {-120, -1}, {60, 0}, {240, 2}}) {
        sendMessage(scene.probe.getHWND(), WM_MOUSEWHEEL, makeWParam(0, delta), 0);
        ASSERT_FALSE(scene.probe.wheel.empty());
        EXPECT_EQ(scene.probe.wheel.back(), notches) << delta;
    }
}

TEST(Messages, SendFromAWorkerThreadRunsOnTheMainThread) {
    Scene scene;
    bool onMainThread = false;
    class Asker : public RecordingWindow {
    public:
        explicit Asker(bool& flag) : flag(flag) {}
        LRESULT windowProc(HWND window, UINT message, WPARAM w, LPARAM l) override {
            if (message == WM_USER + 1) {
                flag = QThread::currentThread() == qApp->thread();
                // A nonzero reply, because the loop below waits until result is no longer 0.
                return 77;
            }
            return RecordingWindow::windowProc(window, message, w, l);
        }
        bool& flag;
    } asker(onMainThread);
    ASSERT_TRUE(asker.createPane(scene.parent.getHWND(), 0, 0, 5, 5));
    LRESULT result = 0;
    // The message is handled on the main thread, which therefore has to keep processing events
    // while the worker waits; joining first would block both.
    std::thread worker([&] { result = sendMessage(asker.getHWND(), WM_USER + 1, 0, 0); });
    while (result == 0) QTest::qWait(1);
    worker.join();
    EXPECT_EQ(result, 77);
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(sendMessage(nullptr, WM_USER + 1, 0, 0), 0);
}

TEST(Messages, APostToAReplacedWindowIsDropped) {
    Scene scene;
    RecordingWindow target;
    ASSERT_TRUE(target.createPane(scene.parent.getHWND(), 0, 0, 5, 5));
    // Posted to the first window, which the second createPane replaces. The message is tied to
    // that window and does not follow the object to its new one.
    ASSERT_TRUE(postMessage(target.getHWND(), WM_USER + 2, 1, 2));
    ASSERT_TRUE(target.createPane(scene.parent.getHWND(), 0, 0, 5, 5));  // a new window
    ASSERT_TRUE(postMessage(target.getHWND(), WM_USER + 3, 3, 4));
    QTest::qWait(5);
    QCoreApplication::processEvents();
    std::vector<UINT> posted;
    for (const Received& m : target.messages) {
        if (m.code > WM_USER) posted.push_back(m.code);
    }
    EXPECT_EQ(posted, (std::vector<UINT>{WM_USER + 3}));
}

// Tab order: a dialog-class parent holding a, b (disabled), c (hidden), d (no tab stop), a group
// with two children, and e.
class DialogLike : public RecordingWindow {
public:
    DialogLike() : RecordingWindow("#32770") {}
};

struct TabScene {
    TabScene() {
        EXPECT_TRUE(dialog.createWindow());
        setWindowStyle(dialog.getHWND(), 0x82CF0000u);
        for (Component* c : {&a, &b, &c, &d}) EXPECT_TRUE(c->create(dialog.getHWND()));
        EXPECT_TRUE(group.create(dialog.getHWND()));
        EXPECT_TRUE(inner1.create(group.getHWND()));
        EXPECT_TRUE(inner2.create(group.getHWND()));
        EXPECT_TRUE(e.create(dialog.getHWND()));
        int x = 0;
        // The cast gives the list one element type, Component*; without it the loop would not
        // compile. The group's bounds are then replaced by a 60 x 30 box that holds both children.
        for (Component* c : {&a, &b, &c, &d, static_cast<Component*>(&group), &e}) {
            c->setBounds(x, 0, 20, 20);
            x += 25;
        }
        group.setBounds(100, 0, 60, 30);
        inner1.setBounds(0, 0, 20, 20);
        inner2.setBounds(30, 0, 20, 20);
        b.setEnabled(false);
        c.setVisible(false);
        d.setStyle(d.getStyle() & ~static_cast<int>(WS_TABSTOP));
        showActive(dialog.getHWND());
    }
    HWND focus() const { return getFocus(); }
    DialogLike dialog;
    Component a, b, c, d, e, inner1, inner2;
    GroupComponent group;
};

TEST(TabOrder, WalksSkipsEntersGroupsAndWraps) {
    TabScene s;
    s.a.setFocus();
    ASSERT_EQ(s.focus(), s.a.getHWND());
    struct Step {
        bool backward;
        Component* expected;
    };
    // Forward from a, the walk skips b, c and d, enters the group for inner1 and inner2, reaches e
    // and wraps to a. Backward it wraps to e at once and runs the same way in reverse.
    const std::vector<Step> steps{
        {false, &s.inner1}, {false, &s.inner2}, {false, &s.e}, {false, &s.a},
        {true, &s.e},       {true, &s.inner2},  {true, &s.inner1}, {true, &s.a},
        {true, &s.e},
    };
    int index = 0;
    for (const Step& step : steps) {
        // The key goes to whatever has the focus now, so a step starts where the previous one
        // ended and the order of the table matters.
        QTest::keyClick(s.focus(), Qt::Key_Tab, step.backward ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(s.focus(), step.expected->getHWND()) << "step " << index;
        ++index;
    }
}

TEST(TabOrder, TabOutsideDialogsMovesAmongSiblings) {
    RecordingWindow frame;
    Component first, second;
    ASSERT_TRUE(frame.createWindow());
    ASSERT_TRUE(first.create(frame.getHWND()));
    ASSERT_TRUE(second.create(frame.getHWND()));
    first.setBounds(0, 0, 10, 10);
    second.setBounds(20, 0, 10, 10);
    showActive(frame.getHWND());
    first.setFocus();
    QTest::keyClick(first.getHWND(), Qt::Key_Tab);
    EXPECT_EQ(getFocus(), second.getHWND());
    EXPECT_TRUE(second.isFocused());
    EXPECT_FALSE(first.isFocused());
}

}  // namespace
}  // namespace component_test
