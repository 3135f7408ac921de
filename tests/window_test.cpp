// The window front end on SDL's offscreen video driver and dummy audio driver: what the window
// shows and the bell.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "frontends/window_bell.h"
#include "frontends/window_view.h"
#include "shell/main_program.h"
#include "support/fake_device.h"
#include "support/transcript_run.h"

namespace astable {
namespace {

using testing::FakeDevice;

// Typed input for one complete design, one element per line. The run passes through the result
// screen and ends at the menu again, so tests can use both the middle and the last of its waits.
const std::vector<std::string> oneDesign = {"", "1", "1000", "10", "15", "5", "", "3"};

// SDL reads these variables when a subsystem starts, so this has to run before any SDL
// initialisation. The final 1 overwrites a value already set, including one left by an earlier
// test in the same process.
void useOffscreenDrivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);  // keeps what was presented readable
}

// The screens at each wait for a line of the program run on `lines`.
std::vector<Screen> waitsOf(const std::vector<std::string>& lines) {
    FakeDevice device(lines);
    Console console(device);
    // The end of the session arrives as an exception. It is swallowed because the screens recorded
    // up to then are the result wanted.
    try {
        runMainProgram(console, testing::buildTablesDir());
    } catch (const SessionEnded&) {
    }
    return device.waits;
}

Screen resultScreen() {
    // Takes the first wait in mode 12, the 640x480 graphics mode. The screen is returned by value
    // because the vector lives only as long as the loop.
    for (const Screen& screen : waitsOf(oneDesign)) {
        if (screen.mode == 12) return screen;
    }
    throw std::runtime_error("the design did not reach the result screen");
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
};

// What the window shows, read back from its renderer.
Picture readBack(const WindowView& view) {
    SDL_Renderer* renderer = SDL_GetRenderer(view.window());
    Picture picture;
    SDL_GetRendererOutputSize(renderer, &picture.width, &picture.height);
    picture.pixels.resize(static_cast<std::size_t>(picture.width * picture.height));
    // The row pitch of width * 3 relies on Rgb being three packed bytes in red, green, blue order.
    // EXPECT is used since ASSERT cannot return from a function that yields a value.
    EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24,
                                   picture.pixels.data(), picture.width * 3),
              0)
        << SDL_GetError();
    return picture;
}

// Expects the picture to be `raster` in the VGA palette, each pixel a square of whole pixels.
void expectShows(const Picture& picture, const Raster& raster) {
    // These checks guard the divisions below: an empty picture would pass the remainder test with
    // scale 0 and is stopped by the next assertion. At 1280 across for a 640 raster the scale is
    // 2, so pixel (5, 3) is compared with raster index 1 * 640 + 2 = 642.
    ASSERT_EQ(picture.width % raster.width, 0);
    const int scale = picture.width / raster.width;
    ASSERT_GE(scale, 1);
    ASSERT_EQ(picture.height, raster.height * scale);
    int wrong = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgb& shown = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
            const int index = raster.indexes[static_cast<std::size_t>(
                y / scale * raster.width + x / scale)];
            if (shown == vgaPalette[index]) continue;
            // Only the first five mismatches are printed, but all are counted for the final check.
            if (++wrong <= 5) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(shown.red) << ","
                              << int(shown.green) << "," << int(shown.blue) << ", not colour "
                              << index;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

class Window : public ::testing::Test {
protected:
    // If initialisation fails, the throw leaves the object unconstructed, so the destructor does
    // not run and no unmatched quit is made. A view local to a test body is destroyed before the
    // fixture shuts video down.
    Window() {
        useOffscreenDrivers();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
    }
    ~Window() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

TEST(WindowScale, IsTwoWhereTheDoubledScreenFitsTheDisplayElseOne) {
    EXPECT_EQ(windowScale(1920, 1080, 640, 480), 2);
    // An exact fit counts as fitting; one pixel less in either direction gives 1, which is also
    // the floor for a display smaller than the screen.
    EXPECT_EQ(windowScale(1280, 960, 640, 480), 2);
    EXPECT_EQ(windowScale(1279, 960, 640, 480), 1);
    EXPECT_EQ(windowScale(1280, 959, 640, 480), 1);
    EXPECT_EQ(windowScale(1024, 768, 640, 480), 1);
    EXPECT_EQ(windowScale(320, 200, 640, 480), 1);
}

TEST(ShownRaster, IsTheScreensRasterWithTheCursorAsAnUnderlineInTheForeground) {
    const Screen title = waitsOf({}).front();  // the prompt at row 25, column 55, 15 on 1
    ASSERT_TRUE(title.cursorVisible);
    const Raster plain = rasterOf(title);
    EXPECT_EQ(shownRaster(title, false).indexes, plain.indexes);
    const Raster shown = shownRaster(title, true);
    for (int y = 0; y < plain.height; ++y) {
        for (int x = 0; x < plain.width; ++x) {
            // Cells are 8x16 and cursor positions count from 1, so column 55 covers x 432 to 439
            // and row 25 covers y 384 to 399. The underline is the last two lines, 398 and 399.
            const bool underline = x / 8 == 54 && y >= 24 * 16 + 14 && y < 25 * 16;
            const std::size_t at = static_cast<std::size_t>(y * plain.width + x);
            EXPECT_EQ(shown.indexes[at], underline ? 15 : plain.indexes[at]) << x << ", " << y;
        }
    }
}

TEST(ShownRaster, ShowsTheCursorOfAFullLineInColumn80) {
    Screen screen = resultScreen();
    screen.cursorRow = 30;
    screen.cursorColumn = 81;
    screen.foreground = 14;
    const Raster shown = shownRaster(screen, true);
    for (int x = 632; x < 640; ++x) {
        EXPECT_EQ(shown.indexes[static_cast<std::size_t>(478 * 640 + x)], 14);
        EXPECT_EQ(shown.indexes[static_cast<std::size_t>(479 * 640 + x)], 14);
    }
}

TEST_F(Window, ShowsTheTextScreenAsTheModelsRasterInTheVgaPalette) {
    WindowView view;
    const Screen title = waitsOf({}).front();
    view.show(title, false);
    expectShows(readBack(view), rasterOf(title));
    view.show(title, true);
    expectShows(readBack(view), shownRaster(title, true));
}

TEST_F(Window, ShowsTheResultScreenAsTheModelsRasterAndFollowsTheMode) {
    WindowView view;
    const std::vector<Screen> waits = waitsOf(oneDesign);
    view.show(waits.front(), false);
    const Screen result = resultScreen();
    view.show(result, false);
    expectShows(readBack(view), rasterOf(result));
    // Going back to a lower screen checks that the output shrinks too, since expectShows compares
    // the height as well as the pixels.
    view.show(waits.back(), false);  // the menu again, at 640x400
    expectShows(readBack(view), rasterOf(waits.back()));
}

TEST(WindowBell, RingsOnAnAudioOutput) {
    useOffscreenDrivers();
    WindowBell bell;
    EXPECT_TRUE(bell.ring());
    EXPECT_TRUE(bell.ring());
}

TEST(WindowBell, DoesNotRingWithoutAnAudioOutput) {
    // Names a driver SDL does not have, so audio cannot start. It must be set before the bell is
    // built, and useOffscreenDrivers is left out because it would put the dummy driver back.
    setenv("SDL_AUDIODRIVER", "none-such", 1);
    WindowBell bell;
    EXPECT_FALSE(bell.ring());
}

}  // namespace
}  // namespace astable
