/*
 * Writes a project's message, script, formula and string tables together with its sound folders.
 * The list files go through writeUtf16ListFile, the string tables and sounds through writeText,
 * and one flag gathers the results.
 */
#include "message_fixtures.h"

#include <string>

#include "fixture_files.h"

namespace dkit {

namespace fs = std::filesystem;

// Returns true only when every file and the last folder were made. A failure does not stop the
// run: the later files are still written.
bool writeMessagesProject(const fs::path& folder) {
    // The records differ in their number of texts: two, one of them empty in record 1, a single
    // one in record 2 and none in record 3.
    bool ok = writeUtf16ListFile(folder / "Data/MessageTable.xml",
                            "<MessageTable>\n"
                            "\t<message id=\"0\" name=\"Greeting\">\n\t<![CDATA[Hello\\!]]>\n\t<![CDATA[こんにちは]]>\n</message>\n"
                            "\t<message id=\"1\" name=\"say &quot;hi&quot;\">\n\t<![CDATA[Quote]]>\n\t<![CDATA[]]>\n</message>\n"
                            "\t<message id=\"2\" name=\"back\\slash\">\n\t<![CDATA[One]]>\n</message>\n"
                            "\t<message id=\"3\" name=\"Empty\">\n</message>\n"
                            "</MessageTable>\n");
    // &= always evaluates its right side, so this call runs even when an earlier one failed; &&
    // would skip it.
    ok &= writeUtf16ListFile(folder / "Data/NovelScripts.xml",
                        "<NovelScripts>\n"
                        "\t<data id=\"0\" name=\"Opening\" name2=\"\">\n"
                        "\t<![CDATA[<msg text=\"@message/Greeting\" />\n]]>\n</data>\n"
                        "\t<data id=\"1\" name=\"Ending\" name2=\"\">\n\t<![CDATA[]]>\n</data>\n"
                        "</NovelScripts>\n");
    ok &= writeUtf16ListFile(folder / "Data/Scripts.xml",
                        "<Scripts>\n"
                        "\t<data id=\"5\" name=\"Intro\" name2=\"\">\n\t<![CDATA[wait(1);]]>\n</data>\n"
                        "\t<data id=\"2\" name=\"Boss\" name2=\"\">\n\t<![CDATA[]]>\n</data>\n"
                        "</Scripts>\n");
    ok &= writeUtf16ListFile(folder / "Data/Formulas.xml",
                        "<Formulas>\n"
                        "\t<data id=\"1\" name=\"IsNight\" name2=\"\">\n\t<![CDATA[1]]>\n</data>\n"
                        "\t<data id=\"2\" name=\"HasKey\" name2=\"\">\n\t<![CDATA[0]]>\n</data>\n"
                        "</Formulas>\n");
    ok &= writeText(folder / "Data/StringTable.xml",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<StringTable>\r\n"
                    "\t<string name=\"title\">Title</string>\r\n\t<string name=\"hint\">Hint</string>\r\n"
                    "</StringTable>\r\n");
    ok &= writeText(folder / "Resources/StringTable.xml",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<StringTable>\r\n"
                    "\t<string name=\"ok\">OK</string>\r\n</StringTable>\r\n");
    // Only the names matter, the content is a single "x": a subfolder, an extension in capitals
    // and a file that is no sound.
    for (const char* sound : {"Audio/BGM/town.ogg", "Audio/BGM/battle/boss.mid", "Audio/BGM/LOUD.OGG",
                              "Audio/BGM/notes.txt", "Audio/BGS/rain.wav"}) {
        ok &= writeText(folder / sound, "x");
    }
    std::error_code error;
    // Stays empty, so no file write could create it on the way.
    fs::create_directories(folder / "Audio/SE", error);
    return ok && !error;
}

}  // namespace dkit
