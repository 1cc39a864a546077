/*
 * Fills a LogFont from a face name, style bits and height, and builds the matching QFont only when
 * it is asked for.
 */
#include "toolkit/font.h"

#include "toolkit/font_manager.h"

namespace toolkit {

Font::Font(const std::u16string& face, int styleFlags, int height) {
    if (const LogFont* cached = FontManager::getInstance().findFont(face)) logFont = *cached;
    logFont.weight = (styleFlags & 1) ? 700 : 400;
    logFont.italic = styleFlags & 2;
    logFont.strikeOut = styleFlags & 4;
    logFont.height = height;
}

void Font::setLogFont(const LogFont& value) {
    logFont = value;
    // Drops the QFont of the old value, so the next getQFont builds a new one.
    handle.reset();
}

const QFont& Font::getQFont() const {
    if (!handle) handle = toQFont(logFont);
    return *handle;
}

}  // namespace toolkit
