#pragma once
// The record behind the script class GameSettings: the resolution listener (the application),
// the aspect ratio of the logical screen and the message text speed.
#include <atomic>
#include <string>

namespace game {

class GameSettings {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // Throws Exception for an unsupported resolution.
        virtual void setResolution(int width, int height) = 0;
    };

    static GameSettings& getInstance();

    void setListener(Listener* value) { listener.store(value); }
    // Passes the request to the listener; nothing without one.
    void setResolution(int width, int height);
    // "%dx%d" of the logical screen.
    std::u16string getResolution() const;
    double getAspectRatio() const { return aspectRatio.load(); }
    void setAspectRatio(double value) { aspectRatio.store(value); }
    int getTextSpeed() const { return textSpeed.load(); }
    void setTextSpeed(int value) { textSpeed.store(value); }

private:
    std::atomic<Listener*> listener{nullptr};
    std::atomic<double> aspectRatio{4.0 / 3.0};
    std::atomic<int> textSpeed{0};
};

}  // namespace game
