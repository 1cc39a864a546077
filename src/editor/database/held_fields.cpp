#include "editor/database/held_fields.h"

#include "foundation/format_string.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "platform/notifier.h"

namespace editor {

std::u16string idDoesNotFitText(const std::u16string& name, int id, int minimum, int maximum) {
    constexpr std::u16string_view kKey = u"Id does not fit";
    std::u16string format = StringTable::getCopy(kKey);
    // Without the language file the table answers the key itself: the English text stands in.
    if (format == kKey) format = u"\"%s\" cannot be stored here: its id %d is outside %d to %d.";
    return formatWString(format, name, id, minimum, maximum);
}

bool acceptIdOrRefuse(const std::u16string& name, int id, int minimum, int maximum) {
    if (id >= minimum && id <= maximum) return true;
    platform::notifier().showMessage("Quarnix", toMultiByte(idDoesNotFitText(name, id, minimum, maximum)),
                                     platform::NotifyIcon::Warning);
    return false;
}

}  // namespace editor
