#include "toolkit/combo_widget.h"

#include <QLineEdit>
#include <QPainter>

#include "toolkit/message_dispatch.h"
#include "toolkit/window_registry.h"

namespace toolkit {

ComboWidget::ComboWidget(QWidget* parent) : QComboBox(parent) {
    // The face is fixed by the toolkit: Qt never measures the items for a size hint.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(0);
    setInsertPolicy(QComboBox::NoInsert);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (hooks.activated) hooks.activated(index);
    });
}

void ComboWidget::setEditableFace(bool editable) {
    if (editable == isEditable()) return;
    setEditable(editable);
    if (QLineEdit* edit = lineEdit()) {
        edit->setFrame(false);
        connect(edit, &QLineEdit::textEdited, this, [this] {
            if (hooks.edited) hooks.edited();
        });
        placeLineEdit();
    }
}

void ComboWidget::placeLineEdit() {
    if (QLineEdit* edit = lineEdit()) edit->setGeometry(3, 2, std::max(width() - 24, 0), std::max(height() - 4, 0));
}

void ComboWidget::showPopup() {
    if (hooks.beforePopup) hooks.beforePopup();
    QComboBox::showPopup();
    if (hooks.afterPopup) hooks.afterPopup();
}

void ComboWidget::hidePopup() {
    QComboBox::hidePopup();
    if (hooks.popupHidden) hooks.popupHidden();
}

void ComboWidget::paintEvent(QPaintEvent* event) {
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
    placeLineEdit();
}

void ComboWidget::showEvent(QShowEvent* event) {
    QComboBox::showEvent(event);
    placeLineEdit();
}

}  // namespace toolkit
