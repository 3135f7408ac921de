#include "support/transcript_run.h"

#include <gtest/gtest.h>

#include <sstream>

#include "os/utf8.h"
#include "script/script_device.h"
#include "shell/main_program.h"
#include "support/fake_device.h"

namespace astable::testing {

std::string Transcript::row(std::size_t index, int row) const {
    return screens.at(index)["rows"].at(static_cast<std::size_t>(row - 1)).get<std::string>();
}

std::filesystem::path buildTablesDir() {
    return std::filesystem::path(ASTABLE_BINARY).parent_path() / "VOLMERAK";
}

Transcript runLines(const std::vector<std::string>& lines, const std::filesystem::path& tablesDir) {
    std::stringstream script;
    for (const std::string& line : lines) script << line << '\n';
    std::ostringstream out;
    Transcript transcript;
    transcript.exitStatus = runScriptSession(script, out, tablesDir);
    std::istringstream objects(out.str());
    for (std::string line; std::getline(objects, line);) {
        transcript.screens.push_back(nlohmann::json::parse(line));
    }
    return transcript;
}

std::string columns(const std::string& row, int column, int width) {
    std::size_t at = 0;
    for (int skipped = 1; skipped < column && at < row.size(); ++skipped) {
        at += decodeUtf8(row, at).length;
    }
    std::size_t from = at;
    for (int taken = 0; taken < width && at < row.size(); ++taken) {
        at += decodeUtf8(row, at).length;
    }
    return row.substr(from, at - from);
}

std::string repeated(const std::string& text, int count) {
    std::string all;
    for (int i = 0; i < count; ++i) all += text;
    return all;
}

void expectColours(const nlohmann::json& screen, const char* key, const ColourGrid& expected) {
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(screen[key][static_cast<size_t>(row - 1)].get<std::string>(),
                  expected.rows[static_cast<size_t>(row - 1)])
            << key << " of row " << row;
    }
}

std::vector<Screen> waitsOf(const std::vector<std::string>& lines) {
    FakeDevice device(lines);
    Console console(device);
    try {
        runMainProgram(console, buildTablesDir());
    } catch (const SessionEnded&) {
    }
    return device.waits;
}

}  // namespace astable::testing
