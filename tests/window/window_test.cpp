// The window front end on SDL's offscreen video driver and dummy audio driver: what the window
// shows, the keys it takes, the bell, and the ways the session ends; and on a virtual X display
// without a sound card, what it says on standard error.

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <thread>

#include "os/png_writer.h"
#include "support/fake_device.h"
#include "support/in_child.h"
#include "support/table_files.h"
#include "support/tmux.h"
#include "support/transcript_run.h"
#include "support/xvfb.h"
#include "window/window.h"
#include "window/window_bell.h"
#include "window/window_view.h"

extern char** environ;

namespace astable {
namespace {

using testing::TemporaryDirectory;
using testing::waitsOf;

const std::vector<std::string> oneDesign = {"", "1", "1000", "10", "15", "5", "", "3"};

void useOffscreenDrivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Renders into the window's own surface, which keeps what was presented readable, with no
    // GL library loaded (whose thread-local storage the leak checker cannot follow).
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
}

Screen resultScreen() {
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

// What the window shows, read back from its renderer: the whole window, the bars around the
// frame too (the renderer reads only its viewport, which the frame's logical size makes the
// frame's).
Picture readBack(const WindowView& view) {
    SDL_Renderer* renderer = SDL_GetRenderer(view.window());
    int logicalWidth = 0;
    int logicalHeight = 0;
    SDL_RenderGetLogicalSize(renderer, &logicalWidth, &logicalHeight);
    SDL_RenderSetLogicalSize(renderer, 0, 0);
    SDL_RenderSetViewport(renderer, nullptr);
    struct Restore {
        SDL_Renderer* renderer;
        int width;
        int height;
        ~Restore() { SDL_RenderSetLogicalSize(renderer, width, height); }
    } restore{renderer, logicalWidth, logicalHeight};
    Picture picture;
    SDL_GetRendererOutputSize(renderer, &picture.width, &picture.height);
    picture.pixels.resize(static_cast<std::size_t>(picture.width * picture.height));
    EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, picture.pixels.data(),
                                   picture.width * 3),
              0)
        << SDL_GetError();
    return picture;
}

// Expects the picture to be `raster` in the VGA palette, each pixel a square of whole pixels,
// as large as fits and centred, with the border colour in the bars on either side.
void expectShows(const Picture& picture, const Raster& raster) {
    const int scale = std::min(picture.width / raster.width, picture.height / raster.height);
    ASSERT_GE(scale, 1);
    const int left = (picture.width - raster.width * scale) / 2;
    const int top = (picture.height - raster.height * scale) / 2;
    ASSERT_TRUE(left == 0 || top == 0) << "the picture is not as large as fits";
    int wrong = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgb& shown = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
            const int rx = (x - left) / scale;
            const int ry = (y - top) / scale;
            const bool inside = x >= left && y >= top && rx < raster.width && ry < raster.height;
            const int index = inside
                                  ? raster.indexes[static_cast<std::size_t>(ry * raster.width + rx)]
                                  : borderColour;
            if (shown == vgaPalette[index]) continue;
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
    // Events can be pushed before the window opens: the program then takes them in order.
    Window() {
        useOffscreenDrivers();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
    }
    ~Window() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    static void pushText(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, text, sizeof event.text.text - 1);
        push(event);
    }
    static void pushKey(SDL_Keycode code) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = code;
        push(event);
    }
    static void typeLine(const std::string& line) {
        if (!line.empty()) pushText(line.c_str());
        pushKey(SDLK_RETURN);
    }

    // Runs the program in the window on the events pushed; returns its exit status.
    int run() { return runInWindow(testing::buildTablesDir(), snapshots_.path()); }

    // Expects the window's snapshots to be the pictures of `screens`, in order.
    void expectSnapshotsOf(const std::vector<Screen>& screens) const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(snapshots_.path())) {
            files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        ASSERT_EQ(files.size(), screens.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            std::ifstream file(files[i], std::ios::binary);
            std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(file), {});
            EXPECT_EQ(bytes, encodePng(screens[i])) << files[i];
        }
    }

private:
    TemporaryDirectory snapshots_;
};

TEST(WindowScale, IsTwoWhereTheDoubledScreenFitsTheDisplayElseOne) {
    EXPECT_EQ(windowScale(1920, 1080, 640, 480), 2);
    EXPECT_EQ(windowScale(1280, 960, 640, 480), 2);
    EXPECT_EQ(windowScale(1279, 960, 640, 480), 1);
    EXPECT_EQ(windowScale(1280, 959, 640, 480), 1);
    EXPECT_EQ(windowScale(1024, 768, 640, 480), 1);
    EXPECT_EQ(windowScale(320, 200, 640, 480), 1);
}

