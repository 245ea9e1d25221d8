/*
 * Runs ads against a private clock instead of a network: Initialize and the load calls note a due
 * time, and Advance later turns due times into state changes and events. An ad unit goes from
 * empty to loading to loaded, and showing it empties it again, so each showing needs a fresh load.
 * At most one ad is on screen, and it stays there until Close takes it down. Services enter a
 * shared list when constructed and leave it when destroyed; the driver walks that list to pass on
 * frame time.
 */
#include "engine/services/LocalAds.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/LocalAdsDriver.h"

namespace engine {
namespace {

// Every local ad service alive, for the drivers.
std::vector<LocalAds*>& LiveServices() {
    // Built inside the first service's constructor, so it is destroyed after that service even
    // when the service is itself a static object.
    static std::vector<LocalAds*> live;
    return live;
}

}  // namespace

void LocalAdsDriver::Frame(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    // Only the current world's driver passes time on; otherwise two worlds with drivers would
    // advance the same services twice per frame.
    if (!World::HasCurrent() || &World::Current() != &_world) return;
    const float delta = _world.GetClock().unscaledDeltaTime;
    // A notification may create or destroy services: walk a copy, skipping the ones gone meanwhile.
    const std::vector<LocalAds*> services = LiveServices();
    for (LocalAds* s : services)
        if (std::find(LiveServices().begin(), LiveServices().end(), s) != LiveServices().end())
            s->Advance(delta);
}

LocalAds::LocalAds() {
    LiveServices().push_back(this);
}

LocalAds::~LocalAds() {
    std::erase(LiveServices(), this);
}

void LocalAds::DriveFromCurrentWorld() {
    // The call is made for its side effect of having the driver in the world; the result is not
    // needed. With no current world, nothing moves until Advance is called directly.
    if (World::HasCurrent()) World::Current().GetSystem<LocalAdsDriver>();
}

void LocalAds::SetDataProcessingOptions(std::vector<std::string> options) {
    _dataProcessing = std::move(options);
}

void LocalAds::Initialize() {
    if (_settings.sdkKey.empty())
        Log::Warning("LocalAds: no SDK key is set; the local ad service starts all the same.");
    // Like a network's service, a second start reports again.
    _initializeDue = _clock + _settings.initializeSeconds;
    DriveFromCurrentWorld();
}

bool LocalAds::IsReady(Format format, const std::string& adUnit) const {
    // Looked up with find, because operator[] would add an empty unit for every name merely asked
    // about.
    auto it = _units.find(adUnit);
    return it != _units.end() && it->second.format == format && it->second.loaded;
}

bool LocalAds::IsInterstitialReady(const std::string& adUnit) const {
    return IsReady(Format::Interstitial, adUnit);
}

bool LocalAds::IsRewardedReady(const std::string& adUnit) const {
    return IsReady(Format::Rewarded, adUnit);
}

void LocalAds::LoadInterstitial(const std::string& adUnit) {
    Load(Format::Interstitial, adUnit);
}

void LocalAds::LoadRewarded(const std::string& adUnit) {
    Load(Format::Rewarded, adUnit);
}

void LocalAds::Load(Format format, const std::string& adUnit) {
    // Counted before the early return below, so repeated requests for a loading or loaded unit
    // count too.
    ++_loadRequests[Index(format)];
    Unit& unit = _units[adUnit];
    unit.format = format;
    // A unit that is loading or loaded answers the request it already has.
    if (unit.loaded || unit.fillDue) return;
    unit.fillDue = _clock + _settings.fillSeconds;
    DriveFromCurrentWorld();
}

void LocalAds::ShowInterstitial(const std::string& adUnit) {
    Show(Format::Interstitial, adUnit);
}

void LocalAds::ShowRewarded(const std::string& adUnit) {
    Show(Format::Rewarded, adUnit);
}

void LocalAds::Show(Format format, const std::string& adUnit) {
    if (_showing) {
        onAdDisplayFailed.Raise(format, adUnit, "Another ad is showing");
        return;
    }
    if (!IsReady(format, adUnit)) {
        onAdDisplayFailed.Raise(format, adUnit, "No ad loaded");
        return;
    }
    // The ad is used up before the events go out, so a listener that reloads the unit at once is
    // not turned away by Load as already loaded.
    _units[adUnit].loaded = false;
    ShowingAdInfo ad;
    ad.format = format;
    ad.adUnit = adUnit;
    ad.duration = format == Format::Interstitial ? _settings.interstitialSeconds : _settings.rewardedSeconds;
    _showing = ad;
    ++_shown[Index(format)];
    DriveFromCurrentWorld();
    onAdDisplayed.Raise(format, adUnit);
    onAdRevenuePaid.Raise(format, adUnit, _settings.revenuePerImpression);
}

void LocalAds::SetUserConsent(bool consent) {
    _consent = consent;
}

void LocalAds::ShowMediationDebugger() {
    ++_debuggerOpened;
    Log::Info(Log::Cat("LocalAds: started ", _initialized ? "yes" : "no", ", consent ",
                       _consent ? (*_consent ? "given" : "refused") : "not asked"));
    for (const auto& [name, unit] : _units)
        Log::Info(Log::Cat("LocalAds: ", FormatName(unit.format), " unit ", name, ": ",
                           unit.loaded ? "loaded" : (unit.fillDue ? "loading" : "empty")));
}

void LocalAds::Advance(float seconds) {
    // Negative steps count as zero, so the clock never runs backwards.
    _clock += std::max(0.0f, seconds);
    // While silent, the due time is kept rather than dropped, so switching silence off lets the
    // next Advance complete the start.
    if (_initializeDue && _clock >= *_initializeDue && !_silent) {
        _initializeDue.reset();
        _initialized = true;
        onInitialized.Raise();
    }
    // Fills in the order they fall due; a listener may ask for more loads meanwhile.
    for (;;) {
        std::string due;
        float dueAt = 0;
        // The search starts afresh on each pass because listeners may have changed the units. With
        // the clock at 3.0 and fills due at 2.5 and 2.0, the one due at 2.0 goes first; equal
        // times go in name order.
        for (const auto& [name, unit] : _units) {
            if (!unit.fillDue || *unit.fillDue > _clock) continue;
            if (due.empty() || *unit.fillDue < dueAt) {
                due = name;
                dueAt = *unit.fillDue;
            }
        }
        if (due.empty()) break;
        Unit& unit = _units[due];
        unit.fillDue.reset();
        const Format format = unit.format;
        if (_failAll || _failNext > 0) {
            // Failures forced by FailAllLoads also use up this count.
            if (_failNext > 0) --_failNext;
            onAdLoadFailed.Raise(format, due, "No fill");
        } else {
            unit.loaded = true;
            onAdLoaded.Raise(format, due);
        }
    }
    if (_showing) _showing->elapsed += std::max(0.0f, seconds);
}

bool LocalAds::CanClose() const {
    if (!_showing) return false;
    return _showing->format == Format::Rewarded || _showing->Finished();
}

bool LocalAds::Close() {
    if (!CanClose()) return false;
    // Copied and cleared before the events, so that a listener of onAdHidden can show the next ad
    // without being refused. A 15-second rewarded ad closed at 10 seconds raises only onAdHidden.
    const ShowingAdInfo ad = *_showing;
    _showing.reset();
    if (ad.format == Format::Rewarded && ad.Finished())
        onAdReceivedReward.Raise(ad.adUnit, _settings.rewardLabel, _settings.rewardAmount);
    onAdHidden.Raise(ad.format, ad.adUnit);
    return true;
}

void LocalAds::Click() {
    if (_showing) onAdClicked.Raise(_showing->format, _showing->adUnit);
}

}  // namespace engine
