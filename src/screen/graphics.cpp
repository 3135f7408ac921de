#include "graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace astable {
namespace {

// Wide enough that no sum or difference of two int coordinates overflows.
using Coordinate = std::int64_t;

constexpr float maxRadius = 16777216.0f;  // 2^24

bool hasPixels(const Screen& screen) {
    return screen.pixels.size() == static_cast<std::size_t>(pixelWidth * pixelHeight);
}

bool onScreen(const Screen& screen, Coordinate x, Coordinate y) {
    return hasPixels(screen) && x >= 0 && x < pixelWidth && y >= 0 && y < pixelHeight;
}

std::size_t indexOf(Coordinate x, Coordinate y) {
    return static_cast<std::size_t>(y * pixelWidth + x);
}

// Paints (x, y) in the foreground when it lies on the screen.
void paint(Screen& screen, Coordinate x, Coordinate y) {
    if (!onScreen(screen, x, y)) return;
    screen.pixels[indexOf(x, y)] = static_cast<std::uint8_t>(screen.foreground);
}

// Where step i of `steps` has come along an axis on which the whole line covers `delta`:
// i * delta / steps, rounded to the nearest pixel (halves away from the start). Exact for any
// int end points: |i * delta| < 2^64.
Coordinate offset(Coordinate i, Coordinate delta, Coordinate steps) {
    const std::uint64_t product =
        static_cast<std::uint64_t>(i) * static_cast<std::uint64_t>(delta < 0 ? -delta : delta);
    const std::uint64_t denominator = static_cast<std::uint64_t>(steps);
    const auto rounded = static_cast<Coordinate>(
        product / denominator + (2 * (product % denominator) >= denominator ? 1 : 0));
    return delta < 0 ? -rounded : rounded;
}

// The line from (x1, y1) to (x2, y2), both ends included: one pixel for each step along the
// longer axis. Only the steps whose coordinate on that axis lies on the screen are visited, so
// a line costs at most 640 steps whatever its length.
void segment(Screen& screen, Coordinate x1, Coordinate y1, Coordinate x2, Coordinate y2) {
    const Coordinate dx = x2 - x1;
    const Coordinate dy = y2 - y1;
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const Coordinate steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0) {
        paint(screen, x1, y1);
        return;
    }
    const Coordinate start = alongX ? x1 : y1;
    const Coordinate limit = (alongX ? pixelWidth : pixelHeight) - 1;
    const bool forward = (alongX ? dx : dy) > 0;
    const Coordinate first = std::max<Coordinate>(0, forward ? -start : start - limit);
    const Coordinate last = std::min(steps, forward ? limit - start : start);
    for (Coordinate i = first; i <= last; ++i) {
        paint(screen, x1 + offset(i, dx, steps), y1 + offset(i, dy, steps));
    }
}

int clampToInt(Coordinate value) {
    return static_cast<int>(std::clamp<Coordinate>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

struct Move {
    char letter;
    int dx;
    int dy;
};

constexpr Move moves[] = {{'U', 0, -1}, {'D', 0, 1}, {'L', -1, 0}, {'R', 1, 0},
                          {'E', 1, -1}, {'F', 1, 1}, {'G', -1, 1}, {'H', -1, -1}};

const Move* moveOf(char letter) {
    auto found = std::find_if(std::begin(moves), std::end(moves),
                              [letter](const Move& move) { return move.letter == letter; });
    return found == std::end(moves) ? nullptr : found;
}

}  // namespace

void plotPoint(Screen& screen, int x, int y) {
    paint(screen, x, y);
    screen.graphicsCursor = {x, y};
}

void drawLine(Screen& screen, int x1, int y1, int x2, int y2) {
    segment(screen, x1, y1, x2, y2);
    screen.graphicsCursor = {x2, y2};
}

void drawBox(Screen& screen, int x1, int y1, int x2, int y2) {
    segment(screen, x1, y1, x2, y1);
    segment(screen, x2, y1, x2, y2);
    segment(screen, x2, y2, x1, y2);
    segment(screen, x1, y2, x1, y1);
    screen.graphicsCursor = {x2, y2};
}

void drawCircle(Screen& screen, int x, int y, float radius) {
    screen.graphicsCursor = {x, y};
    if (!(radius >= 0)) return;
    // Midpoint circle: walk the octant from (r, 0) while dx >= dy and mirror it eight ways.
    Coordinate dx = std::lround(std::min(radius, maxRadius));
    Coordinate dy = 0;
    Coordinate error = 1 - dx;
    while (dx >= dy) {
        for (auto [a, b] : {std::pair{dx, dy}, std::pair{dy, dx}}) {
            paint(screen, x + a, y + b);
            paint(screen, x - a, y + b);
            paint(screen, x + a, y - b);
            paint(screen, x - a, y - b);
        }
        ++dy;
        if (error < 0) {
            error += 2 * dy + 1;
        } else {
            --dx;
            error += 2 * (dy - dx) + 1;
        }
    }
}

namespace {

// Sets closed[i] to 1 where pixels[i] is `border`, else 0; eight pixels at a time, for this pass
// over the whole screen is most of what a large fill costs. A byte of the XOR is zero exactly
// where the pixel is the border: adding 0x7F to its low seven bits carries into its high bit for
// every other byte, with no carry between bytes.
void markBorder(const std::uint8_t* pixels, std::uint8_t* closed, std::size_t count,
                std::uint8_t border) {
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t low = 0x7F7F7F7F7F7F7F7F;
    std::size_t at = 0;
    for (; at + 8 <= count; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, pixels + at, 8);
        const std::uint64_t x = word ^ (ones * border);
        const std::uint64_t nonZero = ((x & low) + low) | x;
        const std::uint64_t marks = (~nonZero >> 7) & ones;
        std::memcpy(closed + at, &marks, 8);
    }
    for (; at < count; ++at) closed[at] = pixels[at] == border;
}

}  // namespace

