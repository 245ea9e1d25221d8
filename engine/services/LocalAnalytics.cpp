/*
 * Records progression events in memory first and then, when a file is set and still writable, as
 * one JSON object per line, which ReadEvents turns back into events. Recording does not wait for
 * Initialize, which only sets the flag that callers query. The first failed write stops file
 * output until SetEventFile is called again.
 */
#include "engine/services/LocalAnalytics.h"

#include <chrono>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace {

long long UtcMillisecondsNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

void LocalAnalytics::Initialize() {
    _initialized = true;
}

void LocalAnalytics::SetEventFile(std::filesystem::path path) {
    _eventFile = std::move(path);
    // A new path gets a fresh attempt, even after the previous file failed.
    _fileFailed = false;
}

std::string LocalAnalytics::RemoteValue(std::string_view key, std::string_view defaultValue) const {
    // The map's transparent comparator lets the string_view be looked up without building a
    // string.
    auto it = _remote.find(key);
    return it == _remote.end() ? std::string(defaultValue) : it->second;
}

void LocalAnalytics::ProgressionEvent(Progression status, std::string_view label1, std::string_view label2) {
    Event event{"progression", std::string(ProgressionName(status)), std::string(label1), std::string(label2),
                UtcMillisecondsNow()};
    _events.push_back(event);
    if (_eventFile.empty() || _fileFailed) return;
    nlohmann::json line = {{"kind", event.kind},
                           {"status", event.status},
                           {"label1", event.label1},
                           {"label2", event.label2},
                           {"utcMs", event.utcMilliseconds}};
    // Opened in append mode for each event and closed on return, so earlier runs' lines are kept.
    std::ofstream out(_eventFile, std::ios::app);
    if (out) out << line.dump() << '\n';
    // Also true when the file could not be opened, so both kinds of failure end here.
    if (!out) {
        _fileFailed = true;
        Log::Error(Log::Cat("Analytics: cannot write to ", _eventFile.string(),
                            "; events are kept in memory only."));
    }
}

std::vector<LocalAnalytics::Event> LocalAnalytics::ReadEvents(const std::filesystem::path& file) {
    std::vector<Event> events;
    std::ifstream in(file);
    if (!in) return events;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Blank lines are counted as well, so the number in the warning matches the line in the
        // file.
        ++number;
        if (text.empty()) continue;
        // With exceptions switched off, malformed text gives a discarded value instead of
        // throwing.
        nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
        if (line.is_discarded() || !line.is_object()) {
            Log::Warning(
                Log::Cat("Analytics: line ", number, " of ", file.string(), " is not an event; skipped."));
            continue;
        }
        Event e;
        // An absent key gives empty text, or 0 for the time.
        e.kind = line.value("kind", "");
        e.status = line.value("status", "");
        e.label1 = line.value("label1", "");
        e.label2 = line.value("label2", "");
        e.utcMilliseconds = line.value("utcMs", 0LL);
        events.push_back(std::move(e));
    }
    return events;
}

}  // namespace engine
