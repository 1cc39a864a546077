#pragma once
// Helpers for paths and files. The string-level helpers take both '/' and '\' as separators,
// because stored paths use both; an extension is the text from the last '.' after the last
// separator. File helpers report failure by their result and show nothing.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/settings_path.h"

// The program's settings file (see platform/settings_path.h).
using platform::getIniFilePath;

// The file part of a path (folders stripped).
std::string getFileName(std::string_view path);
// The file part of a wide path, without its extension when asked.
std::u16string getFileTitleWide(std::u16string_view path, bool withoutExtension);
// The extension of the file part, with its dot ("" when there is none).
std::string getExtension(std::string_view path);
std::u16string getExtensionWide(std::u16string_view path);
// The path without its last extension.
std::u16string removeExtensionWide(std::u16string_view path);
std::string removeExtension(std::string_view path);

bool deleteFile(const std::filesystem::path& path);
// Turns '\' into '/' and creates every missing folder up to the last separator; the part after
// it names a file and is not created. True when the folders exist afterwards.
bool makeDirectoryPath(std::string_view path);

// Finds a name that is not taken: the path itself, else the stem followed by 001, 002, ...
// up to 1000 before the extension ("a.map", "a001.map", ...). With `create` the file is made
// empty with O_EXCL, moving on when another process takes the name first. False, with nothing
// created and the path unchanged, when every name is taken or the folder cannot be written.
bool makeUniqueFileName(std::string& path, bool create);

// The private temporary folder (platform/temp_folder.h), ending with '/'; made on first use.
// Empty when it cannot be made.
std::string getTempFolderPath();
// Sets the name the folder is made with and makes it; true when it was made now (false when
// the folder already existed, which then keeps its name).
bool setTempFolderName(std::string_view name);
// Removes the folder with everything in it; the next use makes a new one.
bool clearTempFolder();
// A free path for the file name in the temporary folder (made when missing), not created.
// Empty when the name holds a separator or no free name is found.
std::string getTempFilePath(std::string_view name);
// getTempFilePath, then makeUniqueFileName on it again, creating the file when asked.
std::string makeTempFileName(std::string_view name, bool create);

// Base64 (RFC 4648 alphabet, '=' padding, no line breaks) of a whole regular file; empty when
// it cannot be read or is empty.
std::string base64EncodeFile(const std::filesystem::path& path);
std::string base64EncodeFile(const std::u16string& path);
std::string base64EncodeFile(const char16_t* path);
