#include "engine/platform/Window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/OnScreenKeyboard.h"

namespace engine {
namespace {

constexpr const char* kWaysOn = "run with --headless, or under a virtual display: xvfb-run -a pearlfall ...";

struct ContextRequest {
    bool es;
    int samples;
};

// Sets the attributes for one kind of context (before the window is made).
void RequestContext(const ContextRequest& r) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        r.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, r.es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, r.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, r.samples);
}

bool IsDisplaylessDriver(const char* name) {
    return name && (SDL_strcmp(name, "offscreen") == 0 || SDL_strcmp(name, "dummy") == 0 ||
                    SDL_strcmp(name, "evdev") == 0);
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& o, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<Window> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    const char* userDriver = std::getenv("SDL_VIDEODRIVER");
    const bool driverChosen = userDriver && *userDriver;

    // Which video drivers to try, in order ("" = SDL's own choice).
    std::vector<std::string> drivers;
    if (driverChosen)
        drivers.push_back(userDriver);
    else if (o.offscreen)
        drivers = {"offscreen", ""};
    else
        drivers = {""};

    std::string lastError = "no video driver could be started";
#if defined(__linux__) && !defined(__ANDROID__)
    // No X11 or Wayland session: say so in our own words before SDL's drivers print theirs. (A bare
    // console can still be asked for explicitly with SDL_VIDEODRIVER=kmsdrm.)
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!o.offscreen && !driverChosen && !(x11 && *x11) && !(wayland && *wayland))
        return fail(std::string("pearlfall: cannot open a window: there is no display (neither DISPLAY nor "
                                "WAYLAND_DISPLAY is set); ") +
                    kWaysOn);
#endif
    for (const std::string& driver : drivers) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
        // Touches are handled as touches; SDL must not also report them as mouse events.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            lastError = SDL_GetError();
            continue;
        }
        const char* current = SDL_GetCurrentVideoDriver();
        if (!o.offscreen && !driverChosen && IsDisplaylessDriver(current)) {
            // SDL fell back to a driver without a screen: there is no display to show a window on.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            lastError = "there is no display (no X11 or Wayland session)";
            continue;
        }
        std::unique_ptr<Window> w(new Window());
        w->_videoInitialised = true;
        w->_driver = current ? current : "";
        w->_offscreen = o.offscreen;

        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (o.offscreen) flags |= SDL_WINDOW_HIDDEN;
        // ES first (what phones and browsers run), multisampled first.
        std::vector<ContextRequest> requests;
        const bool order[2] = {!o.preferDesktopGl, o.preferDesktopGl};
        for (bool es : order) {
            if (o.samples > 0) requests.push_back({es, o.samples});
            requests.push_back({es, 0});
        }
        // The GL library is loaded before the first window, with that request's kind of context but
        // without multisampling. Loading it opens a throwaway context to read the driver's extensions,
        // made with whatever is asked for at that moment, and a multisampled throwaway context can cost
        // a software driver as much as the real one. Once the first request has failed the library is
        // let go again, so each later request loads it afresh for its own kind of context.
        RequestContext({requests.front().es, 0});
        w->_glLibraryHeld = SDL_GL_LoadLibrary(nullptr) == 0;
        for (const ContextRequest& r : requests) {
            if (&r != &requests.front() && w->_glLibraryHeld) {
                SDL_GL_UnloadLibrary();
                w->_glLibraryHeld = false;
            }
            RequestContext(r);
            w->_window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          o.width, o.height, flags);
            if (!w->_window) {
                lastError = SDL_GetError();
                continue;
            }
            w->_context = SDL_GL_CreateContext(w->_window);
            if (!w->_context) {
                lastError = SDL_GetError();
                SDL_DestroyWindow(w->_window);
                w->_window = nullptr;
                continue;
            }
            SDL_GL_MakeCurrent(w->_window, w->_context);
            auto device = std::make_unique<GlRenderDevice>();
            if (!device->Initialize()) {
                lastError = "the graphics driver cannot run the game's shaders";
                device.reset();
                SDL_GL_DeleteContext(w->_context);
                SDL_DestroyWindow(w->_window);
                w->_context = nullptr;
                w->_window = nullptr;
                continue;
            }
            w->_device = std::move(device);
            int got = 0;
            if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &got) == 0) w->_samples = got;
            break;
        }
        if (!w->_device) {
            // Try the next driver (a hidden window under X may work where the offscreen driver failed).
            w.reset();
            continue;
        }
        if (o.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
        w->RefreshSize();
        // Typed text is only wanted while an on-screen keyboard is open.
        SDL_StopTextInput();
        OnScreenKeyboard::SetVisibilityHandler([](bool visible) {
            if (visible)
                SDL_StartTextInput();
            else
                SDL_StopTextInput();
        });
        Log::Info(Log::Cat("Window: ", w->_width, " x ", w->_height, " on '", w->_driver, "', ",
                           w->_device->IsEs() ? "OpenGL ES" : "desktop OpenGL", ", ", w->_samples,
                           "x multisampling"));
        return w;
    }
    return fail("pearlfall: cannot open a window: " + lastError + "; " + kWaysOn);
}

Window::~Window() {
    OnScreenKeyboard::SetVisibilityHandler(nullptr);
    if (_context && _window) SDL_GL_MakeCurrent(_window, _context);
    _device.reset();  // frees GPU objects while the context still exists
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    if (_glLibraryHeld) SDL_GL_UnloadLibrary();
    if (_videoInitialised) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::RefreshSize() {
    SDL_GetWindowSize(_window, &_width, &_height);
    SDL_GL_GetDrawableSize(_window, &_drawableWidth, &_drawableHeight);
    if (_drawableWidth <= 0 || _drawableHeight <= 0) {
        _drawableWidth = _width;
        _drawableHeight = _height;
    }
    _device->SetDrawableSize(_drawableWidth, _drawableHeight);
}

void Window::Swap() {
    SDL_GL_SwapWindow(_window);
}

}  // namespace engine
