/*
 * Gives static access to the pointer and touch state held by the current world's InputSystem, next
 * to a few settings that live outside any world. State queries look the system up on each call and
 * answer with zero, false or a default touch when there is none. Inject and CancelAll go the other
 * way and pass events and cancellation into the system.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace engine {
namespace {

// Decided when compiling. Apple's header defines TARGET_OS_IPHONE as 0 on macOS, so its value is
// tested and not just its presence.
constexpr bool BuildIsMobile() {
#if defined(__ANDROID__) || (defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE)
    return true;
#else
    return false;
#endif
}

// Not tied to a world, so the values stay when the world changes, until they are set again or
// RestoreDefaults runs.
struct Settings {
    bool multiTouch = false;
    bool mobile = BuildIsMobile();
};

Settings& GetSettings() {
    static Settings s;
    return s;
}

// Looked up afresh for each query, since a kept pointer could outlive its world. The result may be
// null and callers have to test it.
const InputSystem* Current() {
    return World::HasCurrent() ? World::Current().FindSystem<InputSystem>() : nullptr;
}

}  // namespace

Vec2 Input::PointerPosition() {
    const InputSystem* s = Current();
    return s ? s->PointerPosition() : Vec2(0.0f);
}
bool Input::PointerDown() {
    const InputSystem* s = Current();
    return s && s->PointerDown();
}
bool Input::PointerHeld() {
    const InputSystem* s = Current();
    return s && s->PointerHeld();
}
bool Input::PointerUp() {
    const InputSystem* s = Current();
    return s && s->PointerUp();
}
bool Input::PointerCanceled() {
    const InputSystem* s = Current();
    return s && s->PointerCanceled();
}

int Input::TouchCount() {
    const InputSystem* s = Current();
    return s ? static_cast<int>(s->Touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
    const InputSystem* s = Current();
    // With 2 touches the valid indexes are 0 and 1; index 2 is logged and gives a default Touch.
    if (!s || index < 0 || index >= static_cast<int>(s->Touches().size())) {
        Log::Warning(Log::Cat("Input::GetTouch: there is no touch ", index, " (", TouchCount(), " touches)"));
        return Touch{};
    }
    return s->Touches()[static_cast<std::size_t>(index)];
}

bool Input::MultiTouch() {
    return GetSettings().multiTouch;
}
void Input::SetMultiTouch(bool enabled) {
    GetSettings().multiTouch = enabled;
}
bool Input::IsMobile() {
    return GetSettings().mobile;
}
void Input::SetMobile(bool mobile) {
    GetSettings().mobile = mobile;
}
void Input::RestoreDefaults() {
    // Replaces all settings at once; mobile goes back to the value for this build, not simply to
    // false.
    GetSettings() = Settings{};
}

int Input::ScreenWidth() {
    return Screen::Width();
}
int Input::ScreenHeight() {
    return Screen::Height();
}

void Input::Inject(const PointerEvent& event) {
    if (!World::HasCurrent()) {
        Log::Warning("Input::Inject: no world is running; the pointer event is dropped");
        return;
    }
    World::Current().GetSystem<InputSystem>().Enqueue(event);
}

void Input::CancelAll() {
    if (World::HasCurrent()) World::Current().GetSystem<InputSystem>().CancelAll();
}

int Input::PendingEventCount() {
    const InputSystem* s = Current();
    return s ? s->PendingEventCount() : 0;
}

}  // namespace engine
