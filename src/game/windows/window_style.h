#pragma once
// The party and battle window styles of the settings file. Any int is stored and written back
// unchanged; a change notifies every registered listener (the one notification for both).
#include <mutex>
#include <set>

namespace game {

class GameWindowStyle {
public:
    class StyleChangeListener {
    public:
        virtual ~StyleChangeListener() = default;
        virtual void onStyleChanged() = 0;
    };

    static GameWindowStyle& getInstance();

    int getPartyStyle() const { return partyStyle; }
    int getBattleStyle() const { return battleStyle; }
    // An equal value does nothing.
    void setPartyStyle(int value);
    void setBattleStyle(int value);
    void addStyleChangeListener(StyleChangeListener* listener);
    void removeStyleChangeListener(StyleChangeListener* listener);

private:
    void notifyAll();

    std::mutex mutex;
    int partyStyle = 0;
    int battleStyle = 0;
    std::set<StyleChangeListener*> listeners;
};

}  // namespace game
