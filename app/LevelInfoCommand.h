#pragma once
// pearlfall level-info: prints each asked-for level's generated parameters as one JSON line.
#include <iosfwd>

#include "app/CommandLine.h"

namespace app {

// Writes the JSON lines to out and diagnostics to err; returns the process exit status.
int RunLevelInfo(const Options& options, const std::string& shippedDataDir, std::ostream& out,
                 std::ostream& err);

}  // namespace app
