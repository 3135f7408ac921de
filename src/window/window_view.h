#pragma once
// The window that shows the screen (SDL2): the model's raster in the VGA palette, each pixel
// scaled to a square of whole window pixels.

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

class WindowView {
public:
    // Opens a window titled "astable" on SDL's video driver. Fails with SDL's reason when it
    // cannot, and with "cannot open a window: no display" when SDL found no display and fell
    // back to its offscreen or dummy driver, unless SDL_VIDEODRIVER chose it.
    static Result<std::unique_ptr<WindowView>> open();
    ~WindowView();
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;

    // Shows the screen's raster, with its cursor (rasterWithCursor) when `cursorOn`, first sizing
    // the window to the screen's mode.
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
    SDL_Texture* texture_ = nullptr;  // pixelWidth x pixelHeight, the top `height_` rows shown
    int height_ = 0;                  // of the raster shown
    int scale_ = 1;
};

}  // namespace astable
