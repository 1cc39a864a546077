#pragma once
// While an IniWriteBatch lives, the single profile writes (ini_file.h) change the kept parsed
// copy of their file only, and each file so changed is saved once, when the last batch ends (a
// failure then is warned about; the write calls answered true). A start-up that reads every
// setting and writes it back normalised saves its file once, not once per key.
namespace platform {

class IniWriteBatch {
public:
    IniWriteBatch();
    ~IniWriteBatch();
    IniWriteBatch(const IniWriteBatch&) = delete;
    IniWriteBatch& operator=(const IniWriteBatch&) = delete;
};

}  // namespace platform
