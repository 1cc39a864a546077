#pragma once
// CatalogueEdit: the resource manager's changes to the catalogue, without widgets. It keeps the
// catalogue as it was when the edit began (its element form and the enemy-picture scale), so
// that Cancel restores exactly that; and it moves, removes and changes the background options
// of entries. The options can be changed only on background entries read from the file:
// entries imported since are plain and would not write them.
#include <memory>
#include <vector>

#include "map/game_resource_manager.h"

namespace editor {

class CatalogueEdit {
public:
    explicit CatalogueEdit(GameResourceManager& catalogue);
    ~CatalogueEdit();

    GameResourceManager& getCatalogue() { return catalogue; }
    // The entry from takes position to (appended past the end); numbers stay.
    bool move(int kind, int from, int to);
    // Removes the entries at the rows, from the last row to the first.
    void remove(int kind, std::vector<int> rows);
    bool hasOptions(int kind, int row);
    // Sets movementType (flip) and scalingType (aspect) of a background entry; false on others.
    bool setOptions(int kind, int row, bool flip, bool aspect);
    // The catalogue as it was when the edit began.
    void restore();
    // Whether the catalogue differs from what it was when the edit began (an entry moved back
    // to its place is no edit).
    bool hasEdits() const;

private:
    GameResourceManager& catalogue;
    std::unique_ptr<Element> kept;
    float keptScale;
};

}  // namespace editor
