#include "support/pixels.h"

#include "screen/raster.h"
#include "support/fake_device.h"

namespace astable::testing {

Screen graphicsScreen() {
    FakeDevice device;
    Console console(device);
    console.setScreenMode(12);
    return console.screen();
}

int pixelAt(const Screen& screen, int x, int y) { return screen.pixels[y * pixelWidth + x]; }

std::vector<Point> pixelsOf(const Screen& screen, int colour) {
    std::vector<Point> found;
    for (int y = 0; y < pixelHeight; ++y) {
        for (int x = 0; x < pixelWidth; ++x) {
            if (pixelAt(screen, x, y) == colour) found.push_back({x, y});
        }
    }
    return found;
}

std::string pictureOf(const Screen& screen, int left, int top, int width, int height) {
    std::string picture;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            int colour = pixelAt(screen, x, y);
            picture += colour == 0 ? '.' : "0123456789abcdef"[colour];
        }
        picture += '\n';
    }
    return picture;
}

bool cellShows(const Screen& screen, int row, int column, char character, int foreground) {
    const Glyph& glyph = font[static_cast<std::uint8_t>(character)];
    for (int line = 0; line < cellHeight; ++line) {
        for (int bit = 0; bit < cellWidth; ++bit) {
            int expected = (glyph[line] & (0x80 >> bit)) ? foreground : 0;
            int x = (column - 1) * cellWidth + bit;
            int y = (row - 1) * cellHeight + line;
            if (pixelAt(screen, x, y) != expected) return false;
        }
    }
    return true;
}

}  // namespace astable::testing
