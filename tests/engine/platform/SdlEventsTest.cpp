/*
 * Feeds hand-built SDL events to SdlEvents::Route and checks what comes out: the return value that
 * keeps the loop going, the world's pause and focus callbacks, the keyboard state and the pointer
 * events. No window is opened, and the tests pass null as Route's third argument. Keyboard, Screen
 * and the pointer handler are reached through static calls and outlive a test, so the fixture or
 * the test itself puts them back. Pointer events go to a handler if one is set and otherwise to
 * Input.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "engine/platform/SdlEvents.h"
#include "engine/render/Screen.h"

using namespace engine;

namespace {

// Records what the world tells components about the application.
class AppWatcher : public Component {
  public:
    std::vector<bool> pauses, focuses;
    void OnAppPause(bool p) override { pauses.push_back(p); }
    void OnAppFocus(bool f) override { focuses.push_back(f); }
};

// The braces zero the whole event, so fields a test does not set read as 0 rather than as stack
// garbage.
SDL_Event WindowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

SDL_Event KeyEvent(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    return e;
}

// Each test gets its own world with one watcher in it. The keyboard is reset before and after, so
// a key left down by one test is not still held in the next.
class Events : public ::testing::Test {
  protected:
    void SetUp() override {
        Keyboard::Reset();
        watcher = world.CreateObject("Watcher")->AddComponent<AppWatcher>();
    }
    void TearDown() override {
        Keyboard::Reset();
        // One test installs a lambda that captures a local vector by reference. Left in place, it
        // would write to a dead vector at the next pointer event.
        SdlEvents::SetPointerHandler(nullptr);
    }
    World world;
    AppWatcher* watcher = nullptr;
};

TEST_F(Events, QuitAndWindowCloseEndTheLoop) {
    // A false return tells the caller to leave its loop. SDL_QUIT and a window close both give it,
    // while an ordinary window notice such as a move returns true.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(SdlEvents::Route(quit, world, nullptr));
    EXPECT_FALSE(SdlEvents::Route(WindowEvent(SDL_WINDOWEVENT_CLOSE), world, nullptr));
    EXPECT_TRUE(SdlEvents::Route(WindowEvent(SDL_WINDOWEVENT_MOVED), world, nullptr));
}

TEST_F(Events, BackgroundPausesOnceAndForegroundResumes) {
    SDL_Event e{};
    // The notice before and the notice after entering the background both ask for a pause. The
    // second finds the world already paused and must not call the components again.
    e.type = SDL_APP_WILLENTERBACKGROUND;
    SdlEvents::Route(e, world, nullptr);
    e.type = SDL_APP_DIDENTERBACKGROUND;
    SdlEvents::Route(e, world, nullptr);
    EXPECT_TRUE(world.IsPaused());
    EXPECT_EQ(watcher->pauses, std::vector<bool>{true}) << "two notices, one pause (one save)";
    // Restoring a window does not lift a pause the system asked for.
    SdlEvents::Route(WindowEvent(SDL_WINDOWEVENT_RESTORED), world, nullptr);
    EXPECT_TRUE(world.IsPaused());
    e.type = SDL_APP_DIDENTERFOREGROUND;
    SdlEvents::Route(e, world, nullptr);
    EXPECT_FALSE(world.IsPaused());
    EXPECT_EQ(watcher->pauses, (std::vector<bool>{true, false}));
}

TEST_F(Events, MinimiseAndRestorePauseAndResume) {
    // Here the pause came from minimising, so restoring the window lifts it, unlike the background
    // pause in the test above.
    SdlEvents::Route(WindowEvent(SDL_WINDOWEVENT_MINIMIZED), world, nullptr);
    EXPECT_TRUE(world.IsPaused());
    SdlEvents::Route(WindowEvent(SDL_WINDOWEVENT_RESTORED), world, nullptr);
    EXPECT_FALSE(world.IsPaused());
}

TEST_F(Events, FocusLossReleasesHeldKeys) {
    // The key-up goes to whichever window has the focus at that moment, so a key let go elsewhere
    // would stay held here for good. Losing focus therefore releases the key without any key-up
    // event being routed.
    SdlEvents::Route(KeyEvent(SDLK_LCTRL, true), world, nullptr);
    ASSERT_TRUE(Keyboard::KeyHeld(Key::LeftControl));
    SdlEvents::Route(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), world, nullptr);
    EXPECT_FALSE(Keyboard::KeyHeld(Key::LeftControl));
    SdlEvents::Route(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), world, nullptr);
    EXPECT_EQ(watcher->focuses, (std::vector<bool>{false, true}));
}

TEST_F(Events, KeysReachTheKeyboardWithEdges) {
    SdlEvents::Route(KeyEvent(SDLK_r, true), world, nullptr);
    EXPECT_TRUE(Keyboard::KeyDown(Key::R));
    EXPECT_TRUE(Keyboard::KeyHeld(Key::R));
    // EndFrame ends the down edge but leaves the key held. The second key-down then finds R
    // already held, so it counts as a repeat and raises no new edge.
    Keyboard::EndFrame();
    SdlEvents::Route(KeyEvent(SDLK_r, true), world, nullptr);  // key repeat
    EXPECT_FALSE(Keyboard::KeyDown(Key::R));
    SdlEvents::Route(KeyEvent(SDLK_r, false), world, nullptr);
    EXPECT_TRUE(Keyboard::KeyUp(Key::R));
    EXPECT_FALSE(Keyboard::KeyHeld(Key::R));
}

// Several SDL keys may share one engine key: keypad digits act as the digit row, and the back key
// acts as Escape. Key::Count is the answer for a key with no mapping, such as F1 or the up arrow.
TEST(SdlKeys, MapTheKeysTheGameReads) {
    const std::pair<SDL_Keycode, Key> table[] = {{SDLK_a, Key::A},
                                                 {SDLK_z, Key::Z},
                                                 {SDLK_0, Key::Digit0},
                                                 {SDLK_4, Key::Digit4},
                                                 {SDLK_KP_3, Key::Digit3},
                                                 {SDLK_KP_0, Key::Digit0},
                                                 {SDLK_LCTRL, Key::LeftControl},
                                                 {SDLK_RETURN, Key::Return},
                                                 {SDLK_ESCAPE, Key::Escape},
                                                 {SDLK_AC_BACK, Key::Escape},
                                                 {SDLK_F1, Key::Count},
                                                 {SDLK_UP, Key::Count}};
    for (auto [sdl, key] : table) EXPECT_EQ(SdlEvents::KeyFromSdl(sdl), key) << SDL_GetKeyName(sdl);
}

// SDL gives mouse positions in window pixels from the top and finger positions as fractions of the
// window, while handlers get pixels from the bottom. In a 540 by 960 window the mouse row 0
// becomes 960, and the finger at (0.5, 0.25) becomes x = 0.5 * 540 = 270 and y = (1 - 0.25) * 960
// = 720.
TEST_F(Events, PointerEventsArriveInPixelsFromTheBottomLeft) {
    Screen::SetSize(540, 960);
    std::vector<PointerEvent> got;
    SdlEvents::SetPointerHandler([&](const PointerEvent& p) { got.push_back(p); });
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 0;
    SdlEvents::Route(down, world, nullptr);
    SDL_Event synthetic = down;
    synthetic.button.which = SDL_TOUCH_MOUSEID;  // a touch SDL also reports as a mouse: ignored
    SdlEvents::Route(synthetic, world, nullptr);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    // SDL's finger ids are arbitrary numbers. The handler sees small indices handed out by order
    // of touch, so 77 arrives as 0.
    finger.tfinger.fingerId = 77;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    SdlEvents::Route(finger, world, nullptr);
    finger.type = SDL_FINGERUP;
    SdlEvents::Route(finger, world, nullptr);
    // Four events go in and three come out: mouse down, finger down, finger up. The assert also
    // guards the indexing below.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].phase, PointerPhase::Down);
    // The mouse is reported as finger -1, which keeps it apart from touches, numbered from 0.
    EXPECT_EQ(got[0].finger, -1);
    EXPECT_FLOAT_EQ(got[0].x, 10);
    EXPECT_FLOAT_EQ(got[0].y, 960) << "the top row is the highest pixel";
    EXPECT_EQ(got[1].finger, 0) << "the first finger down is finger 0";
    EXPECT_FLOAT_EQ(got[1].x, 270);
    EXPECT_FLOAT_EQ(got[1].y, 720);
    EXPECT_EQ(got[2].phase, PointerPhase::Up);
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

TEST_F(Events, WithoutAHandlerPointerEventsReachTheInputModule) {
    Screen::SetSize(540, 960);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 960;  // the bottom row of the window
    SdlEvents::Route(down, world, nullptr);
    // The down edge has to be readable after the frame has run, not only while it runs. Row 960
    // from the top becomes 960 - 960 = 0 from the bottom.
    world.Frame(1.0f / 60);
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_FLOAT_EQ(Input::PointerPosition().x, 100);
    EXPECT_FLOAT_EQ(Input::PointerPosition().y, 0);
    // Losing focus lets go of the pointer.
    SdlEvents::Route(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), world, nullptr);
    world.Frame(1.0f / 60);
    // No button-up was routed, so the release can only come from the focus loss.
    EXPECT_FALSE(Input::PointerHeld());
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

}  // namespace
