#include "terminal/terminal_image.h"

#include <algorithm>
#include <array>

namespace astable {
namespace {

constexpr int bandHeight = 6;  // a sixel is one column of six pixels
constexpr std::size_t kittyChunk = 4096;

// Appends `count` copies of sixel `c`, as a repeat where that is shorter.
void appendRun(std::string& out, char c, int count) {
    if (count > 3) {
        out += '!' + std::to_string(count) + c;
    } else {
        out.append(static_cast<std::size_t>(count), c);
    }
}

// Appends one colour's sixels of a band, up to its last one with a pixel.
void appendSixels(std::string& out, const std::vector<std::uint8_t>& bits) {
    auto end = std::find_if(bits.rbegin(), bits.rend(), [](std::uint8_t b) { return b != 0; });
    std::size_t length = static_cast<std::size_t>(bits.rend() - end);
    for (std::size_t x = 0; x < length;) {
        std::size_t run = x;
        while (run < length && bits[run] == bits[x]) ++run;
        appendRun(out, static_cast<char>('?' + bits[x]), static_cast<int>(run - x));
        x = run;
    }
}

int percent(std::uint8_t level) { return (level * 100 + 127) / 255; }

std::string colourRegister(int colour) {
    const Rgb& rgb = vgaPalette[static_cast<std::size_t>(colour)];
    return '#' + std::to_string(colour) + ";2;" + std::to_string(percent(rgb.red)) + ';' +
           std::to_string(percent(rgb.green)) + ';' + std::to_string(percent(rgb.blue));
}

// For each colour, the sixels of the changed pixels of the band from row `top`.
std::array<std::vector<std::uint8_t>, 16> bandSixels(const Raster& now, const Raster* before,
                                                     int top) {
    std::array<std::vector<std::uint8_t>, 16> sixels;
    for (auto& colour : sixels) colour.assign(static_cast<std::size_t>(now.width), 0);
    for (int y = top; y < std::min(top + bandHeight, now.height); ++y) {
        for (int x = 0; x < now.width; ++x) {
            std::size_t at = static_cast<std::size_t>(y * now.width + x);
            if (before != nullptr && before->indexes[at] == now.indexes[at]) continue;
            sixels[now.indexes[at] & 15][static_cast<std::size_t>(x)] |=
                static_cast<std::uint8_t>(1 << (y - top));
        }
    }
    return sixels;
}

std::string base64(const std::vector<std::uint8_t>& bytes) {
    static constexpr char digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) group |= bytes[i + 2];
        for (std::size_t digit = 0; digit < 4; ++digit) {
            bool present = i + digit <= bytes.size();
            out += present ? digits[group >> (18 - 6 * digit) & 63] : '=';
        }
    }
    return out;
}

}  // namespace

const char* const kittyRemoval = "\x1b_Ga=d,d=I,i=1,q=2\x1b\\";

std::string sixelImage(const Raster& now, const Raster* before) {
    std::array<bool, 16> used{};
    std::string bands;
    std::size_t end = 0;  // the length of `bands` up to the last band with a changed pixel
    int height = 0;
    for (int top = 0; top < now.height; top += bandHeight) {
        bool first = true;
        for (int colour = 0; auto& sixels : bandSixels(now, before, top)) {
            if (std::any_of(sixels.begin(), sixels.end(), [](std::uint8_t b) { return b; })) {
                bands += (first ? "#" : "$#") + std::to_string(colour);
                appendSixels(bands, sixels);
                used[static_cast<std::size_t>(colour)] = true;
                first = false;
            }
            ++colour;
        }
        if (!first) {
            end = bands.size();
            height = std::min(top + bandHeight, now.height);
        }
        bands += '-';
    }
    if (height == 0) return {};
    // Aspect 1:1, transparent background, the size of the image.
    std::string image =
        "\x1bP0;1;0q\"1;1;" + std::to_string(now.width) + ';' + std::to_string(height);
    for (int colour = 0; colour < 16; ++colour) {
        if (used[static_cast<std::size_t>(colour)]) image += colourRegister(colour);
    }
    return image + bands.substr(0, end) + "\x1b\\";
}

bool sixelFits(int rows, int width, int height) {
    if (rows <= 0 || width < pixelWidth || height <= 0) return false;
    int rowHeight = height / rows;
    return rowHeight > 0 && (pixelHeight + rowHeight - 1) / rowHeight < rows;
}

std::string kittyImage(const std::vector<std::uint8_t>& png, int columns, int rows) {
    const std::string data = base64(png);
    std::string out = kittyRemoval;
    for (std::size_t at = 0; at == 0 || at < data.size(); at += kittyChunk) {
        bool last = at + kittyChunk >= data.size();
        std::string keys = "m=" + std::string(last ? "0" : "1");
        if (at == 0) {
            keys = "a=T,f=100,i=1,c=" + std::to_string(columns) + ",r=" + std::to_string(rows) +
                   ",C=1,q=2," + keys;
        }
        out += "\x1b_G" + keys + ';' + data.substr(at, kittyChunk) + "\x1b\\";
    }
    return out;
}

}  // namespace astable
