/*
 * Gives a widget its key by setting the Qt object name.
 */
#include "editor/database/control_keys.h"

#include <QString>
#include <QWidget>

namespace editor {

void setControlKey(QWidget* widget, const char* key) {
    if (widget) widget->setObjectName(QString::fromLatin1(key));
}

}  // namespace editor
