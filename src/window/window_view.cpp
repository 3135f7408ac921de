#include "window/window_view.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "window/library_printers.h"

namespace astable {
namespace {

constexpr Uint32 flashMilliseconds = 80;

Failure sdlFailure(const std::string& what) { return Failure{what + ": " + SDL_GetError()}; }

// Whether SDL's video driver `name` shows nothing: the drivers SDL falls back to without a
// display, on which the window would wait, unseen, for keys that cannot come.
bool showsNothing(const char* name) {
    const std::string_view driver = name ? name : "";
    return driver == "offscreen" || driver == "dummy";
}

// The whole scale at which the frame first fits the display; the user may resize from there.
int displayScale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    return windowScale(usable.w, usable.h, pixelWidth, pixelHeight);
}

}  // namespace

int windowScale(int displayWidth, int displayHeight, int width, int height) {
    return displayWidth >= 2 * width && displayHeight >= 2 * height ? 2 : 1;
}

Raster framed(const Raster& raster) {
    Raster frame{pixelWidth, pixelHeight,
                 std::vector<std::uint8_t>(std::size_t{pixelWidth} * pixelHeight, borderColour)};
    const std::size_t top = std::size_t{pixelWidth} * ((pixelHeight - raster.height) / 2);
    std::copy(raster.indexes.begin(), raster.indexes.end(), frame.indexes.begin() + top);
    return frame;
}

Result<std::unique_ptr<WindowView>> WindowView::open() {
    silenceLibraryPrinters();
    // SIGINT and SIGTERM belong to the session (SessionSignals): SDL must not turn them into
    // SDL_QUIT, which means that the user closed the window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return sdlFailure("cannot open a window");
    if (!std::getenv("SDL_VIDEODRIVER") && showsNothing(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Failure{"cannot open a window: no display"};
    }
    std::unique_ptr<WindowView> view(new WindowView);  // from here on it releases what it holds
    const int scale = displayScale();
    view->window_ = SDL_CreateWindow("astable", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     pixelWidth * scale, pixelHeight * scale, SDL_WINDOW_RESIZABLE);
    if (view->window_) view->renderer_ = SDL_CreateRenderer(view->window_, -1, 0);
    // The renderer scales the frame to the window, its aspect kept, with the border colour
    // (drawn by RenderClear) in the bars a resize leaves.
    if (view->renderer_ &&
        SDL_RenderSetLogicalSize(view->renderer_, pixelWidth, pixelHeight) != 0) {
        return sdlFailure("cannot open a window");
    }
    if (view->renderer_) {
        view->texture_ = SDL_CreateTexture(view->renderer_, SDL_PIXELFORMAT_RGB24,
                                           SDL_TEXTUREACCESS_STREAMING, pixelWidth, pixelHeight);
    }
    // SDL's reason is read before the view's release can change it.
    if (!view->texture_) return sdlFailure("cannot open a window");
    return view;
}

WindowView::~WindowView() { release(); }

void WindowView::release() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowView::show(const Screen& screen, bool cursorOn) {
    const Raster frame = framed(cursorOn ? rasterWithCursor(screen) : rasterOf(screen));
    std::vector<std::uint8_t> rgb;
    rgb.reserve(frame.indexes.size() * 3);
    for (std::uint8_t index : frame.indexes) {
        const Rgb& colour = vgaPalette[index];
        rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
    }
    SDL_UpdateTexture(texture_, nullptr, rgb.data(), frame.width * 3);
    present();
}

void WindowView::flash() {
    const Rgb& white = vgaPalette[15];
    SDL_SetRenderDrawColor(renderer_, white.red, white.green, white.blue, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    SDL_Delay(flashMilliseconds);
    present();
}

void WindowView::present() {
    const Rgb& border = vgaPalette[borderColour];
    SDL_SetRenderDrawColor(renderer_, border.red, border.green, border.blue, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

}  // namespace astable
