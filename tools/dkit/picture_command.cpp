// dkit picture: writes the hand-built test pictures, converts, describes and compares pictures,
// and renders the fixed test scene with an injected clock and random generator.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "dkit_commands.h"
#include "dkit_options.h"
#include "foundation/exception.h"
#include "foundation/random.h"
#include "foundation/runtime_settings.h"
#include "foundation/text_conversion.h"
#include "media/effect.h"
#include "media/graphics.h"
#include "media/picture_io.h"
#include "media/qt_startup.h"
#include "media/textured_fill.h"
#include "picture_fixtures.h"
#include "platform/atomic_save.h"
#include "platform/clock.h"

namespace picture_command {

namespace {

// The defaults hold for options that are not given. project is optional because its mere presence
// changes how loadPicture reads a path.
struct Options {
    std::vector<std::string> positional;
    bool archiveMode = false;
    std::optional<std::string> project;
    std::string effect = "none";
    int at = 500;
    uint32_t seed = 1;
};

// Shared by convert, info and scene, so each of them accepts all five options, even those it does
// not use: applyOptions takes the first two, scene reads the last three. The number of positional
// arguments is checked by the callers.
bool parseOptions(const std::vector<std::string>& args, Options& options) {
    return dkit::OptionReader()
        .flag("--archive-mode", options.archiveMode)
        .text("--project", options.project)
        .text("--effect", options.effect)
        .number("--at", options.at)
        .number("--seed", options.seed)
        .read(args, options.positional);
}

// Changes settings that lie outside the Bitmap, so convert and info call it before loadPicture.
void applyOptions(const Options& options) {
    RuntimeSettings::getInstance().setArchiveMode(options.archiveMode);
    if (options.project) picture_io::setProjectFolder(*options.project);
}

// Loads a picture; prints the loader's message and returns false on failure.
// With --project the path is taken as project data (relative, inside the project folder);
// without, as a file the user named.
bool loadPicture(Bitmap& bitmap, const std::string& path, const Options& options) {
    // The loader fails in two ways, by returning false or by throwing; both end as a printed
    // message and false, so callers need only choose their exit code.
    try {
        const bool loaded = options.project ? bitmap.load(toWide(path)) : bitmap.loadProgramFile(toWide(path));
        if (loaded) return true;
        std::fprintf(stderr, "dkit: %s: the picture could not be decoded\n", path.c_str());
    } catch (const Exception& e) {
        std::fprintf(stderr, "dkit: %s (%s)\n", e.what(), e.getWhere().c_str());
    }
    return false;
}

// Stops at the first file that cannot be written; those before it stay in the folder.
int fixtures(const std::vector<std::string>& args) {
    if (args.size() != 1) return dkit::usageError("picture fixtures");
    media::ensureGuiApplication();
    const std::filesystem::path folder(args[0]);
    for (const auto& file : picture_fixtures::buildAll()) {
        const std::filesystem::path target = folder / file.name;
        std::error_code ec;
        // A name may contain folders of its own. A failure here is not reported at once but shows
        // when the file is saved.
        std::filesystem::create_directories(target.parent_path(), ec);
        if (auto error = platform::saveFileAtomically(target, file.bytes)) return dkit::fail(*error);
    }
    return 0;
}

int convert(const std::vector<std::string>& args) {
    Options options;
    if (!parseOptions(args, options) || options.positional.size() != 2) return dkit::usageError("picture convert");
    media::ensureGuiApplication();
    applyOptions(options);
    Bitmap bitmap;
    // The message has been printed by loadPicture, so only the exit code is left to give.
    if (!loadPicture(bitmap, options.positional[0], options)) return 1;
    if (!bitmap.saveAs(toWide(options.positional[1]))) return dkit::fail(toMultiByte(bitmap.getLastError()));
    return 0;
}

int info(const std::vector<std::string>& args) {
    Options options;
    if (!parseOptions(args, options) || options.positional.size() != 1) return dkit::usageError("picture info");
    media::ensureGuiApplication();
    applyOptions(options);
    Bitmap bitmap;
    if (!loadPicture(bitmap, options.positional[0], options)) return 1;
    // The key is a COLORREF, with red in the lowest byte: pure red reads 0x0000ff, the reverse of
    // the A R G B order in which compare prints pixels.
    std::printf("width: %d\nheight: %d\nalpha: %s\nkey flag: %s\nkey: 0x%06x\npath: %s\n", bitmap.getWidth(),
                bitmap.getHeight(), bitmap.hasAlpha() ? "on" : "off", bitmap.isColorKeyEnabled() ? "on" : "off",
                bitmap.getColorKey(), toMultiByte(bitmap.getPath()).c_str());
    return 0;
}

// True when any of the four bytes of the two pixels differs by more than tolerance.
bool pixelsDiffer(uint32_t a, uint32_t b, int tolerance) {
    // Takes the bytes one by one, alpha included. With tolerance 3, 0xFF102030 and 0xFF102034
    // differ (by 4 in the lowest byte); with tolerance 4 they count as equal.
    for (int shift = 0; shift < 32; shift += 8) {
        const int da = static_cast<int>((a >> shift) & 0xFF);
        const int db = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(da - db) > tolerance) return true;
    }
    return false;
}

// The differing pixels in red over a grey copy of a.
bool writeDifference(const Bitmap& a, const Bitmap& b, int tolerance, const std::string& path) {
    // Covers the whole picture even when compare was given a region. Both pictures must have the
    // same size, which compare has checked before it calls this.
    Bitmap diff;
    if (!diff.create(a.getWidth(), a.getHeight())) return false;
    diff.setAlphaEnabled(true);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) {
            const uint32_t pa = a.getPixel(x, y);
            if (pixelsDiffer(pa, b.getPixel(x, y), tolerance)) {
                diff.setPixel(x, y, 0xFFFF0000u);
                continue;
            }
            // The weights add up to 100, so grey stays within 0 to 255. Halved and raised by 128
            // it gives light values from 128 (black) to 255 (white), against which the red stands
            // out; pure red in the original gives 76 and then 166.
            const int grey = (((pa >> 16) & 0xFF) * 30 + ((pa >> 8) & 0xFF) * 59 + (pa & 0xFF) * 11) / 100;
            const uint32_t light = static_cast<uint32_t>(128 + grey / 2);
            diff.setPixel(x, y, 0xFF000000u | light << 16 | light << 8 | light);
        }
    return diff.saveAs(toWide(path));
}

