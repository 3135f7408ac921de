#pragma once
// The window's bell: a short tone through SDL audio, opened at the first ring so that a run
// without a bell never touches the sound system.

#include <cstdint>
#include <vector>

namespace astable {

class WindowBell {
public:
    WindowBell() = default;
    ~WindowBell();
    WindowBell(const WindowBell&) = delete;
    WindowBell& operator=(const WindowBell&) = delete;

    // Starts the tone, cutting short one that still sounds; false when there is no audio
    // output to sound it on. The first ring opens SDL's default audio output; one that cannot
    // be opened is not tried again.
    bool ring();

private:
    void open();

    bool tried_ = false;        // whether the audio output was asked for
    std::uint32_t device_ = 0;  // SDL_AudioDeviceID; 0 when none is open
    std::vector<std::int16_t> tone_;
};

}  // namespace astable
