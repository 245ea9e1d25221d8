/*
 * Parses the command line, then hands over to the chosen command and returns its result as the
 * exit status. A command line that cannot be parsed gives status 2.
 */
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/AutoplayCommand.h"
#include "app/CommandLine.h"
#include "app/DataPaths.h"
#include "app/GameRunner.h"
#include "app/LevelInfoCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "pearlfall: %s\n", parsed.error.c_str());
        return 2;
    }
    const app::Options& options = parsed.options;
    // Help is answered before the command is looked at, so it needs no game data and goes to
    // standard output.
    if (options.help) {
        std::fputs(app::UsageText().c_str(), stdout);
        return 0;
    }
    const std::string dataDir = app::ShippedDataDirectory(argc > 0 ? argv[0] : "");
    switch (options.command) {
        case app::Command::LevelInfo:
            return app::RunLevelInfo(options, dataDir, std::cout, std::cerr);
        case app::Command::Autoplay:
            return app::RunAutoplay(options, dataDir, std::cout, std::cerr);
        case app::Command::Play:
            return app::RunGame(options, dataDir);
    }
    return 0;
}
