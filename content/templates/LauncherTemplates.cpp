/*
 * Builds the cannon launcher and the bar of special ball buttons, and registers both as templates.
 * Register first makes sure the ball templates exist, then copies the four it needs into a BallSet
 * that both builders capture. Each builder creates its visual parts and feedback players as
 * children or components, then points the game component, BallShooter or SpecialBallButton, at
 * them. Those components drive the parts afterwards; here they are only wired.
 */
#include "content/templates/LauncherTemplates.h"

#include <memory>

#include "content/templates/BallTemplates.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/FlashFeedback.h"
#include "engine/feedback/HapticsFeedback.h"
#include "engine/feedback/ShakeFeedback.h"
#include "engine/feedback/SoundFeedback.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/TextRenderer.h"
#include "game/menu/ScreenAnchor.h"
#include "game/shooting/BallShooter.h"
#include "game/shooting/ColorSwitcher.h"
#include "game/shooting/ColorSwitcherTapArea.h"
#include "game/shooting/SpecialBallButton.h"

namespace content {

using engine::Color;
using engine::Material;
using engine::Object;
using engine::Vec2;
using engine::Vec3;
using engine::World;

namespace {

// The ball templates the launcher and the bar hand out.
struct BallSet {
    engine::Template normal, rainbow, bomb, propeller;
};

// Makes a new material on each call, so recolouring one part leaves the others as they are.
std::shared_ptr<Material> Lit(const Color& color, float smoothness = 0.6f) {
    auto mat = Material::Create(engine::ShaderKind::Lit);
    mat->SetColor(color);
    mat->SetFloat("_Smoothness", smoothness);
    return mat;
}

// Alpha blending and the transparent queue belong together here: they let a colour's alpha show
// what lies behind, as with the cancel strip at 0.55.
std::shared_ptr<Material> Flat(const Color& color) {
    auto mat = Material::Create(engine::ShaderKind::Unlit);
    mat->SetColor(color);
    mat->blend = engine::BlendMode::Alpha;
    mat->renderQueue = engine::RenderQueue::Transparent;
    return mat;
}

// Adds a new player on every call, even on an object that already has some. Keep the returned
// pointer, since looking the component up by type could not tell several players on one object
// apart.
engine::FeedbackPlayer* SoundFeedbackOn(Object* o, const char* clip, float volume, bool haptic) {
    auto* player = o->AddComponent<engine::FeedbackPlayer>();
    auto* sound = player->AddStep<engine::SoundFeedback>();
    sound->clip = clip;
    sound->volume = volume;
    if (haptic) player->AddStep<engine::HapticsFeedback>()->pattern = "light";
    return player;
}

// A squat cannon turned on a lathe: a wide foot, a waisted body and a flared muzzle ring.
std::shared_ptr<engine::Mesh> CannonMesh() {
    // Built on the first call and shared by every launcher after that, so changing this mesh would
    // change them all. The points give radius and height from bottom to top; the zero radius at
    // both ends closes the shape.
    static const std::shared_ptr<engine::Mesh> mesh = engine::Primitives::Lathe(
        {Vec2(0.0f, -0.55f), Vec2(0.75f, -0.55f), Vec2(0.8f, -0.45f), Vec2(0.55f, -0.3f), Vec2(0.45f, 0.0f),
         Vec2(0.5f, 0.2f), Vec2(0.62f, 0.28f), Vec2(0.58f, 0.34f), Vec2(0.42f, 0.3f), Vec2(0.0f, 0.3f)},
        40);
    return mesh;
}

Object* BuildLauncher(World& w, const BallSet& balls) {
    Object* root = w.CreateObject("Launcher");
    Object* body = w.CreateObject("Cannon", &root->GetTransform());
    // Lowers the cannon so its highest point, 0.34 in the mesh, lies at -0.11, just below the
    // root's origin where the balls start.
    body->GetTransform().SetLocalPosition(Vec3(0.0f, -0.45f, 0.0f));
    body->AddComponent<engine::MeshRenderer>(CannonMesh(), Lit(Color(0.32f, 0.36f, 0.52f, 1.0f), 0.75f));
    Object* band = w.CreateObject("Band", &body->GetTransform());
    band->GetTransform().SetLocalPosition(Vec3(0.0f, 0.2f, 0.0f));
    // Tips the ring flat so that it circles the body. At height 0.2 the body's radius is 0.5, the
    // same as the ring's inner edge, so changing the profile there means changing the band.
    band->GetTransform().SetLocalEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
    band->AddComponent<engine::MeshRenderer>(engine::Primitives::Ring(0.5f, 0.6f),
                                             Lit(Color(1.0f, 0.8f, 0.3f, 1.0f), 0.9f));

    // Keeps the root's origin as its position. The shooter gets this object as its starting point,
    // so moving it moves where shots begin relative to the cannon.
    Object* shootPoint = w.CreateObject("ShootPoint", &root->GetTransform());

    Object* line = w.CreateObject("Trajectory", &root->GetTransform());
    auto* lr = line->AddComponent<engine::LineRenderer>();
    auto lineMat = Material::Create(engine::ShaderKind::VertexColor);
    lineMat->blend = engine::BlendMode::Alpha;
    lineMat->renderQueue = engine::RenderQueue::Transparent;
    lr->SetSharedMaterial(lineMat);
    lr->startWidth = 0.12f;
    lr->endWidth = 0.04f;
    // The line starts switched off, so no trajectory shows until the renderer is enabled.
    lr->SetEnabled(false);

    Object* switcherObject = w.CreateObject("ColorSwitcher", &root->GetTransform());
    // The tap lesson in HudTutorials points its fingertip at the same x, 1.1, so the two should be
    // moved together.
    switcherObject->GetTransform().SetLocalPosition(Vec3(1.1f, -0.35f, 0.0f));
    Object* preview = w.CreateObject("NextBall", &switcherObject->GetTransform());
    preview->AddComponent<engine::MeshRenderer>(engine::Primitives::Icosphere(2, 0.25f),
                                                Lit(Color::White(), 0.9f));
    Object* arrows = w.CreateObject("Arrows", &switcherObject->GetTransform());
    // The second arc is the first turned by 180 degrees. Each spans less than half a circle, which
    // leaves gaps between the two.
    for (int i = 0; i < 2; ++i) {
        Object* arc = w.CreateObject("Arrow", &arrows->GetTransform());
        arc->GetTransform().SetLocalEulerAngles(Vec3(0.0f, 0.0f, 180.0f * static_cast<float>(i)));
        arc->AddComponent<engine::MeshRenderer>(engine::Primitives::Ring(0.33f, 0.38f, 0.3f, 2.6f, 24),
                                                Flat(Color(1.0f, 1.0f, 1.0f, 0.8f)));
    }
    Object* tap = w.CreateObject("SwitcherTapArea", &switcherObject->GetTransform());
    tap->SetLayer(engine::Physics::kUILayer);
    // Wider than what is drawn: the preview ball has radius 0.25 and the arrows end at 0.38, so a
    // tap slightly off still counts.
    tap->AddComponent<engine::CircleCollider2D>()->SetRadius(0.45f);
    auto* tapArea = tap->AddComponent<game::ColorSwitcherTapArea>();
    auto* switcher = switcherObject->AddComponent<game::ColorSwitcher>();
    // The link runs both ways: the switcher knows the tap area's object, and the tap area gets the
    // switcher at the end, once that component exists.
    switcher->ball = preview;
    switcher->arrows = arrows;
    switcher->tapArea = tap;
    switcher->autoSwitchFeedback = SoundFeedbackOn(switcherObject, "button", 0.6f, false);
    tapArea->switcher = switcher;

    Object* cancel = w.CreateObject("CancelUI", &root->GetTransform());
    cancel->GetTransform().SetLocalPosition(Vec3(0.0f, -1.2f, 0.0f));
    cancel->AddComponent<engine::MeshRenderer>(engine::Primitives::Quad(6.0f, 0.35f),
                                               Flat(Color(0.9f, 0.2f, 0.25f, 0.55f)));
    // Hidden from the start; the shooter receives it below as its cancelUI.
    cancel->SetActive(false);

    Object* feedback = w.CreateObject("Feedback", &root->GetTransform());
    // One player holds everything a shot sets off: sound and haptic from the helper, then the
    // shake and the flash added below. Playing it once starts them all.
    auto* shoot = SoundFeedbackOn(feedback, "shoot", 1.0f, true);
    auto* shake = shoot->AddStep<engine::ShakeFeedback>();
    // Shakes the cannon and its band, not the root, so the shoot point, trajectory and colour
    // switcher stay still.
    shake->target = body;
    shake->strength = Vec3(0.06f, 0.1f, 0.0f);
    shake->duration = 0.15f;

    // A glow at the muzzle that flares with every shot.
    Object* muzzle = w.CreateObject("MuzzleFlash", &root->GetTransform());
    muzzle->GetTransform().SetLocalPosition(Vec3(0.0f, -0.1f, -0.05f));
    auto glow = Material::Create(engine::ShaderKind::Unlit);
    glow->blend = engine::BlendMode::Additive;
    glow->renderQueue = engine::RenderQueue::Transparent;
    // The resting colour has alpha 0, and the flash step peaks at 0.9.
    glow->SetColor(Color(1.0f, 0.85f, 0.5f, 0.0f));
    muzzle->AddComponent<engine::MeshRenderer>(engine::Primitives::Disc(0.55f), glow);
    auto* flash = shoot->AddStep<engine::FlashFeedback>();
    flash->target = muzzle;
    // Both callbacks hold the material by shared pointer, so it lives as long as they do. They act
    // on the same material the muzzle's renderer uses, which is why the flash shows there.
    flash->getColor = [glow] { return glow->GetColor(); };
    flash->setColor = [glow](const Color& c) { glow->SetColor(c); };
    flash->colors = {Color(1.0f, 0.95f, 0.75f, 0.9f)};
    flash->duration = 0.12f;

    // Comes after the parts it is pointed at, since its fields take objects and components made
    // above.
    auto* shooter = root->AddComponent<game::BallShooter>();
    shooter->ballTemplate = balls.normal;
    shooter->tempRainbowBallTemplate = balls.rainbow;
    shooter->shootPoint = shootPoint;
    shooter->trajectoryLineRenderer = lr;
    shooter->shootForce = BallTemplates::kShootForce;
    // A drag across a third of a phone screen swings the aim across a typical planet.
    shooter->aimSensitivity = LauncherTemplates::kAimSensitivity;
    shooter->colorSwitcher = switcher;
    shooter->cancelUI = cancel;
    shooter->shootFeedback = shoot;
    // These three players share the feedback object and the clip but stay separate, so each event
    // keeps its own volume and only the cancel goes without a haptic.
    shooter->cancelShotFeedback = SoundFeedbackOn(feedback, "button", 0.5f, false);
    shooter->switchColorFeedback = SoundFeedbackOn(feedback, "button", 0.8f, true);
    shooter->lastShotFeedback = SoundFeedbackOn(feedback, "button", 1.0f, true);
    return root;
}

Object* BuildButton(World& w, Object* parent, float x, const char* name, game::BallType type,
                    const engine::Template& ball, const Color& tint) {
    Object* o = w.CreateObject(name, &parent->GetTransform());
    o->SetLayer(engine::Physics::kUILayer);
    o->GetTransform().SetLocalPosition(Vec3(x, 0.0f, 0.0f));
    // Same radius as the plate drawn below, so the whole visible button answers a tap; change both
    // together.
    o->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
    o->AddComponent<engine::MeshRenderer>(engine::Primitives::Disc(0.5f),
                                          Flat(Color(0.1f, 0.12f, 0.25f, 0.85f)));

    // The locked and unlocked looks are both built and neither is switched off here; the button
    // component receives both as its two states.
    Object* locked = w.CreateObject("Locked", &o->GetTransform());
    Object* shackle = w.CreateObject("Shackle", &locked->GetTransform());
    shackle->GetTransform().SetLocalPosition(Vec3(0.0f, 0.08f, -0.01f));
    shackle->AddComponent<engine::MeshRenderer>(engine::Primitives::Ring(0.12f, 0.17f, 0.0f, 3.1416f, 20),
                                                Flat(Color(0.75f, 0.75f, 0.8f, 1.0f)));
    Object* lockBody = w.CreateObject("Lock", &locked->GetTransform());
    // The body's top edge is at -0.08 + 0.15 = 0.07, almost touching the half ring above, whose
    // ends sit at 0.08.
    lockBody->GetTransform().SetLocalPosition(Vec3(0.0f, -0.08f, -0.01f));
    lockBody->AddComponent<engine::MeshRenderer>(engine::Primitives::Quad(0.42f, 0.3f),
                                                 Flat(Color(0.75f, 0.75f, 0.8f, 1.0f)));

    Object* unlocked = w.CreateObject("Unlocked", &o->GetTransform());
    Object* icon = w.CreateObject("Icon", &unlocked->GetTransform());
    icon->GetTransform().SetLocalPosition(Vec3(0.0f, 0.0f, -0.01f));
    icon->AddComponent<engine::MeshRenderer>(engine::Primitives::Icosphere(2, 0.3f), Lit(tint, 0.9f));
    Object* badge = w.CreateObject("Badge", &unlocked->GetTransform());
    // The badge's centre is about 0.495 from the icon's, and their radii add up to 0.48, so the
    // two do not overlap.
    badge->GetTransform().SetLocalPosition(Vec3(0.35f, -0.35f, -0.02f));
    badge->AddComponent<engine::MeshRenderer>(engine::Primitives::Disc(0.18f),
                                              Flat(Color(0.95f, 0.3f, 0.3f, 1.0f)));
    Object* count = w.CreateObject("Count", &badge->GetTransform());
    // Relative to the badge, so the number ends up at -0.03 from the button, in front of the badge
    // at -0.02.
    count->GetTransform().SetLocalPosition(Vec3(0.0f, 0.0f, -0.01f));
    // No number is written here; the button component gets this renderer as its countText.
    auto* text = count->AddComponent<engine::TextRenderer>();
    text->fontSize = 0.24f;

    auto* button = o->AddComponent<game::SpecialBallButton>();
    button->specialBall = ball;
    button->specialBallType = type;
    button->lockedState = locked;
    button->unlockedState = unlocked;
    button->countText = text;
    // Three separate players on the button itself, told apart by volume; only the one for
    // switching on also has a haptic.
    button->onFeedback = SoundFeedbackOn(o, "button", 1.0f, true);
    button->offFeedback = SoundFeedbackOn(o, "button", 0.6f, false);
    button->onCountFeedback = SoundFeedbackOn(o, "button", 0.4f, false);
    return o;
}

Object* BuildBar(World& w, const BallSet& balls) {
    Object* bar = w.CreateObject("SpecialBallsBar");
    // Bottom left, clear of the launcher in the middle.
    auto* anchor = bar->AddComponent<game::ScreenAnchor>();
    anchor->bottom = 1.5f;
    anchor->left = 1.2f;
    // Buttons stand 1.2 apart and are 1.0 wide, which leaves 0.2 between neighbours, so a wider
    // plate or collider needs a wider step. The first sits on the bar's own origin, where the
    // anchor places it.
    BuildButton(w, bar, 0.0f, "RainbowButton", game::BallType::Rainbow, balls.rainbow,
                Color(1.0f, 0.6f, 0.9f, 1.0f));
    BuildButton(w, bar, 1.2f, "BombButton", game::BallType::Bomb, balls.bomb,
                Color(0.15f, 0.15f, 0.18f, 1.0f));
    BuildButton(w, bar, 2.4f, "PropellerButton", game::BallType::Propeller, balls.propeller,
                Color(0.85f, 0.9f, 1.0f, 1.0f));
    return bar;
}

}  // namespace

void LauncherTemplates::Register(TemplateLibrary& library) {
    // Has to come first, because the ball templates are fetched by name right after it.
    BallTemplates::Register(library);
    // The builders keep the ball templates themselves, not the library: a builder stored in the library
    // that held the library would keep it alive for ever.
    const BallSet balls{library.Get(BallTemplates::kNormal), library.Get(BallTemplates::kRainbow),
                        library.Get(BallTemplates::kBomb), library.Get(BallTemplates::kPropeller)};
    // The two names are checked separately, so content may replace the launcher and still get this
    // bar, or the other way round.
    if (!library.Has(kLauncher))
        library.Register(kLauncher, [balls](World& w) { return BuildLauncher(w, balls); });
    if (!library.Has(kSpecialBallsBar))
        library.Register(kSpecialBallsBar, [balls](World& w) { return BuildBar(w, balls); });
}

}  // namespace content
