/*
 * Runs the timed screen effects from one shared list that owns them. A frame calls updateAll,
 * which moves each effect on by the clock and deletes those marked dead, and then draws; a fade or
 * shake marks itself dead while drawing, so it disappears in the next updateAll. Fades and shakes
 * measure time from their creation, whereas snow and clouds reset startTime at each step and so
 * work with the time since the last one. Snow counts the flakes over each pixel in update and
 * turns the counts into colour in drawArea. Clouds only move offsets in update and draw one
 * picture in two parts.
 */
#include "media/effect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/file_logger.h"
#include "foundation/random.h"
#include "foundation/text_conversion.h"
#include "foundation/utilities.h"
#include "platform/clock.h"

namespace {

uint32_t now() { return platform::currentClock().nowMs(); }

// A fraction from 0 to 1 of the program's generator.
double fraction() { return randomDouble(); }

}  // namespace

Effect::Effect(int type, std::vector<int> values) : parameters(std::move(values)), type(type), startTime(now()) {
    // The colour arrives with red in the high byte and is swapped to COLORREF order here, once, so
    // draw can use it directly. Missing values become 0, and a duration of 0 ends the fade at its
    // first draw.
    if (type == FadeIn || type == FadeOut) {
        if (parameters.size() < 2) parameters.resize(2, 0);
        const int rgb = parameters[1];
        parameters[1] = static_cast<int>(makeColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    } else if (type == Shake && parameters.empty()) {
        parameters.push_back(500);
    }
}

Effect::~Effect() = default;

void Effect::update() {
    updated = false;
    // Unsigned subtraction gives the right difference even when the millisecond counter has
    // wrapped past zero between the two readings.
    elapsed = static_cast<int>(now() - startTime);
}

void Effect::draw(Graphics& graphics) {
    const Rect whole(0, 0, graphics.getWidth(), graphics.getHeight());
    switch (type) {
    case FadeIn:
    case FadeOut: {
        const int duration = parameters[0];
        const auto color = static_cast<COLORREF>(parameters[1]);
        int alpha;
        // The last draw still paints the final state: nothing for a fade in, the full colour for a
        // fade out. The list deletes the effect only at its next update.
        if (duration <= 0 || duration < elapsed) {
            alive = 0;
            alpha = type == FadeIn ? 0 : 255;
        } else {
            // With a duration of 1000 and 250 elapsed, part is 63.75, so a fade in draws with
            // alpha 191 and a fade out with 63.
            const float part = static_cast<float>(elapsed) * 255.0f / static_cast<float>(duration);
            alpha = static_cast<int>(type == FadeIn ? 255.0f - part : part);
        }
        graphics.fillRectAlpha(whole, color, alpha);
        break;
    }
    case Shake: {
        // Two separate statements fix the order in which the generator is used. The offsets run
        // from -5 to 4 in each direction, and drawTo copies through a snapshot because source and
        // target are the same surface.
        const uint32_t r1 = getRandomNumber();
        const uint32_t r2 = getRandomNumber();
        graphics.drawTo(graphics, static_cast<int>(r2 % 10) - 5, static_cast<int>(r1 % 10) - 5,
                        graphics.getWidth(), graphics.getHeight(), SRCCOPY);
        if (parameters[0] < elapsed) alive = 0;
        break;
    }
    case TransparentText:
        graphics.setBackgroundMode(Transparent);
        break;
    default:
        break;
    }
}

// The effect must have been created with new, since the list becomes its owner and deletes it
// later. An effect of the same type is removed first, which keeps at most one per type, and the
// list's area is copied before onResize so that an override sees the current one.
Effect* Effect::add() {
    EffectList& list = EffectList::getInstance();
    auto& effects = list.effects;
    std::unique_ptr<Effect> self(this);
    for (auto it = effects.begin(); it != effects.end(); ++it)
        if ((*it)->type == type && it->get() != this) {
            effects.erase(it);
            break;
        }
    area = list.area;
    onResize();
    effects.push_back(std::move(self));
    return this;
}

EffectList& EffectList::getInstance() {
    static EffectList list;
    return list;
}

void EffectList::setArea(const Rect& value) {
    area = value;
    for (auto& effect : effects) effect->setArea(value);
}

void EffectList::updateAll() {
    drawn = false;
    // The index stays put after a removal, because the next effect has slid into the freed place.
    for (size_t i = 0; i < effects.size();) {
        effects[i]->update();
        if (effects[i]->getAlive() == 0)
            removeAt(i);
        else
            ++i;
    }
}

void EffectList::drawAll(Graphics& graphics) {
    for (const auto& effect : effects) effect->draw(graphics);
}

void EffectList::removeAt(size_t index) {
    if (index < effects.size()) effects.erase(effects.begin() + static_cast<ptrdiff_t>(index));
}

bool removeEffect(int type) {
    auto& effects = EffectList::getInstance().getEffects();
    for (size_t i = 0; i < effects.size(); ++i)
        if (effects[i]->getType() == type) {
            EffectList::getInstance().removeAt(i);
            return true;
        }
    return false;
}


Effect* findEffect(int type) {
    for (auto& effect : EffectList::getInstance().getEffects())
        if (effect->getType() == type) return effect.get();
    return nullptr;
}

// When the type is already listed, its object is kept and changed in place, so pointers to it stay
// valid and falling flakes keep their positions.
Effect* createEffect(int type, const EffectParameters& parameters) {
    if (Effect* existing = findEffect(type)) {
        existing->setParameters(parameters);
        existing->setAlive(1);
        return existing;
    }
    std::unique_ptr<Effect> effect;
    if (type == Effect::Snow) {
        effect = std::make_unique<SnowEffect>();
        effect->setParameters(parameters);
    } else if (type == Effect::Clouds) {
        effect = std::make_unique<CloudEffect>();
    } else {
        return nullptr;
    }
    // Ownership passes from the unique_ptr to add, which wraps the pointer again before it touches
    // the list.
    return effect.release()->add();
}

// ---------------------------------------------------------------------------------------------
// Snow

SnowEffect::SnowEffect() : Effect(Snow, {}) {}

namespace {

// The number at the start of a text; false when there is none or it is not finite.
bool parseNumber(const std::u16string& text, double& value) { return parseLeadingNumber(toMultiByte(text), value); }

}  // namespace

// Picks a size with a bias towards small flakes. With size 20 and depth 3 the minimum is 2, and
// about 300 steps each have a 1 in 150 chance of stopping. A stop at d = 1 limits the flake to 20
// / 4 = 5, one at d = 2 to 10; roughly one flake in seven meets no stop and may reach the full 20.
double SnowEffect::newFlakeSize() const {
    const double minimum = std::max(2, static_cast<int>(maximumSize / std::pow(2.0, depth)));
    double largest = maximumSize;
    const int chances = static_cast<int>(depth * 50);
    for (double d = 0; d < depth; d += 0.01) {
        if (static_cast<int>(fraction() * chances + 1) == 1) {
            largest = std::max(2, static_cast<int>(maximumSize / std::pow(2.0, depth - d)));
            break;
        }
    }
    return static_cast<int>(fraction() * (largest - minimum + 1) + minimum);
}

void SnowEffect::setParameters(const EffectParameters& values) {
    // A missing key or an unreadable text leaves the target as it was, so a call can change a
    // single parameter.
    auto number = [&values](const char16_t* key, double& target) {
        auto it = values.find(key);
        double parsed;
        if (it != values.end() && parseNumber(it->second, parsed)) target = parsed;
    };
    auto integer = [&number](const char16_t* key, int& target, int64_t low, int64_t high) {
        double value = target;
        number(key, value);
        // Clamped while still a double, since converting a value outside the range of int would be
        // undefined.
        target = static_cast<int>(std::clamp<double>(std::trunc(value), static_cast<double>(low), static_cast<double>(high)));
    };
    number(u"speed", speed);
    number(u"wind", wind);
    integer(u"flakes", flakeCount, 1, 10000);
    number(u"opacity", opacity);
    opacity = std::clamp(opacity, 1e-5, 1.0);
    double colour = color;
    number(u"color", colour);
    // The remainder by 2 to the 32nd keeps the conversion to int64_t in range: 4294967297 becomes
    // 1, and -1 becomes 0xFFFFFF after the mask. Red is in the high byte here, unlike in a
    // COLORREF.
    color = static_cast<int>(static_cast<int64_t>(std::fmod(std::trunc(colour), 4294967296.0)) & 0xFFFFFF);
    integer(u"size", maximumSize, 1, 1024);
    number(u"depth", depth);
    depth = std::clamp(depth, 0.0, 20.0);

    // A smaller count drops flakes from the end, and a larger one adds flakes at random places.
    // Flakes outside the new size range are replaced, the rest keep their place, so the snow does
    // not jump on a parameter change.
    if (flakes.size() > static_cast<size_t>(flakeCount)) flakes.resize(static_cast<size_t>(flakeCount));
    const double smallest = std::max(2.0, maximumSize / std::pow(2.0, depth));
    for (Flake& flake : flakes)
        if (flake.size < smallest || flake.size > maximumSize) flake = {fraction(), fraction(), newFlakeSize()};
    while (flakes.size() < static_cast<size_t>(flakeCount)) {
        const double x = fraction();
        const double y = fraction();
        flakes.push_back({x, y, newFlakeSize()});
    }
    // The table depends on opacity and is refilled on demand by drawArea.
    darkening.clear();
    if (values.count(u"log")) {
        FileLogger::getInstance().info(u"Set snowfall effect params: ");
        for (const auto& [key, value] : values) FileLogger::getInstance().info(key + u"=" + value);
    }
}

void SnowEffect::scatter() {
    for (Flake& flake : flakes)
        if (flake.size > maximumSize / 2.0) {
            flake.x = fraction();
            flake.y = fraction();
        }
}

void SnowEffect::update() {
    const uint32_t current = now();
    elapsed = static_cast<int>(current - startTime);
    startTime = current;
    updated = false;
    const int width = std::max(area.width, 0), height = std::max(area.height, 0);
    if (width != coverageWidth || height != coverageHeight) {
        coverageWidth = width;
        coverageHeight = height;
        coverage.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    } else {
        std::fill(coverage.begin(), coverage.end(), 0);
    }
    // Leaves before the divisions by width and height below.
    if (width == 0 || height == 0) return;
    // A step counts for at most 100 ms, so the flakes do not leap after a pause. With speed 0.02
    // and 16 ms, t is 0.32, and a flake of size 20 falls by 20 / 300 * 0.32, about 2 % of the
    // height; one of size 2 falls a tenth of that.
    const double t = std::min(elapsed, 100) * speed;
    for (Flake& flake : flakes) {
        const double s = flake.size;
        flake.y += s / 300 * t;
        const double drift = fraction() < 0.5 ? s / 300 : -s / 300;
        // Wind moves a flake in proportion to its size, and one of the maximum size by wind * t.
        // The random sideways drift is a ninth of the falling speed.
        flake.x += (wind / maximumSize * s + drift / 9) * t;
        // A flake is replaced once it is wholly outside, half its size past the top or bottom. The
        // new one starts just beyond the edge it enters from, which is the bottom when a negative
        // speed makes the snow rise.
        if (flake.y > s / (2.0 * height) + 1 || flake.y < -s / (2.0 * height)) {
            flake.size = newFlakeSize();
            flake.y = speed < -0.00001 ? flake.size / height * 0.5 + 1 : -flake.size / height * 0.5;
            flake.x = fraction();
        } else {
            const double u = s / (2.0 * width);
            // The margin beyond each side grows with the wind. A flake that passes it comes back
            // at the opposite side at a random height.
            if (flake.x < -u - std::fabs(wind)) {
                flake.x = 1 + u;
                flake.y = fraction();
            } else if (flake.x > 1 + u + std::fabs(wind)) {
                flake.x = -u;
                flake.y = fraction();
            }
        }
        addToCoverage(flake);
    }
}

// A filled disc added to the coverage counts (saturating at 255).
void SnowEffect::addToCoverage(const Flake& flake) {
    const int cx = static_cast<int>(coverageWidth * flake.x);
    const int cy = static_cast<int>(coverageHeight * flake.y);
    const int r = static_cast<int>(flake.size * 0.5);
    auto addRow = [&](int row, int half) {
        uint8_t* line = coverage.data() + static_cast<ptrdiff_t>(row) * coverageWidth;
        const int from = std::max(cx - half + 1, 0), to = std::min(cx + half, coverageWidth - 1);
        for (int x = from; x <= to; ++x)
            if (line[x] != 255) ++line[x];
    };
    for (int k = 0; k < r; ++k) {
        // The rows nearest the middle use the full radius and the others follow the circle: for r
        // = 10, k = 0 and 1 give 10, and k = 6 gives 8. A row then covers 2 * half pixels.
        const int half = k < r / 4 ? r : static_cast<int>(std::sqrt(static_cast<double>(r) * r - static_cast<double>(k) * k));
        const int upper = cy - k, lower = cy + k;
        // The rows above and below the middle are handled as a pair, and both are left out when
        // either lies off the area.
        if (upper < 0 || lower >= coverageHeight || upper >= coverageHeight || lower < 0) continue;
        addRow(upper, half);
        // For k = 0 both rows are the same one and must be counted only once.
        if (k != 0) addRow(lower, half);
    }
}

void SnowEffect::drawArea(Graphics& graphics, int x, int y, int width, int height) {
    Bitmap& bitmap = graphics.getImage().getBitmap();
    uint8_t* bits = bitmap.getBits();
    if (!bits || coverage.empty()) return;
    // Clipped to the counts as well as to the bitmap, because the surface may have another size
    // than the area at the last update.
    const Rect covered = clipToSurface(Rect(x, y, width, height), coverageWidth, coverageHeight);
    const Rect clipped = clipToSurface(covered, bitmap.getWidth(), bitmap.getHeight());
    const int snowBlue = color & 0xFF, snowGreen = (color >> 8) & 0xFF, snowRed = (color >> 16) & 0xFF;
    for (int py = clipped.top(); py < clipped.bottom(); ++py) {
        const uint8_t* counts = coverage.data() + static_cast<ptrdiff_t>(py) * coverageWidth;
        uint8_t* p = bits + static_cast<ptrdiff_t>(py) * bitmap.getStride() + clipped.left() * 4;
        for (int px = clipped.left(); px < clipped.right(); ++px, p += 4) {
            const int c = counts[px];
            if (c == 0) continue;
            // Entry c - 1 is the share of the background, out of 255, left under c flakes. With
            // opacity 0.5 the entries are 127, 63, 31, so a black pixel under one white flake
            // becomes 128. The table grows only as far as the highest count met.
            while (darkening.size() < static_cast<size_t>(c))
                darkening.push_back(static_cast<int>(255 * std::pow(1 - opacity, static_cast<double>(darkening.size() + 1))));
            const int w = darkening[static_cast<size_t>(c - 1)];
            p[0] = static_cast<uint8_t>(snowBlue + (p[0] - snowBlue) * w / 255);
            p[1] = static_cast<uint8_t>(snowGreen + (p[1] - snowGreen) * w / 255);
            p[2] = static_cast<uint8_t>(snowRed + (p[2] - snowRed) * w / 255);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Clouds

CloudEffect::CloudEffect() : Effect(Clouds, {}), picture(std::make_unique<Image>()) {
    picture->load(u"Graphics/cloud.png");
    picture->setOpacity(0.5);
}

CloudEffect::CloudEffect(std::unique_ptr<Image> image) : Effect(Clouds, {}), picture(std::move(image)) {
    picture->setOpacity(0.5);
}

void CloudEffect::update() {
    const uint32_t current = now();
    const double dt = std::min<uint32_t>(current - startTime, 100);
    elapsed = static_cast<int>(current - startTime);
    startTime = current;
    updated = false;
    for (int i = 0; i < 3; ++i) {
        // The speed is negative, so the offsets fall, the third one by 0.03 a millisecond or 3 in
        // a full 100 ms step. Below zero an offset starts again at the picture's height.
        offsets[i] += (i + 1) * dt * speed * 2;
        if (offsets[i] < 0) offsets[i] = picture->getHeight();
    }
}

void CloudEffect::drawArea(Graphics& graphics, int, int, int, int) {
    const int pictureHeight = static_cast<int>(picture->getHeight() * picture->getScaleY());
    if (pictureHeight <= 0 || area.isEmpty()) return;
    const int g = static_cast<int>(offsets[2]);
    // Row of the screen where the top of the picture appears. With a picture height of 480, an
    // area height of 240 and g = 120 it lies 60 rows into the area: the 180 rows from there down
    // show source rows 0 to 359, and the 60 rows above show 360 to 479. At g = 0 the upper part
    // has no height and drawImage skips it.
    const int e = static_cast<int>(g * (static_cast<double>(area.height) / pictureHeight) + area.y);
    const int width = picture->getWidth();
    graphics.drawImage(*picture, Rect(area.x, e, area.width, area.bottom() - e), Rect(0, 0, width, pictureHeight - g));
    graphics.drawImage(*picture, Rect(area.x, area.y, area.width, e - area.y), Rect(0, pictureHeight - g, width, g));
}
