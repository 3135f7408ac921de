
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "display/schematic.h"
#include "display/summary.h"
#include "os/png_writer.h"
#include "support/fake_device.h"

namespace astable {
namespace {

// A path of its own under the test's temporary folder: another run of the suite at the same
// time (another checkout's) uses other names.
std::filesystem::path scratchPath(const std::string& name) {
    return std::filesystem::path(::testing::TempDir()) / (name + "." + std::to_string(getpid()));
}

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    std::vector<std::uint8_t> at(int x, int y) const {
        auto first = rgb.begin() + (y * width + x) * 3;
        return {first, first + 3};
    }
};

Decoded decode(const std::vector<std::uint8_t>& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
    image.format = PNG_FORMAT_RGB;
    Decoded decoded{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    decoded.rgb.resize(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr));
    return decoded;
}

std::string_view textOf(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

Screen schematicScreen() {
    testing::FakeDevice device;
    Console console(device);
    drawSchematic(DesignState{}, console);
    console.setColor(14);
    printLineAt(console, 30, 1, "Press <ENTER>");
    return console.screen();
}

Screen titleScreen() {
    testing::FakeDevice device;
    Console console(device);
    console.setColor(15, 1);
    console.clearScreen();
    console.setColor(14, 12);  // a background of 12 shows as 4
    printLineAt(console, 2, 1, "\xDB ");
    return console.screen();
}

TEST(EncodePng, GivesTheSameBytesForTheSameScreen) {
    const Screen screen = schematicScreen();
    const auto first = encodePng(screen);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(encodePng(screen), first);
    EXPECT_EQ(encodePng(schematicScreen()), first);
    EXPECT_EQ(textOf(first).find("tIME"), std::string_view::npos);
    Screen withCursor = screen;
    withCursor.cursorVisible = true;
    EXPECT_EQ(encodePng(withCursor), first);
}

TEST(EncodePng, WritesA16ColourPaletteImage) {
    const auto bytes = encodePng(schematicScreen());
    const std::string_view text = textOf(bytes);
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(text.substr(12, 4), "IHDR");
    EXPECT_EQ(bytes[24], 4);  // bits a pixel
    EXPECT_EQ(bytes[25], 3);  // palette colour type
    const size_t palette = text.find("PLTE");
    ASSERT_NE(palette, std::string_view::npos);
    const std::uint8_t expected[] = {0,   0,  0,  0,   0,  170, 0,   170, 0,  0,   170, 170,
                                     170, 0,  0,  170, 0,  170, 170, 85,  0,  170, 170, 170,
                                     85,  85, 85, 85,  85, 255, 85,  255, 85, 85,  255, 255,
                                     255, 85, 85, 255, 85, 255, 255, 255, 85, 255, 255, 255};
    EXPECT_EQ(bytes[palette - 1], sizeof expected);
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), bytes.begin() + palette + 4));
}

TEST(EncodePng, DecodesToTheGraphicsScreenInItsColours) {
    const Decoded picture = decode(encodePng(schematicScreen()));
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 480);
    using Rgb = std::vector<std::uint8_t>;
    EXPECT_EQ(picture.at(0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(picture.at(1, 18), (Rgb{255, 255, 255}));  // the frame
    EXPECT_EQ(picture.at(2, 19), (Rgb{0, 0, 170}));      // the blue field
    EXPECT_EQ(picture.at(100, 300), (Rgb{0, 0, 0}));     // the value panel
    int yellow = 0;
    for (int y = 464; y < 480; ++y) yellow += picture.at(1, y) == Rgb{255, 255, 85};
    EXPECT_GT(yellow, 0);  // the P of the prompt
}

TEST(EncodePng, DecodesToTheTextScreenAt640x400) {
    const Decoded picture = decode(encodePng(titleScreen()));
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 400);
    using Rgb = std::vector<std::uint8_t>;
    EXPECT_EQ(picture.at(0, 16), (Rgb{255, 255, 85}));  // the full block in yellow
    EXPECT_EQ(picture.at(8, 31), (Rgb{170, 0, 0}));     // a blank on red
    EXPECT_EQ(picture.at(639, 399), (Rgb{0, 0, 170}));  // the cleared screen in blue
}

