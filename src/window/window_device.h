#pragma once
// The window as a Device (SDL2): shows the Screen value in a window and reads keys from it.

#include <deque>
#include <memory>
#include <optional>

#include "os/png_writer.h"
#include "os/session_signals.h"
#include "screen/device.h"
#include "window/window_bell.h"
#include "window/window_view.h"

union SDL_Event;

namespace astable {

class WindowDevice : public Device {
public:
    // Opens the window and the bell. Ending signals noted by `signals` end the session; with
    // `snapshots`, each screen that waits for the first key of a line is also written as a
    // picture. Fails when no window can be opened (WindowView::open).
    static Result<std::unique_ptr<WindowDevice>> open(SessionSignals& signals,
                                                      Snapshots* snapshots);

    // Shows `screen`, the cursor blinking while it is visible, and waits for a key: a printable
    // character typed (text input, as code page 437; one without a code page 437 form is
    // refused with the bell), Backspace, Enter or keypad Enter. Throws SessionEnded with 0 when
    // the window is closed and 128 + the signal's number for SIGINT, SIGTERM and SIGHUP.
    Key nextKey(const Screen& screen, bool lineStart) override;
    // The tone, or a flash of the window where there is no audio output.
    void bell() override;

private:
    WindowDevice(SessionSignals& signals, Snapshots* snapshots, std::unique_ptr<WindowView> view);
    std::optional<Key> takeEvent(const SDL_Event& event);

    SessionSignals& signals_;
    Snapshots* snapshots_;
    std::unique_ptr<WindowView> view_;
    WindowBell bell_;
    std::deque<Key> typed_;  // the characters of one text input event not yet taken
};

}  // namespace astable
