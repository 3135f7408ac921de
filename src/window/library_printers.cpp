#include "window/library_printers.h"

#include <SDL.h>
#include <alsa/asoundlib.h>
#include <wayland-client-core.h>

#include <cstdarg>

namespace astable {
namespace {

void ignoreAlsa(const char*, int, const char*, int, const char*, ...) {}
void ignoreWayland(const char*, va_list) {}
void ignoreSdl(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

void silenceLibraryPrinters() {
    snd_lib_error_set_handler(ignoreAlsa);
    wl_log_set_handler_client(ignoreWayland);
    SDL_LogSetOutputFunction(ignoreSdl, nullptr);
}

}  // namespace astable
