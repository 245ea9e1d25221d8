#include "engine/services/Services.h"

#include "engine/services/LocalDisplay.h"
#include "engine/services/LocalHaptics.h"
#include "engine/services/LocalSound.h"
#include "engine/services/LocalSystem.h"

namespace engine {
namespace {

// What is installed in place of the local implementations (null: none).
struct Installations {
    IHaptics* haptics = nullptr;
    ISound* sound = nullptr;
    IDisplay* display = nullptr;
    ISystem* system = nullptr;
};

Installations& Current() {
    static Installations installed;
    return installed;
}

}  // namespace

LocalHaptics& Services::LocalHapticsService() {
    static LocalHaptics service;
    return service;
}

LocalSound& Services::LocalSoundService() {
    static LocalSound service;
    return service;
}

LocalDisplay& Services::LocalDisplayService() {
    static LocalDisplay service;
    return service;
}

LocalSystem& Services::LocalSystemService() {
    static LocalSystem service;
    return service;
}

IHaptics& Services::Haptics() {
    IHaptics* s = Current().haptics;
    return s ? *s : LocalHapticsService();
}

ISound& Services::Sound() {
    ISound* s = Current().sound;
    return s ? *s : LocalSoundService();
}

IDisplay& Services::Display() {
    IDisplay* s = Current().display;
    return s ? *s : LocalDisplayService();
}

ISystem& Services::System() {
    ISystem* s = Current().system;
    return s ? *s : LocalSystemService();
}

void Services::SetHaptics(IHaptics* service) {
    Current().haptics = service;
}
void Services::SetSound(ISound* service) {
    Current().sound = service;
}
void Services::SetDisplay(IDisplay* service) {
    Current().display = service;
}
void Services::SetSystem(ISystem* service) {
    Current().system = service;
}

template <>
IHaptics* Services::Installed<IHaptics>() {
    return Current().haptics;
}
template <>
ISound* Services::Installed<ISound>() {
    return Current().sound;
}
template <>
IDisplay* Services::Installed<IDisplay>() {
    return Current().display;
}
template <>
ISystem* Services::Installed<ISystem>() {
    return Current().system;
}

}  // namespace engine
