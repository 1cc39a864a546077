#pragma once
// The look of the settings dialog's key fields: a white box with a grey rounded border and,
// while focused, a light blue ring inside it.
class Graphics;

namespace game::app {

void drawFieldBox(Graphics& g, int width, int height, bool focused);

}  // namespace game::app
