#pragma once
// What the planet asks of the propeller missiles, which belong to the special balls: how many fly in
// the scene, giving a new missile its colour, and starting its flight. The missiles fill these in
// when they come; until then a scene has no missiles, and an instantiated missile template keeps the
// colour and rest it was built with.
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"

namespace game {

struct PropellerMissiles {
    // A propeller bubble makes no missile while this many fly.
    static constexpr int kMaxInScene = 6;

    static inline std::function<int(engine::World& world)> countInScene;
    static inline std::function<void(engine::Object& missile, const engine::Color& color)> setColor;
    static inline std::function<void(engine::Object& missile)> fly;

    static int CountInScene(engine::World& world) { return countInScene ? countInScene(world) : 0; }
    static void SetColor(engine::Object& missile, const engine::Color& color) {
        if (setColor) setColor(missile, color);
    }
    static void Fly(engine::Object& missile) {
        if (fly) fly(missile);
    }
};

}  // namespace game
