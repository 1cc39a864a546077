// The toolkit's hot paths: a dialog of 100 controls from showModeless to its first complete
// paint against the same layout of Qt's own widgets, one repaint of a hovered button against a
// QPushButton, a full repaint of the dialog, a mouse move over a component, and the recursive
// file search against a plain recursive_directory_iterator walk.
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "toolkit_bench_support.h"
#include "median_time.h"
#include "ratio_reporter.h"
#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/dialog.h"
#include "toolkit/file_search.h"
#include "toolkit/radio_button.h"
#include "toolkit/slider.h"
#include "toolkit/text_area.h"
#include "toolkit/up_down_text_field.h"
#include "toolkit/toolkit_start.h"
#include "toolkit/tree_view.h"

namespace {

using namespace toolkit;

// A keystroke into a text area of 1,000 lines: half a millisecond, so that with its paint it stays
// within the millisecond of a keystroke in the script editor.
constexpr double kAreaTypingTargetUs = 500;

// A complete paint of the window and all its children (offscreen windows are painted on
// demand, so this is what a first show costs).
void paintAll(QWidget* window) {
    static QImage canvas(1024, 768, QImage::Format_ARGB32_Premultiplied);
    window->render(&canvas);
}

class HundredControls : public Dialog {
public:
    bool onInitDialog() override {
        m_hWnd->resize(800, 600);
        for (int i = 0; i < 40; ++i) buttons[i].create(m_hWnd, 1000 + i, "Button", 10 + (i % 8) * 95, 10 + (i / 8) * 26, 88, 21);
        for (int i = 0; i < 30; ++i) boxes[i].create(m_hWnd, 2000 + i, "Check", 10 + (i % 6) * 125, 150 + (i / 6) * 24, 120, 20);
        for (int i = 0; i < 30; ++i) radios[i].create(m_hWnd, 3000 + i, "Radio", 10 + (i % 6) * 125, 280 + (i / 6) * 24, 120, 20);
        createButtons(OkId | CancelId | ApplyId);
        return false;
    }
    Button buttons[40];
    CheckBox boxes[30];
    RadioButton radios[30];
};

void BM_ToolkitDialogFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        HundredControls dialog;
        Dialog::showModeless(nullptr, dialog);
        paintAll(dialog.getHWND());
        dialog.close(0);
    }
}

void BM_QtDialogFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        QDialog dialog;
        dialog.resize(800, 600);
        for (int i = 0; i < 40; ++i) (new QPushButton(QStringLiteral("Button"), &dialog))->setGeometry(10 + (i % 8) * 95, 10 + (i / 8) * 26, 88, 21);
        for (int i = 0; i < 30; ++i) (new QCheckBox(QStringLiteral("Check"), &dialog))->setGeometry(10 + (i % 6) * 125, 150 + (i / 6) * 24, 120, 20);
        for (int i = 0; i < 30; ++i) (new QRadioButton(QStringLiteral("Radio"), &dialog))->setGeometry(10 + (i % 6) * 125, 280 + (i / 6) * 24, 120, 20);
        for (const char* text : {"OK", "Cancel", "Apply"}) new QPushButton(QString::fromLatin1(text), &dialog);
        dialog.show();
        paintAll(&dialog);
    }
}

void BM_ToolkitDialogFullRepaint(benchmark::State& state) {
    HundredControls dialog;
    Dialog::showModeless(nullptr, dialog);
    for (auto _ : state) paintAll(dialog.getHWND());
    dialog.close(0);
}

void BM_MouseMoveOverComponent(benchmark::State& state) {
    HundredControls dialog;
    Dialog::showModeless(nullptr, dialog);
    QWidget* target = dialog.boxes[0].getHWND();
    int x = 0;
    for (auto _ : state) {
        x = (x + 1) % 50;
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 5), target->mapToGlobal(QPointF(x, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
    }
    dialog.close(0);
}

std::unique_ptr<QTemporaryDir> tree;

void makeTree() {
    tree = std::make_unique<QTemporaryDir>();
    const std::filesystem::path root = tree->path().toStdString();
    for (int folder = 0; folder < benchSize(200, 4); ++folder) {
        const auto path = root / ("f" + std::to_string(folder / 20)) / ("g" + std::to_string(folder));
        std::filesystem::create_directories(path);
        for (int file = 0; file < benchSize(50, 3); ++file) {
            std::ofstream(path / ("file" + std::to_string(file) + (file % 2 ? ".ogg" : ".png")));
        }
    }
}

void BM_SearchFiles(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::string> result;
        searchFiles(result, tree->path().toStdString(), {"ogg"});
        benchmark::DoNotOptimize(result.data());
    }
}

