#pragma once
// Font: a LogFont paired with the QFont made from it on first use.
#include <QFont>

#include <optional>
#include <string>

#include "media/log_font.h"

namespace toolkit {

class Font {
public:
    Font() = default;
    explicit Font(const LogFont& logFont) : logFont(logFont) {}
    // The face from the font cache (the stock GUI font when it lacks the face); weight 400;
    // style bit 0 gives weight 700, bit 1 italic, bit 2 strike-out; the height as given.
    Font(const std::u16string& face, int styleFlags, int height);

    const LogFont& getLogFont() const { return logFont; }
    void setLogFont(const LogFont& value);
    const QFont& getQFont() const;

private:
    LogFont logFont;
    mutable std::optional<QFont> handle;
};

}  // namespace toolkit
