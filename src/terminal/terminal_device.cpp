#include "terminal/terminal_device.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/exit_status.h"
#include "os/png_writer.h"
#include "os/write_bytes.h"
#include "screen/cp437.h"
#include "terminal/terminal_image.h"
#include "terminal/terminal_picture.h"
#include "terminal/terminal_type.h"

namespace astable {
namespace {

constexpr char32_t ctrlC = 0x03;
constexpr char32_t ctrlD = 0x04;
constexpr char32_t ctrlZ = 0x1A;
constexpr std::chrono::milliseconds queryWait{200};
// A picture is drawn from the top left corner with the cursor saved and restored around it, so
// that ncurses still knows where the cursor is.
constexpr std::string_view pictureStart =
    "\x1b"
    "7\x1b[H";
constexpr std::string_view pictureEnd =
    "\x1b"
    "8";

// Leaves pair 0 in the terminal's own colours, so that ending an update needs no colours set.
ColourSupport colourSupport() {
    if (!has_colors() || start_color() != OK) return ColourSupport::none;
    use_default_colors();
    if (COLORS >= 0x1000000) return ColourSupport::direct;
    if (COLORS >= 16 && can_change_color()) return ColourSupport::redefinable;
    if (COLORS >= 16) return ColourSupport::ansi16;
    if (COLORS >= 8) return ColourSupport::ansi8;
    return ColourSupport::none;
}

// Sets the palette slots of the PC colours to the VGA colours; ncurses puts the terminal's
// own palette back when it ends.
void redefinePalette() {
    // Rounded up: ncurses scales 0-1000 back to 0-255 by truncating.
    auto scaled = [](std::uint32_t rgb, int shift) {
        return static_cast<int>(((rgb >> shift & 0xFF) * 1000 + 254) / 255);
    };
    for (int pc = 0; pc < 16; ++pc) {
        std::uint32_t rgb = vgaRgb(pc);
        int slot = terminalColour(pc, ColourSupport::redefinable).number;
        init_extended_color(slot, scaled(rgb, 16), scaled(rgb, 8), scaled(rgb, 0));
    }
}

bool utf8Locale() { return std::string(nl_langinfo(CODESET)) == "UTF-8"; }

// True when a readable input has no byte left: its end (a closed pipe, a hung-up terminal).
bool atEnd(int fd) {
    int pending = 0;
    return ioctl(fd, FIONREAD, &pending) != 0 || pending == 0;
}

// The key for a decoded character, if it is one the console takes. Ctrl-C, Ctrl-D at a line
// start and a character with no code page 437 form are handled here.
std::optional<Key> keyOfCharacter(char32_t c, bool lineStart) {
    if (c == ctrlC) throw SessionEnded(exitStatus::interrupted);
    if (c == ctrlD && lineStart) throw SessionEnded(exitStatus::inputEnded);
    if (c == 0x7F || c == 0x08) return Key{Key::Kind::backspace, 0};
    if (c == '\n' || c == '\r') return Key{Key::Kind::enter, 0};
    if (c < 0x20) return std::nullopt;
    if (std::optional<std::uint8_t> character = cp437::fromUnicode(c)) {
        return Key{Key::Kind::character, *character};
    }
    beep();
    return std::nullopt;
}

// `text` in lines of at most `width` characters, broken at spaces, and within a word only when
// it is wider than a line.
std::vector<std::string> wrapped(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(std::exchange(line, ""));
        }
        line += (line.empty() ? "" : " ") + word;
        for (; line.size() > width; line.erase(0, width)) lines.push_back(line.substr(0, width));
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::optional<Key> keyOfCode(int code) {
    if (code == KEY_BACKSPACE) return Key{Key::Kind::backspace, 0};
    if (code == KEY_ENTER) return Key{Key::Kind::enter, 0};
    return std::nullopt;
}

}  // namespace

Result<std::unique_ptr<TerminalDevice>> TerminalDevice::open(std::FILE* in, std::FILE* out,
                                                             SessionSignals& signals,
                                                             Snapshot snapshot) {
    screen* terminal = drawsFullScreen(fileno(out)) ? newterm(nullptr, out, in) : nullptr;
    if (terminal == nullptr) {
        const char* type = std::getenv("TERM");
        return Failure{std::string("cannot use the terminal of type ") + (type ? type : "")};
    }
    return std::unique_ptr<TerminalDevice>(
        new TerminalDevice(terminal, in, out, signals, std::move(snapshot)));
}

TerminalDevice::TerminalDevice(screen* terminal, std::FILE* in, std::FILE* out,
                               SessionSignals& signals, Snapshot snapshot)
    : terminal_(terminal),
      inFd_(fileno(in)),
      outFd_(fileno(out)),
      signals_(signals),
      snapshot_(std::move(snapshot)),
      utf8_(utf8Locale()) {
    raw();
    noecho();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    colours_ = colourSupport();
    if (colours_ == ColourSupport::redefinable) redefinePalette();
    QueryReply reply = askForPixels(inFd_, outFd_, queryWait);
    pixels_ = reply.protocol;
    // ncurses returns the last key given back first.
    for (auto key = reply.keys.rbegin(); key != reply.keys.rend(); ++key) {
        ungetch(static_cast<unsigned char>(*key));
    }
}

TerminalDevice::~TerminalDevice() {
    if (picture_ && pixels_ == PixelProtocol::kitty) writeBytes(outFd_, kittyRemoval);
    endwin();
    delscreen(terminal_);
}

void TerminalDevice::bell() { beep(); }

Key TerminalDevice::nextKey(const Screen& screen, bool lineStart) {
    if (lineStart && snapshot_) snapshot_(screen);
    show(screen);
    for (;;) {
        if (int status = signals_.endingStatus()) throw SessionEnded(status);
        if (signals_.takeSuspend()) suspend(screen);
        if (signals_.takeResize()) {
            resize();
            show(screen);
        }
        wint_t c;
        int got = get_wch(&c);
        std::optional<Key> key;
        if (got == OK && c == ctrlZ) {
            suspend(screen);
        } else if (got == OK && !escape_.swallows(c)) {
            key = keyOfCharacter(c, lineStart);
        }
        if (got == KEY_CODE_YES) key = keyOfCode(static_cast<int>(c));
        if (key) return *key;
        // The rest of a sequence comes with its start, so a pause as long as ncurses waits for
        // the rest of a key it knows ends one (a lone ESC).
        if (got == ERR && !waitForInput(escape_.open() ? get_escdelay() : -1)) escape_ = {};
    }
}

// Blocks until a key or a signal comes, or the time out (-1 for none) passes; false when it
// passed. Throws at the end of the input.
bool TerminalDevice::waitForInput(int timeoutMilliseconds) {
    pollfd fds[] = {{inFd_, POLLIN, 0}, {signals_.wakeFd(), POLLIN, 0}};
    int ready = poll(fds, 2, timeoutMilliseconds);
    if (ready < 0) return true;  // interrupted: the caller looks at the signals
    if (fds[1].revents != 0) signals_.drainWake();
    if (fds[0].revents != 0 && atEnd(inFd_)) throw SessionEnded(exitStatus::inputEnded);
    return ready > 0;
}

// Gives the terminal back as the way out does and stops, as full-screen programs do for Ctrl-Z;
// once continued, takes the terminal again and draws `screen` whole at its size then.
void TerminalDevice::suspend(const Screen& screen) {
    if (picture_) hidePicture();
    endwin();
    signals_.stop();
    resize();
    show(screen);
}

// Takes the terminal's new size; the next refresh repaints every cell and the next picture is
// drawn whole, since a terminal may have moved its text about while resizing.
void TerminalDevice::resize() {
    winsize size{};
    if (ioctl(outFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resize_term(size.ws_row, size.ws_col);
    }
    if (picture_) hidePicture();
    clearok(curscr, TRUE);
    shown_.reset();
}

void TerminalDevice::show(const Screen& screen) {
    if (shown_ == screen) return;  // a refused key, a beep: nothing to draw
    erase();
    const std::vector<int> rows =
        COLS >= textColumns ? shownRows(screen, LINES) : std::vector<int>{};
    bool fits = !rows.empty();
    bool pixels = fits && showsPixels(screen);
    if (picture_ && !pixels) hidePicture();
    if (!fits) {
        std::string request = "Please enlarge the terminal to " + std::to_string(textColumns) +
                              "x" + std::to_string(screen.rows) + " (it is " +
                              std::to_string(COLS) + "x" + std::to_string(LINES) + ").";
        std::vector<std::string> lines = wrapped(request, static_cast<std::size_t>(COLS));
        for (int row = 0; row < LINES && row < static_cast<int>(lines.size()); ++row) {
            mvaddstr(row, 0, lines[row].c_str());
        }
        curs_set(0);
    } else if (pixels) {
        curs_set(0);  // the picture shows the cursor
    } else {
        drawCells(screen, rows);
        curs_set(screen.cursorVisible ? 1 : 0);
        // The row left out is never the cursor's (shownRows).
        const auto cursorLine = std::ranges::find(rows, screen.cursorRow);
        if (screen.cursorVisible && cursorLine != rows.end()) {
            move(static_cast<int>(cursorLine - rows.begin()),
                 std::min(screen.cursorColumn, textColumns) - 1);
        }
    }
    refresh();
    if (pixels) showPicture(screen);
    shown_ = screen;
}

// Sixel needs the terminal's pixel size, to be sure that the picture fits without scrolling;
// a kitty picture is scaled to the 80x30 cells.
bool TerminalDevice::showsPixels(const Screen& screen) const {
    if (screen.mode != 12 || pixels_ == PixelProtocol::none) return false;
    if (pixels_ == PixelProtocol::kitty) return true;
    winsize size{};
    return ioctl(outFd_, TIOCGWINSZ, &size) == 0 &&
           sixelFits(size.ws_row, size.ws_xpixel, size.ws_ypixel);
}

// Sends the picture over the blank cells that ncurses keeps under it: for sixel only the pixels
// that changed since the last one, for kitty the whole picture when any pixel changed.
void TerminalDevice::showPicture(const Screen& screen) {
    Raster raster = rasterWithCursor(screen);
    std::string image;
    if (pixels_ == PixelProtocol::sixel) {
        image = sixelImage(raster, picture_ ? &*picture_ : nullptr);
    } else if (!picture_ || picture_->indexes != raster.indexes) {
        image = kittyImage(encodePng(raster), textColumns, graphicsModeRows);
    }
    picture_ = std::move(raster);
    if (!image.empty()) {
        writeBytes(outFd_, std::string(pictureStart) + image + std::string(pictureEnd));
    }
}

// Takes the picture away; the next refresh repaints every cell, which clears sixel pixels.
void TerminalDevice::hidePicture() {
    if (pixels_ == PixelProtocol::kitty) writeBytes(outFd_, kittyRemoval);
    picture_.reset();
    clearok(curscr, TRUE);
}

// Draws the screen's `rows` on the terminal's lines from the top.
void TerminalDevice::drawCells(const Screen& screen, const std::vector<int>& rows) {
    std::uint8_t lastForeground = 0;
    for (std::size_t line = 0; line < rows.size(); ++line) {
        const int row = rows[line];
        for (int column = 1; column <= textColumns; ++column) {
            CellPicture picture = cellPicture(screen, row, column, utf8_);
            // A cell of the graphics screen that shows a blank has no foreground to show: it
            // keeps the one of the cell before, which spares the terminal a change of colours
            // at each end of a run of them.
            if (screen.mode == 12 && !screen.cell(row, column).written &&
                picture.character == U' ') {
                picture.foreground = lastForeground;
            }
            lastForeground = picture.foreground;
            wchar_t text[2] = {static_cast<wchar_t>(picture.character), 0};
            TerminalColour fg = terminalColour(picture.foreground, colours_);
            TerminalColour bg = terminalColour(picture.background, colours_);
            int pair =
                colours_ == ColourSupport::none ? 0 : std::max(0, alloc_pair(fg.number, bg.number));
            cchar_t shown;
            setcchar(&shown, text, fg.bold ? A_BOLD : A_NORMAL, 0, &pair);
            mvadd_wch(static_cast<int>(line), column - 1, &shown);
        }
    }
}

}  // namespace astable
