#include "layout_check.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <string_view>

#include "editor/database/text_check_box.h"
#include "editor/frame/language_manager.h"
#include "foundation/string_table.h"
#include "foundation/xml_element.h"
#include "media/log_font.h"
#include "toolkit/base_window.h"
#include "toolkit/combo_box.h"
#include "toolkit/glyph_buttons.h"
#include "toolkit/handles.h"
#include "toolkit/window_registry.h"

namespace dkit {

namespace {

bool checking = false;
std::vector<std::string> noted;

// The widest line of the text in the font.
int textWidth(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The widest line's ink: a button draws its caption centred, so only the drawn pixels need room
// (three full stops are 18 wide as advances but 14 as ink).
int inkWidth(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.tightBoundingRect(line).width());
    return widest;
}

bool englishInterface() {
    const std::string& path = editor::LanguageManager::getInstance().getCurrentPath();
    return path.find("Japanese") == std::string::npos;
}

// Kana, CJK ideographs, full-width forms and CJK punctuation.
bool hasJapaneseScript(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3000 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF)) return true;
    }
    return false;
}

// The string table of the interface's language file, read once per file.
const StringTable& languageTable() {
    static std::string readFrom;
    static StringTable table;
    const editor::LanguageManager& language = editor::LanguageManager::getInstance();
    if (readFrom != language.getCurrentPath()) {
        readFrom = language.getCurrentPath();
        table.clear();
        table.readElement(language.getStringTableElement());
    }
    return table;
}

// A text key shown as it is although the interface's language file gives it another text, or
// Japanese script in the English interface. Only the language file's texts count: the game's
// texts share keys with captions of their own (the number column's "No" is also the key of the
// answer "No").
bool isForeignCaption(const QString& caption) {
    if (caption.isEmpty()) return false;
    if (englishInterface() && hasJapaneseScript(caption)) return true;
    const std::u16string key = caption.toStdU16String();
    if (const Element* item = editor::LanguageManager::getInstance().bindItem(caption.toStdString(), nullptr)) {
        if (item->hasAttribute(u"text") && item->getAttribute(u"text") != key) return true;
    }
    const StringTable::Table& table = languageTable().getTable();
    const auto found = table.find(key);
    return found != table.end() && found->second != key;
}

std::string describe(QWidget* widget, const std::string& kind, const QString& text) {
    const QRect g = widget->geometry();
    std::string line = kind + " " + toolkit::getClassName(widget);
    if (!text.isEmpty()) line += " \"" + text.toStdString() + "\"";
    line += " at " + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " + std::to_string(g.width()) + "x" +
            std::to_string(g.height());
    return line;
}

// The room a control's caption has, or -1 for controls without a caption.
int captionRoom(QWidget* widget, const std::string& className) {
    const int width = widget->width();
    if (className == "STATIC") return width;
    // A check grid's tile draws its caption on itself, inside its frame.
    if (dynamic_cast<editor::TextCheckBox*>(toolkit::findObject(widget))) return width - editor::TextCheckBox::kCaptionMargin;
    if (className == "CheckBox" || className == "RadioButton") return width - 17;
    if (className == "ButtonPane" || className == "BUTTON") return width - 4;
    if (className == "GroupBox") return width - 16;
    return -1;
}

void checkControl(QWidget* window, QWidget* widget, std::vector<std::string>& faults) {
    QWidget* parent = widget->parentWidget();
    const auto* area = parent ? qobject_cast<QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
    const bool scrolled = area && area->viewport() == parent;
    if (parent && widget != window && !scrolled && !QRect(QPoint(0, 0), parent->size()).contains(widget->geometry())) {
        faults.push_back(describe(widget, "outside", QString::fromStdString(toolkit::getWindowText(widget))) + " in " +
                         std::to_string(parent->width()) + "x" + std::to_string(parent->height()));
    }
    const std::string className = toolkit::getClassName(widget);
    const int room = captionRoom(widget, className);
    if (room < 0) return;
    // A glyph button draws its glyph; its name is only its tool tip.
    if (dynamic_cast<toolkit::GlyphButton*>(toolkit::findObject(widget))) return;
    QString caption;
    QFont font = toQFont(LogFont{});
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        caption = label->text();
        font = label->font();
        // A wrapped caption needs the height of its lines at its width.
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height()) {
                faults.push_back(describe(widget, "clipped", caption) + " lines need " + std::to_string(needed) +
                                 " has " + std::to_string(label->height()));
            }
            return;
        }
    } else {
        caption = QString::fromStdString(toolkit::getWindowText(widget));
    }
    caption.remove(QLatin1Char('&'));
    if (caption.isEmpty()) return;
    const bool button = className == "ButtonPane" || className == "BUTTON";
    const int needed = button ? inkWidth(QFontMetrics(font), caption) : textWidth(QFontMetrics(font), caption);
    if (needed > room) {
        faults.push_back(describe(widget, "clipped", caption) + " needs " + std::to_string(needed) + " has " +
                         std::to_string(room));
    }
    // The views a grid's adapter supplies, and captions marked as data, are named after records
    // (in the project's language).
    const bool record = (parent && toolkit::getClassName(parent) == "GridView") || toolkit::isDataCaption(widget);
    if (!record && isForeignCaption(caption)) faults.push_back(describe(widget, "foreign", caption));
}

