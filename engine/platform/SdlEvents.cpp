/*
 * Translates one SDL event per Route call into a change to the world, keyboard, pointer input or
 * window, and returns false only for events that end the program. Mouse and touch share one path:
 * positions become drawable pixels from the bottom left, then SendPointer passes them to the
 * installed handler or else to Input. The pointer handler, the finger slots and the cause of a
 * pause are remembered between calls without locking, so events must be routed in order and from
 * one thread.
 */
#include "engine/platform/SdlEvents.h"

#include <SDL2/SDL.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "engine/input/OnScreenKeyboard.h"
#include "engine/platform/Window.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

// Built on first use, so a handler can be set even while other statics are being initialised.
SdlEvents::PointerHandler& Handler() {
    static SdlEvents::PointerHandler h;
    return h;
}

// Whether the pause came from minimising (restoring then resumes); a pause from the system's
// background notice is lifted only by its foreground notice.
bool gPausedByMinimise = false;

void SendPointer(PointerPhase phase, float x, float y, int finger, bool primary = true) {
    const PointerEvent e{phase, x, y, finger, primary};
    if (Handler())
        Handler()(e);
    else
        Input::Inject(e);
}

// Window coordinates (top left origin) to drawable pixels from the bottom left.
void ToPixels(const Window* w, int wx, int wy, float& x, float& y) {
    // The drawable can have more pixels than the window has units: 1600 over a width of 800 gives
    // 2, so wx 100 becomes 200. Without a window or with a zero size the scale is 1, which also
    // avoids dividing by zero.
    const float sx =
        w && w->Width() > 0 ? static_cast<float>(w->DrawableWidth()) / static_cast<float>(w->Width()) : 1.0f;
    const float sy = w && w->Height() > 0
                         ? static_cast<float>(w->DrawableHeight()) / static_cast<float>(w->Height())
                         : 1.0f;
    const float h = w ? static_cast<float>(w->DrawableHeight()) : static_cast<float>(Screen::Height());
    x = static_cast<float>(wx) * sx;
    // SDL counts y downwards: with a drawable height of 1200 and sy 2, wy 100 becomes 1200 - 200 =
    // 1000.
    y = h - static_cast<float>(wy) * sy;
}

// SDL names fingers by arbitrary ids; the game counts them 0, 1, ... in order of touching down.
int FingerSlot(SDL_FingerID id, bool down, bool up) {
    static std::vector<SDL_FingerID> slots;  // index = slot; -1 = free
    int slot = -1;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i] == id) slot = static_cast<int>(i);
    if (slot < 0 && down) {
        // The lowest free slot is reused before the list grows. With fingers in 0 and 1, lifting
        // the first and touching again gives 0, while the other keeps 1.
        for (std::size_t i = 0; i < slots.size() && slot < 0; ++i)
            if (slots[i] == -1) slot = static_cast<int>(i);
        if (slot < 0) {
            slot = static_cast<int>(slots.size());
            slots.push_back(-1);
        }
        slots[static_cast<std::size_t>(slot)] = id;
    }
    // The number is returned even as its slot is freed, so the Up event still names its finger. A
    // move or lift of an unknown finger gives -1, which Route drops.
    if (slot >= 0 && up) slots[static_cast<std::size_t>(slot)] = -1;
    return slot;
}

void Pause(World& world, bool paused) {
    // Background notices come in pairs, so the second must not pause again.
    if (world.IsPaused() != paused) world.SetPaused(paused);
}

}  // namespace

void SdlEvents::SetPointerHandler(PointerHandler handler) {
    Handler() = std::move(handler);
}

