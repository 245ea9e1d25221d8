/*
 * Picks each folder by trying candidates in order. For the shipped data, the folder beside the
 * executable and the build folder must hold game_config.json; the environment's folder and the
 * last fallback are returned unchecked.
 */
#include "app/DataPaths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace app {
namespace fs = std::filesystem;

namespace {
bool HasGameData(const fs::path& dir) {
    // The error_code overload makes a folder that cannot be read count as one without data instead
    // of throwing.
    std::error_code ec;
    return fs::is_regular_file(dir / "game_config.json", ec);
}
}  // namespace

std::string ShippedDataDirectory(const std::string& executablePath) {
    if (const char* env = std::getenv("PEARLFALL_DATA"); env && *env) return env;
    std::error_code ec;
    if (!executablePath.empty()) {
        const fs::path exe = fs::weakly_canonical(fs::path(executablePath), ec);
        if (!ec && HasGameData(exe.parent_path() / "data")) return (exe.parent_path() / "data").string();
    }
#ifdef PEARLFALL_BUILD_DATA_DIR
    if (HasGameData(PEARLFALL_BUILD_DATA_DIR)) return PEARLFALL_BUILD_DATA_DIR;
#endif
#ifdef PEARLFALL_SOURCE_DATA_DIR
    return PEARLFALL_SOURCE_DATA_DIR;
#else
    return "data";
#endif
}

std::string PlayerDataDirectory(const std::string& requested) {
    fs::path dir;
    if (!requested.empty()) {
        dir = requested;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        dir = fs::path(xdg) / "pearlfall";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = fs::path(home) / ".local" / "share" / "pearlfall";
    } else {
        dir = "pearlfall-data";
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    // This test decides, not the error from creating: an existing folder passes, while a plain
    // file at that path gives the empty string.
    if (!fs::is_directory(dir, ec)) return {};
    return dir.string();
}

}  // namespace app
