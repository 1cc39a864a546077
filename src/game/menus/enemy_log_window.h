#pragma once
// The enemy log: the party's bestiary. Every enemy that may appear in the log is listed; a met
// enemy shows its name and picture, a defeated one its figures, the items it can leave behind
// that the party has obtained, its follower and its description.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/enemy_database.h"
#include "database/item_database.h"
#include "game/menus/adapted_list.h"
#include "game/menus/log_figures.h"
#include "game/windows/game_window.h"
#include "media/rect.h"

class Image;
class ItemTableData;

namespace game {

class HelpWindow;
class MessageWindow;

// The ids of the items a chest of the table can give, ascending and without repeats: the
// ranges are read as the chest reads them (a range with chance 0 stops the chest, so it and
// the ranges after it give nothing; the bounds are positions in the item list, either order,
// position 0 meaning nothing); positions that hold no item are left out.
std::vector<int> getItemTableItemIds(const ItemTableData& table);

// The loggable enemies (registerable, named in either language) in list order; row i is
// "%03d:" with i + 1, then the name once met or defeated, else "? ? ? ?". Enabled once
// defeated.
class EnemyLogListAdapter : public RecordListAdapter<const MyrEnemyData> {
public:
    EnemyLogListAdapter();
    bool isEnabled(int index) const override;
    std::u16string getItemText(int index) const override;
};

// The existing items an enemy can leave behind: the name once known (log state 1), else
// "? ? ? ?"; enabled once known.
class EnemyItemListAdapter : public RecordListAdapter<const MyrItemModel> {
public:
    explicit EnemyItemListAdapter(const MyrEnemyData& enemy);
    bool isEnabled(int index) const override;
    std::u16string getItemText(int index) const override;
};

// A page about one enemy: its id (-1 before the first) and a copy of it.
class EnemyLogPageWindow : public GameWindow {
public:
    // Takes the enemy of that id (an empty record when none) and refreshes.
    void setEnemy(int id);
    int getEnemyId() const { return enemyId; }
    // Null before the first enemy.
    const MyrEnemy* getEnemy() const { return enemy.get(); }
    virtual void refresh() {}

protected:
    int enemyId = -1;
    std::unique_ptr<MyrEnemy> enemy;
};

// The picture and the figures.
class EnemyLogModelWindow : public EnemyLogPageWindow {
public:
    static constexpr int kShowFigures = 0;
    static constexpr int kHideFigures = 2;

    EnemyLogModelWindow();
    void paint(Graphics& g) override;
    // Takes the picture for the enemy and reports the figures.
    void refresh() override;
    // The labels and values as drawn, in drawing order.
    LogFigures figures() const;
    // Where the picture is drawn, relative to the window (empty without one).
    const Rect& getPictureBounds() const { return pictureBounds; }

    int mode = kShowFigures;

private:
    // The picture and its place are kept until the enemy changes.
    std::shared_ptr<Image> picture;
    Rect pictureBounds{0, 0, 0, 0};
};

// The description in a message window without frame or background that scrolls by lines.
class EnemyLogPageDescriptionWindow : public EnemyLogPageWindow {
public:
    EnemyLogPageDescriptionWindow();
    void refresh() override;
    void update() override;
    void setFocused(bool flag) override;
    void onBoundsChanged(int newWidth, int newHeight) override;
    // Moves the text by lines (negative up), kept within the text.
    void scrollBy(int lines);
    bool isScrollable() const { return scrollable; }
    MessageWindow& getMessageWindow() const { return *message; }

private:
    MessageWindow* message = nullptr;
    bool scrollable = false;
};

class EnemyLogWindow : public GameWindow {
public:
    enum State { kEnemyList = 0, kChoose = 1, kItemList = 2, kDescription = 3, kClosed = 4 };

    EnemyLogWindow();
    void update() override;
    void refreshTexts() override;
    void setState(int next);
    int getState() const { return state; }

    HelpWindow& getHelpBar() const { return *help; }
    AdaptedList& getEnemyList() const { return *enemyList; }
    AdaptedList& getItemList() const { return *itemList; }
    EnemyLogModelWindow& getModelWindow() const { return *model; }
    EnemyLogPageDescriptionWindow& getDescriptionWindow() const { return *description; }

private:
    void toggleDescription();
    void updateHints();

    int state = kEnemyList;
    HelpWindow* help = nullptr;
    AdaptedList* enemyList = nullptr;
    AdaptedList* itemList = nullptr;
    EnemyLogModelWindow* model = nullptr;
    EnemyLogPageDescriptionWindow* description = nullptr;
};

}  // namespace game