void floodFill(Screen& screen, int x, int y, int fill, int border) {
    screen.graphicsCursor = {x, y};
    if (!onScreen(screen, x, y)) return;
    // Plain pointers: a byte store could otherwise alias the vectors' own members and make every
    // step reload them.
    std::uint8_t* const pixels = screen.pixels.data();
    // 1 where the fill does not go: a border pixel, or one already filled. A row is marked when
    // the fill first reaches it, so that a small area costs only its own rows.
    const auto closed = std::make_unique_for_overwrite<std::uint8_t[]>(screen.pixels.size());
    std::vector<bool> marked(static_cast<std::size_t>(pixelHeight));
    auto closedRow = [&](int py) {
        std::uint8_t* const row = closed.get() + indexOf(0, py);
        if (!marked[static_cast<std::size_t>(py)]) {
            markBorder(pixels + indexOf(0, py), row, pixelWidth, static_cast<std::uint8_t>(border));
            marked[static_cast<std::size_t>(py)] = true;
        }
        return row;
    };
    // The first pixel of `row` from `from` up to `end` that is closed (1) or open (0), or `end`;
    // memchr scans many bytes at a time.
    auto firstOf = [](const std::uint8_t* row, std::size_t from, std::size_t end, int value) {
        const void* found = std::memchr(row + from, value, end - from);
        return found ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - row)
                     : end;
    };
    // Row by row: each run of open pixels is filled at once and seeds each run it touches in the
    // rows above and below, so that a large area costs a few passes over its pixels.
    std::vector<Point> seeds{{x, y}};
    while (!seeds.empty()) {
        const Point seed = seeds.back();
        seeds.pop_back();
        std::uint8_t* const row = closedRow(seed.y);
        const auto seedX = static_cast<std::size_t>(seed.x);
        if (row[seedX]) continue;  // filled from another seed meanwhile
        const void* closedLeft = memrchr(row, 1, seedX);
        const std::size_t left =
            closedLeft
                ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(closedLeft) - row) + 1
                : 0;
        const std::size_t end = firstOf(row, seedX, pixelWidth, 1);
        std::memset(row + left, 1, end - left);
        std::memset(pixels + indexOf(0, seed.y) + left, static_cast<std::uint8_t>(fill),
                    end - left);
        for (int py : {seed.y - 1, seed.y + 1}) {
            if (py < 0 || py >= pixelHeight) continue;
            const std::uint8_t* const next = closedRow(py);
            for (std::size_t px = firstOf(next, left, end, 0); px < end;
                 px = firstOf(next, firstOf(next, px, end, 1), end, 0)) {
                seeds.push_back({static_cast<int>(px), py});
            }
        }
    }
}

void drawPath(Screen& screen, std::string_view path) {
    std::size_t at = 0;
    while (at < path.size()) {
        const Move* move = moveOf(path[at++]);
        const std::size_t digits = at;
        Coordinate count = 0;
        for (; at < path.size() && path[at] >= '0' && path[at] <= '9'; ++at) {
            count = std::min<Coordinate>(count * 10 + (path[at] - '0'),
                                         std::numeric_limits<int>::max());
        }
        if (move == nullptr || at == digits) return;
        const Point from = screen.graphicsCursor;
        drawLine(screen, from.x, from.y, clampToInt(from.x + move->dx * count),
                 clampToInt(from.y + move->dy * count));
    }
}

}  // namespace astable