// A combo box shows its choice from 4 pixels in up to its drop button. A choice of the project's
// records (marked as data) is named by the author, at any length.
void checkComboChoice(QComboBox* combo, std::vector<std::string>& faults) {
    const auto* box = dynamic_cast<toolkit::ComboBox*>(toolkit::findObject(combo));
    if (!box || toolkit::isDataCaption(combo)) return;
    const QString choice = QString::fromStdString(box->getText());
    if (choice.isEmpty()) return;
    const int room = combo->width() - toolkit::ComboBox::kButtonWidth - 4;
    const int needed = textWidth(QFontMetrics(combo->font()), choice);
    if (needed > room) {
        faults.push_back(describe(combo, "clipped", choice) + " choice needs " + std::to_string(needed) + " has " +
                         std::to_string(room));
    }
}

// A one-line field centres its font's line in its contents (inside its frame and text margins)
// and clips it there: a field less high than the line cuts the descent ("_", the foot of "p").
void checkFieldHeight(QLineEdit* field, std::vector<std::string>& faults) {
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->rect();
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = field->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, field)
                               .marginsRemoved(field->textMargins());
    const int needed = QFontMetrics(field->font()).height();
    if (contents.height() < needed) {
        faults.push_back(describe(field, "short", field->text()) + " line needs " + std::to_string(needed) + " has " +
                         std::to_string(contents.height()));
    }
}

void checkView(QAbstractItemView* view, std::vector<std::string>& faults) {
    const QFontMetrics metrics(view->font());
    auto* header = [view]() -> QHeaderView* {
        if (auto* tree = qobject_cast<QTreeView*>(view)) return tree->isHeaderHidden() ? nullptr : tree->header();
        if (auto* table = qobject_cast<QTableView*>(view)) return table->horizontalHeader();
        return nullptr;
    }();
    QAbstractItemModel* model = view->model();
    if (!model) return;
    if (header && header->isVisible()) {
        for (int column = 0; column < model->columnCount(); ++column) {
            // A column of width 0 is hidden (it keeps data the other columns show).
            if (header->isSectionHidden(column) || header->sectionSize(column) == 0) continue;
            const QString title = model->headerData(column, Qt::Horizontal).toString();
            if (title.isEmpty()) continue;
            const int needed = textWidth(QFontMetrics(header->font()), title) + 8;
            if (needed > header->sectionSize(column))
                faults.push_back(describe(view, "clipped", title) + " header needs " + std::to_string(needed) + " has " +
                                 std::to_string(header->sectionSize(column)));
            if (isForeignCaption(title)) faults.push_back(describe(view, "foreign", title) + " header");
        }
    }
    const QRect shown = view->viewport()->rect();
    // A view that scrolls sideways shows each cell whole when scrolled to it.
    const bool sideways = view->horizontalScrollBar() && view->horizontalScrollBar()->maximum() > 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QRect cell = view->visualRect(index);
            if (!cell.isValid() || (!sideways && !shown.intersects(cell)) ||
                (sideways && (cell.bottom() < shown.top() || cell.top() > shown.bottom())))
                continue;
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty()) continue;
            int room = (sideways ? cell.right() : std::min(cell.right(), shown.right())) - cell.left() + 1 - 6;
            if (!index.data(Qt::DecorationRole).isNull()) room -= cell.height();
            if (index.flags().testFlag(Qt::ItemIsUserCheckable)) room -= cell.height();
            const int needed = textWidth(metrics, text);
            if (needed > room)
                faults.push_back(describe(view, "clipped", text) + " cell " + std::to_string(row) + "," +
                                 std::to_string(column) + " needs " + std::to_string(needed) + " has " +
                                 std::to_string(room));
        }
    }
}

}  // namespace

std::vector<std::string> layoutFaults(QWidget* window) {
    std::vector<std::string> faults;
    if (!window) return faults;
    for (QWidget* widget : toolkit::getDescendantWindows(window)) {
        if (!widget->isVisibleTo(window) || widget->width() <= 0 || widget->height() <= 0) continue;
        checkControl(window, widget, faults);
    }
    const auto shown = [window](QWidget* widget) {
        return widget->isVisibleTo(window) && widget->width() > 0 && widget->height() > 0;
    };
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (shown(view)) checkView(view, faults);
    }
    for (QComboBox* combo : window->findChildren<QComboBox*>()) {
        if (shown(combo)) checkComboChoice(combo, faults);
    }
    for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
        if (shown(field)) checkFieldHeight(field, faults);
    }
    return faults;
}

void setLayoutChecked(bool on) {
    checking = on;
    noted.clear();
}

const std::vector<std::string>& notedLayoutFaults() { return noted; }

QPixmap grabShown(QWidget* window) {
    if (checking) {
        const std::vector<std::string> faults = layoutFaults(window);
        noted.insert(noted.end(), faults.begin(), faults.end());
    }
    return window->grab();
}

}  // namespace dkit
