/*
 * Writes a small project for tests of the database sheets: seven XML files under Data and one icon
 * sheet. The tables refer to each other by id, so a changed id in one must be followed through the
 * others. Some references deliberately or not have no target in the data, and the ids are not all
 * consecutive.
 */
#include "database_sheet_fixtures.h"
#include "fixture_files.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <fstream>
#include <string>

namespace dkit {

namespace {

namespace fs = std::filesystem;

// Icon n is one flat colour made from n.
QColor iconColor(int n) { return QColor((n * 37) % 256, (n * 91) % 256, 255 - (n * 13) % 256); }

}  // namespace

bool writeSheetProject(const fs::path& folder) {
    const fs::path data = folder / "Data";
    // Each later write is joined with &&, so after the first failure no further file is written.
    bool ok = writeText(data / "Attributes.xml",
                        list("Attributes", {"<data name=\"Fire\" name2=\"Feu\" icon=\"2\"/>", "<data name=\"Ice\"/>",
                                            "<data name=\"Holy\" icon=\"40\"/>"}));
    // The ids jump from 1 to 5, so an id here is not the same as a position in the list.
    ok = ok && writeText(data / "Skills.xml",
                         list("Skills", {"<data id=\"0\" name=\"Strike\"/>", "<data id=\"1\" name=\"Fire Bolt\"/>",
                                         "<data id=\"5\" name=\"Heal\"/>", "<data id=\"6\" name=\"Sleep\"/>"}));
    // Caster names skill 9, which Skills.xml does not hold, beside the existing 1 and 5.
    ok = ok && writeText(data / "Actions.xml",
                         list("Actions", {"<data id=\"0\" name=\"Plain\" type=\"0\" commandSkillIDs=\"1\"/>",
                                          "<data id=\"1\" name=\"Caster\" type=\"3\" commandSkillIDs=\"1,5,9\"/>",
                                          "<data id=\"2\" name=\"Odd\" type=\"5\" commandSkillIDs=\"6\"/>"}));
    ok = ok && writeText(data / "Enemies.xml",
                         list("Enemies", {"<data id=\"0\" name=\"Rat\"/>", "<data id=\"1\" name=\"Slime\"/>",
                                          "<data id=\"2\" name=\"Bat\"/>"}));
    // The ids and priorities pair up by position: in Floor 1 enemy 0 has 50 and enemy 1 has 30.
    // Boss names enemy 7, which Enemies.xml lacks.
    ok = ok && writeText(data / "EnemyTables.xml",
                         list("EnemyTables",
                              {"<data id=\"0\" name=\"Floor 1\" enemyIDs=\"0,1\" enemyPriorities=\"50,30\"/>",
                               "<data id=\"1\" name=\"Boss\" enemyIDs=\"2,7\" enemyPriorities=\"200,10\"/>"}));
    ok = ok && writeText(data / "Classes.xml",
                         list("Classes", {"<data id=\"0\" name=\"Fighter\" shortName=\"Fig\"/>",
                                          "<data id=\"1\" name=\"Thief\" shortName=\"Thf\"/>",
                                          "<data id=\"2\" name=\"Mage\" shortName=\"Mag\"/>"}));
    // Written out by hand because the characters sit one level deeper, inside CharacterList.
    ok = ok && writeText(data / "Save.xml",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Save>\r\n<CharacterList>\r\n"
                         "<Character id=\"0\" name=\"Alice\"/>\r\n<Character id=\"1\" name=\"Bob\"/>\r\n"
                         "</CharacterList>\r\n</Save>\r\n");
    if (!ok) return false;
    // 16 columns and 4 rows of 24-pixel cells, 64 icons in all, which leaves room for the icon 40
    // used by Holy.
    QImage sheet(384, 96, QImage::Format_RGB32);
    for (int n = 0; n < 64; ++n) {
        // Icon 1, for example, comes out as red 37, green 91, blue 242, so a test can tell
        // neighbouring cells apart by colour.
        const QRgb color = iconColor(n).rgb();
        for (int y = 0; y < 24; ++y) {
            // Cells run left to right, then down: cell 40 is column 8 of row 2, with its corner at
            // x 192, y 48.
            for (int x = 0; x < 24; ++x) sheet.setPixel((n % 16) * 24 + x, (n / 16) * 24 + y, color);
        }
    }
    std::error_code error;
    // QImage::save does not create folders. The error code is not looked at, since a missing
    // folder makes the save below return false.
    fs::create_directories(folder / "Graphics/System", error);
    return sheet.save(QString::fromStdString((folder / "Graphics/System/icons.png").string()), "PNG");
}

}  // namespace dkit
