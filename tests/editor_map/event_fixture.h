/*
 * Gives each test the same starting state in two process-wide singletons, the floor kind list and
 * the flag database, and fills an event manager that the fixture itself owns. SetUp clears the
 * singletons before filling them, adds the events, and last swaps in a notifier that writes to
 * messages. TearDown puts the earlier notifier back and empties the singletons again. A derived
 * fixture with its own SetUp has to call this one before it uses the events or kinds.
 */
#pragma once
// A small in-memory floor for the event dialog and the event table: three kinds (Plain, Warp,
// Talk with its script header and footer), three flags (0 Start, 2 Door open, 5 Boss), four
// events (Gate, Sign, Old with a deleted flag and a stored priority of 5, Box), and the
// notifier's messages collected.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/event_floor_list.h"
#include "database/flag_database.h"
#include "editor_map/dialog_driver.h"
#include "map/event_manager.h"
#include "platform/notifier.h"
#include "toolkit/dialog.h"

class EventFixture : public testing::Test {
protected:
    class Messages : public platform::Notifier {
    public:
        explicit Messages(std::vector<std::string>& lines) : lines(lines) {}
        void showMessage(const std::string&, const std::string& text, platform::NotifyIcon) override {
            lines.push_back(text);
        }
        // Hands back the proposed answer at once, so a question neither blocks the test nor leaves
        // a line in messages.
        bool askYesNo(const std::string&, const std::string&, platform::NotifyIcon, bool answer) override {
            return answer;
        }
        bool openWithDesktop(const std::string&) override { return false; }

    private:
        // Refers to the fixture's own vector, which is why TearDown must put the previous notifier
        // back before the fixture goes.
        std::vector<std::string>& lines;
    };

    void SetUp() override {
        MyrFloorList& kinds = MyrFloorList::getInstance();
        kinds.clear();
        const auto kind = [&kinds](const char16_t* name, bool warp, bool dialog, int position) {
            auto data = std::make_unique<MyrFloorData>();
            data->setName(name);
            data->setWarp(warp);
            data->setUseEditDialog(dialog);
            data->setDisplayPosition(position);
            // Appending makes the insertion order the kind number that events store as their type:
            // Plain 0, Warp 1, Talk 2. The pointer is fetched from the list afterwards because
            // data has been moved from.
            kinds.insert(std::move(data), kinds.size());
            return kinds.get(kinds.size() - 1);
        };
        kind(u"Plain", false, false, 0);
        kind(u"Warp", true, true, 0);
        MyrFloorData* talk = kind(u"Talk", false, true, 1);
        talk->setScriptBefore(u"var npc = 1;");
        talk->setScriptAfter(u"npc = 0;");
        FlagDatabase& flags = FlagDatabase::getInstance();
        flags.clear();
        // The ids have gaps on purpose for lookups: id 2 is Door open, while position 2 in the
        // list is Boss, so mixing up id and position gives a different name.
        for (auto [id, name] : {std::pair{0, u"Start"}, std::pair{2, u"Door open"}, std::pair{5, u"Boss"}}) {
            auto flag = std::make_unique<FlagModel>();
            flag->setId(id);
            flag->setName(name);
            flags.insert(std::move(flag), flags.size());
        }
        // The numbers after the names are x, y, type, trigger, move, direction, priority, hitbox
        // and conditions; a condition of -1 names no flag.
        addEvent(u"Gate", u"", 3, 12, 1, 0, 0, 0, 0, 0, -1, u"warp(7, 9);");
        addEvent(u"Sign", u"Schild", 5, 5, 2, 1, 1, 2, 1, 1, 2, u"say();");
        addEvent(u"Old", u"", 6, 6, 2, 2, 0, 8, 5, 0, 9, u"");
        addEvent(u"Box", u"", 8, 8, 0, 2, 0, 0, 0, 1, -1, u"");
        previousNotifier = platform::setNotifier(std::make_shared<Messages>(messages));
    }
    void TearDown() override {
        platform::setNotifier(previousNotifier);
        MyrFloorList::getInstance().clear();
        FlagDatabase::getInstance().clear();
    }

    void addEvent(const char16_t* name, const char16_t* name2, int x, int y, int type, int trigger, int move,
                  int direction, int priority, int hitbox, int conditions, const char16_t* script) {
        // The constructor takes the script before the type, unlike addEvent's own parameter order,
        // and the last three values go in through setters.
        auto event = std::make_unique<GameEvent>(name, name2, x, y, script, type, trigger, move, direction);
        event->setPriority(priority);
        event->setHitbox(hitbox);
        event->setConditions(conditions);
        events.addEvent(std::move(event));
    }

    // Runs the dialog modally; `drive` runs once it shows, then Cancel closes it unless `drive`
    // closed it. The dialog's result.
    static bool runDialog(toolkit::Dialog& dialog, std::function<void()> drive) {
        // Registered before showModal, since that call does not return until the dialog has
        // closed.
        whenShown(dialog, [&dialog, drive] {
            drive();
            // If drive already closed the dialog, a second close with CancelId is skipped, so the
            // result that drive brought about is the one returned.
            if (dialog.getHWND() && dialog.getHWND()->isVisible()) dialog.close(toolkit::Dialog::CancelId);
        });
        return toolkit::Dialog::showModal(nullptr, dialog);
    }

    EventManager events;
    std::vector<std::string> messages;
    std::shared_ptr<platform::Notifier> previousNotifier;
};
