#pragma once
// The rock that covers a bubble: two authored reaction lists. Breaking the rock (a ball's hit) plays
// onBreak; dropping it (its bubble falls) plays onDrop. The template's reactions (the break burst,
// the fall, removing itself) hang on these lists.
#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"

namespace game {

class BubbleRock : public engine::Component {
  public:
    engine::CallbackList onBreak;
    engine::CallbackList onDrop;

    void Break() { onBreak.Invoke(); }
    void Drop() { onDrop.Invoke(); }
};

}  // namespace game