void BM_DirectoryIteratorWalk(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::string> result;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(tree->path().toStdString())) {
            if (entry.is_regular_file() && entry.path().extension() == ".ogg") result.push_back(entry.path().string());
        }
        benchmark::DoNotOptimize(result.data());
    }
}

BENCHMARK(BM_ToolkitDialogFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtDialogFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolkitDialogFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MouseMoveOverComponent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectoryIteratorWalk)->Unit(benchmark::kMillisecond);

// One repaint of a hovered 88 x 21 button against a QPushButton of the same size and text.
std::pair<double, double> buttonRepaints() {
    Dialog holder;
    Dialog::showModeless(nullptr, holder);
    Button button;
    button.create(holder.getHWND(), "Button", 10, 10, 88, 21);
    button.onMouseEnter();
    auto* push = new QPushButton(QStringLiteral("Button"), holder.getHWND());
    push->setGeometry(10, 40, 88, 21);
    push->show();
    const double own = medianMicroseconds(2000, [&] { paintAll(button.getHWND()); });
    const double qt = medianMicroseconds(2000, [&] { paintAll(push); });
    holder.close(0);
    return {own, qt};
}

}  // namespace

// The light-combo figures (the block at the end of this file).
void reportLightComboTargets(const RatioReporter& reporter);
// Typing, pasting and dragging in the text fields, the numeric field and the slider (below).
void reportTextFieldsAndDrags();

int main(int argc, char** argv) {
    ToolkitBenchApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    makeTree();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.reportTimeOf("dialog of 100 controls to first paint", "BM_ToolkitDialogFirstPaint", 100);
    reporter.reportRatioOf("dialog to first paint / the same Qt widgets", "BM_ToolkitDialogFirstPaint", "BM_QtDialogFirstPaint", 2);
    reporter.reportTimeOf("full repaint of the dialog", "BM_ToolkitDialogFullRepaint", 10);
    reporter.reportTimeOf("mouse move over a component", "BM_MouseMoveOverComponent", 5, "us");
    const auto [button, pushButton] = buttonRepaints();
    reportTime("repaint of a hovered 88 x 21 button (median)", button, 50, "us");
    reportRatio("hovered button repaint / a QPushButton", button, pushButton, 2);
    reporter.reportRatioOf("searchFiles of 10,000 files / a recursive walk", "BM_SearchFiles", "BM_DirectoryIteratorWalk",
                           1.5);
    reportLightComboTargets(reporter);
    reportTextFieldsAndDrags();
    reporter.reportTimeOf("tree: 10,000 items inserted, first paint", "BM_TreeFillAndFirstPaint", 100);
    reporter.reportRatioOf("tree fill and paint / a QTreeWidget filled directly", "BM_TreeFillAndFirstPaint", "BM_QtTreeFillAndFirstPaint",
                           2);
    reporter.reportTimeOf("tree: deleteAllItems, 10,000 TVN_DELETEITEM", "BM_TreeDeleteAllItems", 100);
    tree.reset();
    return figureStatus();
}

// ---- Light combo: a ComboBoxLight over 5,000 record texts, from the open request (a press on
// the face, as the user's click makes it) to the list's first complete paint, first opening,
// against a plain QComboBox holding the same strings (its addItems not timed); and
// setListAdapter of such an adapter (nothing per item until the list opens).
#include <QComboBox>
#include <QAbstractItemView>

#include "toolkit/combo_box.h"

namespace {

constexpr int kRecordTexts = benchSize(5000, 50);
constexpr int kSelectedRecord = benchSize(4321, 43);

// "0042: " and a name of 8-16 characters, every third one Japanese.
std::vector<std::string> recordTexts() {
    static const char* const latin[] = {"Ironwood", "Silverleaf", "Moonstone", "Thunderclap", "Quicksilver"};
    static const char* const japanese[] = {"はがねのつるぎ", "ひかりのたて", "まほうつかいのつえ", "りゅうのうろこ"};
    std::vector<std::string> texts;
    texts.reserve(kRecordTexts);
    for (int i = 0; i < kRecordTexts; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%04d", i);
        std::string name = i % 3 == 2 ? japanese[i % 4] : latin[i % 5];
        if (i % 3 != 2) name += std::string(static_cast<size_t>(i % 6), 'x');
        texts.push_back(std::string(number) + ": " + name);
    }
    return texts;
}

toolkit::DefaultListAdapter* recordAdapter() {
    auto* adapter = new toolkit::DefaultListAdapter;
    int id = 0;
    for (const std::string& text : recordTexts()) adapter->add(toolkit::ListItem(text, id++));
    return adapter;
}

void pressFace(QWidget* face) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), face->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(face, &press);
}