// With KIT_RENEW_GOLDENS=1 in the environment (set by hand to renew goldens, never in CI), a
// compare of two differing pictures one of which lies in (or below) a "golden" folder copies the
// other over it, prints "renewed PATH" and succeeds: the failing tests write their new goldens,
// to be looked at one by one before they are committed.
bool renewGolden(const std::vector<std::string>& files) {
    // A false result means that nothing was renewed, and compare then exits with 1 as usual.
    const char* renew = std::getenv("KIT_RENEW_GOLDENS");
    if (!renew || std::string_view(renew) != "1") return false;
    const auto inGoldenFolder = [](const std::string& path) {
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        // Compares whole folder names of the path as it was typed: "golden/menus/a.png" matches,
        // "goldens/a.png" does not, nor does a bare "a.png" given from inside the folder.
        return std::find(folder.begin(), folder.end(), std::filesystem::path("golden")) != folder.end();
    };
    // When both pictures lie in golden folders, the first is the one overwritten.
    const bool firstIsGolden = inGoldenFolder(files[0]);
    if (!firstIsGolden && !inGoldenFolder(files[1])) return false;
    const std::string& golden = firstIsGolden ? files[0] : files[1];
    const std::string& made = firstIsGolden ? files[1] : files[0];
    std::error_code error;
    // Copies the file's bytes as they are, without decoding and saving the picture again.
    std::filesystem::copy_file(made, golden, std::filesystem::copy_options::overwrite_existing, error);
    if (error) return false;
    std::printf("renewed %s\n", golden.c_str());
    return true;
}

