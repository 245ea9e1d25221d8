/*
 * Runs the program again under xvfb-run by replacing the current process. Relaunch goes ahead only
 * when CanRelaunch agrees, then sets the marker in the environment that the new process inherits,
 * which stops a second round.
 */
#include "engine/platform/VirtualDisplay.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The <= lets an empty last entry be read and skipped: for "/bin:" start ends at 5, the size,
    // where substr is still valid.
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir =
            dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty()) {
            const std::filesystem::path p = std::filesystem::path(dir) / name;
            if (access(p.c_str(), X_OK) == 0) return p.string();
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

}  // namespace

bool VirtualDisplay::CanRelaunch() {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return false;
    if (std::getenv(kMarker)) return false;
    return !FindOnPath("xvfb-run").empty();
}

std::vector<std::string> VirtualDisplay::Command(const std::vector<std::string>& args) {
    // -a picks a free display number; the screen is deep enough for 8-bit colour channels.
    std::vector<std::string> cmd = {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"};
    cmd.insert(cmd.end(), args.begin(), args.end());
    return cmd;
}

bool VirtualDisplay::Relaunch(const std::vector<std::string>& args) {
    if (args.empty() || !CanRelaunch()) return false;
    const std::vector<std::string> cmd = Command(args);
    std::vector<char*> argv;
    // These pointers reach into cmd, which must stay unchanged until execvp has run.
    for (const std::string& a : cmd) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    setenv(kMarker, "1", 1);
    Log::Report("pearlfall: no display and no offscreen driver; running again under xvfb-run");
    execvp("xvfb-run", argv.data());
    // Reached only when execvp failed, as success never returns here; a marker left behind would
    // make CanRelaunch refuse later.
    unsetenv(kMarker);
    Log::Report("pearlfall: could not start xvfb-run");
    return false;
}

}  // namespace engine
