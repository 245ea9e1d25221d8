#pragma once
// Plays a haptic pattern by name ("selection", "light", "medium", "heavy", "success", "warning",
// "failure") through the haptics service. Does nothing while the player has switched haptics off, and
// while the sequence skips to its end.
#include <optional>
#include <string>
#include <string_view>

#include "engine/feedback/FeedbackStepOf.h"
#include "engine/services/IHaptics.h"

namespace engine {

class HapticsFeedback : public FeedbackStepOf<HapticsFeedback> {
  public:
    std::string pattern = "light";

    void Play(const Vec3& position, float intensity) override;

    static std::optional<IHaptics::Kind> ParsePattern(std::string_view name);
};

}  // namespace engine
