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
    bool _dropped = false;              // its delay is over and it is in the air
    float _dropTime = 0.0f;             // when the delay ended, plus the delay once more
    float _layerRadius = 0.0f;
    engine::Vec3 _targetPos{0.0f};
    // The manager it registers with when its delay is over. Weak: the level owns the manager, and a
    // bubble's scene object may outlive the level while a scene is torn down.
    std::weak_ptr<ActiveBubbleManager> _bubbleManager;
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

    // ---- what Drop hands to the release when the delay is over ----
    float _dropDelay = 0.0f;
    engine::Vec3 _launchDirection{0.0f};  // from the steering sphere's centre out through the bubble
    bool _effect = false;
    bool _keepCollisions = false;
    bool _skipDrop = false;
    // The material shown until shortly after the drop (SetMaterialUntilDrop), while it waits as data.
    std::shared_ptr<engine::Material> _specialMaterial;
    // The frame in which a bubble without a scene object went away (its "object" is destroyed at the
    // end of that frame); -1 while it has not.
    int _goneFrame = -1;
    bool _listed = false;  // in its manager's list of falling bubbles
};

}  // namespace game
