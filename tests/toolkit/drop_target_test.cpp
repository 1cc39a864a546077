// Drop targets: which drags are taken (by the formats registered and offered), the effect the
// source is answered with, the file hook before onDrop, and whole file names and texts.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "toolkit/drop_target.h"
#include "toolkit_test_support.h"

namespace drop_target_test {
namespace {

using namespace toolkit;
using namespace toolkit_test;

// Appends a name to one string as each hook runs, so a single comparison shows both which hooks
// ran and in what order, as in "enter,over,files,".
class RecordingTarget : public DropTarget {
public:
    void onDragEnter() override { hooks += "enter,"; }
    void onDragLeave() override { hooks += "leave,"; }
    void onDragOver(uint32_t, WindowPoint, uint32_t&) override { hooks += "over,"; }
    // The answer decides what comes next: true ends the drop here, false lets it go on to onDrop.
    // The names are copied out so that a test can compare them after the drag.
    bool onFilesDropped(std::vector<std::string>& names) override {
        hooks += "files,";
        files = names;
        return takeFiles;
    }
    // Keeps the effect and the text it was handed, since the test looks at them only after the
    // drop event has returned.
    HRESULT onDrop(int, int, const DataObject& data, uint32_t effect) override {
        hooks += "drop,";
        dropEffect = effect;
        text = data.getText();
        return S_OK;
    }
    std::string hooks;
    std::vector<std::string> files;
    std::u16string text;
    // Starts at a value that none of the tests expects, so an onDrop that never ran cannot pass
    // for one that was given an effect.
    uint32_t dropEffect = 0xFF;
    bool takeFiles = true;
};

// What the three events of one simulated drag answered. The defaults mean refused, with no action
// taken.
struct DragResult {
    bool entered = false;
    bool moved = false;
    bool dropped = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Gives each test a shown window with the target registered on it, but with no formats added yet;
// a test adds those it needs. The target is declared after the window and is therefore destroyed
// before it.
class DropTargets : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the rest of SetUp and the test body, so no test goes on
        // without a window handle.
        ASSERT_TRUE(window.createWindow());
        showActive(window.getHWND(), 300, 200);
        target.registerWindow(window.getHWND());
    }
    // Enter, move and drop with the data, through the window's event filters.
    DragResult drag(const QMimeData& data, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The three events are sent whatever the earlier ones answered, so a refused enter still
        // yields an answer for the move and the drop. sendEvent returns after the event is
        // handled, which is why its accepted state can be read on the next line.
        DragResult result;
        QWidget* widget = window.getHWND();
        QDragEnterEvent enter(QPoint(20, 20), actions, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(widget, &enter);
        result.entered = enter.isAccepted();
        QDragMoveEvent move(QPoint(30, 30), actions, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(widget, &move);
        result.moved = move.isAccepted();
        QDropEvent drop(QPointF(30, 30), actions, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(widget, &drop);
        result.dropped = drop.isAccepted();
        // The action left in the event after handling is what the source of a real drag would be
        // told.
        result.action = drop.dropAction();
        return result;
    }

    RecordingWindow window{"DropTargetWindow"};
    RecordingTarget target;
};

TEST_F(DropTargets, WithoutFormatsEveryDragIsRefusedAndNoHookRuns) {
    // The drag offers both text and a file, so the refusal comes from the target having no formats
    // and not from a lack of data.
    QMimeData data;
    data.setText(QStringLiteral("text"));
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))});
    const DragResult result = drag(data);
    EXPECT_FALSE(result.entered);
    EXPECT_FALSE(result.moved);
    EXPECT_FALSE(result.dropped);
    EXPECT_EQ(target.hooks, "");
    // The refusal is made drag by drag; the registered window itself goes on accepting drops.
    EXPECT_TRUE(window.getHWND()->acceptDrops());
}

TEST_F(DropTargets, FilesGoWholeToTheFileHookAsALink) {
    target.addFormat(CF_HDROP);
    // 5 characters of "/tmp/", 291 of the name and 4 of ".png" make 300, more than the 260 of the
    // Win32 MAX_PATH, so a name cut to such a buffer would show up.
    const std::string longName = "/tmp/" + std::string(291, 'n') + ".png";  // 300 characters
    ASSERT_EQ(longName.size(), 300u);
    QMimeData data;
    // The web address is no local file and must not reach the hook. The other two must arrive in
    // the order offered, with the space and the non-ASCII characters unescaped.
    data.setUrls({QUrl(QStringLiteral("https://example.org/a.png")), QUrl::fromLocalFile(QString::fromStdString(longName)),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/日本語 folder/b.txt"))});
    const DragResult result = drag(data);
    EXPECT_TRUE(result.entered);
    EXPECT_TRUE(result.dropped);
    EXPECT_EQ(result.action, Qt::LinkAction);
    // takeFiles is true here, so no "drop," follows "files,".
    EXPECT_EQ(target.hooks, "enter,over,files,");
    EXPECT_EQ(target.files, (std::vector<std::string>{longName, "/tmp/日本語 folder/b.txt"}));
    // The offered formats can still be asked for after the drop, while the accepted state is
    // already cleared.
    EXPECT_TRUE(target.isOffered(CF_HDROP));
    EXPECT_FALSE(target.isAccepted());  // the drop ends the drag
}

TEST_F(DropTargets, DeclinedFilesGoToOnDrop) {
    target.addFormat(CF_HDROP);
    target.takeFiles = false;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))});
    drag(data);
    EXPECT_EQ(target.hooks, "enter,over,files,drop,");
    // The source allowed copy, move and link, yet declined files come to onDrop with link alone;
    // dropped text gets the whole allowed set instead, as the first case of the next test shows.
    EXPECT_EQ(target.dropEffect, DROPEFFECT_LINK);
}

