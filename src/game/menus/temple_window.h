#pragma once
// The temple's rules: what a patient's states cost, the donation, and what a cure or a failed
// cure does to the patient.
#include <cstdint>
#include <string>

#include "game/windows/game_window_container.h"

class MyrCharacter;

namespace game {

class GameLabel;
class MenuWindow;
class MessageWindow;
class PartyStatusWindow;

// The base fees of the set states. A state set has 32 bits: only states 0..31 count, so a
// larger state list never charges a state for another state's bit.
int64_t sumStateFees(int32_t stateSet);
// The donation for a patient: the fees times the level (64 bits); 0 for one the temple does
// not list.
int64_t templeDonation(const MyrCharacter& patient);
// Whether the temple offers to help: some state is set and the set states cost something.
bool needsTemple(const MyrCharacter& patient);
// A cure: a living patient loses every state with a fee; a dead one gets full HP and no state.
void applyTempleCure(MyrCharacter& patient);
// A failed cure: the patient's top state's next state set replaces its states (when it names
// one that differs).
void applyTempleFailure(MyrCharacter& patient);

// The temple: the patient menu lists the members with states that cost something; the temple
// names the donation, a member pays, and a roll of 1..100 against the cure rate decides.
class TempleWindow : public GameWindowContainer {
public:
    enum State : int { ChoosePatient = 0, ChoosePayer = 1, Cured = 3, Failed = 4, Leave = 5 };

    TempleWindow();
    ~TempleWindow() override;

    void update() override;
    void setState(int next);
    void fillPatientMenu();
    void showMessage(const std::u16string& text);

    int getState() const { return state; }
    int64_t getDonation() const { return donation; }
    MyrCharacter* getPatient() const { return patient; }
    MenuWindow& getMenu() { return *menu; }
    MessageWindow& getMessageWindow() { return *messageWindow; }

private:
    void choosePayer();
    void emptyMenu();
    // Reports the outcome applied, then back to the patient menu.
    void finishOutcome(bool cured);

    int state = ChoosePatient;
    int64_t donation = 0;
    MenuWindow* menu = nullptr;
    MyrCharacter* patient = nullptr;
    MessageWindow* messageWindow = nullptr;
    PartyStatusWindow* statusWindow = nullptr;
    GameLabel* goldLabel = nullptr;
    bool askedDonation = false;
    int32_t lastRoll = 0;
    int32_t lastRate = 0;
};

}  // namespace game
