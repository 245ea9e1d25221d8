/*
 * Holds one pointer slot per service and decides on each access which object serves. An accessor
 * such as Haptics() returns the installed replacement, or the local implementation while its slot
 * is null. The setters write the slot and Installed() reads it back raw, which is what
 * ScopedService needs to restore the earlier state. Because the slot is read on each call, a
 * change shows at the next access, while a reference fetched earlier still points to the former
 * service.
 */
#include "engine/services/Services.h"

#include "engine/services/LocalAds.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/LocalAttribution.h"
#include "engine/services/LocalDisplay.h"
#include "engine/services/LocalHaptics.h"
#include "engine/services/LocalReview.h"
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
    IAds* ads = nullptr;
    IAnalytics* analytics = nullptr;
    IAttribution* attribution = nullptr;
    IReview* review = nullptr;
};

// A function-local static is ready at its first use, so code that runs during the static
// initialization of another source file can already install or fetch a service.
Installations& Current() {
    static Installations installed;
    return installed;
}

}  // namespace

// Built on the first call and the same object ever after. Installing a replacement does not touch
// it, so its state is still there when the replacement is removed.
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

LocalAds& Services::LocalAdsService() {
    static LocalAds service;
    return service;
}

LocalAnalytics& Services::LocalAnalyticsService() {
    static LocalAnalytics service;
    return service;
}

LocalAttribution& Services::LocalAttributionService() {
    static LocalAttribution service;
    return service;
}

LocalReview& Services::LocalReviewService() {
    static LocalReview service;
    return service;
}

// The second arm converts the local object to its interface by reference, without a copy. That
// needs the full class definitions included above; Services.h only declares the names.
IAds& Services::Ads() {
    IAds* s = Current().ads;
    return s ? *s : LocalAdsService();
}

IAnalytics& Services::Analytics() {
    IAnalytics* s = Current().analytics;
    return s ? *s : LocalAnalyticsService();
}

IAttribution& Services::Attribution() {
    IAttribution* s = Current().attribution;
    return s ? *s : LocalAttributionService();
}

IReview& Services::Review() {
    IReview* s = Current().review;
    return s ? *s : LocalReviewService();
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

// Stores the pointer as given; null empties the slot, so Haptics() falls back to
// LocalHapticsService().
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

void Services::SetAds(IAds* service) {
    Current().ads = service;
}
void Services::SetAnalytics(IAnalytics* service) {
    Current().analytics = service;
}
void Services::SetAttribution(IAttribution* service) {
    Current().attribution = service;
}
void Services::SetReview(IReview* service) {
    Current().review = service;
}

// Returns null rather than the local object when nothing is installed. ScopedService later hands
// that null back to Install(), which empties the slot again. The general template has no body, so
// a new service needs its own specialization here, besides a slot, a setter and an Install()
// overload.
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
template <>
IAds* Services::Installed<IAds>() {
    return Current().ads;
}
template <>
IAnalytics* Services::Installed<IAnalytics>() {
    return Current().analytics;
}
template <>
IAttribution* Services::Installed<IAttribution>() {
    return Current().attribution;
}
template <>
IReview* Services::Installed<IReview>() {
    return Current().review;
}

}  // namespace engine
