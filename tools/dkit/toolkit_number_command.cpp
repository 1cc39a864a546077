// dkit toolkit number: scripted input through one offscreen UpDownTextField, delivered as real
// Qt events, and after each action what the field shows and answers.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <cstdio>
#include <optional>

#include "dkit_commands.h"
#include "dkit_options.h"
#include "foundation/format_string.h"
#include "foundation/text_conversion.h"
#include "toolkit/base_window.h"
#include "toolkit/handles.h"
#include "toolkit/text_rules.h"
#include "toolkit/up_down_text_field.h"
#include "toolkit_command.h"

namespace dkit {

namespace {

constexpr const char* kToolkitNumberName = "toolkit number";

// The field's parent: keeps the value of the last WM_VSCROLL.
class NumberParent : public toolkit::BaseWindow {
public:
    // Handling the message in a subclass is what lets the command see the notifications the field
    // sends to its parent window.
    NumberParent() { registerWindowClass("DkitNumberParent", "", 0, toolkit::IDC_ARROW); }
    toolkit::LRESULT windowProc(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                toolkit::LPARAM lParam) override {
        // The position travels in the high word of wParam. The cast to a signed 16-bit type brings
        // back negative values: 0xFFFB reads as -5.
        if (message == toolkit::WM_VSCROLL) lastScroll = static_cast<int16_t>(toolkit::hiWord(wParam));
        return BaseWindow::windowProc(window, message, wParam, lParam);
    }
    // Empty until a first scroll message arrives, which is printed as "-". It is not cleared
    // between actions, so an action that sends no message shows the previous value again.
    std::optional<int> lastScroll;
};

// A whole number or a decimal one in the "C" form; nullopt for anything else.
std::optional<double> parseNumber(const std::string& text) {
    // The character list refuses spellings such as "inf" or "0x10", whatever readDoubleValue makes
    // of them.
    const std::optional<double> value = toolkit::readDoubleValue(text);
    if (!value || text.empty() || text.find_first_not_of("+-0123456789.eE") != std::string::npos) return std::nullopt;
    return value;
}

// Judges the spelling, not the value: "2.0" and "1e3" are not whole here although parseNumber
// takes them. The range option relies on this to choose between integers and floats.
bool isWhole(const std::string& text) {
    return !text.empty() && text.find_first_not_of("+-0123456789") == std::string::npos;
}

// sendEvent delivers at once and does not take ownership, so the events can live on the stack. For
// a Control combination the release of the Control key itself follows, with no modifiers left.
void sendKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &release);
    if (modifiers & Qt::ControlModifier) {
        QKeyEvent control(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QApplication::sendEvent(widget, &control);
    }
}

// As Qt expects, button is the one that changed and held is the state after the event: a press has
// the left button in both, a move has no changed button, and a release has nothing held.
void sendMouse(QWidget* widget, QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(x, y), widget->mapToGlobal(QPointF(x, y)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// One pixel per move from the up arrow's middle, DY pixels down (negative: up).
void drag(QWidget* widget, const Rect& column, int dy) {
    // The up arrow is the upper half of the column, so its middle is a quarter of the way down: y
    // 5 in a column 20 high that starts at 0.
    const int x = column.x + column.width / 2;
    int y = column.y + column.height / 4;
    sendMouse(widget, QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton);
    const int direction = dy < 0 ? -1 : 1;
    // A dy of -3 sends three moves, each one pixel higher. A dy of 0 sends none, which leaves a
    // plain click on the up arrow.
    for (int moved = 0; moved != dy; moved += direction) {
        y += direction;
        sendMouse(widget, QEvent::MouseMove, x, y, Qt::NoButton, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    sendMouse(widget, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
}

}  // namespace

// Works in two passes: all the actions are checked before the application starts, then they are
// carried out in order. A bad word at the end of the line thus stops the command before an earlier
// action has run.
int toolkitNumberCommand(const std::vector<std::string>& args) {
    std::optional<std::pair<std::string, std::string>> range;
    std::optional<double> step;
    bool blankAtMinimum = false;
    std::vector<std::string> actions;
    OptionReader reader;
    reader.values("--range", 2,
                  [&range](const std::vector<std::string>& values) {
                      if (!parseNumber(values[0]) || !parseNumber(values[1])) return false;
                      // The texts are kept, not the numbers, because their spelling later decides
                      // which setRange overload is called.
                      range = std::make_pair(values[0], values[1]);
                      return true;
                  })
        .value("--step",
               [&step](const std::string& value) {
                   step = parseNumber(value);
                   return step.has_value();
               })
        .flag("--blank-at-minimum", blankAtMinimum);
    std::vector<std::string> words;
    if (!reader.read(args, words)) return usageError(kToolkitNumberName);
    for (const std::string& a : words) {
        if (a == "up" || a == "down" || a == "ctrl-up" || a == "ctrl-down") {
            actions.push_back(a);
        } else {
            // The split is at the first colon, so typed text may contain more of them: "type:a:b"
            // types "a:b".
            const size_t colon = a.find(':');
            const std::string verb = a.substr(0, colon == std::string::npos ? a.size() : colon);
            const std::string value = colon == std::string::npos ? std::string() : a.substr(colon + 1);
            // Six characters at most, sign included, keep the later arithmetic inside an int:
            // 999999 wheel steps times 120 is 119999880.
            const bool ok = (verb == "set" && parseNumber(value)) || verb == "type" ||
                            ((verb == "wheel" || verb == "drag") && isWhole(value) && value.size() < 7);
            if (colon == std::string::npos || !ok) return usageError(kToolkitNumberName);
            if (verb == "type" && !unescapeActionText(value)) {
                std::fprintf(stderr, "dkit: bad text in %s\n", a.c_str());
                return usageError(kToolkitNumberName);
            }
            actions.push_back(a);
        }
    }
    if (actions.empty()) return usageError(kToolkitNumberName);

    const auto application = startToolkitApplication();
    NumberParent parent;
    if (!parent.createWindow()) return fail("the field's window could not be made");
    toolkit::UpDownTextField field;
    if (step) field.setStep(static_cast<float>(*step));
    field.setBlankAtMinimum(blankAtMinimum);
    if (!field.createPane(parent.getHWND(), 10, 10, 120, 20)) return fail("the field could not be made");
    if (range) {
        // "0 100" uses the integer overload, "0 1.5" the float one; one decimal end is enough.
        // Both texts were parsed when the option was read, so the results can be dereferenced.
        if (isWhole(range->first) && isWhole(range->second)) {
            field.setRange(toolkit::saturatingInt(*parseNumber(range->first)),
                           toolkit::saturatingInt(*parseNumber(range->second)));
        } else {
            field.setRange(static_cast<float>(*parseNumber(range->first)),
                           static_cast<float>(*parseNumber(range->second)));
        }
    }
    QWidget* window = parent.getHWND();
    window->resize(200, 60);
    window->show();
    window->activateWindow();
    QWidget* edit = field.getInner().getHWND();
    edit->setFocus();
    QCoreApplication::processEvents();
    // Drops a scroll message caused by the set-up above, so that the first line of output reports
    // on the first action.
    parent.lastScroll.reset();

    for (const std::string& action : actions) {
        const size_t colon = action.find(':');
        const std::string verb = action.substr(0, colon);
        const std::string value = colon == std::string::npos ? std::string() : action.substr(colon + 1);
        if (verb == "set") {
            field.setValue(*parseNumber(value));
        } else if (verb == "type") {
            typeKeys(edit, *unescapeActionText(value));
        } else if (verb == "up" || verb == "down" || verb == "ctrl-up" || verb == "ctrl-down") {
            const bool control = verb.rfind("ctrl-", 0) == 0;
            // "up" and "ctrl-up" end in p, "down" and "ctrl-down" in n, so the last letter gives
            // the direction.
            sendKey(edit, verb.back() == 'p' ? Qt::Key_Up : Qt::Key_Down,
                    control ? Qt::ControlModifier : Qt::NoModifier);
        } else if (verb == "wheel") {
            const QPointF at(5, 5);
            // Qt counts 120 for one notch of a wheel, so wheel:2 sends 240 and a negative count
            // turns the other way. The event goes to the field's window, not to the inner edit
            // that receives the keys.
            QWheelEvent wheel(at, field.getHWND()->mapToGlobal(at), QPoint(), QPoint(0, std::stoi(value) * 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(field.getHWND(), &wheel);
        } else {
            // The first pass let no other verb through, so what remains here is drag.
            drag(field.getHWND(), field.getArrowColumn(), std::stoi(value));
        }
        // Lets queued events run before the field is read, so the line shows the state the action
        // led to.
        QCoreApplication::processEvents();
        const std::string scroll = parent.lastScroll ? std::to_string(*parent.lastScroll) : std::string("-");
        std::printf("\"%s\" value %s int %d vscroll %s\n", escapeActionText(toWide(field.getInner().getName())).c_str(),
                    formatNarrowString("%.10g", field.getValue()).c_str(), field.getIntValue(), scroll.c_str());
    }
    return 0;
}

}  // namespace dkit
