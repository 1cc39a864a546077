/*
 * Holds the non-template helpers behind the rule record fields: one builds and logs the clamp
 * warning, the others pass description text through XMLParser.
 */
#include "database/rule_fields.h"

#include "foundation/field_formats.h"
#include "foundation/file_logger.h"
#include "foundation/xml_parser.h"

// Only reports: the caller has already tested the range and clamps afterwards. A value of 300 for
// 0..255 ends in "300 is out of range 0..255".
void logClampWarning(std::u16string_view attribute, int64_t value, int64_t minimum, int64_t maximum) {
    std::u16string text(attribute);
    text += u" ";
    appendDecimal(text, value);
    text += u" is out of range ";
    appendDecimal(text, minimum);
    text += u"..";
    appendDecimal(text, maximum);
    FileLogger::getInstance().warn(text);
}

std::u16string decodeDescription(std::u16string_view text) { return XMLParser::decodeText(text, false); }

std::u16string encodeDescription(std::u16string_view text) { return XMLParser::encodeText(text); }
