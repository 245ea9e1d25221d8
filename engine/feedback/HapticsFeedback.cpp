/*
 * Turns the pattern name into a haptic kind and passes it to the haptics service. The name is
 * parsed only when the step really plays, so an unknown one is not reported while skipping or with
 * haptics off.
 */
#include "engine/feedback/HapticsFeedback.h"

#include <array>
#include <cctype>
#include <utility>

#include "engine/core/Log.h"
#include "engine/services/Services.h"

namespace engine {

std::optional<IHaptics::Kind> HapticsFeedback::ParsePattern(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, IHaptics::Kind>, 7> kPatterns{{
        {"selection", IHaptics::Kind::Selection},
        {"light", IHaptics::Kind::Light},
        {"medium", IHaptics::Kind::Medium},
        {"heavy", IHaptics::Kind::Heavy},
        {"success", IHaptics::Kind::Success},
        {"warning", IHaptics::Kind::Warning},
        {"failure", IHaptics::Kind::Failure},
    }};
    for (const auto& [text, kind] : kPatterns) {
        // Equal length keeps name[i] in range below and rules out partial names: "heav" has 4
        // characters against 5 in "heavy".
        if (text.size() != name.size()) continue;
        bool same = true;
        // Only the given name is lowered, as the table is lower case already, so "Heavy" matches.
        // The cast is needed because std::tolower is undefined for negative char values.
        for (std::size_t i = 0; i < text.size() && same; ++i)
            same = text[i] == std::tolower(static_cast<unsigned char>(name[i]));
        if (same) return kind;
    }
    return std::nullopt;
}

void HapticsFeedback::Play(const Vec3&, float) {
    if (IsSkipping()) return;
    IHaptics& haptics = Services::Haptics();
    if (!haptics.IsEnabled()) return;
    const auto kind = ParsePattern(pattern);
    if (!kind) {
        Log::Warning(Log::Cat("Feedback: haptics ", Describe(), " has an unknown pattern '", pattern, "'"));
        return;
    }
    haptics.Play(*kind);
}

}  // namespace engine
