#pragma once
// The pearlfall command line: what to run and with which options.
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class Command { Play, LevelInfo };

struct Options {
    Command command = Command::Play;
    bool headless = false;
    int frames = -1;  // -1: run until the window is closed
    bool dev = false;
    std::string dataDir;  // the player's data folder (save.db); empty = the platform's default
    std::string scene;
    std::string screenshot;
    int windowWidth = 540;
    int windowHeight = 960;
    // level-info
    std::optional<int> world;
    int levelFirst = 0;
    int levelLast = 0;
    bool levelGiven = false;
    bool build = false;
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was understood
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app
