/*
 * Moves and draws the rectangles and animated objects of a 2D map, and answers floor-kind queries
 * from MyrFloorList. A GameObject update lets a standing object decide on a move, advances its
 * animation by the frame clock, then carries the step forward. The pair dx, dy serves as the "step
 * in progress" flag: both zero means standing. The animation is looked up by action plus direction
 * name, and drawing falls back to the plain Sprite when there is none.
 */
#include "map/sprite.h"

#include <algorithm>
#include <cstdio>

#include "database/event_floor_list.h"
#include "map/abstract_map.h"
#include "map/frame_clock.h"
#include "map/sprite_list.h"

bool isWarpFloor(int type) {
    const MyrFloorData* kind = MyrFloorList::getInstance().get(type);
    return kind && kind->isWarp();
}

bool isDarkFloor(int type) {
    const MyrFloorData* kind = MyrFloorList::getInstance().get(type);
    return kind && kind->isDark();
}

bool isVisible2DFloor(int type) {
    const MyrFloorData* kind = MyrFloorList::getInstance().get(type);
    return !kind || kind->isVisible2D();
}

bool isVisible3DFloor(int type) {
    const MyrFloorData* kind = MyrFloorList::getInstance().get(type);
    return !kind || kind->isVisible3D();
}

std::u16string getFloorTexture(int type) {
    const MyrFloorData* kind = MyrFloorList::getInstance().get(type);
    return kind ? kind->getTexture() : std::u16string();
}

Sprite::~Sprite() = default;

int Sprite::getMapCellSize() const { return map ? map->getCellSize() : cellSize; }

void Sprite::update() {
    if (!active) return;
    pixelX += dx;
    pixelY += dy;
}

void Sprite::draw(Graphics& graphics) {
    if (image) {
        graphics.drawImage(*image, Rect(pixelX, pixelY, image->getWidth(), image->getHeight()),
                           Rect(0, 0, image->getWidth(), image->getHeight()));
        return;
    }
    graphics.setFillColor(static_cast<COLORREF>(color));
    graphics.fillRect(pixelX, pixelY, width, height);
}

void Sprite::drawAt(Graphics& graphics, int originX, int originY) {
    if (image) {
        graphics.drawImage(*image, Rect(pixelX - originX, pixelY - originY, image->getWidth(), image->getHeight()),
                           Rect(0, 0, image->getWidth(), image->getHeight()));
        return;
    }
    // Opacity is clamped before scaling, so alpha stays within 0 to 255; 0.5 gives 127.
    graphics.fillRectAlpha(Rect(pixelX - originX, pixelY - originY, width, height), static_cast<COLORREF>(color),
                           static_cast<int>(std::clamp(opacity, 0.0, 1.0) * 255));
}

bool Sprite::isInView(int x, int y) const {
    // Edges that only touch count as in view: with x = 0, a sprite 16 wide at pixelX -16 passes.
    return pixelX + width >= x && pixelY + height >= y && x + 512 >= pixelX && y + 512 >= pixelY;
}

std::u16string Sprite::toString() const {
    char text[96];
    std::snprintf(text, sizeof text, "X:%d, Y:%d, W:%d, H:%d", pixelX, pixelY, width, height);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

void GameObject::initialize() {
    type = 0;
    pixelX = pixelY = 0;
    dx = dy = 0;
    column = row = 0;
    stepTimer = 0;
    hitbox = 0;
    active = true;
    // The class gives direction no initial value, so this call, or setDirection, must come before
    // direction is read.
    setDirection(Direction::None);
}

void GameObject::setDirection(Direction value) {
    direction = value;
    // The name is half of the animation key, so it must change together with direction.
    directionName = ::getDirectionName(value);
}

std::u16string GameObject::getTypeName() const {
    const MyrFloorData* kind = MyrFloorList::getInstance().get(type);
    return kind ? kind->getName() : std::u16string();
}

bool GameObject::applyTypeSprite() {
    const MyrFloorData* kind = MyrFloorList::getInstance().get(type);
    if (!kind || kind->getSprite().empty()) return false;
    spriteName = kind->getSprite();
    readAnimations(*this, spriteName);
    return true;
}

AnimationList* GameObject::getCurrentAnimation() {
    auto it = animations.find(action + directionName);
    return it == animations.end() ? nullptr : &it->second;
}

void GameObject::update() {
    if (dx == 0 && dy == 0) {
        // The start is noted before decideMove can set a velocity, because moveStep computes every
        // position from it.
        stepStartX = pixelX;
        stepStartY = pixelY;
        decideMove();
    }
    if (AnimationList* animation = getCurrentAnimation()) animation->update(FrameClock::getInstance().getElapsed());
    // A move decided above begins in this same update and already uses this frame's elapsed time.
    if (dx != 0 || dy != 0) moveStep();
}

void GameObject::moveStep() {
    stepTimer += FrameClock::getInstance().getElapsed();
    const int mapCell = getMapCellSize();
    if (stepDuration <= 0 || stepDuration < stepTimer) {
        // The setters also refresh column and row, which keep their old values while the step is
        // under way.
        setPixelX(dx * mapCell + stepStartX);
        setPixelY(dy * mapCell + stepStartY);
        stepTimer = 0;
        dx = dy = 0;
        // Runs last, so an override sees the final position, a zero timer and no velocity.
        onStepEnd();
        return;
    }
    // Multiplying before dividing keeps the integer fraction: 100 ms of a 400 ms step with
    // 16-pixel cells gives 100 * 1 * 16 / 400 = 4 pixels.
    pixelX = stepTimer * dx * mapCell / stepDuration + stepStartX;
    pixelY = stepTimer * dy * mapCell / stepDuration + stepStartY;
}

void GameObject::drawAt(Graphics& graphics, int originX, int originY) {
    AnimationList* animation = getCurrentAnimation();
    if (!animation || !image) {
        Sprite::drawAt(graphics, originX, originY);
        return;
    }
    const Rect frame = animation->getCurrentRect();
    const int mapCell = getMapCellSize();
    // The frame is centred across the cell and stands on its bottom edge: a 24 × 32 frame in a
    // 16-pixel cell is drawn 4 pixels left of and 16 above the object's position.
    graphics.drawImage(*image,
                       Rect(pixelX + (mapCell - frame.width) / 2 - originX, pixelY + mapCell - frame.height - originY,
                            frame.width, frame.height),
                       frame);
}