TEST(RasterWithCursor, IsTheScreensRasterWithTheCursorAsAnUnderlineInTheForeground) {
    const Screen title = waitsOf({}).front();  // the prompt at row 25, column 55, 15 on 1
    ASSERT_TRUE(title.cursorVisible);
    const Raster plain = rasterOf(title);
    const Raster shown = rasterWithCursor(title);
    for (int y = 0; y < plain.height; ++y) {
        for (int x = 0; x < plain.width; ++x) {
            const bool underline = x / 8 == 54 && y >= 24 * 16 + 14 && y < 25 * 16;
            const std::size_t at = static_cast<std::size_t>(y * plain.width + x);
            EXPECT_EQ(shown.indexes[at], underline ? 15 : plain.indexes[at]) << x << ", " << y;
        }
    }
}

TEST(RasterWithCursor, ShowsTheCursorOfAFullLineInColumn80) {
    Screen screen = resultScreen();
    screen.cursorRow = 30;
    screen.cursorColumn = 81;
    screen.foreground = 14;
    const Raster shown = rasterWithCursor(screen);
    for (int x = 632; x < 640; ++x) {
        EXPECT_EQ(shown.indexes[static_cast<std::size_t>(478 * 640 + x)], 14);
        EXPECT_EQ(shown.indexes[static_cast<std::size_t>(479 * 640 + x)], 14);
    }
}

TEST(Framed, CentresTheTextScreenInTheBorderColourAndKeepsTheGraphicsScreen) {
    const Raster text = rasterOf(waitsOf({}).front());
    ASSERT_EQ(text.height, 400);
    const Raster frame = framed(text);
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; x += 7) {
            const std::size_t at = static_cast<std::size_t>(y * 640 + x);
            const bool inside = y >= 40 && y < 440;
            EXPECT_EQ(frame.indexes[at], inside ? text.indexes[at - 40 * 640] : borderColour)
                << x << ", " << y;
        }
    }
    const Raster graphics = rasterOf(resultScreen());
    EXPECT_EQ(framed(graphics).indexes, graphics.indexes);
}

// The window opened on the offscreen driver.
std::unique_ptr<WindowView> openedView() {
    Result<std::unique_ptr<WindowView>> opened = WindowView::open();
    if (const Failure* failure = failureOf(opened)) throw std::runtime_error(failure->message);
    return std::get<std::unique_ptr<WindowView>>(std::move(opened));
}

TEST_F(Window, ShowsTheTextScreenAsTheModelsRasterInTheVgaPalette) {
    const std::unique_ptr<WindowView> view = openedView();
    const Screen title = waitsOf({}).front();
    view->show(title, false);
    expectShows(readBack(*view), framed(rasterOf(title)));
    view->show(title, true);
    expectShows(readBack(*view), framed(rasterWithCursor(title)));
}

TEST_F(Window, KeepsOneSizeFromTheTextScreensToTheResultScreenAndBack) {
    const std::unique_ptr<WindowView> view = openedView();
    const std::vector<Screen> waits = waitsOf(oneDesign);
    view->show(waits.front(), false);  // the title, a text screen
    const Picture title = readBack(*view);
    EXPECT_EQ(title.width * 3, title.height * 4);  // the 640x480 frame at a whole scale
    const Screen result = resultScreen();
    view->show(result, false);
    const Picture shown = readBack(*view);
    EXPECT_EQ(shown.width, title.width);
    EXPECT_EQ(shown.height, title.height);
    expectShows(shown, rasterOf(result));
    view->show(waits.back(), false);  // the menu again
    expectShows(readBack(*view), framed(rasterOf(waits.back())));
}

TEST_F(Window, ScalesTheFrameToTheUsersSizeWithItsAspectKept) {
    const std::unique_ptr<WindowView> view = openedView();
    const Screen result = resultScreen();
    const Screen title = waitsOf({}).front();
    const struct {
        int width;
        int height;
    } sizes[] = {{640, 600}, {1600, 960}, {1280, 960}};
    for (const auto& size : sizes) {
        SDL_SetWindowSize(view->window(), size.width, size.height);
        SDL_PumpEvents();
        view->show(result, false);
        const Picture shown = readBack(*view);
        ASSERT_EQ(shown.width, size.width);
        ASSERT_EQ(shown.height, size.height);
        expectShows(shown, rasterOf(result));
        view->show(title, false);
        expectShows(readBack(*view), framed(rasterOf(title)));
    }
}

