#pragma once
// SIGINT and SIGTERM ask the main loop to end; the loop then quits as a player would (pause, save).

namespace engine {

namespace QuitSignals {
// Installs the handlers (idempotent).
void Install();
bool Requested();
// Clears a request (tests).
void Reset();
}  // namespace QuitSignals

}  // namespace engine
