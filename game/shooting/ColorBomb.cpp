/*
 * Runs a bomb that hovers at an offset from the camera until a body enters its trigger, then sends
 * electric lines to colour zones. The hit picks the target zones, Activate schedules one timer per
 * line, and SpawnLine creates each line when its timer fires. OnUpdate moves the bomb and polls
 * the lines, and the state goes from Waiting through Activated to Finished. The counts of
 * scheduled and resolved lines tie the timers to that polling.
 */
#include "game/shooting/ColorBomb.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Timers.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/planet/Bubble.h"
#include "game/planet/ColorZone.h"
#include "game/planet/Level.h"
#include "game/planet/ShotBall.h"
#include "game/planet/SphereLayer.h"
#include "game/shooting/ColorBombElectricLine.h"

namespace game {

using engine::Vec3;

namespace {

// The zones of the colour that most zones share; on a tie, the colour met first.
std::vector<ColorZone*> MostCommon(const std::vector<ColorZone*>& candidates) {
    // A list, not a map, keeps the colours in the order they were met, which decides ties: red,
    // blue, blue, red gives two each, and red wins.
    std::vector<std::pair<engine::Color, int>> counts;
    for (const ColorZone* zone : candidates) {
        auto it =
            std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == zone->color; });
        if (it == counts.end())
            counts.emplace_back(zone->color, 1);
        else
            ++it->second;
    }
    if (counts.empty()) return {};
    // max_element keeps the first of equal counts, which is the colour met first.
    const engine::Color winner =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    std::vector<ColorZone*> out;
    for (ColorZone* zone : candidates)
        if (zone->color == winner) out.push_back(zone);
    return out;
}

}  // namespace

// Waiting and finished bombs don't count, so this is true only while some bomb's lines are still
// being sent or played.
bool ColorBomb::AnyActivated(const engine::World& world) {
    for (const ColorBomb* bomb : world.FindAll<ColorBomb>(true))
        if (bomb->CurrentState == ColorBombState::Activated) return true;
    return false;
}

void ColorBomb::OnStart() {
    mainCam = engine::Camera::Main();
}

void ColorBomb::OnUpdate() {
    if (!mainCam) mainCam = engine::Camera::Main();
    engine::Transform& t = GetTransform();
    if (engine::Camera* camera = mainCam.Get()) {
        targetPosition = camera->GetTransform().Position() + positionOffset;
        // The share of the remaining gap closed this frame: speed 5 at 0.02 s gives 0.1. Capping
        // it at 1 keeps a long frame from overshooting the target.
        const float k = std::clamp(lerpSpeed * engine::Time::Delta(), 0.0f, 1.0f);
        t.SetPosition(t.Position() + (targetPosition - t.Position()) * k);
    }
    CheckFinished();
}

void ColorBomb::CheckFinished() {
    if (CurrentState != ColorBombState::Activated) return;
    // Lines still to come count as not done: the bomb is finished only once every scheduled line has
    // been made (or skipped) and has played out.
    if (PendingLines() > 0) return;
    for (const auto& ref : electricLines) {
        const ColorBombElectricLine* line = ref.Get();
        // A line that no longer exists yields null and counts as done, so a destroyed line can't
        // hold the bomb back.
        if (line && !line->Done) return;
    }
    // The state changes before the event is raised, so listeners already see Finished and the
    // check above stops a second raise.
    CurrentState = ColorBombState::Finished;
    onAllLinesFinished.Invoke();
}

void ColorBomb::OnTriggerEnter(engine::Collider& other) {
    engine::RigidBody* body = other.AttachedRigidBody();
    if (!body) return;
    engine::Object& incoming = body->GetObject();
    const ShotBall* ball = incoming.GetComponent<ShotBall>();
    // The ball component may sit on the body's object or on the collider's own object, so both are
    // tried.
    if (!ball) ball = other.GetObject().GetComponent<ShotBall>();
    // Later bodies start nothing but are still destroyed below. If Activate finds no target the
    // state stays Waiting, and the next hit tries again.
    if (CurrentState == ColorBombState::Waiting) {
        onHit.Invoke();
        if (ball)
            Activate(ball->color, false);
        else
            Activate(engine::Color::Black(), true);
    }
    GetWorld().Destroy(&incoming);
}

std::vector<ColorZone*> ColorBomb::Targets(const engine::Color& color, bool useMostCommon) const {
    std::vector<ColorZone*> candidates;
    for (ColorZone* zone : GetWorld().FindAll<ColorZone>())
        if (!zone->Exploded) candidates.push_back(zone);
    if (useMostCommon) return MostCommon(candidates);
    std::vector<ColorZone*> same;
    for (ColorZone* zone : candidates)
        if (zone->color == color) same.push_back(zone);
    // A colour with no unexploded zone left falls back to the most common one, so the result is
    // empty only when every zone has exploded.
    return same.empty() ? MostCommon(candidates) : same;
}

void ColorBomb::Activate(const engine::Color& color, bool useMostCommon) {
    const std::vector<ColorZone*> targets = Targets(color, useMostCommon);
    if (targets.empty()) {
        engine::Log::Info("ColorBomb: no colour zone is left to send a line to");
        return;
    }
    const int lines = std::min(static_cast<int>(targets.size()), kMaxLines);
    for (int i = 0; i < lines; ++i) {
        engine::Ref<ColorZone> zone(targets[static_cast<std::size_t>(i)]);
        ++_scheduledLines;
        // Line i waits i times the delay: with 0.1 s, three lines start at 0, 0.1 and 0.2 s. Each
        // is counted as scheduled before its timer is set.
        engine::Timers::After(delayBetweenLines * static_cast<float>(i), [this, zone] { SpawnLine(zone); },
                              {this, true});
    }
    CurrentState = ColorBombState::Activated;
}

void ColorBomb::SpawnLine(const engine::Ref<ColorZone>& zoneRef) {
    // Counted ahead of the early returns, so a skipped line is resolved too and doesn't keep the
    // bomb waiting.
    ++_resolvedLines;
    ColorZone* zone = zoneRef.Get();
    // A zone whose bubbles are all gone by now has nothing left to aim at.
    Bubble* centre = zone ? zone->GetCenterBubble() : nullptr;
    if (!centre) {
        engine::Log::Info("ColorBomb: a line's zone has no bubble left; the line is skipped");
        return;
    }
    if (!colorBombElectricLineTemplate) {
        engine::Log::Warning("ColorBomb: there is no electric line template; the line is skipped");
        return;
    }
    engine::World& world = GetWorld();
    engine::Object* o = world.Instantiate(colorBombElectricLineTemplate, GetTransform().Position(),
                                          engine::math::Identity(), &GetTransform());
    ColorBombElectricLine* line = o ? o->GetComponentInChildren<ColorBombElectricLine>(true) : nullptr;
    if (!line) {
        engine::Log::Warning("ColorBomb: the electric line template has no ColorBombElectricLine; skipped");
        if (o) world.Destroy(o);
        return;
    }
    if (engine::Object* end = line->target.Get()) {
        end->GetTransform().SetPosition(centre->Position());
        // The far end turns with the planet; the near end follows the bomb.
        const Level* level = zone->sphereLayer ? zone->sphereLayer->level : nullptr;
        engine::Transform* planet = level
                                        ? &level->GetTransform()
                                        : (zone->sphereLayer ? &zone->sphereLayer->GetTransform() : nullptr);
        if (planet) end->GetTransform().SetParent(planet, true);
    }
    // A centre bubble was found, so zone can't be null here.
    line->colorZoneTarget = zone;
    electricLines.emplace_back(line);
}

}  // namespace game
