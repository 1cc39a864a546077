/*
 * Draws a bar with a title and the button hints that are switched on, growing inwards from both
 * edges. paint() keeps a running x for each side, and drawEntry() returns how far to move it. A
 * button without a usable picture is drawn as its name in outlined text. Hints and title are
 * placed independently, so long texts can overlap.
 */
#include "game/menus/help_window.h"

#include <utility>

#include "foundation/string_table.h"
#include "game/windows/window_settings.h"
#include "media/graphics.h"
#include "media/image_manager.h"

namespace game {

namespace {

constexpr COLORREF kOutlineColor = makeColor(32, 32, 32);
constexpr COLORREF kWhite = makeColor(255, 255, 255);

// White text with a one-pixel dark outline.
void drawOutlined(Graphics& g, std::u16string_view text, int textX, int textY) {
    // Four dark copies, each one pixel off, go down first; the white text must come last to stay
    // on top of them.
    g.setTextColor(kOutlineColor);
    for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
        g.drawString(text, textX + dx, textY + dy);
    g.setTextColor(kWhite);
    g.drawString(text, textX, textY);
}

}  // namespace

std::shared_ptr<Image> getControllerIcon(int type) {
    static constexpr const char16_t* kPaths[] = {
        u"Graphics/System/Controller/lb.png", u"Graphics/System/Controller/rb.png",
        u"Graphics/System/Controller/x.png", u"Graphics/System/Controller/y.png"};
    if (type < 0 || type > 3) return nullptr;
    std::shared_ptr<Image> image = ImageManager::getInstance().getImage(kPaths[type]);
    // A picture of width zero counts as missing, so callers take the same fallback as for null.
    return image && image->getWidth() > 0 ? image : nullptr;
}

HelpWindow::HelpWindow() {
    setClassName("HelpWindow");
    setLocalized(true);
    spacing = layoutMetrics().fontSize / 2;
}

void HelpWindow::addEntry(int type, std::u16string label, int entryAlignment) {
    entries.push_back(Entry{type, std::move(label), true, entryAlignment});
}

void HelpWindow::setTypeEnabled(int type, bool flag) {
    // Several hints may share a button type, so the search does not stop at the first match.
    for (Entry& entry : entries)
        if (entry.type == type) entry.enabled = flag;
}

int HelpWindow::drawEntry(Graphics& g, const Entry& entry, int entryX, int barY, bool fromRight) {
    // A hidden hint returns 0, without even the spacing, so its neighbours close up.
    if (!entry.enabled) return 0;
    static constexpr const char16_t* kNames[] = {u"LB", u"RB", u"X", u"Y"};
    const int l = layoutMetrics().fontSize;
    const std::u16string label = entry.text.empty() ? std::u16string() : StringTable::getCopy(entry.text);
    const std::u16string name = entry.type >= 0 && entry.type <= 3 ? kNames[entry.type] : u"";
    const std::shared_ptr<Image> icon = getControllerIcon(entry.type);
    // A name gets half a font size of extra width. It is drawn a quarter in, which leaves equal
    // room on both sides.
    const int buttonWidth = icon ? icon->getWidth() : measureText(name) + l / 2;
    const int labelWidth = label.empty() ? 0 : measureText(label);
    // From the right, entryX is where the hint ends: with entryX 300, a button of 20 and a label
    // of 40 it starts at 240, and the label ends at 300.
    int at = fromRight ? entryX - buttonWidth - labelWidth : entryX;
    if (icon)
        g.drawImage(*icon, Rect(at, barY + (height - icon->getHeight()) / 2, icon->getWidth(), icon->getHeight()),
                    getImageBounds(*icon));
    else
        drawOutlined(g, name, at + l / 4, barY + (height - l) / 2);
    at += buttonWidth;
    if (!label.empty()) drawOutlined(g, label, at, barY + (height - l) / 2);
    return buttonWidth + labelWidth + spacing;
}

void HelpWindow::paint(Graphics& g) {
    if (!isVisible()) return;
    const LayoutMetrics& m = layoutMetrics();
    int originX = getAbsoluteX();
    const int originY = getAbsoluteY();
    const int margin = (style & kStyleFramed) != 0 ? m.marginLeft : 0;
    if (margin != 0) paintFrame(g);
    originX += margin;
    g.setFont(font);
    g.setBackgroundMode(Transparent);
    // Affects the title only, as drawOutlined() sets its own colours for the hints.
    g.setTextColor(isEnabled() ? textColor : kDisabledTextColor);
    const std::u16string shown = shownText(title);
    const int titleWidth = measureText(shown);
    int titleX = originX;
    if (titleAlignment == kAlignRight) titleX = getAbsoluteX() + width - margin - titleWidth;
    if (titleAlignment == kAlignCenter) titleX = getAbsoluteX() + (width - titleWidth) / 2;
    g.drawString(shown, titleX, originY + (height - m.fontSize) / 2);
    int left = originX;
    for (const Entry& entry : entries)
        if (entry.alignment == kAlignLeft) left += drawEntry(g, entry, left, originY, false);
    // The first right-aligned hint added stands at the edge, and later ones go to its left.
    int right = getAbsoluteX() + width - margin;
    for (const Entry& entry : entries)
        if (entry.alignment == kAlignRight) right -= drawEntry(g, entry, right, originY, true);
}

}  // namespace game