// Exit codes: 0 for equal or renewed pictures, 1 for differing ones or a region that does not fit,
// 2 when a picture cannot be loaded. Sizes are checked first, as the pixel loops read both
// pictures at the same coordinates.
int compare(const std::vector<std::string>& args) {
    // [--region X,Y,W,H] [--tolerance N] [--diff OUT.png] A B
    std::vector<std::string> files;
    std::optional<Rect> region;
    int tolerance = 0;
    std::string diffPath;
    dkit::OptionReader reader;
    reader.numberIn("--tolerance", tolerance, 0, 255)
        .text("--diff", diffPath)
        .value("--region", [&region](const std::string& value) {
            // "X,Y,W,H": a corner inside the picture's quadrant and a size of at least 1 x 1.
            int numbers[4] = {};
            size_t start = 0;
            for (int i = 0; i < 4; ++i) {
                // The fourth number takes all the rest of the text, so a further comma would
                // become part of it. A missing comma among the first three ends the parse.
                const size_t comma = i < 3 ? value.find(',', start) : value.size();
                if (comma == std::string::npos || !dkit::parseNumber(std::string_view(value).substr(start, comma - start), numbers[i])) {
                    return false;
                }
                start = comma + 1;
            }
            const auto [x, y, w, h] = numbers;
            if (x < 0 || y < 0 || w < 1 || h < 1) return false;
            region = Rect(x, y, w, h);
            return true;
        });
    if (!reader.read(args, files)) return dkit::usageError("picture compare");
    if (files.size() != 2) return dkit::usageError("picture compare");
    media::ensureGuiApplication();
    Bitmap a, b;
    // Default options carry no project, so both names are read as files the user named.
    if (!loadPicture(a, files[0], Options{}) || !loadPicture(b, files[1], Options{})) return 2;
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) {
        std::printf("sizes differ: %d x %d and %d x %d\n", a.getWidth(), a.getHeight(), b.getWidth(), b.getHeight());
        // A new size is a difference that can be renewed too. No difference picture is written in
        // this case.
        return renewGolden(files) ? 0 : 1;
    }
    const Rect area = region.value_or(Rect(0, 0, a.getWidth(), a.getHeight()));
    // Added in 64 bits because the corner and the size come from the command line: 2147483647 + 1
    // would overflow an int.
    if (int64_t{area.x} + area.width > a.getWidth() || int64_t{area.y} + area.height > a.getHeight()) {
        std::printf("the region lies outside the %d x %d pictures\n", a.getWidth(), a.getHeight());
        return 1;
    }
    // Every pixel of the area is counted, but only the first in row order is printed.
    long differing = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            const uint32_t pa = a.getPixel(x, y), pb = b.getPixel(x, y);
            if (!pixelsDiffer(pa, pb, tolerance)) continue;
            if (differing++ == 0)
                std::printf("first difference at (%d, %d): 0x%08x and 0x%08x (bytes A R G B)\n", x, y, pa, pb);
        }
    // Runs before the result is decided, so a --diff picture is written for equal pictures as
    // well, and before renewGolden can overwrite one of the files.
    if (!diffPath.empty() && !writeDifference(a, b, tolerance, diffPath)) {
        return dkit::fail(diffPath + ": the difference picture could not be written");
    }
    if (differing == 0) return 0;
    std::printf("%ld pixels differ\n", differing);
    return renewGolden(files) ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// The test scene

void fillPicture(Image& image, int width, int height, bool alpha, uint32_t (*pixel)(int x, int y)) {
    // pixel is a plain function pointer, so only lambdas without captures can be passed.
    image.getBitmap().setAlphaEnabled(alpha);
    image.create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.getBitmap().setPixel(x, y, pixel(x, y));
}

