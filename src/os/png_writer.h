#pragma once
// Pictures of the screen as PNG files.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/failure.h"
#include "screen/raster.h"
#include "screen/screen.h"

namespace astable {

// The PNG image of what `screen` shows (the text screen at 640x400, the graphics screen at
// 640x480; see rasterOf) in the VGA palette, without the cursor: 16 palette entries, 4 bits a
// pixel, libpng's fixed fast compression (PNG_IMAGE_FLAG_FAST) and no time stamp, so the same
// screen always gives the same bytes. Empty if libpng fails.
std::vector<std::uint8_t> encodePng(const Screen& screen);
// The same for a raster of the screen as shown, such as rasterWithCursor gives.
std::vector<std::uint8_t> encodePng(const Raster& raster);

// Writes encodePng(screen) to `path` whole (writeFileAtomically): an old file there is replaced,
// or left as it was when the picture cannot be written.
Result<> writePng(const Screen& screen, const std::filesystem::path& path);

// The numbered pictures of one run: DIR/0001.png, DIR/0002.png, ... in the order taken, each
// under the lowest number no file has yet (writeNumberedFile), so that runs sharing a folder
// never write over each other's pictures.
class Snapshots {
public:
    // Makes the folder when it is missing (its parent must exist), or fails when it cannot.
    static Result<Snapshots> make(std::filesystem::path folder);
    // Writes the next picture of the run and returns its path, or fails when the file cannot be
    // written.
    Result<std::string> take(const Screen& screen);
    // take for a device inside the console's loop: a picture that cannot be written ends the
    // session (SessionEnded) with the failure.
    void takeOrEndSession(const Screen& screen);

private:
    explicit Snapshots(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::filesystem::path folder_;
};

}  // namespace astable
