#pragma once
// Plays the game: loads the content, opens the player's save, builds the boot scene and runs frames
// until the player quits (or the asked-for number of frames has run), then quits as a player does.
#include <string>

#include "app/CommandLine.h"

namespace app {

// Returns the process exit status.
int RunGame(const Options& options, const std::string& shippedDataDir);

}  // namespace app
