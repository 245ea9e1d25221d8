#pragma once
// How the colour seeds of a sphere layer are spread into zones. The numbers are authored into hand-made
// levels, so they never change.
#include <optional>
#include <string_view>

namespace game {

enum class PatternType {
    Voronoi = 0,
    Spiral = 1,
    Striped = 2,
    Dartboard = 3,
    Checkerboard = 4,
    Gradient = 5,
    Radial = 6,
    Wave = 7,
    PolkaDot = 8,
};

inline constexpr int kPatternTypeCount = 9;

// "Voronoi", "Spiral", ...: the names data files and level reports use.
std::string_view PatternTypeName(PatternType type);
std::optional<PatternType> ParsePatternType(std::string_view name);

}  // namespace game
