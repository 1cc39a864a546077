#pragma once
// The input-method routes of the toolkit hosts, for windows that answer them: each
// QInputMethodEvent goes to WM_IME_COMPOSITION with an ImeComposition record in lparam, and each
// input-method query to WM_IME_REQUEST with an ImeQuery record. A window that leaves
// WM_IME_COMPOSITION unhandled gets the commit as WM_CHAR units, as before.
#include <QVariant>

#include <string>

#include "toolkit/messages.h"

namespace toolkit {

enum : UINT { WM_IME_COMPOSITION = 0x010F, WM_IME_REQUEST = 0x0288 };

struct ImeComposition {
    std::u16string preedit;
    int preeditCursor = 0;
    std::u16string commit;
    int replacementStart = 0;  // relative to the caret
    int replacementLength = 0;
};

struct ImeQuery {
    Qt::InputMethodQuery query = Qt::ImEnabled;
    QVariant answer;  // left invalid: the host answers as before
};

}  // namespace toolkit
