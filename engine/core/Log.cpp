/*
 * Delivers log lines to stderr and to registered sinks. The level functions all go through Emit,
 * which consults one shared state; Report alone gets through while logging is disabled. A
 * LogCapture is a sink that lives as long as the object and collects lines for tests of their
 * text.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {

struct LogState {
    bool enabled = true;
    bool toStderr = true;
    int nextSink = 1;
    std::map<int, Log::Sink> sinks;
    int captures = 0;  // LogCapture instances alive: they see lines even while output is off
};

// Built on first use, so logging works even during static initialisation elsewhere.
LogState& State() {
    static LogState s;
    return s;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
        default:
            return "";
    }
}

void Emit(LogLevel level, std::string_view text, bool always) {
    LogState& s = State();
    const bool visible = always || s.enabled;
    if (!visible && s.captures == 0) return;
    // The copy also supplies the terminator that %s needs, which a string_view may lack.
    LogLine line{level, std::string(text)};
    if (visible && s.toStderr) std::fprintf(stderr, "%s%s\n", Prefix(level), line.text.c_str());
    // Copy: a sink may add or remove sinks.
    auto sinks = s.sinks;
    for (auto& [id, sink] : sinks) sink(line);
}

}  // namespace

namespace Log {

void Info(std::string_view text) {
    Emit(LogLevel::Info, text, false);
}
void Warning(std::string_view text) {
    Emit(LogLevel::Warning, text, false);
}
void Error(std::string_view text) {
    Emit(LogLevel::Error, text, false);
}
void Report(std::string_view text) {
    Emit(LogLevel::Error, text, true);
}

bool Enabled() {
    return State().enabled;
}
void SetEnabled(bool enabled) {
    State().enabled = enabled;
}
void SetStderr(bool on) {
    State().toStderr = on;
}

int AddSink(Sink sink) {
    LogState& s = State();
    // Ids count up from 1 and are not reused, so removing an old id cannot drop a newer sink.
    const int id = s.nextSink++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void RemoveSink(int id) {
    State().sinks.erase(id);
}

}  // namespace Log

LogCapture::LogCapture() {
    State().captures++;
    // The sink holds `this`, so the capture must stay at the same address until its destructor
    // removes it.
    _sink = Log::AddSink([this](const LogLine& line) { _lines.push_back(line); });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(_sink);
    State().captures--;
}

bool LogCapture::Contains(std::string_view fragment) const {
    return Count(fragment) > 0;
}

// Counts matching lines, not occurrences: a line containing the fragment twice adds one.
int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    for (const auto& l : _lines)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

namespace Dev {
namespace {
bool& Flag() {
    static bool on = false;
    return on;
}
}  // namespace
bool IsAuthoringEnvironment() {
    return Flag();
}
void SetAuthoringEnvironment(bool on) {
    Flag() = on;
}
}  // namespace Dev

}  // namespace engine
