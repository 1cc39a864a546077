#include "editor/database/novel_property_pane.h"

namespace editor {

NovelPropertyPane::NovelPropertyPane() = default;
NovelPropertyPane::~NovelPropertyPane() = default;

void NovelPropertyPane::setTagName(const std::string& tag) { tagName = tag; }

std::u16string NovelPropertyPane::getTagText(int) { return {}; }

}  // namespace editor
