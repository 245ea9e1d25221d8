#pragma once
// The last way to a picture on a machine with neither a display nor a working offscreen (EGL) driver:
// run the same command again under a virtual X display (xvfb-run with Mesa), once.
#include <string>
#include <vector>

namespace engine {

class VirtualDisplay {
  public:
    // Set in the environment of the relaunched program, so it never relaunches again.
    static constexpr const char* kMarker = "PEARLFALL_UNDER_XVFB";

    // Whether a relaunch could help: xvfb-run is installed, no X display is set and this is not
    // already a relaunched program.
    static bool CanRelaunch();
    // The command that runs args (args[0] = the program) under a virtual display.
    static std::vector<std::string> Command(const std::vector<std::string>& args);
    // Replaces this process with the relaunched one; returns (false) only when that failed.
    static bool Relaunch(const std::vector<std::string>& args);
};

}  // namespace engine
