#include "key_chords.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

// Qt's own entry to its shortcut map (exported for its test library): true when a shortcut
// took the key.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace dkit {

namespace {

std::optional<int> parseKeyNumber(const std::string& text) {
    if (text.empty() || text.size() > 2) return std::nullopt;
    int value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        value = value * 10 + (ch - '0');
    }
    return value;
}

struct KeyName {
    const char* name;
    Qt::Key key;
    const char* text;
};

// Each key with the text X11 gives it (Delete is DEL, 0x7F): what a real display delivers.
constexpr KeyName kKeys[] = {
    {"Return", Qt::Key_Return, "\r"}, {"Escape", Qt::Key_Escape, "\x1b"}, {"Space", Qt::Key_Space, " "},
    {"Tab", Qt::Key_Tab, "\t"},       {"BackSpace", Qt::Key_Backspace, "\b"}, {"Delete", Qt::Key_Delete, "\x7f"},
    {"Insert", Qt::Key_Insert, ""},   {"Home", Qt::Key_Home, ""},          {"End", Qt::Key_End, ""},
    {"PageUp", Qt::Key_PageUp, ""},   {"PageDown", Qt::Key_PageDown, ""},  {"Up", Qt::Key_Up, ""},
    {"Down", Qt::Key_Down, ""},       {"Left", Qt::Key_Left, ""},          {"Right", Qt::Key_Right, ""},
    {"Menu", Qt::Key_Menu, ""},       {"Equal", Qt::Key_Equal, "="},       {"Minus", Qt::Key_Minus, "-"},
    {"Slash", Qt::Key_Slash, "/"},    {"Period", Qt::Key_Period, "."},     {"Grave", Qt::Key_QuoteLeft, "`"},
    {"Ctrl", Qt::Key_Control, ""},    {"Shift", Qt::Key_Shift, ""},        {"Alt", Qt::Key_Alt, ""},
};

// The key of a chord name and its text (without modifiers); nullopt for an unknown name.
std::optional<std::pair<Qt::Key, QString>> chordKey(const std::string& name) {
    for (const KeyName& k : kKeys) {
        if (name == k.name) return std::make_pair(k.key, QString::fromLatin1(k.text));
    }
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        return std::make_pair(static_cast<Qt::Key>(Qt::Key_A + (name[0] - 'A')), QString(QChar(name[0] - 'A' + 'a')));
    }
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        return std::make_pair(static_cast<Qt::Key>(Qt::Key_0 + (name[0] - '0')), QString(QChar(name[0])));
    }
    if (name.size() >= 2 && name[0] == 'F') {
        const auto n = parseKeyNumber(name.substr(1));
        if (n && *n >= 1 && *n <= 12) return std::make_pair(static_cast<Qt::Key>(Qt::Key_F1 + *n - 1), QString());
    }
    return std::nullopt;
}

Qt::KeyboardModifier modifierOf(Qt::Key key) {
    switch (key) {
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Alt: return Qt::AltModifier;
    default: return Qt::NoModifier;
    }
}

void sendKeyEvent(QWidget* widget, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers,
                  const QString& text) {
    QKeyEvent event(type, key, modifiers, text);
    QApplication::sendEvent(widget, &event);
}

// Presses each name but the last in order and holds it, presses and releases the last, then
// releases the held ones in reverse.
}  // namespace

bool pressChord(QWidget* widget, const std::string& chord, bool shortcuts) {
    std::vector<std::pair<Qt::Key, QString>> keys;
    size_t from = 0;
    while (from <= chord.size()) {
        const size_t plus = chord.find('+', from);
        const std::string name = chord.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
        const auto key = chordKey(name);
        if (!key) return false;
        keys.push_back(*key);
        if (plus == std::string::npos) break;
        from = plus + 1;
    }
    Qt::KeyboardModifiers modifiers;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        modifiers |= modifierOf(keys[i].first);
        const QString text = modifiers & (Qt::ControlModifier | Qt::AltModifier) ? QString() : keys[i].second;
        sendKeyEvent(widget, QEvent::KeyPress, keys[i].first, modifiers, text);
    }
    auto [key, text] = keys.back();
    if (modifiers & Qt::ShiftModifier) {
        if (key == Qt::Key_Tab) key = Qt::Key_Backtab;
        text = text.toUpper();
    }
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier)) text.clear();
    // A bound shortcut takes the key before the widget sees it, as in the running program.
    if (!shortcuts || !qt_sendShortcutOverrideEvent(widget, 0, key, modifiers, text, false, 1)) {
        sendKeyEvent(widget, QEvent::KeyPress, key, modifiers, text);
        sendKeyEvent(widget, QEvent::KeyRelease, key, modifiers, text);
    }
    for (size_t i = keys.size() - 1; i-- > 0;) {
        modifiers &= ~modifierOf(keys[i].first);
        sendKeyEvent(widget, QEvent::KeyRelease, keys[i].first, modifiers, QString());
    }
    return true;
}

}  // namespace dkit
