// Writes the standard-value tables that the designer rounds its resistors to: 1RESARY.DAT (E96),
// 5RESARY.DAT (E24) and 10RESARY.DAT (E12), each a headerless run of 8-byte little-endian doubles
// in ascending order, from 1 ohm up to 22.1 megohms (E96) or 22 megohms (E24, E12).
//
// usage: standard_tables OUTPUT_DIR

#include <bit>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The IEC 60063 series as published, in hundredths of the decade's first value (470 is 4.7).
// The published E24 and E12 lists are not what the series' rounding formula gives (2.7, 3.0, 3.3,
// 3.6, 3.9, 4.3, 4.7, 8.2), so they are written out rather than computed.
const std::vector<int> e96 = {
    100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
    147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
    215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
    316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
    464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
    681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976,
};
const std::vector<int> e24 = {
    100, 110, 120, 130, 150, 160, 180, 200, 220, 240, 270, 300,
    330, 360, 390, 430, 470, 510, 560, 620, 680, 750, 820, 910,
};
const std::vector<int> e12 = {100, 120, 150, 180, 220, 270, 330, 390, 470, 560, 680, 820};

struct Table {
    const char* fileName;
    const std::vector<int>& series;
    std::int64_t lastOhms;
};

const Table tables[] = {
    {"1RESARY.DAT", e96, 22'100'000},
    {"5RESARY.DAT", e24, 22'000'000},
    {"10RESARY.DAT", e12, 22'000'000},
};

constexpr int decades = 8;  // 1 ohm to the 10 megohm decade

// The values of a table in ohms. Each is built in integer hundredths of an ohm and divided once,
// so that it is the double nearest the decimal value (4.7 kilohms is exactly 4700).
std::vector<double> valuesOf(const Table& table) {
    std::vector<double> values;
    std::int64_t decade = 1;
    for (int k = 0; k < decades; ++k, decade *= 10) {
        for (int mantissa : table.series) {
            std::int64_t hundredths = mantissa * decade;
            if (hundredths > table.lastOhms * 100) return values;
            values.push_back(static_cast<double>(hundredths) / 100.0);
        }
    }
    return values;
}

// The value's eight bytes, least significant first, whatever the host's byte order.
void appendLittleEndian(std::string& bytes, double value) {
    auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

bool writeTable(const std::string& directory, const Table& table) {
    std::string bytes;
    for (double value : valuesOf(table)) appendLittleEndian(bytes, value);
    std::string path = directory + "/" + table.fileName;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) std::cerr << "standard_tables: cannot write " << path << '\n';
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: standard_tables OUTPUT_DIR\n";
        return 1;
    }
    for (const Table& table : tables) {
        if (!writeTable(argv[1], table)) return 1;
    }
    return 0;
}
