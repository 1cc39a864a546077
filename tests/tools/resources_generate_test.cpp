// dkit resources generate from outside: the generator reproduces every generated file that is
// checked in under resources/, a second run changes nothing, and the files stay small.
#include <gtest/gtest.h>

#include "run_dkit.h"
#include "starter_support.h"

namespace {

namespace fs = std::filesystem;
using namespace starter_support;

class ResourcesGenerate : public testing::Test {
protected:
    void TearDown() override { fs::remove_all(scratch); }
    fs::path scratch = makeScratchFolder("resources-generate");
};

// The "LOOP…" and format part of `dkit audio info`, without the file name.
std::string audioInfo(const fs::path& file) {
    const DkitResult info = runDkit({"audio", "info", file.string()});
    const size_t colon = info.out.find(": ");
    return info.status == 0 && colon != std::string::npos ? info.out.substr(colon) : "failed: " + info.err;
}

TEST_F(ResourcesGenerate, ReproducesTheCheckedInFilesAndChangesNothingOnASecondRun) {
    const fs::path out = scratch / "out";
    const DkitResult first = runDkit({"resources", "generate", out.string()});
    ASSERT_EQ(first.status, 0) << first.err;
    const auto made = filesBelow(out);
    std::map<std::string, fs::path> checkedIn;
    for (const auto& [name, path] : filesBelow(resourcesFolder()))
        if (isGenerated(name)) checkedIn[name] = path;
    std::vector<std::string> madeNames, checkedNames;
    for (const auto& entry : made) madeNames.push_back(entry.first);
    for (const auto& entry : checkedIn) checkedNames.push_back(entry.first);
    ASSERT_EQ(madeNames, checkedNames);

    std::map<std::string, std::string> firstBytes;
    for (const auto& [name, path] : made) {
        firstBytes[name] = readBytes(path);
        const std::string ext = path.extension().string();
        if (firstBytes[name] == readBytes(checkedIn[name])) continue;
        // Pictures may be encoded differently by another libpng; their pixels must not differ.
        if (ext == ".png") {
            const DkitResult same = runDkit({"picture", "compare", "--tolerance", "0", path.string(), checkedIn[name].string()});
            EXPECT_EQ(same.status, 0) << name << ": " << same.out << same.err;
        } else if (ext == ".ogg") {
            EXPECT_EQ(audioInfo(path), audioInfo(checkedIn[name])) << name;
        } else {
            ADD_FAILURE() << name << " differs from the checked-in file";
        }
    }

    ASSERT_EQ(runDkit({"resources", "generate", out.string()}).status, 0);
    for (const auto& [name, path] : filesBelow(out)) EXPECT_EQ(readBytes(path), firstBytes[name]) << name;
}

TEST_F(ResourcesGenerate, GeneratedFilesKeepTheRepositorySmall) {
    uintmax_t total = 0;
    for (const auto& [name, path] : filesBelow(resourcesFolder())) {
        if (!isGenerated(name)) continue;
        const uintmax_t size = fs::file_size(path);
        total += size;
        EXPECT_LE(size, 256u * 1024u) << name;
    }
    EXPECT_LE(total, 3u * 1024u * 1024u);
}

TEST_F(ResourcesGenerate, AWriteFailureStopsWithTheFileAndReason) {
    // A plain file where the generator needs a folder.
    writeBytes(scratch / "blocked" / "starter", "not a folder");
    const DkitResult run = runDkit({"resources", "generate", (scratch / "blocked").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("dkit: cannot write " + (scratch / "blocked" / "starter").string(), 0), 0u) << run.err;
    EXPECT_EQ(readBytes(scratch / "blocked" / "starter"), "not a folder");
}

}  // namespace