// A 32 × 32 keyed picture loaded from BMP bytes: a magenta ground (the top-left colour, so the
// key) with a diagonal band and a disc.
void loadKeyedPicture(Image& image) {
    // Draws the picture first, then sends it through encodeBMP and decodeBMP, so that image holds
    // what the decoder made and not the drawn pixels.
    Image drawn;
    fillPicture(drawn, 32, 32, false, [](int x, int y) -> uint32_t {
        const int dx = x - 20, dy = y - 12;
        // A disc of radius just under 8 around (20, 12): (27, 12) gives 49 and is inside, (28, 12)
        // gives 64 and is outside. It is tested first and so covers the band.
        if (dx * dx + dy * dy < 60) return 0x0020C0F0u;
        // x > 6 keeps the band away from (0, 0). That pixel must stay magenta, since its colour
        // becomes the key below.
        if (std::abs(x - y) < 4 && x > 6) return 0x00306020u;
        if (x > 4 && y > 22 && x < 28) return 0x00E0E0E0u;
        return 0x00FF00FFu;
    });
    const std::string bmp = drawn.getBitmap().encodeBMP();
    image.getBitmap().decodeBMP(reinterpret_cast<const uint8_t*>(bmp.data()), bmp.size());
    // Reads the key from the first pixel of the decoded bits.
    image.getBitmap().setColorKey(pixelColor(image.getBitmap().getBits()));
}

// Soft white patches on a transparent ground, from sines without any random numbers, so each call
// gives the same picture.
std::unique_ptr<Image> cloudPicture() {
    auto image = std::make_unique<Image>();
    fillPicture(*image, 160, 120, true, [](int x, int y) -> uint32_t {
        const double v = std::sin(x * 0.09) * std::cos(y * 0.13) + std::sin((x + y) * 0.05);
        // Values up to 0.4 are fully transparent. Above that, alpha grows with v and is capped at
        // 200: v = 0.9 gives 100, and v = 1.4 or more gives 200.
        const int alpha = v > 0.4 ? static_cast<int>(std::min(1.0, v - 0.4) * 200) : 0;
        return static_cast<uint32_t>(alpha) << 24 | 0x00F0F0F0u;
    });
    return image;
}

