#include "window/window_bell.h"

#include <SDL.h>

namespace astable {
namespace {

constexpr int sampleRate = 44100;
constexpr int toneHertz = 800;
constexpr int toneMilliseconds = 150;
constexpr std::int16_t amplitude = 4000;  // an eighth of full scale: a bell, not an alarm

// One tone of a square wave, its samples in order.
std::vector<std::int16_t> squareTone() {
    std::vector<std::int16_t> samples(sampleRate * toneMilliseconds / 1000);
    const int halfPeriod = sampleRate / toneHertz / 2;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = (i / halfPeriod) % 2 == 0 ? amplitude : -amplitude;
    }
    return samples;
}

}  // namespace

void WindowBell::open() {
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    tone_ = squareTone();
    SDL_PauseAudioDevice(device_, 0);
}

WindowBell::~WindowBell() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool WindowBell::ring() {
    if (!tried_) open();
    if (device_ == 0) return false;
    SDL_ClearQueuedAudio(device_);
    return SDL_QueueAudio(device_, tone_.data(),
                          static_cast<Uint32>(tone_.size() * sizeof tone_[0])) == 0;
}

}  // namespace astable
