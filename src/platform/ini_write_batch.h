#pragma once
// While an IniWriteBatch lives, the single profile writes (ini_file.h) change the kept parsed
// copy of their file only, and each file so changed is saved once, when the last batch ends (a
// failure then is warned about; the write calls answered true). A file the calls read while it
// lives is read once: its copy is trusted while the file's stamp holds, also when the file was
// changed just before (outside a batch such a file is read again by each call). A start-up that
// reads every setting and writes it back normalised reads its file once and saves it once.
namespace platform {

class IniWriteBatch {
public:
    IniWriteBatch();
    ~IniWriteBatch();
    IniWriteBatch(const IniWriteBatch&) = delete;
    IniWriteBatch& operator=(const IniWriteBatch&) = delete;
};

}  // namespace platform
