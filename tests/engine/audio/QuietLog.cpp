// The audio tests provoke diagnostics on purpose; they read them through engine::LogCapture instead
// of printing them.
#include "engine/core/Log.h"

namespace {
const bool kQuiet = [] {
    engine::Log::SetStderr(false);
    return true;
}();
}  // namespace