void openAndPaint(QComboBox* combo) {
    pressFace(combo);
    paintAll(combo->view()->window());
}

void BM_LightComboFirstOpening(benchmark::State& state) {
    Dialog holder;
    Dialog::showModeless(nullptr, holder);
    for (auto _ : state) {
        state.PauseTiming();
        auto combo = std::make_unique<toolkit::ComboBoxLight>();
        combo->create(holder.getHWND(), 1, 10, 10, 200, 300);
        combo->setListAdapter(recordAdapter());
        combo->setSelectedIndex(kSelectedRecord);
        state.ResumeTiming();
        openAndPaint(combo->getComboWidget());
        state.PauseTiming();
        combo->getComboWidget()->hidePopup();
        QCoreApplication::processEvents();
        combo.reset();
        state.ResumeTiming();
    }
    holder.close(0);
}

void BM_QComboBoxFirstOpening(benchmark::State& state) {
    Dialog holder;
    Dialog::showModeless(nullptr, holder);
    QStringList texts;
    for (const std::string& text : recordTexts()) texts << QString::fromStdString(text);
    for (auto _ : state) {
        state.PauseTiming();
        auto* combo = new QComboBox(holder.getHWND());
        combo->setGeometry(10, 40, 200, 20);
        combo->addItems(texts);
        combo->setCurrentIndex(kSelectedRecord);
        combo->show();
        state.ResumeTiming();
        openAndPaint(combo);
        state.PauseTiming();
        combo->hidePopup();
        QCoreApplication::processEvents();
        delete combo;
        state.ResumeTiming();
    }
    holder.close(0);
}

BENCHMARK(BM_LightComboFirstOpening)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_QComboBoxFirstOpening)->Unit(benchmark::kMillisecond)->Iterations(20);

// Median of setListAdapter on fresh combos (their empty default adapter is what goes).
double setListAdapterMicroseconds() {
    Dialog holder;
    Dialog::showModeless(nullptr, holder);
    constexpr int kSamples = benchSize(40, 1);
    std::vector<std::unique_ptr<toolkit::ComboBoxLight>> combos;
    std::vector<toolkit::DefaultListAdapter*> adapters;
    for (int i = 0; i < kSamples; ++i) {
        combos.push_back(std::make_unique<toolkit::ComboBoxLight>());
        combos.back()->create(holder.getHWND(), 1, 10, 10, 200, 300);
        adapters.push_back(recordAdapter());
    }
    int next = 0;
    const double median = medianMicroseconds(kSamples, [&] {
        combos[static_cast<size_t>(next)]->setListAdapter(adapters[static_cast<size_t>(next)]);
        ++next;
    });
    // A combo owns the adapter it was given; any not handed over go here.
    for (size_t i = static_cast<size_t>(next); i < adapters.size(); ++i) delete adapters[i];
    combos.clear();
    holder.close(0);
    return median;
}

}  // namespace

