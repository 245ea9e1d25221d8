#pragma once
// Analytics without a network: every event is appended as one JSON line to a file (when a file is
// set) and kept in memory, so a run's progression can be read back afterwards. The remote
// configuration is local: the values given with SetRemoteValues, ready as soon as the service is
// initialised.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/IAnalytics.h"

namespace engine {

class LocalAnalytics : public IAnalytics {
  public:
    // One recorded event. kind is "progression" for progression events.
    struct Event {
        std::string kind;
        std::string status;  // "start", "complete", "fail"
        std::string label1;
        std::string label2;
        long long utcMilliseconds = 0;  // when it was recorded
    };

    void Initialize() override;
    bool IsInitialized() const override { return _initialized; }
    void ProgressionEvent(Progression status, std::string_view label1, std::string_view label2) override;
    bool IsRemoteConfigReady() const override { return _initialized; }
    std::string RemoteValue(std::string_view key, std::string_view defaultValue) const override;

    // Events are also appended to this file (created when missing; its folder must exist). An empty
    // path keeps them in memory only.
    void SetEventFile(std::filesystem::path path);
    const std::filesystem::path& EventFile() const { return _eventFile; }
    void SetRemoteValues(std::map<std::string, std::string, std::less<>> values) {
        _remote = std::move(values);
    }

    // The events recorded since this service was created, in order.
    const std::vector<Event>& Events() const { return _events; }
    // Every event stored in a JSON-lines file, in order. Lines that cannot be read are skipped with a
    // diagnostic line; a missing file reads as no events.
    static std::vector<Event> ReadEvents(const std::filesystem::path& file);

  private:
    bool _initialized = false;
    std::filesystem::path _eventFile;
    bool _fileFailed = false;  // reported once, then the events stay in memory
    std::map<std::string, std::string, std::less<>> _remote;
    std::vector<Event> _events;
};

}  // namespace engine
