#pragma once
// Where the shipped data files are and where the player's save lives.
#include <string>

namespace app {

// The folder with game_config.json, gems.json, the locale table and the font: $PEARLFALL_DATA when
// set, else data/ next to the executable, else the build tree's data folder.
std::string ShippedDataDirectory(const std::string& executablePath);

// The player's data folder: the given one, else $XDG_DATA_HOME/pearlfall, else
// ~/.local/share/pearlfall. Created when missing; empty when it cannot be created.
std::string PlayerDataDirectory(const std::string& requested);

}  // namespace app
