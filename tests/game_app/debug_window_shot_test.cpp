// The debug window's screens against their goldens: the menu, and the stock tool's list over
// the whole screen right of the menu's column. DEBUG_WRITE_GOLDEN=1 writes the goldens instead
// (look at them before committing them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "debug_tools_fixture.h"
#include "foundation/text_conversion.h"
#include "game/app/debug_window.h"
#include "game/windows/text_measurer.h"
#include "media/graphics.h"

namespace {

namespace fs = std::filesystem;

class DebugWindowShotTest : public debug_test::DebugToolsTest {
protected:
    // Half-width units as wide as the pinned font draws them, so the menu's frame fits its rows.
    void SetUp() override {
        DebugToolsTest::SetUp();
        game::setTextMeasurer(std::make_shared<game::FixedWidthMeasurer>(11));
    }
    void expectGolden(game::GameWindow& window, const char* name) {
        Graphics screen(640, 480);
        window.paint(screen);
        const char* source = std::getenv("KIT_SOURCE_DIR");
        ASSERT_NE(source, nullptr) << "KIT_SOURCE_DIR names the source tree";
        const fs::path golden = fs::path(source) / "tests" / "fixtures" / "game" / "golden" / "menus" / name;
        if (std::getenv("DEBUG_WRITE_GOLDEN")) {
            ASSERT_TRUE(screen.getImage().saveAs(toWide(golden.string())));
        }
        Image expected;
        ASSERT_TRUE(expected.getBitmap().loadProgramFile(toWide(golden.string()))) << name;
        ASSERT_EQ(expected.getWidth(), 640);
        ASSERT_EQ(expected.getHeight(), 480);
        int largest = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const uint32_t p = screen.getImage().getBitmap().getPixel(x, y);
                const uint32_t q = expected.getBitmap().getPixel(x, y);
                for (int shift : {0, 8, 16}) largest = std::max(largest, std::abs(int((p >> shift) & 255) - int((q >> shift) & 255)));
            }
        EXPECT_LE(largest, 8) << name;
    }
};

TEST_F(DebugWindowShotTest, TheMenuAndTheStockList) {
    game::app::DebugWindow window(nullptr);
    window.setFocused(true);
    expectGolden(window, "debug-menu.png");
    choose(window, 4);
    step(window, {ScriptInputState::kVkDown});
    step(window, {ScriptInputState::kVkDown});
    expectGolden(window, "debug-stock.png");
}

}  // namespace
