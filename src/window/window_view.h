#pragma once
// The window that shows the screen (SDL2): the model's raster in the VGA palette, in a 640x480
// frame that keeps its size from screen to screen and scales, its aspect kept, with the window.

#include <cstdint>
#include <memory>

#include "common/failure.h"
#include "screen/raster.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace astable {

// The whole factor by which a raster of `width` x `height` is shown on a display with
// `displayWidth` x `displayHeight` usable pixels: 2 where that fits, else 1.
int windowScale(int displayWidth, int displayHeight, int width, int height);

// The border colour around a text screen in the frame: the VGA's black.
inline constexpr std::uint8_t borderColour = 0;

// The 640x480 frame that shows `raster`: the raster itself, or the text screen's 640x400
// centred in it with the border colour above and below.
Raster framed(const Raster& raster);

class WindowView {
public:
    // Opens a window titled "astable" on SDL's video driver. Fails with SDL's reason when it
    // cannot, and with "cannot open a window: no display" when SDL found no display and fell
    // back to its offscreen or dummy driver, unless SDL_VIDEODRIVER chose it.
    static Result<std::unique_ptr<WindowView>> open();
    ~WindowView();
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;

    // Shows the screen's raster, with its cursor (rasterWithCursor) when `cursorOn`, framed.
    void show(const Screen& screen, bool cursorOn);
    // Fills the window with bright white for a moment, then shows the last screen again.
    void flash();

    // The window, for reading back what it shows.
    SDL_Window* window() const { return window_; }

private:
    WindowView() = default;
    void present();
    void release();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;  // the frame, pixelWidth x pixelHeight
};

}  // namespace astable