TEST_F(DropTargets, TextAndEffects) {
    // One drag of text: what the source allows and which keys are held, then the action it is
    // answered with and the effect bits onDrop gets. The two differ when several are allowed: the
    // first case answers link but passes all three bits.
    struct Case {
        const char* name;
        Qt::DropActions allowed;
        Qt::KeyboardModifiers modifiers;
        Qt::DropAction action;
        uint32_t dropEffect;
    };
    const Case cases[] = {
        // The drop answers with the effects the source offers: link first, then copy, then
        // move; Ctrl asks for a copy.
        {"all allowed", Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::NoModifier, Qt::LinkAction,
         DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK},
        {"copy only", Qt::CopyAction, Qt::NoModifier, Qt::CopyAction, DROPEFFECT_COPY},
        {"move only", Qt::MoveAction, Qt::NoModifier, Qt::MoveAction, DROPEFFECT_MOVE},
        {"control", Qt::CopyAction | Qt::LinkAction, Qt::ControlModifier, Qt::CopyAction, DROPEFFECT_COPY},
    };
    target.addFormat(CF_UNICODETEXT);
    // 5003 UTF-16 units, with "end" last so that a shortened copy fails the comparison.
    const QString text = QString(5000, QChar(u'字')) + QStringLiteral("end");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one target, so the hooks of the case before must go first.
        target.hooks.clear();
        QMimeData data;
        data.setText(text);
        const DragResult result = drag(data, c.allowed, c.modifiers);
        EXPECT_TRUE(result.entered);
        EXPECT_EQ(result.action, c.action);
        EXPECT_EQ(target.hooks, "enter,over,drop,");
        EXPECT_EQ(target.dropEffect, c.dropEffect);
        EXPECT_EQ(target.text, text.toStdU16String());
    }
}

TEST_F(DropTargets, RegisteredFormatsAreMimeTypes) {
    // Registered formats get ids from 0xC000 up, apart from the predefined ones such as CF_TEXT.
    // Asking again for a name returns the same id, and an empty name gives 0.
    const CLIPFORMAT item = registerClipboardFormat("application/x-quarnix-item");
    EXPECT_GE(item, 0xC000u);
    EXPECT_EQ(registerClipboardFormat("application/x-quarnix-item"), item);
    EXPECT_EQ(getClipboardFormatName(item), "application/x-quarnix-item");
    EXPECT_EQ(registerClipboardFormat(""), 0u);
    target.addFormat(item);
    EXPECT_TRUE(target.findFormat(item));
    EXPECT_FALSE(target.findFormat(CF_TEXT));

    QMimeData other;  // a format nobody registered
    other.setData(QStringLiteral("application/x-other"), QByteArray("x"));
    EXPECT_FALSE(drag(other).entered);
    EXPECT_EQ(target.hooks, "");
    EXPECT_FALSE(target.isOffered(item));

    QMimeData offered;
    offered.setData(QStringLiteral("application/x-quarnix-item"), QByteArray("42"));
    // Reads the bytes straight by id, without a drag, to show that the id leads back to the MIME
    // type it was registered under.
    const DataObject object(&offered);
    EXPECT_EQ(object.getData(item), "42");
    EXPECT_TRUE(drag(offered).dropped);
    EXPECT_EQ(target.hooks, "enter,over,drop,");
    EXPECT_TRUE(target.isOffered(item));
}

TEST_F(DropTargets, LeaveAndRevoke) {
    target.addFormat(CF_TEXT);
    QMimeData data;
    data.setText(QStringLiteral("a"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.getHWND(), &enter);
    // A leave in place of a drop ends the drag, so neither "over," nor "drop," may appear.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(window.getHWND(), &leave);
    EXPECT_EQ(target.hooks, "enter,leave,");

    target.revoke();
    EXPECT_EQ(target.getDropWindow(), nullptr);
    EXPECT_FALSE(window.getHWND()->acceptDrops());
    target.hooks.clear();
    // The same data was taken before the revoke. With the hooks cleared, the empty string shows
    // that this enter reached none of them.
    QDragEnterEvent again(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.getHWND(), &again);
    EXPECT_EQ(target.hooks, "");
}

}  // namespace
}  // namespace drop_target_test