Key SdlEvents::KeyFromSdl(int code) {
    if (code >= SDLK_a && code <= SDLK_z) return LetterKey(static_cast<char>('a' + (code - SDLK_a)));
    if (code >= SDLK_0 && code <= SDLK_9) return DigitKey(code - SDLK_0);
    // SDL numbers the keypad 1 to 9 with 0 after 9, so 0 has its own case below. Keypad 3 gives 2
    // + 1 = 3.
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9) return DigitKey(code - SDLK_KP_1 + 1);
    switch (code) {
        case SDLK_KP_0:
            return Key::Digit0;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_AC_BACK:
            return Key::Escape;  // a phone's back button
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        default:
            return Key::Count;
    }
}

bool SdlEvents::Route(const SDL_Event& e, World& world, Window* window) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            return false;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            gPausedByMinimise = false;
            Pause(world, true);
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            Pause(world, false);
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return false;
                case SDL_WINDOWEVENT_MINIMIZED:
                    // A world already paused is left as it is and the flag stays unset, so
                    // restoring the window does not end a pause that began for another reason.
                    if (!world.IsPaused()) {
                        gPausedByMinimise = true;
                        Pause(world, true);
                    }
                    return true;
                case SDL_WINDOWEVENT_RESTORED:
                    if (gPausedByMinimise) {
                        gPausedByMinimise = false;
                        Pause(world, false);
                    }
                    return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    world.SetFocused(true);
                    return true;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Nothing may stay pressed while another window has the keys and the mouse.
                    Keyboard::Reset();
                    Input::CancelAll();
                    world.SetFocused(false);
                    return true;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    // One resize may bring both events; reading the size twice does no harm, as
                    // the second simply sets the current values again.
                    if (window) {
                        window->RefreshSize();
                        Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
                    }
                    return true;
                default:
                    return true;
            }
        case SDL_TEXTINPUT:
            // Typing goes to the on-screen keyboard while one is open (the debug password).
            if (OnScreenKeyboard::AnyVisible()) OnScreenKeyboard::FeedText(e.text.text);
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const Key k = KeyFromSdl(e.key.keysym.sym);
            if (k != Key::Count) Keyboard::SetHeld(k, e.type == SDL_KEYDOWN);
            // Only these editing keys are fed as keys. Characters arrive through SDL_TEXTINPUT, so
            // feeding letters here as well would enter them twice.
            if (e.type == SDL_KEYDOWN && OnScreenKeyboard::AnyVisible() &&
                (k == Key::Return || k == Key::Backspace || k == Key::Escape))
                OnScreenKeyboard::FeedKey(k);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL can repeat a touch as mouse events. They are dropped because the finger events
            // already report the same touch.
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            float x, y;
            ToPixels(window, e.button.x, e.button.y, x, y);
            // The mouse uses finger -1, apart from touch slots, which start at 0. Buttons other
            // than the left are sent too, with primary false.
            SendPointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up, x, y, -1,
                        e.button.button == SDL_BUTTON_LEFT);
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            float x, y;
            ToPixels(window, e.motion.x, e.motion.y, x, y);
            // For a move, primary tells whether the left button is held, so plain hovering arrives
            // as false.
            SendPointer(PointerPhase::Move, x, y, -1, (e.motion.state & SDL_BUTTON_LMASK) != 0);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Finger positions are fractions of the window rather than window units, so they are
            // scaled by the drawable size directly and bypass ToPixels.
            const float w =
                window ? static_cast<float>(window->DrawableWidth()) : static_cast<float>(Screen::Width());
            const float h =
                window ? static_cast<float>(window->DrawableHeight()) : static_cast<float>(Screen::Height());
            const PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                       : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                                : PointerPhase::Move;
            const int slot =
                FingerSlot(e.tfinger.fingerId, phase == PointerPhase::Down, phase == PointerPhase::Up);
            // On an 800 by 600 drawable, a touch at (0.25, 0.25) becomes x 200 and y 0.75 * 600 =
            // 450.
            if (slot >= 0) SendPointer(phase, e.tfinger.x * w, (1.0f - e.tfinger.y) * h, slot);
            return true;
        }
        default:
            return true;
    }
}

}  // namespace engine
