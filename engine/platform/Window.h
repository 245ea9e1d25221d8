#pragma once
// An SDL2 window with an OpenGL ES 3.0 context (a desktop OpenGL 3.3 core context when ES is not
// offered), multisampled where the driver allows, and the GPU render device drawing into it.
//
// Without a display the window cannot open; Create then says why in one line. Screenshots ask for
// an offscreen window: SDL's "offscreen" video driver (EGL without any display) is tried first, then
// the normal drivers with a hidden window (which works under xvfb-run).
#include <memory>
#include <string>

#include "engine/render/GlRenderDevice.h"

struct SDL_Window;

namespace engine {

struct WindowOptions {
    int width = 540;
    int height = 960;
    std::string title = "Pearlfall";
    bool resizable = true;
    // Draw offscreen (no visible window): for screenshots and GPU tests.
    bool offscreen = false;
    bool vsync = true;
    int samples = 4;  // multisampling; dropped when the driver refuses it
    // Ask for desktop OpenGL 3.3 core before OpenGL ES 3.0 (to exercise the desktop path).
    bool preferDesktopGl = false;
};

class Window {
  public:
    // Null when no window or context could be made; error then holds one line saying why and what to
    // do instead (--headless, xvfb-run).
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    GlRenderDevice& Device() { return *_device; }
    SDL_Window* Handle() const { return _window; }

    // The SDL video driver in use ("x11", "wayland", "offscreen", ...).
    const std::string& VideoDriver() const { return _driver; }
    bool IsOffscreen() const { return _offscreen; }
    int Samples() const { return _samples; }

    // Window size in screen coordinates and drawable size in pixels (they differ on high-density
    // screens). RefreshSize re-reads both after a resize and tells the device.
    int Width() const { return _width; }
    int Height() const { return _height; }
    int DrawableWidth() const { return _drawableWidth; }
    int DrawableHeight() const { return _drawableHeight; }
    void RefreshSize();

    void Swap();

  private:
    Window() = default;

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::unique_ptr<GlRenderDevice> _device;
    std::string _driver;
    bool _offscreen = false;
    bool _videoInitialised = false;
    bool _glLibraryHeld = false;  // loaded by Create ahead of the first window, released on destruction
    int _samples = 0;
    int _width = 0, _height = 0, _drawableWidth = 0, _drawableHeight = 0;
};

}  // namespace engine
