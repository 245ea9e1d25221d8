#pragma once
// The blast a bomb ball leaves where it strikes. The bomb ball carries it as its hit effect, so
// whoever resolves the impact (a planet layer, a shield part) instantiates it there; everything it
// does happens when it first runs. Against the planet it releases every bubble within a radius that
// grows with the planet and breaks rocks a little further out; against a shield it shatters the
// shield parts near it instead and leaves the planet alone.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace game {

class ColorZone;

class BombExplosion : public engine::Component {
  public:
    // The blast radius follows the planet: 5/14 of its radius plus 2.14, kept within [5, 10].
    static constexpr float kRadiusPerPlanetRadius = 0.35714287f;
    static constexpr float kRadiusOffset = 2.14f;
    static constexpr float kMinRadius = 5.0f;
    static constexpr float kMaxRadius = 10.0f;
    // Rocks break this much further out than bubbles are released.
    static constexpr float kRockReach = 1.3f;
    // Against a shield: parts this share of the radius away shatter, the nearest first, none later
    // than kMaxShatterDelay seconds after the blast.
    static constexpr float kShieldReach = 0.75f;
    static constexpr float kMaxShatterDelay = 0.5f;

    // ---- fields, in declaration order ----
    float explosionRadius = 5.0f;  // recomputed when the blast goes off
    // Set by the shield part the bomb struck, before the blast first runs: only shield parts break.
    bool shieldHit = false;

    // ---- operations ----
    // The blast: releases bubbles and breaks rocks in reach, or, after a shield hit, shatters parts.
    void Explode(const engine::Vec3& position, float radius);
    // The shield-only blast around the explosion's own position.
    void ShieldExplosion();
    // Whether a blast at the position reaches the zone at all: never an exploded zone; otherwise when
    // the box around the zone's meshes lies within the radius, or failing that any of the zone's
    // recorded bubble places does.
    static bool IsWithinRadius(const ColorZone& zone, const engine::Vec3& position, float radius);

    // The pure rules: the blast radius for a planet's radius, and how long a shield part at a distance
    // waits before it shatters.
    static float RadiusForPlanet(float planetRadius);
    static float ShatterDelay(float distance, float radius);

    // Shield parts tell the blast that it went off against them (ShieldPart::onBombHitEffect). The
    // first explosion made connects them; before that no bomb has struck anything.
    static void ConnectShieldParts();

    BombExplosion();
    void OnStart() override;
};

}  // namespace game