TEST_F(Window, RunsADesignFromTheMenuToTheResultScreenAndBackOnKeyEvents) {
    for (const std::string& line : oneDesign) typeLine(line);
    push(SDL_Event{SDL_QUIT});  // ends the run should a key be lost
    EXPECT_EQ(run(), 0);
    const std::vector<Screen> waits = waitsOf(oneDesign);
    ASSERT_EQ(waits.size(), oneDesign.size());
    EXPECT_EQ(waits[6].mode, 12);
    EXPECT_EQ(testing::rowOf(waits[7], 13).substr(19, 25), "   (3) Quit this program.");
    expectSnapshotsOf(waits);
}

TEST_F(Window, TakesBackspaceAndKeypadEnterAndRefusesACharacterOutsideCodePage437) {
    typeLine("");
    pushText("\u20AC12");     // the euro sign, which has no code page 437 form, is refused
    pushKey(SDLK_BACKSPACE);  // erases the 2: the menu gets 1
    pushKey(SDLK_KP_ENTER);
    push(SDL_Event{SDL_QUIT});
    EXPECT_EQ(run(), 0);
    expectSnapshotsOf(waitsOf({"", "1"}));  // the title, the menu, the dialogue's first field
}

TEST_F(Window, EndsWithStatus0WhenTheWindowIsClosed) {
    typeLine("");
    push(SDL_Event{SDL_QUIT});
    EXPECT_EQ(run(), 0);
    expectSnapshotsOf(waitsOf({""}));
}

TEST_F(Window, EndsWithStatus0OnTheWindowsCloseEvent) {
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    push(close);
    EXPECT_EQ(run(), 0);
    expectSnapshotsOf(waitsOf({}));
}

TEST(WindowBell, RingsOnAnAudioOutput) {
    useOffscreenDrivers();
    WindowBell bell;
    EXPECT_TRUE(bell.ring());
    EXPECT_TRUE(bell.ring());
}

TEST(WindowBell, OpensTheAudioOutputOnlyAtTheFirstRing) {
    useOffscreenDrivers();
    WindowBell bell;
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_TRUE(bell.ring());
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(WindowBell, DoesNotRingWithoutAnAudioOutput) {
    setenv("SDL_AUDIODRIVER", "none-such", 1);
    WindowBell bell;
    EXPECT_FALSE(bell.ring());
}

// The exit status of process `pid` once it ends, or nullopt (killing it) when it has not ended
// within testing::terminalWait or was ended by a signal.
std::optional<int> exitStatusOf(pid_t pid) {
    const auto giveUp = std::chrono::steady_clock::now() + testing::terminalWait;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > giveUp) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

// The exit status of `astable --window` when SIGINT comes while it waits for the title's Enter.
int statusAfterInterrupt() {
    TemporaryDirectory snapshots;
    useOffscreenDrivers();
    std::string binary = ASTABLE_BINARY;
    std::string folder = snapshots.path().string();
    std::array<char*, 5> arguments = {binary.data(), const_cast<char*>("--window"),
                                      const_cast<char*>("--snapshots"), folder.data(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, binary.c_str(), nullptr, nullptr, arguments.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + binary);
    }
    const bool waiting = testing::waitForFile(snapshots.path() / "0001.png").has_value();
    if (waiting) kill(pid, SIGINT);
    const std::optional<int> status = exitStatusOf(pid);
    if (!waiting) throw std::runtime_error("the window did not wait for a line");
    if (!status) throw std::runtime_error("the window did not end on SIGINT");
    return *status;
}

TEST(WindowProgram, EndsWithStatus130OnCtrlCInTheLaunchingTerminal) {
    EXPECT_EQ(statusAfterInterrupt(), 130);
}

// This test's environment without the variables that name a display, SDL's drivers or the
// folder where a Wayland display would be found, with `added` (each "NAME=value").
std::vector<std::string> environmentWithoutDisplay(const std::vector<std::string>& added = {}) {
    std::vector<std::string> kept = added;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view variable = *entry;
        if (variable.starts_with("DISPLAY=") || variable.starts_with("WAYLAND_DISPLAY=") ||
            variable.starts_with("XDG_RUNTIME_DIR=") || variable.starts_with("SDL_")) {
            continue;
        }
        kept.emplace_back(variable);
    }
    return kept;
}

