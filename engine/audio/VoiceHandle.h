#pragma once
// Names one playing sound of the mixer. A handle carries the generation of its voice slot, so a
// handle kept after its sound ended (and the slot went to another sound) reads as stopped and does
// nothing; it never reaches the newer sound.
#include <cstdint>

namespace engine {

struct VoiceHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0: no voice

    bool Valid() const { return generation != 0; }
    explicit operator bool() const { return Valid(); }
    bool operator==(const VoiceHandle&) const = default;

    // One number for the handle (0 = none), for interfaces that pass voices as plain ids.
    uint64_t Id() const { return (static_cast<uint64_t>(generation) << 32) | slot; }
    static VoiceHandle FromId(uint64_t id) {
        return {static_cast<uint32_t>(id & 0xFFFFFFFFu), static_cast<uint32_t>(id >> 32)};
    }
};

}  // namespace engine
