/*
 * Exercises the shared bitmap cache behind ResourceManager with real files in temporary folders.
 * The tests write bytes from picture_fixtures to a path, ask the cache for that path and compare
 * handles, then delete or rewrite the file to tell a cached answer from a fresh read. The cache is
 * one instance shared by the tests, so paths under a fresh QTemporaryDir keep their entries apart.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "picture_fixtures.h"
#include "platform/program_location.h"
#include "toolkit/resource_manager.h"

namespace resource_manager_test {
namespace {

using namespace toolkit;

// Binary mode keeps the bytes exact, and the stream closes on return, so the file is complete
// before the cache opens it.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string fixture(const std::string& name) {
    for (const picture_fixtures::File& file : picture_fixtures::buildAll()) {
        if (file.name == name) return file.bytes;
    }
    // An unknown name fails the test without stopping it, and the empty bytes returned then act
    // like an empty file.
    ADD_FAILURE() << "no fixture " << name;
    return {};
}

TEST(ResourceManager, ReadsEachNameOnceAndKeepsCaseDistinctNames) {
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString() + "/strip.bmp";
    writeFile(path, picture_fixtures::sampleBmp(24, false));
    ResourceManager& cache = ResourceManager::getInstance();
    const BitmapHandle first = cache.getBitmap(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getWidth(), 3);
    std::filesystem::remove(path);  // a second request must not read the file again
    EXPECT_EQ(cache.getBitmap(path), first);
    EXPECT_TRUE(cache.contains(path));
    const std::string otherCase = folder.path().toStdString() + "/Strip.bmp";
    EXPECT_FALSE(cache.contains(otherCase));
    // The file is gone by now, so this gives null even where the file system ignores case.
    EXPECT_EQ(cache.getBitmap(otherCase), nullptr);

    // put replaces the entry; the old handle stays valid.
    auto replacement = std::make_shared<Bitmap>();
    ASSERT_TRUE(replacement->create(5, 5));
    cache.put(path, replacement);
    EXPECT_EQ(cache.getBitmap(path), replacement);
    EXPECT_EQ(first->getWidth(), 3);
}

TEST(ResourceManager, DamagedFilesGiveNullAndStayUncached) {
    QTemporaryDir folder;
    const std::string whole = picture_fixtures::sampleBmp(24, false);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"wrong_magic.bmp", "XM" + whole.substr(2)},
        {"cut.bmp", whole.substr(0, whole.size() / 2)},
        {"lying_offset.bmp", fixture("damaged/lying_offset.bmp")},
        {"empty.bmp", ""},
    };
    ResourceManager& cache = ResourceManager::getInstance();
    for (const Case& c : cases) {
        const std::string path = folder.path().toStdString() + "/" + c.name;
        writeFile(path, c.bytes);
        EXPECT_EQ(cache.getBitmap(path), nullptr) << c.name;
        EXPECT_FALSE(cache.contains(path)) << c.name;
    }
    // A later request tries the file again.
    const std::string path = folder.path().toStdString() + "/cut.bmp";
    // The failure above left no entry, so the same path is read again and now loads.
    writeFile(path, whole);
    EXPECT_NE(cache.getBitmap(path), nullptr);
    EXPECT_EQ(cache.getBitmap(folder.path().toStdString() + "/missing.bmp"), nullptr);
}

TEST(ResourceManager, ProgramPathsAndScrollBarWidth) {
    EXPECT_EQ(platform::getApplicationName(), "test_toolkit");
    // The closing slash lets a file name be appended directly.
    EXPECT_EQ(platform::getApplicationDirectory().back(), '/');
    EXPECT_GT(getVerticalScrollBarWidth(), 0);
}

}  // namespace
}  // namespace resource_manager_test