namespace {

// A parent that counts the notifications its fields send.
class CountingParent : public toolkit::BaseWindow {
public:
    CountingParent() { registerWindowClass("BenchCountingParent", "", 0, toolkit::IDC_ARROW); }
    toolkit::LRESULT windowProc(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                toolkit::LPARAM lParam) override {
        if (message == toolkit::WM_COMMAND || message == toolkit::WM_VSCROLL || message == toolkit::WM_HSCROLL) {
            ++notifications;
        }
        return BaseWindow::windowProc(window, message, wParam, lParam);
    }
    long notifications = 0;
};

void sendMouse(QWidget* widget, QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(x, y), widget->mapToGlobal(QPointF(x, y)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// One typed character (key press and release) into a shown field of 1,000 characters with
// both filters and a 4,000-byte limit; the last character is selected first, so the length
// holds.
double typingMicroseconds() {
    CountingParent parent;
    parent.createWindow();
    parent.getHWND()->resize(320, 40);
    parent.getHWND()->show();
    TextField field;
    field.setFileNameSafe();
    field.setXmlSafe();
    field.setMaxLength(4000);
    field.createPane(parent.getHWND(), 0, 0, 300, 24);
    field.setText(std::string(1000, 'x'));
    QWidget* edit = field.getHWND();
    const double median = medianMicroseconds(2000, [&] {
        field.setSelection(999, 1000);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(edit, &release);
    });
    if (field.getTextLength() != 1000 || parent.notifications == 0) failStep("typing into a field");
    return median;
}

// One typed character into a shown multi-line area of 1,000 lines (50,000 bytes) with a
// 60,000-byte limit, in the middle line; the character before the caret is selected first.
double areaTypingMicroseconds() {
    CountingParent parent;
    parent.createWindow();
    parent.getHWND()->resize(320, 220);
    parent.getHWND()->show();
    TextArea area;
    area.setMaxLength(60000);
    area.createPane(parent.getHWND(), 0, 0, 300, 200);
    std::string text;
    for (int line = 0; line < 1000; ++line) text += std::string(48, 'x') + "\r\n";
    area.setText(text);
    const int middle = 500 * 50 + 20;
    QWidget* edit = area.getHWND();
    const double median = medianMicroseconds(500, [&] {
        area.setSelection(middle - 1, middle);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(edit, &release);
    });
    if (area.getTextLength() != 50000) failStep("typing into a text area");
    return median;
}

// 100,000 characters, a third Japanese, pasted over the whole text of a shown TextArea with a
// 50,000-byte limit: only the fitting prefix goes in. (A hidden window has no screen of its
// own: Qt then looks the screen up by position for every script run it lays out.)
double pasteMicroseconds() {
    CountingParent parent;
    parent.createWindow();
    parent.getHWND()->resize(320, 220);
    parent.getHWND()->show();
    TextArea area;
    area.setMaxLength(50000);
    area.createPane(parent.getHWND(), 0, 0, 300, 200);
    QString text;
    for (int i = 0; text.size() < 100000; ++i) text += (i % 3 == 0) ? QStringLiteral("\u5263\u3068\u76fe ") : QStringLiteral("sword ");
    text.truncate(100000);
    QGuiApplication::clipboard()->setText(text);
    const double median = medianMicroseconds(15, [&] {
        area.selectAll();
        sendMessage(area.getHWND(), WM_PASTE, 0, 0);
    });
    if (area.getTextLength() > 50000 || area.getTextLength() < 49990) failStep("pasting into a text area");
    return median;
}

// One mouse move of a thumb drag on a 300 x 24 slider: value, WM_HSCROLL, change event and
// the repaint.
double sliderMoveMicroseconds() {
    CountingParent parent;
    parent.createWindow();
    parent.getHWND()->resize(320, 40);
    parent.getHWND()->show();
    Slider slider;
    slider.createPane(parent.getHWND(), 0, 0, 300, 24);
    slider.setRange(0, 1000);
    slider.setValue(500);
    QWidget* widget = slider.getHWND();
    const Rect thumb = slider.getThumb();
    const int y = thumb.y + thumb.height / 2;
    int x = thumb.x + thumb.width / 2;
    sendMouse(widget, QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton);
    int direction = 1;
    const double median = medianMicroseconds(2000, [&] {
        x += direction;
        if (x > 250 || x < 50) direction = -direction;
        sendMouse(widget, QEvent::MouseMove, x, y, Qt::NoButton, Qt::LeftButton);
        paintAll(widget);
    });
    sendMouse(widget, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
    return median;
}

// One mouse move of an arrow drag on a numeric field: value, the three notifications, the
// posted WM_VSCROLL delivered and the repaint.
double numberDragMicroseconds() {
    CountingParent parent;
    parent.createWindow();
    parent.getHWND()->resize(200, 40);
    parent.getHWND()->show();
    UpDownTextField field;
    field.createPane(parent.getHWND(), 0, 0, 120, 20);
    field.setRange(-100000, 100000);
    QWidget* widget = field.getHWND();
    const Rect column = field.getArrowColumn();
    const int x = column.x + column.width / 2;
    int y = column.y + 2;
    sendMouse(widget, QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton);
    int direction = 1;
    const double median = medianMicroseconds(2000, [&] {
        y += direction;
        direction = -direction;
        sendMouse(widget, QEvent::MouseMove, x, y, Qt::NoButton, Qt::LeftButton);
        QCoreApplication::sendPostedEvents();
        paintAll(widget);
    });
    sendMouse(widget, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
    return median;
}

}  // namespace

void reportLightComboTargets(const RatioReporter& reporter) {
    reporter.reportTimeOf("light combo of 5,000 texts, first opening", "BM_LightComboFirstOpening", 30);
    reporter.reportRatioOf("light combo opening / a QComboBox of the same texts", "BM_LightComboFirstOpening", "BM_QComboBoxFirstOpening",
                           1.5);
    reportTime("setListAdapter of 5,000 texts (median)", setListAdapterMicroseconds() / 1000.0, 0.05, "ms");
}

void reportTextFieldsAndDrags() {
    reportTime("typing into a 1,000-character field (median)", typingMicroseconds(), 100, "us");
    reportTime("pasting 100,000 characters, 50,000-byte limit", pasteMicroseconds() / 1000.0, 20, "ms");
    reportTime("typing into a 1,000-line text area (median)", areaTypingMicroseconds(), kAreaTypingTargetUs, "us");
    reportTime("slider drag, one mouse move (median)", sliderMoveMicroseconds() / 1000.0, 1, "ms");
    reportTime("numeric field arrow drag, one move (median)", numberDragMicroseconds() / 1000.0, 1, "ms");
}
// The tree: 10,000 items (100 roots of 99 children) inserted with insertItem between
// beginUpdate / endUpdate with a state list set, then the first paint of a 300 x 600 tree,
// against a QTreeWidget filled with the same texts directly; and deleteAllItems of that tree
// with a parent counting the TVN_DELETEITEM notifications.
namespace {

class DeleteCounter : public BaseWindow {
public:
    DeleteCounter() { registerWindowClass("BenchTreeParent", "", 0, IDC_ARROW); }
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY && reinterpret_cast<const NotifyHeader*>(lParam)->code == TVN_DELETEITEM) ++deleted;
        return BaseWindow::windowProc(window, message, wParam, lParam);
    }
    int deleted = 0;
};

constexpr int kTreeRoots = benchSize(100, 5);
constexpr int kTreeChildren = benchSize(99, 4);  // of each root

const std::vector<std::string>& treeTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> all;
        for (int root = 0; root < kTreeRoots; ++root) {
            all.push_back("Map " + std::to_string(root));
            for (int child = 0; child < kTreeChildren; ++child) all.push_back("Floor " + std::to_string(root) + "-" + std::to_string(child));
        }
        return all;
    }();
    return texts;
}

struct TreeFixture {
    TreeFixture() {
        parent.createWindow();
        tree.create(parent.getHWND());
        tree.setBounds(0, 0, 300, 600);
        auto states = std::make_unique<ImageList>(16, 16);
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::darkYellow);
        states->add(picture);
        states->add(picture);
        tree.setStateImageList(std::move(states));
    }
    void fill() {
        const std::vector<std::string>& texts = treeTexts();
        tree.beginUpdate();
        size_t next = 0;
        for (int root = 0; root < kTreeRoots; ++root) {
            const TreeItemHandle item = tree.insertItem(texts[next++], TVI_ROOT, TVI_LAST, root);
            for (int child = 0; child < kTreeChildren; ++child) tree.insertItem(texts[next++], item, TVI_LAST, child);
        }
        tree.endUpdate();
    }
    DeleteCounter parent;
    TreeView tree;
};

