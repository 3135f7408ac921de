#include "window/window_device.h"

#include <SDL.h>

#include <string_view>

#include "common/exit_status.h"
#include "os/utf8.h"
#include "screen/cp437.h"

namespace astable {
namespace {

constexpr Uint32 blinkMilliseconds = 250;  // the cursor is on this long, then off as long

std::optional<Key> keyOf(SDL_Keycode code) {
    if (code == SDLK_BACKSPACE) return Key{Key::Kind::backspace, 0};
    if (code == SDLK_RETURN || code == SDLK_KP_ENTER) return Key{Key::Kind::enter, 0};
    return std::nullopt;
}

}  // namespace

Result<std::unique_ptr<WindowDevice>> WindowDevice::open(SessionSignals& signals,
                                                         Snapshots* snapshots) {
    Result<std::unique_ptr<WindowView>> view = WindowView::open();
    if (const Failure* failure = failureOf(view)) return *failure;
    return std::unique_ptr<WindowDevice>(new WindowDevice(
        signals, snapshots, std::get<std::unique_ptr<WindowView>>(std::move(view))));
}

WindowDevice::WindowDevice(SessionSignals& signals, Snapshots* snapshots,
                           std::unique_ptr<WindowView> view)
    : signals_(signals), snapshots_(snapshots), view_(std::move(view)) {
    SDL_StartTextInput();
}

void WindowDevice::bell() {
    if (!bell_.ring()) view_->flash();
}

Key WindowDevice::nextKey(const Screen& screen, bool lineStart) {
    if (lineStart && snapshots_) snapshots_->takeOrEndSession(screen);
    const Uint32 since = SDL_GetTicks();
    std::optional<bool> shownOn;  // whether the cursor is on in what the window shows
    for (;;) {
        if (!typed_.empty()) {
            Key key = typed_.front();
            typed_.pop_front();
            return key;
        }
        // The wait wakes when the cursor's blink is due, to show it.
        const Uint32 elapsed = SDL_GetTicks() - since;
        const bool cursorOn = screen.cursorVisible && elapsed / blinkMilliseconds % 2 == 0;
        if (shownOn != cursorOn) view_->show(screen, cursorOn);
        shownOn = cursorOn;
        SDL_Event event;
        const bool got = SDL_WaitEventTimeout(
            &event, static_cast<int>(blinkMilliseconds - elapsed % blinkMilliseconds));
        if (int status = signals_.endingStatus()) throw SessionEnded(status);
        if (signals_.takeSuspend()) signals_.stop();  // SIGTSTP stops the program
        if (!got) continue;
        // A window uncovered or resized is drawn again, the frame scaled to its new size.
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                              event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
            shownOn.reset();
        }
        if (std::optional<Key> key = takeEvent(event)) return *key;
    }
}

// The key of a key press, if it is one the console takes; typed text goes to typed_, each
// character refused with the bell when it has no code page 437 form. Throws SessionEnded when
// the window is closed.
std::optional<Key> WindowDevice::takeEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            throw SessionEnded(exitStatus::windowClosed);
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                throw SessionEnded(exitStatus::windowClosed);
            return std::nullopt;
        case SDL_KEYDOWN:
            return keyOf(event.key.keysym.sym);
        case SDL_TEXTINPUT:
            for (std::string_view text = event.text.text; !text.empty();) {
                Utf8Step step = decodeUtf8(text, 0);
                text.remove_prefix(step.length);
                std::optional<std::uint8_t> character;
                if (step.codePoint) character = cp437::fromUnicode(*step.codePoint);
                if (character) {
                    typed_.push_back({Key::Kind::character, *character});
                } else {
                    bell();
                }
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace astable
