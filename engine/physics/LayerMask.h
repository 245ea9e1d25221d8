#pragma once
// A set of physics layers (bit i = layer i, 32 layers).
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine {

struct LayerMask {
    uint32_t bits = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t b) : bits(b) {}

    static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask Nothing() { return LayerMask(0u); }
    // The mask of one layer; an index outside 0..31 gives the empty mask.
    static constexpr LayerMask Of(int layer) {
        return (layer >= 0 && layer < 32) ? LayerMask(1u << layer) : LayerMask(0u);
    }
    // The mask of the named layers. An unknown name adds nothing and writes a diagnostic line.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);

    constexpr bool Contains(int layer) const { return (bits & Of(layer).bits) != 0; }
    constexpr bool IsEmpty() const { return bits == 0; }

    constexpr LayerMask operator|(LayerMask o) const { return LayerMask(bits | o.bits); }
    constexpr LayerMask operator&(LayerMask o) const { return LayerMask(bits & o.bits); }
    constexpr LayerMask operator~() const { return LayerMask(~bits); }
    constexpr LayerMask& operator|=(LayerMask o) {
        bits |= o.bits;
        return *this;
    }
    friend constexpr bool operator==(LayerMask a, LayerMask b) { return a.bits == b.bits; }
};

}  // namespace engine
