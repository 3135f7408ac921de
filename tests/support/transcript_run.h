#pragma once
// Runs the whole program headless on typed lines and gives back its transcript.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "screen/screen.h"

namespace astable::testing {

struct Transcript {
    std::vector<nlohmann::json> screens;  // one object per wait for a line, then the last one
    int exitStatus = -1;

    const nlohmann::json& last() const { return screens.back(); }
    // Row `row` (from 1) of screen object `index` (from 0) as UTF-8 text.
    std::string row(std::size_t index, int row) const;
};

// The generated tables of the build, for runs that design.
std::filesystem::path buildTablesDir();

Transcript runLines(const std::vector<std::string>& lines,
                    const std::filesystem::path& tablesDir = buildTablesDir());

// The screens at each wait for a line of the whole program run on `lines` through a fake
// device, until the lines end.
std::vector<Screen> waitsOf(const std::vector<std::string>& lines);

// `text` from column `column` (from 1) of `row`, `width` characters; for UTF-8 rows. What lies
// beyond the end of the row is left out.
std::string columns(const std::string& row, int column, int width);

// `text` `count` times over.
std::string repeated(const std::string& text, int count);

// Expected colour digits of a screen, painted region by region.
struct ColourGrid {
    explicit ColourGrid(char everywhere) : rows(25, std::string(80, everywhere)) {}
    ColourGrid& paint(int firstRow, int lastRow, int firstColumn, int lastColumn, char digit) {
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = firstColumn; column <= lastColumn; ++column) {
                rows[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)] = digit;
            }
        }
        return *this;
    }
    std::vector<std::string> rows;
};

// Expects the colour digits of `key` ("fg" or "bg") of a transcript object to be `expected`.
void expectColours(const nlohmann::json& screen, const char* key, const ColourGrid& expected);

}  // namespace astable::testing
