/*
 * Creates the objects of the closing scene and registers the moving ones with an EndOfWorldsShow,
 * which animates them from then on. Fixed properties such as colours and sizes are settled here,
 * while orbits, drifting, twinkling and fades are only given their starting values. The player's
 * totals are read once, during the build, and count as zero when there is no game manager. The
 * random placement comes from one local generator, so the order of the draws is part of the
 * scene's look.
 */
#include "content/scenes/EndOfWorldsScene.h"

#include <cmath>
#include <string>

#include "content/scenes/EndOfWorldsShow.h"
#include "content/scenes/ScreenKit.h"
#include "content/scenes/TapButton.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/ShapeDisc.h"
#include "engine/render/TextRenderer.h"
#include "game/localization/LocalizationManager.h"
#include "game/state/GameManager.h"

namespace content::EndOfWorldsScene {

using engine::Color;
using engine::Object;
using engine::Vec3;

namespace {

// Stars and pearls are placed by a generator of their own: the scene looks the same every time and
// the game's shared generator is left alone.
struct Scatter {
    // The start value must not be zero: shifting and xoring zero gives zero again, and Next would
    // return 0 for ever.
    uint32_t state = 0x2545F491u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The low 24 bits divided by 2^24 give a value from 0 up to, but not including, 1. A float
        // holds 24-bit integers exactly, so the largest one is not rounded up to 1.
        return static_cast<float>(state & 0xFFFFFFu) / static_cast<float>(0x1000000);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// With a parent the position is relative to it, without one it is a world position.
engine::ShapeDisc* Disc(engine::World& world, const char* name, const Vec3& position, float radius,
                        const Color& color, engine::Transform* parent = nullptr) {
    Object* o = world.CreateObject(name, parent);
    if (parent)
        o->GetTransform().SetLocalPosition(position);
    else
        o->GetTransform().SetPosition(position);
    auto* disc = o->AddComponent<engine::ShapeDisc>();
    disc->radius = radius;
    disc->color = color;
    return disc;
}

// Each world its own hue around the colour wheel, so neighbours never look alike.
Color WorldColor(int index) {
    // Hues step by 0.21 from 0.02: 0.02, 0.23, 0.44, 0.65, 0.86. The sixth would be 1.07 and wraps
    // to 0.07, close to the first but not equal to it.
    return engine::color::FromHSV(std::fmod(0.02f + 0.21f * static_cast<float>(index), 1.0f), 0.62f, 0.96f);
}

// The text is looked up first and the number filled in afterwards, so a translation needs its own
// {0} where the number belongs.
std::string Format(std::string_view key, std::string_view english, int value) {
    return game::LocalizationManager::FormatText(ScreenKit::Text(key, english), value, false);
}

}  // namespace

void Build(engine::World& world) {
    game::GameManager* manager = game::GameManager::Instance();
    Scatter scatter;

    ScreenKit::BuildCamera(world, Color(0.02f, 0.02f, 0.07f));
    ScreenKit::BuildBackdrop(world, Color(0.02f, 0.02f, 0.08f), Color(0.12f, 0.08f, 0.28f));

    Object* showObject = world.CreateObject("EndOfWorlds");
    auto* show = showObject->AddComponent<EndOfWorldsShow>();

    // The pearl drops further down draw from the same generator, so changing the number of stars
    // or the draws per star moves the drops as well.
    for (int i = 0; i < 70; ++i) {
        const Vec3 p(scatter.Range(-9.0f, 9.0f), scatter.Range(-8.0f, 8.0f), 4.0f);
        engine::ShapeDisc* star =
            Disc(world, "Star", p, scatter.Range(0.02f, 0.07f), Color(1.0f, 0.97f, 0.88f, 1.0f));
        // The phase starts anywhere in a full turn, so the stars do not blink together. At 0.8 to
        // 2.6 radians a second, one twinkle lasts between about 7.9 and 2.4 seconds.
        show->stars.push_back({star, scatter.Range(0.0f, 6.28f), scatter.Range(0.8f, 2.6f)});
    }

    // The pearl at the heart of it all, with a soft halo.
    engine::ShapeDisc* halo =
        Disc(world, "Halo", show->centre + Vec3(0.0f, 0.0f, 0.6f), 1.6f, Color(0.7f, 0.85f, 1.0f, 0.0f));
    // The halo fades outward from a visible inner colour to a rim with alpha 0. It lies 0.1 behind
    // the pearl.
    halo->useInnerColor = true;
    halo->innerColor = Color(0.75f, 0.9f, 1.0f, 0.45f);
    engine::ShapeDisc* pearl =
        Disc(world, "Pearl", show->centre + Vec3(0.0f, 0.0f, 0.5f), 0.75f, Color(0.78f, 0.84f, 0.96f, 1.0f));
    pearl->useInnerColor = true;
    pearl->innerColor = Color(1.0f, 1.0f, 1.0f, 1.0f);

    const int worldCount = manager ? manager->WorldCount() : 0;
    for (int i = 0; i < worldCount; ++i) {
        const Color c = WorldColor(i);
        // The planet gets no position here, because the show places it from its angle and radius
        // on each update.
        Object* planet = world.CreateObject("World");
        auto* body = planet->AddComponent<engine::ShapeDisc>();
        body->radius = 0.5f;
        body->color = Color(c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, 1.0f);
        body->useInnerColor = true;
        body->innerColor = c;
        // As a child of the planet the ring follows its movement and scale, and the small negative
        // offset keeps it just in front.
        engine::ShapeDisc* ring = Disc(world, "Ring", Vec3(0.0f, 0.0f, -0.01f), 0.68f, Color(1, 1, 1, 0.7f),
                                       &planet->GetTransform());
        ring->type = engine::ShapeDisc::Type::Ring;
        ring->thickness = 0.05f;
        // Worlds are spread evenly around the circle: with four of them the angles are 0, 1.57,
        // 3.14 and 4.71. The division is never reached with a count of zero, since the loop does
        // not run then.
        const float angle = 6.2832f * static_cast<float>(i) / static_cast<float>(worldCount);
        // Radii alternate between 2.4 and 2.75. The speed is the same for all, so the even spacing
        // lasts; one orbit takes about 18 seconds.
        show->worlds.push_back({planet, angle, 2.4f + 0.35f * static_cast<float>(i % 2), 0.35f});
    }

    for (int i = 0; i < 18; ++i) {
        engine::ShapeDisc* drop = Disc(world, "Pearl drop", Vec3(0.0f), scatter.Range(0.06f, 0.14f),
                                       Color(0.9f, 0.95f, 1.0f, 0.55f));
        // Start heights cover -9 to 9, the show's default bottom and top, so the drops fill the
        // whole height from the first frame.
        show->pearls.push_back({&drop->GetObject(), scatter.Range(-4.5f, 4.5f), scatter.Range(-9.0f, 9.0f),
                                scatter.Range(0.3f, 0.9f), scatter.Range(0.0f, 6.28f)});
    }

    engine::TextRenderer* title =
        ScreenKit::AddText(world, ScreenKit::Text("$SCENE_END_TITLE", "Every world is shining!"),
                           Vec3(0.0f, 1.6f, 0.0f), 0.8f, Color(1.0f, 0.9f, 0.55f, 1.0f));
    show->title = &title->GetObject();

    const int gems = manager ? static_cast<int>(manager->unlockedGems.size()) : 0;
    const int levels = manager ? manager->LevelCount : 0;
    float y = 0.2f;
    auto line = [&](std::string text, float size) {
        show->lines.push_back(ScreenKit::AddText(world, std::move(text), Vec3(0.0f, y, 0.0f), size,
                                                 Color(0.92f, 0.94f, 1.0f, 1.0f)));
        // Moves the next line down in proportion to this one's size: the four lines land at 0.2,
        // -0.6, -1.28 and -1.97. The order of the calls is also the order in which the show fades
        // them in.
        y -= size * 1.9f;
    };
    line(Format("$SCENE_END_LINE", "You brought back all {0} worlds.", worldCount), 0.42f);
    line(Format("$SCENE_END_LEVELS", "Levels won: {0}", levels), 0.36f);
    line(Format("$SCENE_END_GEMS", "Gems collected: {0}", gems), 0.36f);
    line(ScreenKit::Text("$SCENE_END_THANKS", "Thank you for playing Pearlfall!"), 0.42f);

    TapButton* back = ScreenKit::AddButton(world, ScreenKit::Text("$SCENE_END_MENU", "Back to the menu"),
                                           Vec3(0.0f, -5.6f, 0.0f), engine::Vec2(6.0f, 1.2f),
                                           Color(0.55f, 0.38f, 0.85f), [] {
                                               if (game::GameManager* m = game::GameManager::Instance())
                                                   m->GoToMenuForced();
                                           });
    back->GetObject().name = "Continue";
    // The show hides the button when it starts and brings it back at the end, so it needs this
    // pointer.
    show->backButton = &back->GetObject();
}

}  // namespace content::EndOfWorldsScene
