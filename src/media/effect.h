#pragma once
// Timed effects laid over the game's screen: fades from and to a colour, a shaking screen,
// falling snow and drifting clouds. Each effect sits in the one EffectList, keyed by its type
// (at most one per type). The game's frame loop clears the list's drawn flag, updates every
// effect (deleting those whose alive flag is 0 afterwards), then, after the scene, calls
// drawArea of every effect once over the area and draw of every effect. Time comes from the
// platform clock, randomness from the program's generator.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "media/bitmap.h"
#include "media/graphics.h"
#include "media/rect.h"

using EffectParameters = std::map<std::u16string, std::u16string>;

class Effect {
public:
    enum Type { FadeIn = 0, FadeOut = 1, Shake = 2, TransparentText = 3, Snow = 4, Clouds = 5 };

    // Fades get at least two parameters (duration ms, colour as red << 16 | green << 8 |
    // blue, turned into a COLORREF); a shake without parameters lasts 500 ms.
    Effect(int type, std::vector<int> parameters);
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;
    virtual ~Effect();
    virtual void update();
    virtual void draw(Graphics& graphics);
    virtual void drawArea(Graphics&, int, int, int, int) {}
    virtual void scatter() {}
    virtual void setParameters(const EffectParameters&) {}
    virtual void onResize() {}

    // Lists this effect (the list takes ownership), replacing one of the same type.
    Effect* add();

    int getType() const { return type; }
    int getAlive() const { return alive; }
    void setAlive(int value) { alive = value; }
    int getElapsed() const { return elapsed; }
    bool isUpdated() const { return updated; }
    const std::vector<int>& getParameters() const { return parameters; }
    const Rect& getArea() const { return area; }
    void setArea(const Rect& value) { area = value; }

protected:
    bool updated = false;
    std::vector<int> parameters;
    int type;
    uint32_t startTime;
    int elapsed = 0;
    int alive = 1;
    Rect area;
};

struct Flake {
    double x = 0;  // fraction of the area width
    double y = 0;  // fraction of the area height
    double size = 0;
};

class SnowEffect : public Effect {
public:
    SnowEffect();
    void update() override;
    void drawArea(Graphics& graphics, int x, int y, int width, int height) override;
    void scatter() override;
    // Keys "speed", "wind", "flakes", "opacity", "color", "size", "depth"; texts that do not
    // parse (or are not finite) keep the old value; "log" writes the parameters to the log.
    void setParameters(const EffectParameters& parameters) override;

    const std::vector<Flake>& getFlakes() const { return flakes; }
    int getFlakeCount() const { return flakeCount; }
    int getMaximumSize() const { return maximumSize; }
    double getDepth() const { return depth; }
    double getSpeed() const { return speed; }
    double getWind() const { return wind; }
    int getColor() const { return color; }
    double getOpacity() const { return opacity; }
    const std::vector<uint8_t>& getCoverage() const { return coverage; }

private:
    double newFlakeSize() const;
    void addToCoverage(const Flake& flake);

    std::vector<Flake> flakes;
    int flakeCount = 2000;
    int maximumSize = 20;
    double depth = 3;
    double speed = 0.02;
    double wind = 0;
    int color = 0xFFFFFF;
    double opacity = 0.5;
    std::vector<uint8_t> coverage;
    int coverageWidth = 0;
    int coverageHeight = 0;
    std::vector<int> darkening;
};

class CloudEffect : public Effect {
public:
    // Loads "Graphics/cloud.png"; the loader's exception passes on when it is missing.
    CloudEffect();
    // With a picture of the caller's (tools and tests).
    explicit CloudEffect(std::unique_ptr<Image> picture);
    void update() override;
    void drawArea(Graphics& graphics, int x, int y, int width, int height) override;

    double getOffset(int layer) const { return offsets[layer]; }
    Image& getPicture() { return *picture; }

private:
    std::unique_ptr<Image> picture;
    double offsets[3] = {0, 0, 0};
    double speed = -0.005;
};

class EffectList {
public:
    static EffectList& getInstance();

    const std::vector<std::unique_ptr<Effect>>& getEffects() const { return effects; }
    bool isDrawn() const { return drawn; }
    void setDrawn(bool value) { drawn = value; }
    const Rect& getArea() const { return area; }
    // Copies the area into every listed effect too.
    void setArea(const Rect& value);
    // A frame's step of the effects: the drawn flag goes down, every effect updates, and those
    // no longer alive are deleted and unlisted.
    void updateAll();
    // A frame's drawing of the effects over the screen: every effect's draw (a fade or shake that
    // has run its time ends here). The areas are drawn apart, once per step (the drawn flag).
    void drawAll(Graphics& graphics);
    // Deletes and unlists the effect at index.
    void removeAt(size_t index);
    void clear() { effects.clear(); }

private:
    friend class Effect;
    std::vector<std::unique_ptr<Effect>> effects;
    bool drawn = false;
    Rect area{0, 0, 320, 240};
};

bool removeEffect(int type);
Effect* findEffect(int type);
// An existing effect of the type is re-parameterised and revived; else snow (4) or clouds (5)
// are made, listed and returned; other types give null.
Effect* createEffect(int type, const EffectParameters& parameters);
