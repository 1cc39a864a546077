#include <gtest/gtest.h>

#include <filesystem>

#include "media/image_manager.h"
#include "media/picture_io.h"
#include "picture_fixtures.h"
#include "picture_test_support.h"

TEST(ImageManagerTest, LoadsOnceRetriesFailuresAndReloadsAfterErase) {
    const auto folder = scratchFolder("image_manager");
    // Pictures of the cache are project data: named relative to the project folder.
    picture_io::setProjectFolder(folder);
    const std::u16string path = u"pic.bmp";
    ImageManager& cache = ImageManager::getInstance();
    EXPECT_EQ(cache.getImage(u""), nullptr);
    EXPECT_EQ(cache.getImage(path), nullptr);  // not there yet: nothing stored
    writeFile(folder / "pic.bmp", picture_fixtures::sampleBmp(24, false));
    Image* first = cache.getImage(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getWidth(), 3);
    // The file changes on disk; the cache keeps what it read until the entry is erased.
    writeFile(folder / "pic.bmp", picture_fixtures::sampleBmp(8, true));
    EXPECT_EQ(cache.getImage(path), first);
    EXPECT_EQ(pixelColor(first->getBitmap().getBits()), 0xF8u);  // red 248
    cache.erase(cache.find(path));
    cache.erase(cache.end());
    Image* again = cache.getImage(path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(pixelColor(again->getBitmap().getBits()), 0xFFu);  // red 255 of the palette
    cache.clear();
    picture_io::setProjectFolder(std::filesystem::current_path());
}
