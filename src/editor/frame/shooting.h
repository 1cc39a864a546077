#pragma once
// The About box's toy shooting game on a 320 x 240 play area: the player moves with the
// arrows and fires with Space; bullets fly up and right and fall back; one star stands still.
// No collisions, no score, no end. Time comes from the platform clock, keys from ShootingKeys.
#include <QIcon>

#include <cstdint>
#include <memory>
#include <vector>

#include "media/rect.h"

class Graphics;

namespace editor::shooting {

constexpr int kAreaWidth = 320;
constexpr int kAreaHeight = 240;
constexpr size_t kBulletLimit = 20;

// The three facts of the key poll the game reads: held, and Space typed in this poll (a fresh
// press, or an auto-repeat pulse: the first 200 ms after the press, then more than 160 ms
// after the last pulse). Fed from the pane's key messages.
class ShootingKeys {
public:
    void keyDown(int virtualKey);
    void keyUp(int virtualKey);
    // Takes the state of this tick.
    void poll(uint32_t nowMs);
    bool isHeld(int virtualKey) const;
    bool isSpaceTyped() const { return spaceTyped; }

private:
    static constexpr int kKeys = 256;
    bool held[kKeys] = {};
    bool spacePressed = false;
    bool spaceTyped = false;
    uint32_t repeatReference = 0;
};

class Sprite {
public:
    virtual ~Sprite() = default;
    virtual Rect getBounds() const;
    virtual void update() {}
    virtual void draw(Graphics&) {}

    void setPosition(double newX, double newY) { x = newX; y = newY; }
    void setVelocity(double newVx, double newVy) { vx = newVx; vy = newVy; }
    void setSize(int newWidth, int newHeight) { width = newWidth; height = newHeight; }
    void setAlive(bool value) { alive = value; }
    bool isAlive() const { return alive; }
    double getX() const { return x; }
    double getY() const { return y; }
    int getWidth() const { return width; }

protected:
    bool alive = true;
    double x = 0, y = 0, vx = 0, vy = 0, speed = 0;
    int width = 32, height = 32;
};

class Player : public Sprite {
public:
    explicit Player(const ShootingKeys* keys = nullptr);
    void setKeys(const ShootingKeys* value) { keys = value; }
    void setIcon(QIcon value) { icon = std::move(value); }
    void update() override;
    void draw(Graphics& g) override;

private:
    const ShootingKeys* keys = nullptr;
    QIcon icon;
};

class Enemy : public Sprite {
public:
    void draw(Graphics& g) override;
};

class Bullet : public Sprite {
public:
    Bullet();
    void update() override;
    void draw(Graphics& g) override;

private:
    uint32_t birthTime = 0;
};

std::unique_ptr<Bullet> createPlayerBullet(const Player& player);

class PlayerBulletManager {
public:
    bool canFire() const { return bullets.size() < kBulletLimit; }
    void add(std::unique_ptr<Bullet> bullet);
    void update();
    void draw(Graphics& g);
    void clear() { bullets.clear(); }
    const std::vector<std::unique_ptr<Bullet>>& getBullets() const { return bullets; }

private:
    std::vector<std::unique_ptr<Bullet>> bullets;
};

class EnemyGroup {
public:
    void add(std::unique_ptr<Sprite> enemy);
    void update();
    void draw(Graphics& g);
    void clear() { enemies.clear(); }

private:
    std::vector<std::unique_ptr<Sprite>> enemies;
};

class Game {
public:
    Game();
    void setPlayer(Player* value) { player = value; }
    void setKeys(ShootingKeys* value) { keys = value; }
    // One tick: poll the keys, fire, move the player, the bullets and the enemies.
    void update();
    void draw(Graphics& g);
    const PlayerBulletManager& getBullets() const { return bullets; }

private:
    Player* player = nullptr;
    ShootingKeys* keys = nullptr;
    PlayerBulletManager bullets;
    EnemyGroup enemies;
};

}  // namespace editor::shooting
