#pragma once
// The process-wide registry of platform services. Each service starts as its local implementation
// (it keeps state and does nothing a desktop cannot do); the modules that can do more (audio, render,
// platform) install theirs with Set...(), and tests install fakes with ScopedService.
//
// An installed service is not owned: it must stay alive while installed. Set...(nullptr) returns to
// the local implementation.
#include "engine/services/IAds.h"
#include "engine/services/IAnalytics.h"
#include "engine/services/IAttribution.h"
#include "engine/services/IDisplay.h"
#include "engine/services/IHaptics.h"
#include "engine/services/IReview.h"
#include "engine/services/ISound.h"
#include "engine/services/ISystem.h"

namespace engine {

class LocalAds;
class LocalAnalytics;
class LocalAttribution;
class LocalReview;
class LocalDisplay;
class LocalHaptics;
class LocalSound;
class LocalSystem;

class Services {
  public:
    static IHaptics& Haptics();
    static ISound& Sound();
    static IDisplay& Display();
    static ISystem& System();
    static IAds& Ads();
    static IAnalytics& Analytics();
    static IAttribution& Attribution();
    static IReview& Review();

    static void SetHaptics(IHaptics* service);
    static void SetSound(ISound* service);
    static void SetDisplay(IDisplay* service);
    static void SetSystem(ISystem* service);
    static void SetAds(IAds* service);
    static void SetAnalytics(IAnalytics* service);
    static void SetAttribution(IAttribution* service);
    static void SetReview(IReview* service);

    // The local implementations, also while something else is installed (the renderer reports the
    // device name to the local display; the platform layer gives the local system its browser).
    static LocalHaptics& LocalHapticsService();
    static LocalSound& LocalSoundService();
    static LocalDisplay& LocalDisplayService();
    static LocalSystem& LocalSystemService();
    static LocalAds& LocalAdsService();
    static LocalAnalytics& LocalAnalyticsService();
    static LocalAttribution& LocalAttributionService();
    static LocalReview& LocalReviewService();

    // The installed replacement, or null while the local implementation serves. For ScopedService.
    template <class Interface>
    static Interface* Installed();
    static void Install(IHaptics* service) { SetHaptics(service); }
    static void Install(ISound* service) { SetSound(service); }
    static void Install(IDisplay* service) { SetDisplay(service); }
    static void Install(ISystem* service) { SetSystem(service); }
    static void Install(IAds* service) { SetAds(service); }
    static void Install(IAnalytics* service) { SetAnalytics(service); }
    static void Install(IAttribution* service) { SetAttribution(service); }
    static void Install(IReview* service) { SetReview(service); }
};

template <>
IHaptics* Services::Installed<IHaptics>();
template <>
ISound* Services::Installed<ISound>();
template <>
IDisplay* Services::Installed<IDisplay>();
template <>
ISystem* Services::Installed<ISystem>();
template <>
IAds* Services::Installed<IAds>();
template <>
IAnalytics* Services::Installed<IAnalytics>();
template <>
IAttribution* Services::Installed<IAttribution>();
template <>
IReview* Services::Installed<IReview>();

}  // namespace engine
