#pragma once
// `pearlfall autoplay --levels N [--data-dir DIR]`: the bot plays a whole session through the game's
// own scene flow, from the boot scene on, until it has won N levels. It plays every level scene,
// takes a continue for coins when out of balls and the coins allow (a free one for a rewarded ad
// once per attempt when the coins do not), gives up and retries otherwise, and taps on through every
// screen the rules lead to, all through the pointer as a player would. One JSON line per level
// played to its end on standard output.
#include <iosfwd>
#include <string>

#include "app/CommandLine.h"

namespace app {

// An attempt at one level gives up after this many frames, unless --frames says otherwise.
inline constexpr int kSessionLevelFrameLimit = 60000;
// The session ends when it spends this many frames outside a level without reaching one.
inline constexpr int kSessionStuckFrames = 60 * 120;

int RunSessionAutoplay(const Options& options, const std::string& shippedDataDir, std::ostream& out,
                       std::ostream& err);

}  // namespace app
