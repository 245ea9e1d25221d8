#pragma once
// Diagnostic logging. The game's diagnostic lines are written only while logging is enabled (the dev
// mode turns it on; a device build switches it off). Reports are for the player-facing command line
// and for broken shipped data: they are always written to standard error.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace Log {

void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
// Always written, whatever Enabled() says.
void Report(std::string_view text);

bool Enabled();
void SetEnabled(bool enabled);

// Where lines go (standard error by default). Returns an id for RemoveSink.
using Sink = std::function<void(const LogLine&)>;
int AddSink(Sink sink);
void RemoveSink(int id);
// Whether the default standard-error sink is on (tests turn it off to keep output readable).
void SetStderr(bool on);

// Builds a line from pieces: Log::Info(Log::Cat("Loaded Coins: ", coins)).
template <class... A>
std::string Cat(const A&... parts) {
    std::ostringstream s;
    (s << ... << parts);
    return s.str();
}

}  // namespace Log

// Captures every line logged while it lives (whether or not logging is enabled for output).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return _lines; }
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { _lines.clear(); }

  private:
    std::vector<LogLine> _lines;
    int _sink = -1;
};

// The dev mode (the authoring environment): diagnostic logging, keyboard shortcuts, editor-only
// cheats. Set by --dev or PEARLFALL_DEV=1; off in a device build.
namespace Dev {
bool IsAuthoringEnvironment();
void SetAuthoringEnvironment(bool on);
}  // namespace Dev

}  // namespace engine
