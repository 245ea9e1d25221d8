/*
 * Turns two constant tables into templates: Register gives the library one builder per row, and a
 * builder makes its whole object tree in the World it is handed each time it runs. A lesson's row
 * decides its shape, since a grant other than Normal makes the bubble taller and adds the ball
 * picture, the counter, the hint and the emitter. Those parts find the launcher ball and the small
 * ball by template name in the same library, so both names must be registered before such a lesson
 * is built. BallPicture draws the ball for the counter and for the small balls alike, so the two
 * match.
 */
#include "content/templates/MenuTutorials.h"

#include <memory>
#include <string>

#include "content/scenes/ScreenKit.h"
#include "content/scenes/TapButton.h"
#include "content/templates/BallTemplates.h"
#include "content/templates/HudLooks.h"
#include "content/templates/InMenuTutorial.h"
#include "content/templates/PlanetSpinner.h"
#include "content/templates/RainbowShimmer.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeDisc.h"
#include "engine/render/ShapeQuad.h"
#include "engine/render/TextRenderer.h"
#include "game/shooting/SmallSpecialBall.h"
#include "game/shooting/SpecialBallButton.h"
#include "game/shooting/SpecialBallEmitter.h"

namespace content {

using engine::Color;
using engine::Object;
using engine::Vec2;
using engine::Vec3;
using engine::World;
using game::BallType;

namespace {

// The overlay sits over the whole menu; its pieces are drawn above everything the menu draws.
constexpr int kDimOrder = HudLooks::kPanelOrder - 5;
// Light enough that the menu's Play button still reads behind it.
constexpr Color kDim{0.0f, 0.0f, 0.05f, 0.55f};
// The speech bubble hides what lies behind it.
constexpr Color kBubble{0.09f, 0.11f, 0.27f, 1.0f};

// One row of the lesson table. When grant is Normal both template names stay null, and BuildLesson
// reads them only behind its grants test; a row with any other grant must fill in both.
struct Lesson {
    const char* name;
    const char* key;
    const char* english;
    // Normal: a lesson that hands out nothing.
    BallType grant;
    const char* ball;       // the special ball's template, for the counter
    const char* smallBall;  // what flies into the counter
};

// The English texts spell out the number of balls, so a change of kGrant has to be made in these
// strings too, and in whatever is stored under their keys.
constexpr Lesson kLessons[] = {
    {MenuTutorials::kHome, "$mt_home", "This is your planet. Tap Play to go on!", BallType::Normal, nullptr,
     nullptr},
    {MenuTutorials::kCollection, "$mt_collection", "Your gem collection is open!", BallType::Normal, nullptr,
     nullptr},
    {MenuTutorials::kRainbow, "$mt_rainbow", "You get 3 Rainbow balls to keep! They pop any colour.",
     BallType::Rainbow, BallTemplates::kRainbow, MenuTutorials::kSmallRainbow},
    {MenuTutorials::kBomb, "$mt_bomb", "You get 3 Bombs to keep! They blast everything around them.",
     BallType::Bomb, BallTemplates::kBomb, MenuTutorials::kSmallBomb},
    {MenuTutorials::kPropeller, "$mt_propeller",
     "You get 3 Propellers to keep! They fly to zones by themselves.", BallType::Propeller,
     BallTemplates::kPropeller, MenuTutorials::kSmallPropeller},
};

struct SmallBall {
    const char* name;
    BallType type;
};

// Each name here is also the last column of a granting row in kLessons, with the same type. A new
// granting lesson needs a row in both tables.
constexpr SmallBall kSmallBalls[] = {
    {MenuTutorials::kSmallRainbow, BallType::Rainbow},
    {MenuTutorials::kSmallBomb, BallType::Bomb},
    {MenuTutorials::kSmallPropeller, BallType::Propeller},
};

// Makes a fresh material on each call, so changing one piece's material at run time leaves the
// others alone. The default emission is black, which adds no glow.
std::shared_ptr<engine::Material> Glossy(const Color& color, const Color& emission = Color(0, 0, 0, 1)) {
    auto mat = engine::Material::Create(engine::ShaderKind::Lit);
    mat->name = "PictureBall";
    mat->SetColor(color);
    mat->SetFloat("_Smoothness", 0.9f);
    mat->SetColor("_RimColor", Color(1.0f, 1.0f, 1.0f, 0.5f));
    mat->SetColor("_EmissionColor", emission);
    return mat;
}

Object* Part(Object& parent, const char* name, std::shared_ptr<engine::Mesh> mesh,
             std::shared_ptr<engine::Material> material, const Vec3& local) {
    Object* o = parent.GetWorld().CreateObject(name, &parent.GetTransform());
    o->GetTransform().SetLocalPosition(local);
    o->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

// Lifts every piece under root by `by` sorting orders (the flat screens' buttons are made at 0).
void RaiseOrder(Object& root, int by) {
    // Adds to the orders instead of setting them, so pieces stacked within the button keep their
    // order among themselves.
    for (engine::Renderer* r : root.GetComponentsInChildren<engine::Renderer>(true)) r->sortingOrder += by;
}

// A round, friendly bubble with eyes and a smile: the one who speaks in the lessons.
void Mascot(Object& parent, const Vec3& local) {
    // The features are layered twice over: by a smaller z (body 0, eyes -0.01, pupils -0.02) and
    // by a higher sorting order. Keep both in step when adding a piece.
    Object* m = HudLooks::Group(parent, "Mascot", local);
    HudLooks::Disc(*m, "Glow", 1.25f, Color(0.55f, 0.85f, 1.0f, 0.25f), Vec3(0.0f, 0.0f, 0.01f),
                   HudLooks::kPanelOrder);
    HudLooks::Disc(*m, "Body", 1.0f, Color(0.42f, 0.78f, 1.0f, 1.0f), Vec3(0.0f), HudLooks::kPanelOrder + 1);
    HudLooks::Disc(*m, "Shine", 0.24f, Color(1.0f, 1.0f, 1.0f, 0.75f), Vec3(-0.45f, 0.5f, -0.01f),
                   HudLooks::kDecorOrder);
    for (const float side : {-1.0f, 1.0f}) {
        HudLooks::Disc(*m, "Eye", 0.21f, Color::White(), Vec3(0.32f * side, 0.18f, -0.01f),
                       HudLooks::kDecorOrder);
        // The 0.04 is not multiplied by side, so both pupils shift the same way (x = 0.36 and
        // -0.28) and the eyes look in one direction instead of squinting.
        HudLooks::Disc(*m, "Pupil", 0.11f, Color(0.08f, 0.1f, 0.22f, 1.0f),
                       Vec3(0.32f * side + 0.04f, 0.15f, -0.02f), HudLooks::kDecorOrder + 1);
        HudLooks::Disc(*m, "Cheek", 0.13f, Color(1.0f, 0.5f, 0.6f, 0.6f), Vec3(0.6f * side, -0.2f, -0.01f),
                       HudLooks::kDecorOrder);
    }
    engine::ShapeDisc* smile = HudLooks::Ring(*m, "Smile", 0.36f, 0.08f, Color(0.08f, 0.1f, 0.22f, 1.0f),
                                              Vec3(0.0f, -0.12f, -0.01f), HudLooks::kDecorOrder + 1);
    // The arc runs from 216 to 324 degrees, centred on 270, the bottom of the ring, so the ends
    // turn up into a smile.
    smile->angleRadStart = 1.2f * engine::kPi;
    smile->angleRadEnd = 1.8f * engine::kPi;
}

Object* BuildSmallBall(World& w, const SmallBall& kind) {
    Object* o = w.CreateObject("SmallSpecialBall");
    MenuTutorials::BallPicture(*o, kind.type, 0.2f, Vec3(0.0f));
    auto* ball = o->AddComponent<game::SmallSpecialBall>();
    ball->ballType = kind.type;
    HudLooks::OnUILayer(*o);
    return o;
}

// Builds one lesson around a root at the origin; destroying that root removes every piece, as all
// of them are parented below it.
Object* BuildLesson(World& w, const Lesson& lesson, const TemplateLibrary& library) {
    Object* root = w.CreateObject(lesson.name);
    root->AddComponent<InMenuTutorial>();

    // The dim sets the lesson apart but takes no press: the menu stays in use behind it (the home
    // lesson itself asks for Play), and leaving the menu takes the lesson with it.
    Object* dim = w.CreateObject("Dim", &root->GetTransform());
    auto* shade = dim->AddComponent<engine::ShapeQuad>();
    // As high as the view and three times as wide, so the dim still reaches both sides on a very
    // wide screen.
    shade->width = ScreenKit::kHalfHeight * 6.0f;
    shade->height = ScreenKit::kHalfHeight * 2.0f;
    shade->SetColor(kDim);
    shade->sortingOrder = kDimOrder;

    Mascot(*root, Vec3(0.0f, 5.0f, -0.1f));
    const bool grants = lesson.grant != BallType::Normal;
    // The two heights and positions keep the top edge nearly fixed below the mascot: 1.55 + 2.05 =
    // 3.6 with a grant, 2.35 + 1.35 = 3.7 without. The extra height goes downwards and makes room
    // for the counter row.
    Object* bubble = HudLooks::Panel(*root, "Bubble", Vec2(7.4f, grants ? 4.1f : 2.7f), 0.45f, kBubble,
                                     Vec3(0.0f, grants ? 1.55f : 2.35f, -0.1f));
    // The bubble's tail, towards the mascot.
    HudLooks::Disc(*bubble, "Tail", 0.3f, kBubble, Vec3(0.0f, grants ? 2.2f : 1.5f, 0.0f),
                   HudLooks::kPanelOrder);
    engine::TextRenderer* text = HudLooks::Text(*bubble, "Text", ScreenKit::Text(lesson.key, lesson.english),
                                                0.42f, Vec3(0.0f, grants ? 0.75f : 0.0f, -0.01f));
    // Leaves 0.3 free on each side of the 7.4 wide bubble.
    text->wrapWidth = 6.8f;

    if (grants) {
        // The counter the small balls fly into: it shows the stock as each one lands.
        MenuTutorials::BallPicture(*bubble, lesson.grant, 0.45f, Vec3(-0.55f, -1.05f, -0.4f));
        Object* counter = HudLooks::Group(*bubble, "Counter", Vec3(0.45f, -1.05f, -0.05f));
        HudLooks::Disc(*counter, "Badge", 0.42f, HudLooks::kGold, Vec3(0.0f), HudLooks::kDecorOrder);
        // A kind still locked counts from none (its stock opens with the grant).
        engine::TextRenderer* count = HudLooks::Text(*counter, "Count", "0", 0.42f, Vec3(0.0f, 0.0f, -0.01f),
                                                     Color(0.2f, 0.12f, 0.02f, 1.0f), false);
        auto* button = counter->AddComponent<game::SpecialBallButton>();
        button->specialBall = library.Get(lesson.ball);
        button->specialBallType = lesson.grant;
        button->countText = count;

        engine::TextRenderer* hint = HudLooks::Text(
            *root, "Hint",
            ScreenKit::Text("$mt_special", "Special balls are in your bar. Tap one to load it!"), 0.34f,
            Vec3(0.0f, -1.1f, -0.2f));
        hint->wrapWidth = 7.0f;

        // Out of the mascot; the grant goes into the stock (and the save) as the lesson shows, so
        // leaving before the balls land loses nothing.
        Object* from = HudLooks::Group(*root, "Emitter", Vec3(0.0f, 5.0f, -0.6f));
        // The type must match both the small ball's template and the counter's button, so all
        // three are taken from the same row.
        auto* emitter = from->AddComponent<game::SpecialBallEmitter>();
        emitter->smallBallTemplate = library.Get(lesson.smallBall);
        emitter->smallBallType = lesson.grant;
        emitter->count = MenuTutorials::kGrant;
        emitter->radius = 0.8f;
        emitter->minVelocity = 3.0f;
        emitter->maxVelocity = 6.0f;
    }

    // The button's action outlives this call, so it holds a Ref and checks it instead of keeping
    // the raw pointer; if the root is already gone, the press does nothing.
    engine::Ref<Object> self(root);
    TapButton* ok = ScreenKit::AddButton(
        w, ScreenKit::Text("$ok", "OK"), Vec3(0.0f, -5.0f, -0.3f), Vec2(3.2f, 1.1f), HudLooks::kGreen,
        [self] {
            if (Object* o = self.Get()) o->GetWorld().Destroy(o);
        },
        &root->GetTransform());
    ok->GetObject().name = "OK";
    // Left at order 0 the button would be drawn beneath the dim, which sits at kPanelOrder - 5.
    RaiseOrder(ok->GetObject(), HudLooks::kPanelOrder);
    // Comes last, once the button and all other pieces hang below the root.
    HudLooks::OnUILayer(*root);
    return root;
}

}  // namespace

// All sizes and offsets are multiples of radius, so the picture keeps its proportions at 0.2 for a
// small ball and 0.45 beside the counter. Returns the pivot, not the body; a type without a case
// below would get a bare pivot.
Object* MenuTutorials::BallPicture(Object& parent, BallType type, float radius, const Vec3& local) {
    Object* pivot = HudLooks::Group(parent, "Ball", local);
    // Tipped towards the viewer, so what sits on top of the ball shows.
    pivot->GetTransform().SetLocalEulerAngles(Vec3(-20.0f, 0.0f, 0.0f));
    const auto body = engine::Primitives::Icosphere(2, radius);
    switch (type) {
        case BallType::Rainbow: {
            auto mat = Glossy(Color::White(), Color(0.35f, 0.25f, 0.45f, 1.0f));
            Object* ball = Part(*pivot, "Body", body, mat, Vec3(0.0f));
            // The shimmer holds the very material the body is drawn with. The bands have materials
            // of their own.
            ball->AddComponent<RainbowShimmer>()->material = mat;
            const Color bands[] = {
                {1.0f, 0.25f, 0.3f}, {1.0f, 0.8f, 0.2f}, {0.3f, 0.9f, 0.4f}, {0.3f, 0.55f, 1.0f}};
            for (int i = 0; i < 4; ++i) {
                // The inner edge at 0.98 of the radius lies just inside the body, so no gap shows
                // between band and ball.
                Object* band = Part(*ball, "Band", engine::Primitives::Ring(radius * 0.98f, radius * 1.12f),
                                    Glossy(bands[i], bands[i]), Vec3(0.0f));
                // The 90 degrees stand the flat ring upright, then the steps turn it to 0, 45, 90
                // and 135. A ring looks the same after half a turn, so these four spread evenly
                // around the ball.
                band->GetTransform().SetLocalEulerAngles(Vec3(90.0f, 45.0f * static_cast<float>(i), 0.0f));
            }
            break;
        }
        case BallType::Bomb: {
            Part(*pivot, "Body", body, Glossy(Color(0.12f, 0.12f, 0.14f, 1.0f)), Vec3(0.0f));
            Part(*pivot, "Fuse", engine::Primitives::Cylinder(radius * 0.2f, radius * 0.4f, 12),
                 Glossy(Color(0.55f, 0.45f, 0.3f, 1.0f)), Vec3(0.0f, radius * 1.17f, 0.0f));
            // The spark's centre at 1.46 less its size of 0.16 puts its lowest point at 1.30
            // radii, above the ball's surface at 1.0, where the fuse fills the space between.
            Part(*pivot, "Spark", engine::Primitives::Icosphere(1, radius * 0.16f),
                 Glossy(Color(1.0f, 0.8f, 0.3f, 1.0f), Color(2.0f, 1.2f, 0.3f, 1.0f)),
                 Vec3(0.0f, radius * 1.46f, 0.0f));
            break;
        }
        case BallType::Propeller: {
            Part(*pivot, "Body", body, Glossy(Color(0.85f, 0.9f, 1.0f, 1.0f)), Vec3(0.0f));
            Object* hub =
                Part(*pivot, "Propeller", engine::Primitives::Cylinder(radius * 0.15f, radius * 0.3f, 10),
                     Glossy(Color(0.9f, 0.3f, 0.25f, 1.0f)), Vec3(0.0f, radius * 1.1f, 0.0f));
            auto* spin = hub->AddComponent<PlanetSpinner>();
            spin->degreesPerSecond = 360.0f;
            // Two long blades crossed at 0 and 90 degrees look like four arms. They are children
            // of the hub, so its spinner turns them along at one turn a second.
            for (int i = 0; i < 2; ++i) {
                Object* blade =
                    Part(*hub, "Blade",
                         engine::Primitives::Box(Vec3(radius * 1.7f, radius * 0.06f, radius * 0.28f)),
                         Glossy(Color(0.95f, 0.75f, 0.2f, 1.0f)), Vec3(0.0f));
                blade->GetTransform().SetLocalEulerAngles(Vec3(0.0f, 90.0f * static_cast<float>(i), 0.0f));
            }
            break;
        }
        case BallType::Normal:
            Part(*pivot, "Body", body, Glossy(Color::White()), Vec3(0.0f));
            break;
    }
    return pivot;
}

// Only stores builders. The BallTemplates names used by the granting lessons are not registered
// here and must be in the library by the time one of those lessons is built.
void MenuTutorials::Register(TemplateLibrary& library) {
    for (const SmallBall& kind : kSmallBalls)
        if (!library.Has(kind.name))
            library.Register(kind.name, [kind](World& w) { return BuildSmallBall(w, kind); });
    // The row is copied into the builder, but the library is held by reference, so it must stay at
    // the same address for as long as its lesson builders may run.
    for (const Lesson& lesson : kLessons)
        if (!library.Has(lesson.name))
            library.Register(lesson.name,
                             [lesson, &library](World& w) { return BuildLesson(w, lesson, library); });
}

}  // namespace content
