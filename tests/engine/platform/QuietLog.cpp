// Diagnostics the tests provoke on purpose stay off the console; tests read them with LogCapture.
#include "engine/core/Log.h"

namespace {
[[maybe_unused]] const bool kSilenced = [] {
    engine::Log::SetStderr(false);
    return true;
}();
}  // namespace
