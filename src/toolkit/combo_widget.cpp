/*
 * Connects a QComboBox to its toolkit object: painting becomes a WM_PAINT message, and popup, pick
 * and edit events go out through the hooks. It also tracks whether item texts may hold marks: a
 * model change raises itemsUnseen, and the next popup scans the texts again.
 */
#include "toolkit/combo_widget.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

#include "toolkit/message_dispatch.h"
#include "toolkit/window_registry.h"

namespace toolkit {

ComboWidget::ComboWidget(QWidget* parent) : QComboBox(parent), TextShaping(this) {
    // The face is fixed by the toolkit: Qt never measures the items for a size hint.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(0);
    // Otherwise Enter in an editable combo would add the typed text as an item.
    setInsertPolicy(QComboBox::NoInsert);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (hooks.activated) hooks.activated(index);
    });
    followFont();
}

// The connections belong to one model, so a replaced model is rewired here and its texts count as
// unseen. Removed rows are not watched, as they bring no new text.
void ComboWidget::watchModel() {
    if (watchedModel == model()) return;
    for (const QMetaObject::Connection& connection : modelConnections) disconnect(connection);
    modelConnections.clear();
    watchedModel = model();
    itemsUnseen = true;
    if (!watchedModel) return;
    const auto unseen = [this] { itemsUnseen = true; };
    modelConnections = {connect(watchedModel, &QAbstractItemModel::modelReset, this, unseen),
                        connect(watchedModel, &QAbstractItemModel::rowsInserted, this, unseen),
                        connect(watchedModel, &QAbstractItemModel::dataChanged, this, unseen),
                        connect(watchedModel, &QAbstractItemModel::layoutChanged, this, unseen)};
}

void ComboWidget::noteItemTextsSeen(bool marks) {
    // Has to run before the flag is lowered, because a newly found model raises it.
    watchModel();
    itemsUnseen = false;
    if (marks) noteMarkEntered();
}

void ComboWidget::followItemTexts() {
    watchModel();
    if (!itemsUnseen) return;
    itemsUnseen = false;
    if (hasMarks()) return;
    const int rows = count();
    for (int row = 0; row < rows; ++row) {
        if (holdsMarks(itemText(row))) {
            noteMarkEntered();
            return;
        }
    }
}

void ComboWidget::changeEvent(QEvent* event) {
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) followFont();
}

void ComboWidget::setEditableFace(bool editable) {
    if (editable == isEditable()) return;
    setEditable(editable);
    if (QLineEdit* edit = lineEdit()) {
        edit->setFrame(false);
        // textEdited reports only the user's typing; textChanged below also reports text set by
        // code, which may hold marks too.
        connect(edit, &QLineEdit::textEdited, this, [this] {
            if (hooks.edited) hooks.edited();
        });
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { noteEnteredText(text); });
        placeLineEdit();
    }
}

void ComboWidget::placeLineEdit() {
    // A 120 by 20 face gives an edit 96 wide and 16 high, ending at x 99, just before the 20-pixel
    // button strip.
    if (QLineEdit* edit = lineEdit()) edit->setGeometry(3, 2, std::max(width() - 24, 0), std::max(height() - 4, 0));
}

void ComboWidget::showPopup() {
    // The hook may fill the list, so the texts are scanned after it, and before Qt measures them.
    if (hooks.beforePopup) hooks.beforePopup();
    followItemTexts();
    QComboBox::showPopup();
    if (hooks.afterPopup) hooks.afterPopup();
}

void ComboWidget::hidePopup() {
    QComboBox::hidePopup();
    if (hooks.popupHidden) hooks.popupHidden();
}

void ComboWidget::paintEvent(QPaintEvent* event) {
    // Without a toolkit object nobody would answer WM_PAINT, so Qt draws the face itself.
    if (!findObject(this)) {
        QComboBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    PaintScope scope(this, &painter);
    sendMessage(this, WM_PAINT, 0, 0);
}

void ComboWidget::resizeEvent(QResizeEvent* event) {
    QComboBox::resizeEvent(event);
    // Repeated after Qt's own handling, which places the line edit by the style.
    placeLineEdit();
}

void ComboWidget::showEvent(QShowEvent* event) {
    QComboBox::showEvent(event);
    placeLineEdit();
}

}  // namespace toolkit
