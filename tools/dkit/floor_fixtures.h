#pragma once
// The fixture dungeon project of `dkit floor fixtures` and the map tests: the event-floor kind
// list, the catalogue, pictures, three floors with their companion XML files and the archive.
// Files are written from the file formats' tables, not through the floor classes they test.
#include <string>

class MyrFloorList;

namespace floor_fixtures {

// Fills the list with the sixteen fixture kinds: 0 plain; 1 dark; 2 warp with a texture; 3 a
// wall mark (display position 1) with a texture; 4 not visible in 3D; 5 synchronised with layer
// 1 and dark; 6 with both script texts; 7 a treasure box; 8 no edit dialog, display position 2;
// 9-15 plain.
void fillFloorKinds(MyrFloorList& list);

// The first and second script texts of kind 6.
extern const char16_t* const kKind6Before;
extern const char16_t* const kKind6After;

}  // namespace floor_fixtures
