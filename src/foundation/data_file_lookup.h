#pragma once
// What the data folder holds under a name, for the readers and writers of its lists: a file
// that exists but cannot be read as a regular file inside the folder (a link the path resolver
// refuses, a link that leads nowhere, a folder, a FIFO, a device) is Unreadable, never Absent,
// so a list read from it is never written over. A save never writes through a link out of the
// project, nor over a name that is not a regular file.
#include <filesystem>
#include <optional>
#include <string>

struct DataFileLookup {
    enum class Status { Found, Absent, Unreadable };
    Status status = Status::Absent;
    std::filesystem::path path;  // the file when Found
    std::string reason;          // why it cannot be read when Unreadable
};

// The file of that name in GameDataIO's data folder.
DataFileLookup lookupDataFile(const std::string& fileName);

// Why a file of the data folder must not be written at `target` (the path a save resolved it
// to), or nullopt.
std::optional<std::string> dataFileWriteRefusal(const std::filesystem::path& target);

// Why nothing of the data folder may be read or written (the folder, or a folder above it inside
// the project, is a link that leads outside the project folder), or nullopt.
std::optional<std::string> dataFolderRefusal();
