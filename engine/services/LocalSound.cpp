#include "engine/services/LocalSound.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
// The index of a track, or -1 for a value outside the enumeration.
int Index(ISound::Track track) {
    const int i = static_cast<int>(track);
    return i == 0 || i == 1 ? i : -1;
}
}  // namespace

void LocalSound::SetTrackMuted(Track track, bool muted) {
    const int i = Index(track);
    if (i < 0) {
        Log::Warning(Log::Cat("Sound: no track ", static_cast<int>(track), "; nothing was muted."));
        return;
    }
    _muted[static_cast<std::size_t>(i)] = muted;
}

bool LocalSound::IsTrackMuted(Track track) const {
    const int i = Index(track);
    return i >= 0 && _muted[static_cast<std::size_t>(i)];
}

}  // namespace engine
