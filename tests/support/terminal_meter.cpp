#include "support/terminal_meter.h"

#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "os/utf8.h"
#include "os/write_bytes.h"
#include "terminal/terminal_device.h"
#include "terminal/terminal_picture.h"

namespace astable {
namespace {

constexpr std::chrono::seconds longestWait{10};
constexpr int cellPixelWidth = 10;
constexpr int cellPixelHeight = 20;
// Written by the meter after each step; the device never writes an OSC of this name.
constexpr std::string_view stepEnd = "\x1b]astable-meter\x07";
constexpr std::string_view askedAttributes = "\x1b[c";

std::string answerOf(FakeTerminal terminal) {
    switch (terminal) {
        case FakeTerminal::silent:
            return "";
        case FakeTerminal::plain:
            return "\x1b[?1;2c";
        case FakeTerminal::sixel:
            return "\x1b[?62;4;22c";
        case FakeTerminal::kitty:
            return "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c";
    }
    return "";
}

// The terminal's side of the pseudo-terminal: reads everything, answers the query once.
class Recorder {
public:
    Recorder(int master, std::string answer)
        : master_(master), answer_(std::move(answer)), reader_([this] { run(); }) {}
    ~Recorder() { reader_.join(); }

    // The bytes written before the next step end; drops them and the mark.
    std::string takeStep() {
        std::unique_lock lock(mutex_);
        std::size_t end = std::string::npos;
        bool found = arrived_.wait_for(lock, longestWait, [&] {
            end = bytes_.find(stepEnd);
            return end != std::string::npos || ended_;
        });
        if (!found || end == std::string::npos) {
            throw std::runtime_error("the terminal device wrote no end of step");
        }
        std::string step = bytes_.substr(0, end);
        bytes_.erase(0, end + stepEnd.size());
        return step;
    }

private:
    void run() {
        bool answered = answer_.empty();
        char buffer[4096];
        for (;;) {
            ssize_t got = read(master_, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;  // every slave side closed
            std::lock_guard lock(mutex_);
            bytes_.append(buffer, static_cast<std::size_t>(got));
            if (!answered && bytes_.find(askedAttributes) != std::string::npos) {
                writeBytes(master_, answer_);
                answered = true;
            }
            arrived_.notify_all();
        }
        std::lock_guard lock(mutex_);
        ended_ = true;
        arrived_.notify_all();
    }

    int master_;
    std::string answer_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::string bytes_;
    bool ended_ = false;
    std::thread reader_;
};

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

TerminalOutput showAll(const std::vector<Screen>& screens, int slave, Recorder& recorder) {
    File in(fdopen(dup(slave), "r"), std::fclose);
    File out(fdopen(dup(slave), "w"), std::fclose);
    if (!in || !out) throw std::runtime_error("cannot open the pseudo-terminal");
    SessionSignals signals;
    auto opened = TerminalDevice::open(in.get(), out.get(), signals);
    if (const Failure* failure = failureOf(opened)) throw std::runtime_error(failure->message);
    TerminalDevice& device = *std::get<std::unique_ptr<TerminalDevice>>(opened);
    TerminalOutput output;
    writeBytes(slave, stepEnd);
    output.start = recorder.takeStep();
    for (const Screen& screen : screens) {
        device.show(screen);
        writeBytes(slave, stepEnd);
        output.shown.push_back(recorder.takeStep());
    }
    return output;
}

}  // namespace

TerminalOutput terminalOutput(const std::vector<Screen>& screens, FakeTerminal terminal,
                              int columns, int rows) {
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns),
                 static_cast<unsigned short>(columns * cellPixelWidth),
                 static_cast<unsigned short>(rows * cellPixelHeight)};
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        throw std::runtime_error("cannot open a pseudo-terminal");
    }
    TerminalOutput output;
    {
        Recorder recorder(master, answerOf(terminal));
        try {
            output = showAll(screens, slave, recorder);
        } catch (...) {
            close(slave);
            throw;
        }
        close(slave);  // ends the recorder's reading
    }
    close(master);
    return output;
}

namespace {

// True when the two pictures look the same: a blank shows no foreground.
bool looksTheSame(const CellPicture& a, const CellPicture& b) {
    return a.character == b.character && a.background == b.background &&
           (a.foreground == b.foreground || a.character == U' ');
}

}  // namespace

std::size_t changedCellBytes(const Screen& before, const Screen& after, bool utf8) {
    std::size_t bytes = 0;
    for (int row = 1; row <= after.rows; ++row) {
        for (int column = 1; column <= textColumns; ++column) {
            CellPicture now = cellPicture(after, row, column, utf8);
            bool same = before.mode == after.mode && row <= before.rows &&
                        looksTheSame(cellPicture(before, row, column, utf8), now);
            if (same) continue;
            std::string character;
            appendUtf8(character, now.character);
            bytes += character.size();
        }
    }
    return bytes;
}

}  // namespace astable
