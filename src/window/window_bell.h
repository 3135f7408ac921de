#pragma once
// The window's bell: a short tone through SDL audio.

#include <cstdint>
#include <vector>

namespace astable {

class WindowBell {
public:
    // Opens SDL's default audio output; without one the bell stays silent.
    WindowBell();
    ~WindowBell();
    WindowBell(const WindowBell&) = delete;
    WindowBell& operator=(const WindowBell&) = delete;

    // Starts the tone, cutting short one that still sounds; false when there is no audio
    // output to sound it on.
    bool ring();

private:
    std::uint32_t device_ = 0;  // SDL_AudioDeviceID; 0 when none is open
    std::vector<std::int16_t> tone_;
};

}  // namespace astable
