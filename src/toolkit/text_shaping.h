#pragma once
// The shaping choice of the text widgets (the EDIT stand-ins and the combo box).
// Every change lays the whole text out again, and shaping is most of a layout (a key in a
// field of a thousand characters, a long paste). A face without positioning rules (no GPOS or
// kern table) whose substitutions only compose marks or serve vertical text draws text free
// of combining marks exactly as unshaped, so the widgets set QFont::PreferNoShaping on such
// a face until a mark enters their text (scripts that need shaping are shaped by Qt anyway).
#include <QFont>
#include <QStringView>

class QWidget;

namespace toolkit {

// Whether text free of marks draws the same unshaped in the face (its family and style);
// answered from the face's tables once per face.
bool drawsSameUnshaped(const QFont& font);
// Whether the text holds a character that needs shaping in any face: a combining mark (a
// variation selector included) or a zero-width joiner / non-joiner.
bool holdsMarks(QStringView text);

// A widget's choice of shaping: unshaped while the face allows it and no mark entered.
class TextShaping {
public:
    virtual ~TextShaping() = default;
    // Text about to enter the widget, so the font changes before the text is laid out;
    // `replacing` when it replaces the whole text (its marks are forgotten). The widgets also
    // look at every change after it is made (Qt's own edits, code setting the text).
    void noteEnteringText(QStringView text, bool replacing);
    // Whether the widget's font is shaped (PreferNoShaping clear).
    bool isShapingText() const;
    // Whether a mark entered since the text was last replaced.
    bool hasMarks() const { return marks; }

protected:
    explicit TextShaping(QWidget* widget) : widget(widget) {}
    // Sets or clears PreferNoShaping on the widget's font as the face and the text allow.
    void followFont();
    // Text that entered: a mark in it brings shaping back.
    void noteEnteredText(QStringView text);
    // A mark entered (the caller looked at the text itself).
    void noteMarkEntered();

private:
    QWidget* widget;
    bool marks = false;
};

// noteEnteringText on a widget that makes the choice; nothing for other widgets.
void noteEnteringText(QWidget* widget, QStringView text, bool replacing);

}  // namespace toolkit
