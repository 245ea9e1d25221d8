#pragma once
// Loads the game's shipped data: the configuration of worlds, levels, palettes, rarities and ducks
// (game_config.json) and the gem catalogue (gems.json). Template names resolve through the template
// library. Every fault in the data becomes one diagnostic line naming the file and the field path
// ("game_config.json: worlds[2].gemValues: expected a non-empty array of integers, found an empty
// array"); nothing throws, and the result says whether the data can be played.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "content/templates/TemplateLibrary.h"
#include "game/config/DuckItem.h"
#include "game/config/GameConfig.h"
#include "game/config/Gem.h"

namespace content {

class GameDataLoader {
  public:
    static constexpr std::string_view kGameConfigFile = "game_config.json";
    static constexpr std::string_view kGemsFile = "gems.json";

    struct Result {
        // True when both files were read and every check passed.
        bool usable = false;
        // One line per fault, in the order they were found.
        std::vector<std::string> problems;
        game::GameConfig gameConfig;
        std::vector<game::DuckItem> ducks;
        std::vector<game::Gem> gems;
    };

    explicit GameDataLoader(const TemplateLibrary& templates = TemplateLibrary::Shared());

    // Reads both files from `dataDir`. Each problem is also written as a report: broken shipped data
    // must be seen in every build.
    Result Load(const std::filesystem::path& dataDir) const;

    // The data folder: the PEARLFALL_DATA environment variable when set, otherwise the folder the build
    // copies the data files into.
    static std::filesystem::path DefaultDataDir();

  private:
    class Reading;
    const TemplateLibrary& _templates;
};

}  // namespace content
