#pragma once
// What a bubble carries once it is released from its zone and falls toward the funnel: its body and
// the state of its fall. A waiting bubble has none; the first use makes it (Bubble::Fall).
#include <memory>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class Material;
class RigidBody;
}  // namespace engine

namespace game {

class ActiveBubbleManager;

struct BubbleFallState {
    engine::Ref<engine::RigidBody> rb;  // the body of the bubble's scene object
    bool _dropped = false;
    float _dropTime = 0.0f;
    float _layerRadius = 0.0f;
    engine::Vec3 _targetPos{0.0f};
    ActiveBubbleManager* _bubbleManager = nullptr;
    float _correctiveStrength = 12.0f;  // the sideways pull toward the funnel's axis
    float _maxHorizontalDistance = 5.0f;
    bool hasSpecialMaterial = false;
    std::shared_ptr<engine::Material> startMaterial;
    engine::Vec3 _sphereCenter{0.0f};
    float _sphereRadius = 0.0f;
    bool _dropActivated = false;
    engine::Vec3 lastPosition{0.0f};
    float lastUpdateTime = 0.0f;
    bool isCollected = false;
};

}  // namespace game