// Draws everything at fixed places for a screen of 320 x 240, the size scene creates. Opacity and
// tint belong to the image and last until they are set again, so the order of the calls decides
// how each copy looks.
void drawScene(Graphics& screen) {
    for (int y = 0; y < 240; y += 20)
        for (int x = 0; x < 320; x += 20) {
            // A chequered ground of 20 pixel tiles: (0, 0) gives 0 and the lighter colour, (20, 0)
            // gives 1 and the darker one. It makes transparency in the later drawings visible.
            screen.setFillColor(((x + y) / 20) % 2 ? makeColor(40, 60, 90) : makeColor(70, 100, 140));
            screen.fillRect(x, y, 20, 20);
        }
    Image keyed;
    loadKeyedPicture(keyed);
    const Rect whole(0, 0, 32, 32);
    screen.drawImage(keyed, Rect(8, 8, 32, 32), whole);
    // The same source at twice its size, next to the copy at its own size.
    screen.drawImage(keyed, Rect(44, 8, 64, 64), whole);
    Image ramp;
    fillPicture(ramp, 32, 32, true, [](int x, int y) -> uint32_t {
        // Alpha rises from 0 in the left column to 31 * 8 = 248 in the right one, red likewise
        // from top to bottom.
        return static_cast<uint32_t>(x * 8) << 24 | static_cast<uint32_t>(y * 8) << 16 | 0x000080FFu;
    });
    screen.drawImage(ramp, Rect(112, 8, 32, 32), whole);
    keyed.setOpacity(0.5);
    screen.drawImage(keyed, Rect(148, 8, 32, 32), whole);
    // The opacity of 0.5 is still set, so this copy has both half opacity and the tint.
    keyed.setTint(0x80000000u | makeColor(0, 0, 255));
    screen.drawImage(keyed, Rect(184, 8, 32, 32), whole);
    // Puts both back, so that the next copy differs from the first only by its negative width.
    keyed.setOpacity(1.0);
    keyed.setTint(0);
    // Counted leftwards from 251, the box ends at 219, between the tinted copy, which ends at 216,
    // and the next picture, which begins at 256.
    screen.drawImage(keyed, Rect(251, 8, -32, 32), whole);
    Image plain;
    fillPicture(plain, 32, 32, false, [](int x, int y) -> uint32_t { return static_cast<uint32_t>(x * 8 << 8 | y * 8); });
    // With the key off no colour is left out, so the picture shows half opacity alone.
    plain.setColorKeyEnabled(false);
    plain.setOpacity(0.5);
    screen.drawImage(plain, Rect(256, 8, 32, 32), whole);

    Image texture;
    // Four quarters of different colours inside a white border, so a turned or mirrored quad can
    // be told from a correct one.
    fillPicture(texture, 64, 64, false, [](int x, int y) -> uint32_t {
        if (x == 0 || y == 0 || x == 63 || y == 63) return 0x00FFFFFFu;
        if (x < 32) return y < 32 ? 0x00D03030u : 0x0030D030u;
        return y < 32 ? 0x003030D0u : 0x00D0D030u;
    });
    // None of the texture's pixels has this colour, so the key removes nothing.
    texture.getBitmap().setColorKey(makeColor(1, 2, 3));
    auto gradation = std::make_unique<Gradation>();
    gradation->red = 10;
    gradation->green = 10;
    gradation->blue = 30;
    gradation->start = 0;
    gradation->end = 200;
    gradation->direction = 1;
    // The image takes the gradation over; the pointer here is empty afterwards.
    texture.setGradation(std::move(gradation));
    // Four points as x, y pairs, from the top left down and round: (20, 90), (10, 190), (120,
    // 170), (110, 110). createQuadImage below gets its points in the same order.
    const int corners[8] = {20, 90, 10, 190, 120, 170, 110, 110};
    screen.drawImageQuad(texture, corners);
    Image warped;
    createQuadImage(texture, 0, 0, 0, 60, 70, 50, 70, 10, warped);
    // The size of warped is settled by createQuadImage, so it is asked for and not assumed.
    screen.drawImage(warped, Rect(130, 100, warped.getWidth(), warped.getHeight()),
                     Rect(0, 0, warped.getWidth(), warped.getHeight()));
    // Begins 20 pixels left of the screen to try the clipping: only 40 of its 60 columns can be
    // seen.
    screen.fillRectAlpha(Rect(-20, 196, 60, 40), makeColor(255, 255, 0), 128);
    screen.grayscale(Rect(220, 60, 90, 50));
    drawSkinFrame(screen, nullptr, 210, 170, 100, 60);
}

