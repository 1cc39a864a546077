#pragma once
// The weather pass of the screen effects (drawArea of every listed effect) into a rectangle, once
// per frame: a scene that drew it into its own view leaves the frame's pass over the whole screen
// nothing to do.
#include "media/graphics.h"
#include "media/rect.h"

namespace game::app {

void drawEffectAreasOnce(Graphics& graphics, const Rect& rectangle);

}  // namespace game::app
