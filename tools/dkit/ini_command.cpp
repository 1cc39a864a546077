// dkit ini get FILE SECTION KEY [DEFAULT]: prints the value (or DEFAULT, or an empty line).
// dkit ini set FILE SECTION KEY VALUE: writes the value.
// dkit ini delete FILE SECTION [KEY]: removes the key, or the section with all its lines.
#include <cstdio>
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "platform/ini_file.h"
#include "platform/utf.h"

namespace ini_command {

namespace {

using platform::utf8ToUtf16;

// Loads FILE; a missing file is an empty document, any other failure is reported.
bool load(platform::IniDocument& doc, const std::string& file, int& status) {
    if (std::optional<std::string> error = doc.load(file)) {
        status = dkit::fail(*error);
        return false;
    }
    return true;
}

int get(const std::vector<std::string>& args) {
    if (args.size() != 3 && args.size() != 4) return dkit::usageError("ini get");
    platform::IniDocument doc;
    int status = 0;
    if (!load(doc, args[0], status)) return status;
    const std::u16string value = doc.getString(utf8ToUtf16(args[1]), utf8ToUtf16(args[2]),
                                               utf8ToUtf16(args.size() == 4 ? args[3] : ""));
    std::printf("%s\n", platform::utf16ToUtf8(value).c_str());
    return 0;
}

// Loads FILE, applies the edit and saves the file when it changed.
template <typename Edit>
int edit(const std::string& file, Edit change) {
    platform::IniDocument doc;
    int status = 0;
    if (!load(doc, file, status)) return status;
    std::optional<std::string> error = change(doc);
    if (!error && doc.isModified()) error = doc.save(file);
    return error ? dkit::fail(*error) : 0;
}

int set(const std::vector<std::string>& args) {
    if (args.size() != 4) return dkit::usageError("ini set");
    return edit(args[0], [&](platform::IniDocument& doc) {
        return doc.setString(utf8ToUtf16(args[1]), utf8ToUtf16(args[2]), utf8ToUtf16(args[3]));
    });
}

int remove(const std::vector<std::string>& args) {
    if (args.size() != 2 && args.size() != 3) return dkit::usageError("ini delete");
    return edit(args[0], [&](platform::IniDocument& doc) {
        if (args.size() == 3) doc.deleteKey(utf8ToUtf16(args[1]), utf8ToUtf16(args[2]));
        else doc.deleteSection(utf8ToUtf16(args[1]));
        return std::optional<std::string>();
    });
}

const dkit::Registration getCommand({
    "ini get",
    "ini get FILE SECTION KEY [DEFAULT]",
    "Prints the value of KEY in SECTION of the ini file FILE (letter case ignored), or DEFAULT\n"
    "(empty when not given) when the file, the section or the key is missing.",
    get,
});

const dkit::Registration setCommand({
    "ini set",
    "ini set FILE SECTION KEY VALUE",
    "Writes KEY=VALUE into SECTION of FILE, creating the file, the section and the key when\n"
    "missing. A new file is CP932 with CR LF; a value CP932 cannot hold turns the file into\n"
    "UTF-16LE. Comments and other lines are kept.",
    set,
});

const dkit::Registration deleteCommand({
    "ini delete",
    "ini delete FILE SECTION [KEY]",
    "Removes KEY from SECTION of FILE, or without KEY the whole section with all its lines.",
    remove,
});

}  // namespace

}  // namespace ini_command
