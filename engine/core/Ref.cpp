#include "engine/core/Ref.h"

#include <vector>

namespace engine {
namespace {

// One slot per live referable. A freed slot's generation moves on, so every handle taken before
// reads as none; free slots are reused most-recent first.
struct Slot {
    Referable* live = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
};

struct HandleTable {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 is never handed out
    uint32_t freeHead = 0;
    std::size_t liveCount = 0;
};

// Never destroyed: referables with static storage may outlive any other static at exit.
HandleTable& Table() {
    static HandleTable* table = new HandleTable();
    return *table;
}

}  // namespace

Referable::Referable() {
    HandleTable& t = Table();
    uint32_t index;
    if (t.freeHead != 0) {
        index = t.freeHead;
        t.freeHead = t.slots[index].nextFree;
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    Slot& slot = t.slots[index];
    slot.live = this;
    slot.nextFree = 0;
    _handle = {index, slot.generation};
    ++t.liveCount;
}

Referable::~Referable() {
    HandleTable& t = Table();
    Slot& slot = t.slots[_handle.index];
    slot.live = nullptr;
    if (++slot.generation == 0) slot.generation = 1;  // 0 would match a default handle
    slot.nextFree = t.freeHead;
    t.freeHead = _handle.index;
    --t.liveCount;
}

Referable* Referable::Resolve(HandleId id) {
    if (id.index == 0) return nullptr;
    const HandleTable& t = Table();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.live : nullptr;
}

std::size_t Referable::LiveCount() {
    return Table().liveCount;
}

}  // namespace engine