void BM_TreeFillAndFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<TreeFixture>();
        state.ResumeTiming();
        fixture->fill();
        paintAll(fixture->tree.getHWND());
        state.PauseTiming();
        fixture.reset();
        state.ResumeTiming();
    }
}

void BM_QtTreeFillAndFirstPaint(benchmark::State& state) {
    const std::vector<std::string>& texts = treeTexts();
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<QTreeWidget>();
        tree->setHeaderHidden(true);
        tree->resize(300, 600);
        state.ResumeTiming();
        size_t next = 0;
        for (int root = 0; root < kTreeRoots; ++root) {
            auto* item = new QTreeWidgetItem(tree.get(), QStringList(QString::fromStdString(texts[next++])));
            for (int child = 0; child < kTreeChildren; ++child) new QTreeWidgetItem(item, QStringList(QString::fromStdString(texts[next++])));
        }
        paintAll(tree.get());
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}

void BM_TreeDeleteAllItems(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<TreeFixture>();
        fixture->fill();
        paintAll(fixture->tree.getHWND());
        state.ResumeTiming();
        fixture->tree.deleteAllItems();
        state.PauseTiming();
        if (fixture->parent.deleted != kTreeRoots * (1 + kTreeChildren)) state.SkipWithError("not every deletion was told");
        fixture.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_TreeFillAndFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtTreeFillAndFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeDeleteAllItems)->Unit(benchmark::kMillisecond);

}  // namespace