TEST(Snapshots, NumberThePicturesOfARunInTheirFolder) {
    const auto folder = scratchPath("astable_snapshots_test");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);  // only the last folder is made
    Result<Snapshots> made = Snapshots::make(folder / "run");
    ASSERT_FALSE(failureOf(made)) << failureOf(made)->message;
    Snapshots& snapshots = std::get<Snapshots>(made);
    EXPECT_EQ(std::get<std::string>(snapshots.take(titleScreen())),
              (folder / "run" / "0001.png").string());
    EXPECT_EQ(std::get<std::string>(snapshots.take(schematicScreen())),
              (folder / "run" / "0002.png").string());
    std::ifstream file(folder / "run" / "0002.png", std::ios::binary);
    const std::vector<std::uint8_t> written{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(written, encodePng(schematicScreen()));
    std::filesystem::remove_all(folder);
}

// A script run with --snapshots: the title screen's wait, the menu's wait and the end.
TEST(Snapshots, GiveEachTranscriptObjectOfAScriptRunItsPicture) {
    const auto folder = scratchPath("astable_script_snapshots");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "script") << "\n3\n";
    const std::string command =
        std::string(ASTABLE_BINARY) + " --script " + (folder / "script").string() +
        " --snapshots " + (folder / "pictures").string() + " > " + (folder / "transcript").string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream transcript(folder / "transcript");
    std::string line;
    int objects = 0;
    while (std::getline(transcript, line)) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.png", ++objects);
        const auto picture = folder / "pictures" / name;
        EXPECT_NE(line.find("\"png\":\"" + picture.string() + "\""), std::string::npos) << line;
        EXPECT_TRUE(std::filesystem::is_regular_file(picture)) << picture;
    }
    EXPECT_EQ(objects, 3);
    EXPECT_FALSE(std::filesystem::exists(folder / "pictures" / "0004.png"));
    std::filesystem::remove_all(folder);
}

TEST(Snapshots, FailWhenTheFolderCannotBeMade) {
    const auto file = scratchPath("astable_snapshots_file");
    std::ofstream(file) << "not a folder";
    const Result<Snapshots> made = Snapshots::make(file / "run");
    ASSERT_TRUE(failureOf(made));
    EXPECT_EQ(failureOf(made)->status, 1);
    std::filesystem::remove(file);
}

// Only the last folder is made: a missing parent is a slip to be told of, not a tree to make.
TEST(Snapshots, RefuseAFolderWhoseParentIsMissing) {
    const auto parent = scratchPath("astable_no_such_parent");
    std::filesystem::remove_all(parent);
    const Result<Snapshots> made = Snapshots::make(parent / "run");
    ASSERT_TRUE(failureOf(made)) << "made " << (parent / "run");
    EXPECT_EQ(failureOf(made)->message, "cannot make the folder " + (parent / "run").string() +
                                            ": " + parent.string() + " does not exist");
    EXPECT_FALSE(std::filesystem::exists(parent));
}

// Runs that share a folder take numbers no other has taken: each transcript names its own file.
TEST(Snapshots, OfRunsSharingAFolderNeverOverwriteEachOther) {
    const auto folder = scratchPath("astable_shared_snapshots");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    std::ofstream(folder / "script") << "\n3\n";
    std::string command = "for i in $(seq 16); do " + std::string(ASTABLE_BINARY) + " --script " +
                          (folder / "script").string() + " --snapshots " + folder.string() + " > " +
                          folder.string() + "/transcript.$i & done; wait";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::set<std::string> named;
    for (int i = 1; i <= 16; ++i) {
        std::ifstream transcript(folder / ("transcript." + std::to_string(i)));
        for (std::string line; std::getline(transcript, line);) {
            named.insert(nlohmann::json::parse(line)["png"].get<std::string>());
        }
    }
    EXPECT_EQ(named.size(), 48u);  // three pictures a run, none named twice
    for (const std::string& path : named) {
        std::ifstream file(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        EXPECT_TRUE(textOf(bytes).ends_with("IEND\xAE\x42\x60\x82")) << path;  // nothing after
        EXPECT_EQ(decode(bytes).width, 640) << path;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace astable