// The output has to be the same on each run, so the clock and the random state are fixed before
// anything is drawn or any effect is created. Then one effect is added, time moves on by --at, and
// a single frame is made and saved.
int scene(const std::vector<std::string>& args) {
    Options options;
    if (!parseOptions(args, options) || options.positional.size() != 1) return dkit::usageError("picture scene");
    media::ensureGuiApplication();
    auto clock = std::make_shared<platform::FakeClock>(10000);
    auto previousClock = platform::setCurrentClock(clock);
    // Only the first word depends on --seed; the same seed gives the same start.
    setRandomState({123456789u ^ options.seed, 362436069u, 521288629u, 88675123u});
    Graphics screen(320, 240);
    drawScene(screen);

    EffectList& list = EffectList::getInstance();
    // The list is shared by the whole program, so leftovers must go before the one effect is
    // added.
    list.clear();
    list.setArea(Rect(0, 0, 320, 240));
    const std::string& effect = options.effect;
    // The effects enter the list through add() and createEffect and are reached only through it
    // from here on. "none" leaves the list empty, and a name not known here ends the command with
    // the usage message.
    if (effect == "fade-in") (new Effect(Effect::FadeIn, {1000, 0x000000}))->add();
    else if (effect == "fade-out") (new Effect(Effect::FadeOut, {1000, 0xFFFFFF}))->add();
    else if (effect == "shake") (new Effect(Effect::Shake, {}))->add();
    else if (effect == "snow") createEffect(Effect::Snow, {{u"flakes", u"200"}, {u"size", u"12"}});
    else if (effect == "clouds") (new CloudEffect(cloudPicture()))->add();
    else if (effect != "none") return dkit::usageError("picture scene");
    // Time passes after the effect was created and before its update. A negative --at counts as 0;
    // converted directly to unsigned, -5 would become over four thousand million.
    clock->advance(static_cast<uint32_t>(std::max(options.at, 0)));
    // One frame: update (dead effects leave), then the area drawing once, then draw.
    list.setDrawn(false);
    // i moves on only when nothing was removed. After removeAt(i) the next effect has taken that
    // place, and stepping on would skip its update.
    for (size_t i = 0; i < list.getEffects().size();) {
        list.getEffects()[i]->update();
        if (list.getEffects()[i]->getAlive() == 0) list.removeAt(i);
        else ++i;
    }
    if (!list.isDrawn()) {
        for (const auto& e : list.getEffects()) e->drawArea(screen, 0, 0, 320, 240);
        list.setDrawn(true);
    }
    // Comes after the area drawing, so what draw() paints lies on top of it.
    for (const auto& e : list.getEffects()) e->draw(screen);
    // Empties the shared list while the fake clock is still the current one, then puts the former
    // clock back.
    list.clear();
    platform::setCurrentClock(previousClock);
    if (!screen.getImage().saveAs(toWide(options.positional[0])))
        return dkit::fail(toMultiByte(screen.getImage().getBitmap().getLastError()));
    return 0;
}

// Ties each command's name, usage line and help text to its function. The help repeats rules the
// code holds, such as compare's tolerance and the effect names of scene, so it has to change with
// them.
const dkit::Registration pictureRegistrations[] = {
    dkit::Registration({"picture fixtures", "picture fixtures DIR",
                        "Writes the hand-built test pictures (BMP, PNG, GIF, JPEG, .dat twins, damaged files) and the\n"
                        "canonical BMPs the BMP files must convert to.",
                        fixtures}),
    dkit::Registration({"picture convert", "picture convert IN OUT [--archive-mode] [--project DIR]",
                        "Loads IN as the programs do and saves it as PNG or BMP by OUT's extension.", convert}),
    dkit::Registration({"picture info", "picture info IN [--archive-mode] [--project DIR]",
                        "Prints width, height, alpha flag, key flag, key (COLORREF) and the kept path.", info}),
    dkit::Registration({"picture compare", "picture compare A B [--region X,Y,W,H] [--tolerance N] [--diff OUT.png]",
                        "Exit 0 when the decoded pixels are equal, within the region when one is given; a pixel\n"
                        "differs when any of its four bytes differs by more than N (default 0). Else prints the\n"
                        "first difference and the number of differing pixels and exits 1. --diff writes the\n"
                        "differing pixels in red over a grey copy of A. With KIT_RENEW_GOLDENS=1 in the\n"
                        "environment, differing pictures one of which lies in (or below) a folder named golden:\n"
                        "the other is copied over it, \"renewed PATH\" is printed and the exit is 0.",
                        compare}),
    dkit::Registration({"picture scene", "picture scene OUT.png [--effect none|fade-in|fade-out|shake|snow|clouds] [--at MS] [--seed N]",
                        "Renders the fixed 320 x 240 test scene with a fixed clock and generator.", scene}),
};

}  // namespace

}  // namespace picture_command
