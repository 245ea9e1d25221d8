/*
 * Maps colour patterns to their names and back through one table.
 */
#include "game/config/PatternType.h"

#include <array>

namespace game {
namespace {

// Indexed by the enum's number: a new pattern needs its name at the matching position and
// kPatternTypeCount raised with it.
constexpr std::array<std::string_view, kPatternTypeCount> kNames = {
    "Voronoi", "Spiral", "Striped", "Dartboard", "Checkerboard", "Gradient", "Radial", "Wave", "PolkaDot",
};

}  // namespace

std::string_view PatternTypeName(PatternType type) {
    const int i = static_cast<int>(type);
    if (i < 0 || i >= kPatternTypeCount) return "Unknown";
    return kNames[i];
}

std::optional<PatternType> ParsePatternType(std::string_view name) {
    for (int i = 0; i < kPatternTypeCount; ++i)
        if (kNames[i] == name) return static_cast<PatternType>(i);
    return std::nullopt;
}

}  // namespace game
