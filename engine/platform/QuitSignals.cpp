/*
 * The signal handler only raises a flag for the loops to poll, and it stays raised until Reset.
 */
#include "engine/platform/QuitSignals.h"

#include <csignal>

namespace engine::QuitSignals {
namespace {
// A signal handler may portably write this type.
volatile std::sig_atomic_t gRequested = 0;
extern "C" void OnQuitSignal(int) {
    gRequested = 1;
}
}  // namespace

void Install() {
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);
}

bool Requested() {
    return gRequested != 0;
}
void Reset() {
    gRequested = 0;
}

}  // namespace engine::QuitSignals
