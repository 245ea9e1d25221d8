// Expected diagnostics would clutter the test output; the tests read them through engine::LogCapture.
#include "engine/core/Log.h"

namespace {
const bool kQuiet = [] {
    engine::Log::SetStderr(false);
    return true;
}();
}  // namespace
