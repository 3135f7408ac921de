/*
 * Turns a screen into a palette PNG in memory and stores it on disk as a numbered snapshot. The
 * screen becomes a raster of colour indexes, libpng's simplified API encodes those with the VGA
 * palette, and the finished bytes go to the file in one write. A failed encoding travels as an
 * empty vector and a failed file as false; Snapshots turns both into SnapshotFailed.
 */
#include "edge/png_writer.h"

#include <png.h>

#include <cstdio>
#include <fstream>

#include "screen/raster.h"

namespace astable {

std::vector<std::uint8_t> encodePng(const Screen& screen) { return encodePng(rasterOf(screen)); }

std::vector<std::uint8_t> encodePng(const Raster& raster) {
    std::vector<std::uint8_t> colormap;
    for (const Rgb& colour : vgaPalette) {
        colormap.insert(colormap.end(), {colour.red, colour.green, colour.blue});
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(raster.width);
    image.height = static_cast<png_uint_32>(raster.height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = vgaPalette.size();
    // The first call measures the file, the second writes it.
    png_alloc_size_t size = 0;
    // The zero row stride means packed rows, so the indexes must hold width times height one-byte
    // entries.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, raster.indexes.data(), 0,
                                   colormap.data())) {
        return {};
    }
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, raster.indexes.data(), 0,
                                   colormap.data())) {
        return {};
    }
    bytes.resize(size);
    return bytes;
}

bool writePng(const Screen& screen, const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = encodePng(screen);
    if (bytes.empty()) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Flushing before the test brings out errors of buffered writes; a file that did not open
    // gives false here too.
    return static_cast<bool>(file.flush());
}

Snapshots::Snapshots(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error || !std::filesystem::is_directory(folder_)) {
        throw SnapshotFailed("cannot make the snapshots folder " + folder_.string());
    }
}

std::string Snapshots::take(const Screen& screen) {
    char name[32];
    // The number is used up even when the write fails. Four digits are a minimum: 12 gives
    // 0012.png, 12345 gives 12345.png.
    std::snprintf(name, sizeof name, "%04d.png", ++taken_);
    const std::filesystem::path path = folder_ / name;
    if (!writePng(screen, path)) throw SnapshotFailed("cannot write " + path.string());
    return path.string();
}

}  // namespace astable
