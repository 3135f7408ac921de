#include "os/png_writer.h"

#include <png.h>

#include "os/files.h"
#include "screen/device.h"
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
    image.flags = PNG_IMAGE_FLAG_FAST;
    // One compression into room for the largest file this image can give, instead of one call
    // to measure the file and another to write it.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, raster.indexes.data(), 0,
                                   colormap.data())) {
        return {};
    }
    bytes.resize(size);
    return bytes;
}

namespace {

std::string_view bytesOf(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

Result<> writePng(const Screen& screen, const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = encodePng(screen);
    if (bytes.empty()) return Failure{"cannot write " + path.string() + ": libpng failed"};
    return writeFileAtomically(path, bytesOf(bytes));
}

Result<Snapshots> Snapshots::make(std::filesystem::path folder) {
    const Result<> made = makeFolder(folder);
    if (const Failure* failure = failureOf(made)) return *failure;
    return Snapshots(std::move(folder));
}

Result<std::string> Snapshots::take(const Screen& screen) {
    const std::vector<std::uint8_t> bytes = encodePng(screen);
    if (bytes.empty()) return Failure{"cannot write a snapshot in " + folder_.string()};
    auto written = writeNumberedFile(folder_, ".png", bytesOf(bytes));
    if (const Failure* failure = failureOf(written)) return *failure;
    return std::get<std::filesystem::path>(written).string();
}

void Snapshots::takeOrEndSession(const Screen& screen) {
    const Result<std::string> taken = take(screen);
    if (const Failure* failure = failureOf(taken)) {
        throw SessionEnded(failure->status, failure->message);
    }
}

}  // namespace astable
