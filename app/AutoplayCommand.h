#pragma once
// `pearlfall autoplay`: the bot plays one level headless from a fresh, temporary save and reports the
// run as one JSON line on standard output. With --levels N it plays a whole session instead
// (app/SessionAutoplay.h).
#include <iosfwd>
#include <string>

#include "app/CommandLine.h"

namespace app {

// Without --frames a run gives up after this many frames.
inline constexpr int kAutoplayFrameLimit = 60000;

int RunAutoplay(const Options& options, const std::string& shippedDataDir, std::ostream& out,
                std::ostream& err);

}  // namespace app
