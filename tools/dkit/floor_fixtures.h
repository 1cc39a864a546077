#pragma once
// The fixture dungeon project of `dkit floor fixtures` and the map tests: the event-floor kind
// list, the catalogue, pictures, three floors with their companion XML files and the archive.
// Files are written from the file formats' tables with the landed writers, not through the
// floor classes they test.
#include <filesystem>
#include <string>

class MyrFloorList;

namespace floor_fixtures {

// Fills the list with the sixteen fixture kinds: 0 plain; 1 dark; 2 warp with a texture; 3 a
// wall mark (display position 1) with a texture; 4 not visible in 3D; 5 synchronised with layer
// 1 and dark; 6 with both script texts; 7 a treasure box; 8 no edit dialog, display position
// 2; 9-15 plain.
void fillFloorKinds(MyrFloorList& list);

// The first and second script texts of kind 6.
extern const char16_t* const kKind6Before;
extern const char16_t* const kKind6After;
// The fog colour of B1 (#203040 as a COLORREF).
constexpr unsigned kB1FogColor = 0x403020;
// The key colour in the top-left pixel of every fixture picture (magenta).
constexpr unsigned kKeyColor = 0xFF00FF;

// Writes the whole project below `folder` (created when missing); false when a file could not
// be written. The kind list in the process is left filled with the fixture kinds.
bool writeProject(const std::filesystem::path& folder);

// The UTF-16 companion texts as the fixture writes them (without byte-order mark).
std::u16string b1Xml();
std::u16string b3Xml();
std::u16string b3ExpectedXml();

}  // namespace floor_fixtures
