/*
 * Runs one tick of the game from Game::update() and paints the result from Game::draw(). Key
 * messages only change flags in ShootingKeys; poll() turns them into one Space pulse per tick, so
 * it has to run before isSpaceTyped() is read. Movement is a fixed step per tick, while bullet
 * gravity and the Space repeat also depend on clock time. Without a player, both update() and
 * draw() do nothing.
 */
#include "editor/frame/shooting.h"

#include <QPainter>

#include "media/graphics.h"
#include "platform/clock.h"

namespace editor::shooting {

namespace {

constexpr int kSpace = 0x20;
constexpr int kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
constexpr uint32_t kFirstRepeatMs = 200;
constexpr int32_t kRepeatMs = 2 * 80;

uint32_t now() { return platform::currentClock().nowMs(); }

}  // namespace

void ShootingKeys::keyDown(int virtualKey) {
    if (virtualKey < 0 || virtualKey >= kKeys) return;
    // The press is latched, so a tap released before the next poll still fires; key-down messages
    // repeated while Space is held do not latch again.
    if (virtualKey == kSpace && !held[kSpace]) spacePressed = true;
    held[virtualKey] = true;
}

void ShootingKeys::keyUp(int virtualKey) {
    if (virtualKey >= 0 && virtualKey < kKeys) held[virtualKey] = false;
}

void ShootingKeys::poll(uint32_t nowMs) {
    spaceTyped = false;
    if (spacePressed) {
        spacePressed = false;
        spaceTyped = true;
        // The reference lies in the future, so the signed difference below stays negative at
        // first. A press polled at 1000 sets 1200, and the first repeat comes at a poll after
        // 1360; later ones need more than 160 ms since the last.
        repeatReference = nowMs + kFirstRepeatMs;
    } else if (held[kSpace] && static_cast<int32_t>(nowMs - repeatReference) > kRepeatMs) {
        spaceTyped = true;
        repeatReference = nowMs;
    }
}

bool ShootingKeys::isHeld(int virtualKey) const { return virtualKey >= 0 && virtualKey < kKeys && held[virtualKey]; }

Rect Sprite::getBounds() const { return Rect(static_cast<int>(x), static_cast<int>(y), width, height); }

Player::Player(const ShootingKeys* keys) : keys(keys) {
    x = 4.0;
    y = 4.0;
    speed = 4.0;
}

void Player::update() {
    vx = vy = 0;
    if (keys) {
        if (keys->isHeld(kLeft)) vx -= speed;
        if (keys->isHeld(kRight)) vx += speed;
        if (keys->isHeld(kUp)) vy -= speed;
        if (keys->isHeld(kDown)) vy += speed;
    }
    x += vx;
    y += vy;
    // The whole sprite stays inside the area: at 32 x 32, x ends at 288 and y at 208.
    if (x < 0) x = 0;
    if (x > kAreaWidth - width) x = kAreaWidth - width;
    if (y < 0) y = 0;
    if (y > kAreaHeight - height) y = kAreaHeight - height;
}

void Player::draw(Graphics& g) {
    if (icon.isNull()) return;
    QPainter painter(&g.getImage().getBitmap().getImage());
    icon.paint(&painter, static_cast<int>(x), static_cast<int>(y), width, height);
}

void Enemy::draw(Graphics& g) {
    g.setTextColor(0x37FFFF);
    g.drawString(u"\u2605", static_cast<int>(x), static_cast<int>(y));
}

Bullet::Bullet() : birthTime(now()) { setSize(8, 8); }

void Bullet::update() {
    const uint32_t age = now() - birthTime;
    // The pull grows with age: a bullet 500 ms old gains 0.5 of downward speed per tick, one 1000
    // ms old gains 1.0.
    vy += age * 0.001 * 1.0;
    x += vx;
    y += vy;
    // The 100 pixels allowed above the top let a bullet leave the view and fall back in.
    if (x < -width || x > kAreaWidth || y < -100 || y > kAreaHeight) alive = false;
}

void Bullet::draw(Graphics& g) {
    g.setFillColor(0xFFC8B4);
    g.drawEllipse(static_cast<int>(x), static_cast<int>(y), width, height);
}

std::unique_ptr<Bullet> createPlayerBullet(const Player& player) {
    auto bullet = std::make_unique<Bullet>();
    bullet->setVelocity(5.0, -8.0);
    bullet->setPosition(player.getX() + player.getWidth() / 2, player.getY() - 2.0);
    return bullet;
}

void PlayerBulletManager::add(std::unique_ptr<Bullet> bullet) {
    if (bullet) bullets.push_back(std::move(bullet));
}

void PlayerBulletManager::update() {
    for (size_t i = 0; i < bullets.size();) {
        bullets[i]->update();
        if (bullets[i]->isAlive()) {
            ++i;
        } else {
            // The next bullet slides into this index, so i stays.
            bullets.erase(bullets.begin() + static_cast<ptrdiff_t>(i));
        }
    }
}

void PlayerBulletManager::draw(Graphics& g) {
    for (const auto& bullet : bullets) bullet->draw(g);
}

void EnemyGroup::add(std::unique_ptr<Sprite> enemy) {
    if (enemy) enemies.push_back(std::move(enemy));
}

void EnemyGroup::update() {
    for (const auto& enemy : enemies) enemy->update();
}

void EnemyGroup::draw(Graphics& g) {
    for (const auto& enemy : enemies) enemy->draw(g);
}

Game::Game() {
    auto enemy = std::make_unique<Enemy>();
    enemy->setPosition(8.0, 8.0);
    enemies.add(std::move(enemy));
}

void Game::update() {
    if (!player) return;
    if (keys) keys->poll(now());
    // A pulse that arrives while 20 bullets fly is lost, since the next poll clears it. The new
    // bullet starts from the player's position before this tick's move and takes its own first
    // step below.
    if (keys && keys->isSpaceTyped() && bullets.canFire()) bullets.add(createPlayerBullet(*player));
    player->update();
    bullets.update();
    enemies.update();
}

void Game::draw(Graphics& g) {
    if (!player) return;
    bullets.draw(g);
    player->draw(g);
    enemies.draw(g);
}

}  // namespace editor::shooting
