#pragma once
// The analytics service: progression events (a level started, won or lost) and the remote
// configuration, a set of text values the service may hand down to tune the game without a release.
#include <string>
#include <string_view>

namespace engine {

class IAnalytics {
  public:
    enum class Progression { Start, Complete, Fail };

    virtual ~IAnalytics() = default;

    // Starts the service; the remote configuration becomes ready some time after.
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    // One progression event with two labels (the game passes its world and its level).
    virtual void ProgressionEvent(Progression status, std::string_view label1, std::string_view label2) = 0;
    // True once the remote values have arrived (or are known to be the local ones).
    virtual bool IsRemoteConfigReady() const = 0;
    // The remote value of key as text; defaultValue when the service has none for it.
    virtual std::string RemoteValue(std::string_view key, std::string_view defaultValue) const = 0;

    // "start", "complete", "fail": the names under which the events are recorded.
    static std::string_view ProgressionName(Progression status);
};

inline std::string_view IAnalytics::ProgressionName(Progression status) {
    switch (status) {
        case Progression::Start:
            return "start";
        case Progression::Complete:
            return "complete";
        case Progression::Fail:
            return "fail";
    }
    return "unknown";
}

}  // namespace engine
