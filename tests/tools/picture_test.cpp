// dkit picture from outside: BMP round trips byte for byte, PNG colour types against their
// RGB(A) counterparts, the archive's ".dat" twin, the scene against its goldens, and damaged
// files refused without output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "picture_fixtures.h"
#include "run_dkit.h"

namespace {

// Gives each test its own scratch folder, with the pictures dkit generates in fx below it. When
// generating them fails, the ASSERT keeps the test body from running, but TearDown still removes
// the folder, since out is set first.
class DkitPicture : public testing::Test {
protected:
    void SetUp() override {
        out = makeScratchFolder("dkit_picture");
        fx = out / "fx";
        ASSERT_EQ(runDkit({"picture", "fixtures", fx.string()}).status, 0);
    }
    void TearDown() override { std::filesystem::remove_all(out); }
    std::filesystem::path out, fx;
};

// Each depth is tried in both row orders, ten files in all. The first conversion must give the
// expected bytes; converting its result once more must change nothing, so the written form is
// stable.
TEST_F(DkitPicture, BmpRoundTripsAreByteExact) {
    for (const char* depth : {"bmp8", "bmp16_565", "bmp16_555", "bmp24", "bmp32"})
        for (const char* order : {"_bottomup", "_topdown"}) {
            const std::string stem = std::string(depth) + order;
            const auto x = out / (stem + ".bmp"), y = out / (stem + "_again.bmp");
            ASSERT_EQ(runDkit({"picture", "convert", (fx / (stem + ".bmp")).string(), x.string()}).status, 0) << stem;
            EXPECT_EQ(readBytes(x), readBytes(fx / (stem + ".expected.bmp"))) << stem;
            // Reads the file just written, not the fixture, which is why the first conversion is
            // an ASSERT: without x there is nothing to convert.
            ASSERT_EQ(runDkit({"picture", "convert", x.string(), y.string()}).status, 0) << stem;
            EXPECT_EQ(readBytes(x), readBytes(y)) << stem;
        }
}

TEST_F(DkitPicture, PngConversionsKeepPixels) {
    // Each source is paired with the fixture holding the pixels it must convert to. Several share
    // one: rgb16.png and rgb_interlaced.png are both held against rgb.png, so sample depth and
    // interlacing must not show in the result.
    const std::pair<const char*, const char*> cases[] = {
        {"rgb.png", "rgb.png"},         {"rgba_red_key.png", "rgba_red_key.png"},
        {"grey.png", "grey_as_rgb.png"}, {"grey_alpha.png", "grey_alpha_as_rgba.png"},
        {"rgb16.png", "rgb.png"},       {"rgba16.png", "rgba_red_key.png"},
        {"rgb_interlaced.png", "rgb.png"}, {"palette_trns.png", "rgba_red_key.png"},
    };
    for (const auto& [name, counterpart] : cases) {
        const auto converted = out / (std::string("c_") + name);
        ASSERT_EQ(runDkit({"picture", "convert", (fx / name).string(), converted.string()}).status, 0) << name;
        // Compares the pictures through dkit rather than their bytes, as two PNG files can hold
        // the same pixels in different encodings.
        const DkitResult same = runDkit({"picture", "compare", converted.string(), (fx / counterpart).string()});
        EXPECT_EQ(same.status, 0) << name << ": " << same.out;
    }
    const DkitResult info = runDkit({"picture", "info", (fx / "rgba_red_key.png").string()});
    EXPECT_NE(info.out.find("key: 0x0000ff"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("alpha: on"), std::string::npos) << info.out;
    // A picture without alpha flag is written opaque: it differs from a copy with alpha 0.
    const auto opaque = out / "opaque.png";
    ASSERT_EQ(runDkit({"picture", "convert", (fx / "bmp24_topdown.bmp").string(), opaque.string()}).status, 0);
    // Also shows that compare reports a difference, with status 1 and a pixel count, so the zeros
    // expected above mean something.
    const DkitResult differs = runDkit({"picture", "compare", opaque.string(), (fx / "bmp24_topdown.bmp").string()});
    EXPECT_EQ(differs.status, 1);
    EXPECT_NE(differs.out.find("6 pixels differ"), std::string::npos) << differs.out;
}

TEST_F(DkitPicture, WithAProjectAnAbsolutePathIsRefusedWithoutOneItIsConverted) {
    const auto project = out / "project";
    std::filesystem::create_directories(project);
    const auto source = fx / "bmp24_topdown.bmp";
    const auto target = out / "converted.bmp";
    // The refused run has to come first: both runs share one target, and the check that it does
    // not exist would fail after the successful one.
    const DkitResult refused = runDkit({"picture", "convert", "--project", project.string(), source.string(), target.string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(source.string()), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(runDkit({"picture", "convert", source.string(), target.string()}).status, 0);
    EXPECT_TRUE(std::filesystem::exists(target));
}

TEST_F(DkitPicture, TooLargePicturesAreRefusedWithTheSameMessageByEveryLoader) {
    picture_fixtures::Pixels wide;
    wide.width = 100000;
    wide.height = 1;
    // Four bytes a pixel make 400000 bytes for the single row, so the pixel data really matches
    // the stated size and the width alone leads to the refusal.
    wide.bgra.assign(size_t(wide.width) * 4, '\x40');
    const auto bmp = out / "wide.bmp";
    const auto png = out / "wide.png";
    writeBytes(bmp, picture_fixtures::canonicalBmp(wide));
    writeBytes(png, picture_fixtures::writePng(wide, 6, 8, false));
    for (const auto& source : {bmp, png}) {
        const DkitResult result = runDkit({"picture", "convert", source.string(), (out / "x.bmp").string()});
        EXPECT_EQ(result.status, 1) << source;
        // The message is the same for BMP and PNG except for the path at its end.
        EXPECT_NE(result.err.find("Picture too large (100000 x 1): " + source.string()), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(out / "x.bmp"));
    }
}

TEST_F(DkitPicture, QtNotesStayOffStderrWithoutARuntimeFolder) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Copied before unsetenv, which may invalidate the pointer from getenv. Afterwards runtime
    // only tells whether the variable was set, so an unset one is not put back as an empty one.
    const std::string saved = runtime ? runtime : "";
    unsetenv("XDG_RUNTIME_DIR");
    const DkitResult info = runDkit({"picture", "info", (fx / "rgb.png").string()});
    const DkitResult scene = runDkit({"picture", "scene", (out / "scene.png").string()});
    // Restored before the checks, so that later tests in this process find the environment as it
    // was.
    if (runtime) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.err, "");
    EXPECT_EQ(scene.status, 0);
    EXPECT_EQ(scene.err, "");
}

TEST_F(DkitPicture, ArchiveModeTakesTheDatTwin) {
    const auto g = out / "g.png";
    // The same request without the archive mode must fail; this ties the success on the next line
    // to the mode and not to a plain pic.png.
    EXPECT_NE(runDkit({"picture", "convert", "--project", fx.string(), "Graphics/pic.png", g.string()}).status, 0);
    ASSERT_EQ(runDkit({"picture", "convert", "--archive-mode", "--project", fx.string(), "Graphics/pic.png", g.string()}).status, 0);
    // Asked for in another case, the picture is still found. The reported path keeps the spelling
    // of the request and changes only the extension: graphics/PIC.png becomes graphics/PIC.dat.
    const DkitResult info = runDkit({"picture", "info", "--archive-mode", "--project", fx.string(), "graphics/PIC.png"});
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("width: 2"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("path: graphics/PIC.dat"), std::string::npos) << info.out;
}

TEST_F(DkitPicture, SceneMatchesItsGoldens) {
    const auto golden = fixturePath("media") / "golden";
    for (const char* effect : {"none", "fade-in", "fade-out", "shake", "snow", "clouds"}) {
        // One name serves both the rendered file and its golden: "none" gives scene.png, "fade-in"
        // gives scene-fade-in.png. A new effect in the list therefore needs a golden named this
        // way.
        const std::string name = std::string(effect) == "none" ? "scene.png" : std::string("scene-") + effect + ".png";
        const auto rendered = out / name;
        ASSERT_EQ(runDkit({"picture", "scene", rendered.string(), "--effect", effect}).status, 0) << effect;
        const DkitResult same = runDkit({"picture", "compare", rendered.string(), (golden / name).string()});
        EXPECT_EQ(same.status, 0) << effect << ": " << same.out;
    }
}

TEST_F(DkitPicture, DamagedFilesFailWithoutOutput) {
    // Each damaged file goes with a part of the error it must cause: for PNG and GIF the name of
    // the loading function, for BMP a general decoding message.
    const std::pair<const char*, const char*> cases[] = {
        {"damaged/truncated.png", "Bitmap::LoadPNGFile"},
        {"damaged/lying_offset.bmp", "could not be decoded"},
        {"damaged/broken_stream.gif", "Bitmap::LoadGIFFile"},
    };
    for (const auto& [name, message] : cases) {
        // All cases share this target, and none may create it; a file left behind by one would
        // fail the later ones too.
        const auto target = out / "damaged.png";
        const DkitResult result = runDkit({"picture", "convert", (fx / name).string(), target.string()});
        // Any failing status will do here; the message tells whether the file failed for the
        // expected reason.
        EXPECT_NE(result.status, 0) << name;
        EXPECT_NE(result.err.find(message), std::string::npos) << name << ": " << result.err;
        EXPECT_FALSE(std::filesystem::exists(target)) << name;
    }
}

}  // namespace
