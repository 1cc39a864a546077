// Drag and drop through the test runner: a move within the editor is one undo step, a copy
// inserts, foreign drops land at the point (filtered in a single-line editor), and a drag of
// local files is never text.
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include "editor/text/text_drag_runner.h"
#include "editor_fixture.h"

namespace editor_test {
namespace {

class DragTest : public EditorTest {
protected:
    // Selects [a, b) and drags it to position `to`.
    void dragSelection(int a, int b, int to, bool copy) {
        editor->setSelection(a, b);
        editor->setDragRunner(editor::makePointDropRunner(
            viewport(),
            [this, to] {
                const WindowPoint p = editor->clientPointOf(to);
                return QPoint(p.x, p.y);
            },
            copy));
        const WindowPoint start = editor->clientPointOf(a);
        const QPoint from(start.x + 1, start.y);
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, from + QPoint(QApplication::startDragDistance() + 2, 0));
        mouse(QEvent::MouseButtonRelease, from);
        editor->setDragRunner({});
    }
    Qt::DropAction drop(int at, const QMimeData& data) {
        const WindowPoint p = editor->clientPointOf(at);
        return editor::deliverDrop(viewport(), QPoint(p.x, p.y), &data, Qt::CopyAction);
    }
};

TEST_F(DragTest, MoveIsOneUndoStepAndCopyInserts) {
    setText(u"abcXYZ");
    const int before = editor->getHistory().getIndex();
    dragSelection(0, 3, 6, false);
    EXPECT_EQ(text(), u"XYZabc");
    EXPECT_EQ(selection(), std::make_pair(3, 6));
    EXPECT_EQ(editor->getHistory().getIndex(), before + 1);
    EXPECT_TRUE(editor->undo());
    EXPECT_EQ(text(), u"abcXYZ");
    dragSelection(3, 6, 0, false);
    EXPECT_EQ(text(), u"XYZabc");
    EXPECT_EQ(selection(), std::make_pair(0, 3));
    setText(u"abcXYZ");
    dragSelection(0, 3, 6, true);
    EXPECT_EQ(text(), u"abcXYZabc");
    EXPECT_EQ(selection(), std::make_pair(6, 9));
    EXPECT_EQ(editor->getMouseMode(), editor::MouseMode::Idle);
}

TEST_F(DragTest, DropOntoItsOwnSelectionChangesNothing) {
    setText(u"abcdef");
    dragSelection(1, 4, 2, false);
    EXPECT_EQ(text(), u"abcdef");
    EXPECT_EQ(selection(), std::make_pair(2, 2));  // collapsed at the drop point
    // At the selection's end it is a move by nothing: the text stays and stays selected.
    editor->setSelection(1, 4);
    dragSelection(1, 4, 4, false);
    EXPECT_EQ(text(), u"abcdef");
    EXPECT_EQ(editor->getSelectionRange(), (text::TextRange{1, 4}));
}

TEST_F(DragTest, ForeignDrops) {
    setText(u"ab");
    QMimeData data;
    data.setText(QStringLiteral("x\ny\tz"));
    EXPECT_NE(drop(1, data), Qt::IgnoreAction);
    EXPECT_EQ(text(), u"ax\r\ny\tzb");
    EXPECT_EQ(selection(), std::make_pair(1, 7));
    editor->setSingleLineMode();
    setText(u"ab");
    drop(1, data);
    EXPECT_EQ(text(), u"axyzb");
    editor->setReadOnly(true);
    EXPECT_EQ(drop(1, data), Qt::IgnoreAction);
    EXPECT_EQ(text(), u"axyzb");
}

TEST_F(DragTest, FileDragIsNeverText) {
    setText(u"ab");
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/some file.txt"))});
    files.setText(QStringLiteral("/tmp/some file.txt"));
    EXPECT_EQ(drop(1, files), Qt::IgnoreAction);
    EXPECT_EQ(text(), u"ab");
}

}  // namespace
}  // namespace editor_test