struct WindowRun {
    pid_t pid = 0;
    std::filesystem::path errors;  // what it wrote on standard error
};

// `astable --window` with `arguments` started in `environment`, its standard error going to a
// file in `folder`.
WindowRun startWindow(const std::filesystem::path& folder, std::vector<std::string> arguments,
                      std::vector<std::string> environment) {
    WindowRun run{0, folder / "errors"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, run.errors.c_str(), O_WRONLY | O_CREAT, 0600);
    arguments.insert(arguments.begin(), {ASTABLE_BINARY, "--window"});
    auto pointers = [](std::vector<std::string>& words) {
        std::vector<char*> list;
        for (std::string& word : words) list.push_back(word.data());
        list.push_back(nullptr);
        return list;
    };
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);
    const int failure =
        posix_spawn(&run.pid, ASTABLE_BINARY, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) throw std::runtime_error("cannot start " ASTABLE_BINARY);
    return run;
}

// Without a display SDL falls back to its offscreen driver, where the window would wait unseen
// for keys that cannot come; every other test here chooses that driver by SDL_VIDEODRIVER. The
// libraries SDL tries on the way (Wayland's among them) say nothing.
TEST(WindowProgram, EndsWithStatus1AndSaysOnlySoWhereThereIsNoDisplay) {
    TemporaryDirectory folder;
    const WindowRun run = startWindow(folder.path(), {}, environmentWithoutDisplay());
    EXPECT_EQ(exitStatusOf(run.pid), 1);  // none when it did not end by itself
    EXPECT_EQ(testing::fileText(run.errors), "astable: cannot open a window: no display\n");
}

// On a real X display with SDL choosing its own drivers, where a machine without a sound card
// would have ALSA explain so line by line.
TEST(WindowProgram, SaysNothingOnStandardErrorOnAnXDisplayWithoutAskingForSound) {
    testing::XvfbDisplay display;
    TemporaryDirectory folder;
    const std::filesystem::path snapshots = folder.path() / "snapshots";
    // On a real display SDL starts D-Bus, whose library keeps memory to the end of the process;
    // a sanitized build's leak checker would report it here, on standard error.
    const WindowRun run = startWindow(
        folder.path(), {"--snapshots", snapshots.string()},
        environmentWithoutDisplay({"DISPLAY=" + display.name(), "ASAN_OPTIONS=detect_leaks=0"}));
    const bool waiting = testing::waitForFile(snapshots / "0001.png").has_value();
    if (waiting) kill(run.pid, SIGTERM);
    EXPECT_EQ(exitStatusOf(run.pid), 128 + SIGTERM);
    ASSERT_TRUE(waiting) << testing::fileText(run.errors);
    EXPECT_EQ(testing::fileText(run.errors), "");
}

// The bell on that display rings, or fails to where there is no sound card, in silence.
TEST(WindowBell, SaysNothingOnStandardErrorWhereNoAudioOutputOpens) {
    testing::XvfbDisplay display;
    TemporaryDirectory folder;
    const std::filesystem::path errors = folder.path() / "errors";
    const std::string rang = testing::inChild([&] {
        for (const char* variable : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "XDG_RUNTIME_DIR"}) {
            unsetenv(variable);
        }
        setenv("DISPLAY", display.name().c_str(), 1);
        const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, 2);
        close(file);
        Result<std::unique_ptr<WindowView>> opened = WindowView::open();
        if (const Failure* failure = failureOf(opened)) return failure->message;
        WindowBell bell;
        return std::string(bell.ring() ? "rang" : "silent");
    });
    EXPECT_TRUE(rang == "silent" || rang == "rang") << rang;
    if (!std::filesystem::exists("/dev/snd")) {
        EXPECT_EQ(rang, "silent");
    }
    EXPECT_EQ(testing::fileText(errors), "");
}

// The shared libraries that the dynamic loader loads for `binary`.
std::string librariesOf(const std::string& binary) {
    std::FILE* out = popen(("LD_TRACE_LOADED_OBJECTS=1 '" + binary + "'").c_str(), "r");
    if (!out) throw std::runtime_error("cannot run " + binary);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    pclose(out);
    return text;
}

TEST(WindowProgram, IsTheOnlyProgramThatLoadsSdl) {
    EXPECT_NE(librariesOf(ASTABLE_WINDOW_BINARY).find("libSDL2"), std::string::npos);
    EXPECT_EQ(librariesOf(ASTABLE_BINARY).find("libSDL2"), std::string::npos);
}

}  // namespace
}  // namespace astable
