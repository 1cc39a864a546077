#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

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
    std::shared_ptr<Image> first = cache.getImage(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getWidth(), 3);
    // The file changes on disk; the cache keeps what it read until the entry is erased.
    writeFile(folder / "pic.bmp", picture_fixtures::sampleBmp(8, true));
    EXPECT_EQ(cache.getImage(path), first);
    EXPECT_EQ(pixelColor(first->getBitmap().getBits()), 0xF8u);  // red 248
    cache.erase(cache.find(path));
    cache.erase(cache.end());
    std::shared_ptr<Image> again = cache.getImage(path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(pixelColor(again->getBitmap().getBits()), 0xFFu);  // red 255 of the palette
    // The picture erased from the cache lives on while its user keeps it.
    EXPECT_EQ(pixelColor(first->getBitmap().getBits()), 0xF8u);
    cache.clear();
    EXPECT_EQ(pixelColor(again->getBitmap().getBits()), 0xFFu);
    picture_io::setProjectFolder(std::filesystem::current_path());
}

TEST(ImageManagerTest, AKeyOfItsOwnDrawsFromACopyAndLeavesTheSharedKey) {
    const auto folder = scratchFolder("image_manager_keys");
    picture_io::setProjectFolder(folder);
    writeFile(folder / "sheet.bmp", picture_fixtures::sampleBmp(24, false));
    ImageManager& cache = ImageManager::getInstance();
    const std::shared_ptr<Image> shared = cache.getImage(u"sheet.bmp");
    ASSERT_NE(shared, nullptr);
    const COLORREF sharedKey = shared->getBitmap().getColorKey();
    const std::shared_ptr<Image> magenta = cache.getKeyedImage(u"sheet.bmp", 0xFF00FF);
    ASSERT_NE(magenta, nullptr);
    EXPECT_NE(magenta, shared);
    EXPECT_EQ(magenta->getBitmap().getColorKey(), 0xFF00FFu);
    EXPECT_EQ(shared->getBitmap().getColorKey(), sharedKey);
    EXPECT_EQ(cache.getKeyedImage(u"sheet.bmp", 0xFF00FF), magenta);
    EXPECT_EQ(cache.getKeyedImage(u"sheet.bmp", sharedKey), shared);
    cache.clear();
    picture_io::setProjectFolder(std::filesystem::current_path());
}
