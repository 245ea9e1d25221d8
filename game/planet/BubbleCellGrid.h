#pragma once
// A cell grid of bubbles: integer cells of a fixed size, each with the bubbles whose centres fall in
// it. The search for islands of bubbles that a blast cut off looks neighbours up through it instead of
// comparing every pair.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

namespace game {

class Bubble;

struct BubbleCellHash {
    std::size_t operator()(const glm::ivec3& c) const {
        // Large odd multipliers spread neighbouring cells over the table.
        const auto x = static_cast<uint64_t>(static_cast<uint32_t>(c.x));
        const auto y = static_cast<uint64_t>(static_cast<uint32_t>(c.y));
        const auto z = static_cast<uint64_t>(static_cast<uint32_t>(c.z));
        return static_cast<std::size_t>(x * 73856093ULL ^ y * 19349663ULL ^ z * 83492791ULL);
    }
};

using BubbleCellGrid = std::unordered_map<glm::ivec3, std::vector<Bubble*>, BubbleCellHash>;

}  // namespace game
