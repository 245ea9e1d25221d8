#pragma once
// A tween that moves nothing: delayed calls and timing placeholders.
#include <string_view>

#include "engine/tween/TweenDriver.h"

namespace engine {

class EmptyDriver final : public TweenDriver {
  public:
    void Begin(bool) override {}
    void Apply(float, int) override {}
    std::string_view Kind() const override { return "call"; }
};

}  // namespace engine
