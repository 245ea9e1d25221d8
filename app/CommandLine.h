#pragma once
// The pearlfall command line: what to run and with which options.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/config/BallType.h"

namespace app {

enum class Command { Play, LevelInfo, Autoplay };

struct Options {
    Command command = Command::Play;
    bool headless = false;
    int frames = -1;  // -1: run until the window is closed
    bool dev = false;
    std::string dataDir;  // the player's data folder (save.db); empty = the platform's default
    std::string scene;
    std::string screenshot;  // write the last frame as a PNG to this file
    bool stats = false;      // one JSON line of render statistics per frame on standard output
    int windowWidth = 540;
    int windowHeight = 960;
    // The level to play or describe (play: with --scene Main; level-info: required).
    std::optional<int> world;
    int levelFirst = 0;
    int levelLast = 0;
    bool levelGiven = false;
    bool build = false;  // level-info: also build the planet and describe it
    // autoplay: the play's random seed, and whether the level has as many balls as it takes.
    int seed = 0;
    bool unlimited = false;
    // autoplay: special balls put into the stock before the level starts, by kind.
    std::map<game::BallType, int> give;
    // autoplay: the levels a whole session plays through the scene flow (0: one level, --world/--level).
    int sessionLevels = 0;
    // autoplay --levels: a level lost this many times in a row ends the session.
    int sessionAttempts = 25;
    bool bot = false;  // play: the bot plays every level scene
    // play and autoplay: go straight into the level's "continue" or "won" screen (a developer's shortcut).
    std::string levelScreen;
    // play: print when the first frame was drawn and when a level first took input (ms after start).
    bool startupTimes = false;
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was understood
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app
