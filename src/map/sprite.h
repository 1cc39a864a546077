#pragma once
// Sprite: everything that stands and moves on a 2D map (a rectangle with a pixel and a cell
// position, an optional picture, a colour and an opacity). GameObject adds two names, the
// event-floor kind, a facing, a hitbox, timed steps from cell to cell and animations chosen by
// action and direction.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "map/animation.h"
#include "map/direction.h"
#include "media/graphics.h"

class AbstractMap;

// Queries of an event-floor kind by its index in MyrFloorList. An index outside the list is no
// kind: not a warp, not dark, visible in 2D and 3D, no texture.
bool isWarpFloor(int type);
bool isDarkFloor(int type);
bool isVisible2DFloor(int type);
bool isVisible3DFloor(int type);
std::u16string getFloorTexture(int type);

class Sprite {
public:
    Sprite() = default;
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;
    virtual ~Sprite();
    // When active: pixel position += velocity.
    virtual void update();
    virtual void draw(Graphics& graphics);
    virtual void drawAt(Graphics& graphics, int originX, int originY);
    // Inside a 512 × 512 view whose top-left corner is (x, y).
    virtual bool isInView(int x, int y) const;
    virtual std::u16string toString() const;

    AbstractMap* getMap() const { return map; }
    void setMap(AbstractMap* owner) { map = owner; }
    // The map's cell size, or the sprite's own without a map.
    int getMapCellSize() const;
    // The picture is shared (with the image cache or the caller): it lives while the sprite
    // keeps it.
    Image* getImage() const { return image.get(); }
    void setImage(std::shared_ptr<Image> picture) { image = std::move(picture); }
    const std::u16string& getSpriteName() const { return spriteName; }
    void setSpriteName(std::u16string name) { spriteName = std::move(name); }
    int getColor() const { return color; }
    void setColor(int value) { color = value; }
    double getOpacity() const { return opacity; }
    void setOpacity(double value) { opacity = value; }
    int getColumn() const { return column; }
    int getRow() const { return row; }
    // Setting a cell sets the pixel position (cell × cell size) and the other way round.
    // A cell far outside any map (read from a file) gives a saturated pixel position.
    void setColumn(int value) { column = value; pixelX = cellToPixel(value); }
    void setRow(int value) { row = value; pixelY = cellToPixel(value); }
    int getPixelX() const { return pixelX; }
    int getPixelY() const { return pixelY; }
    void setPixelX(int value) { pixelX = value; column = cellSize != 0 ? value / cellSize : 0; }
    void setPixelY(int value) { pixelY = value; row = cellSize != 0 ? value / cellSize : 0; }
    int getDx() const { return dx; }
    int getDy() const { return dy; }
    void setVelocity(int x, int y) { dx = x; dy = y; }
    bool isVisible() const { return visible; }
    void setVisible(bool value) { visible = value; }
    bool isActive() const { return active; }
    void setActive(bool value) { active = value; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    void setSize(int w, int h) { width = w; height = h; }
    int getCellSize() const { return cellSize; }
    void setCellSize(int size) { cellSize = size; }

protected:
    int cellToPixel(int cell) const {
        const long long pixel = static_cast<long long>(cell) * cellSize;
        return static_cast<int>(std::clamp<long long>(pixel, INT32_MIN, INT32_MAX));
    }

    AbstractMap* map = nullptr;
    std::shared_ptr<Image> image;
    std::u16string spriteName;
    int color = 0;
    double opacity = 1.0;
    int column = 0;
    int row = 0;
    int pixelX = 0;
    int pixelY = 0;
    int dx = 0;
    int dy = 0;
    bool visible = true;
    bool active = false;
    int width = 16;
    int height = 16;
    int cellSize = 16;
};

class GameObject : public Sprite {
public:
    void update() override;
    void drawAt(Graphics& graphics, int originX, int originY) override;
    // Type, position, velocity, cells, step timer and hitbox 0; active; no direction.
    virtual void initialize();
    // Runs when the object stands still; may set a one-cell velocity and a step duration.
    virtual void decideMove() {}
    virtual void moveStep();
    virtual void onStepEnd() {}

    const std::u16string& getName(int language) const { return names[language == 1 ? 1 : 0]; }
    void setName(int language, std::u16string value) { names[language == 1 ? 1 : 0] = std::move(value); }
    int getHitbox() const { return hitbox; }
    void setHitbox(int value) { hitbox = value; }
    int getType() const { return type; }
    void setType(int value) { type = value; }
    // The name of the object's event-floor kind (its index in MyrFloorList); "" when the index is
    // outside the list.
    std::u16string getTypeName() const;
    // When the object's event-floor kind names a sprite: takes that sprite name, reads its
    // animations from the sprite list and gives true (also when the list has no usable entry for
    // it: the object then keeps its looks). False, the object unchanged, for a kind without a
    // sprite or an index outside the list.
    bool applyTypeSprite();
    int getStepDuration() const { return stepDuration; }
    void setStepDuration(int milliseconds) { stepDuration = milliseconds; }
    int getStepTimer() const { return stepTimer; }
    const std::u16string& getAction() const { return action; }
    void setAction(std::u16string value) { action = std::move(value); }
    Direction getDirection() const { return direction; }
    const std::u16string& getDirectionName() const { return directionName; }
    void setDirection(Direction value);
    // No direction, or facing the given one.
    bool isFacing(Direction value) const { return direction == Direction::None || direction == value; }
    // Queries of the object's event-floor kind (the kind at its type index, see the free
    // functions below).
    bool isWarp() const { return isWarpFloor(type); }
    bool isDark() const { return isDarkFloor(type); }
    bool isVisible2D() const { return isVisible2DFloor(type); }
    bool isVisible3D() const { return isVisible3DFloor(type); }
    std::u16string getTexture() const { return getFloorTexture(type); }
    bool hasHitbox() const { return hitbox != 0; }
    std::map<std::u16string, AnimationList>& getAnimations() { return animations; }
    // The animation of the current key (action + direction name), or null.
    AnimationList* getCurrentAnimation();

protected:
    std::u16string names[2];
    int hitbox = 0;
    int type = 0;
    int stepStartX = 0;
    int stepStartY = 0;
    int stepDuration = 0;
    int stepTimer = 0;
    std::map<std::u16string, AnimationList> animations;
    std::u16string action;
    std::u16string directionName = u"None";
    Direction direction;
};
