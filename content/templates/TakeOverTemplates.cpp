/*
 * Registers one template for each row of a table of new-ball screens, and builds the screen when
 * that template is built. BuildScreen hangs everything under one root: a backdrop that catches
 * presses, the title, a turning ball in front of a burst of rays, two lines of text and the button
 * that starts the level. The row supplies the ball, the texts and the backdrop colours, so the
 * screens differ in data and not in code. Sorting orders are kept relative to
 * HudLooks::kPanelOrder.
 */
#include "content/templates/TakeOverTemplates.h"

#include "content/scenes/ScreenKit.h"
#include "content/scenes/TapButton.h"
#include "content/templates/HudLooks.h"
#include "content/templates/MenuTutorials.h"
#include "content/templates/PlanetSpinner.h"
#include "content/templates/TakeOverScreen.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeDisc.h"
#include "engine/render/ShapeQuad.h"
#include "engine/render/TextRenderer.h"
#include "game/config/BallType.h"
#include "game/state/GameManager.h"

namespace content {

using engine::Color;
using engine::Object;
using engine::Vec2;
using engine::Vec3;
using engine::World;
using game::BallType;

namespace {

// One row of the table. The texts come in pairs, a key and its English wording, which go to
// ScreenKit::Text together; the two colours are the ends of the backdrop's vertical gradient.
struct NewBall {
    const char* name;
    BallType type;
    const char* nameKey;
    const char* nameEnglish;
    const char* lineKey;
    const char* lineEnglish;
    Color bottom, top;
};

constexpr NewBall kScreens[] = {
    {TakeOverTemplates::kNewRainbow, BallType::Rainbow, "$ball_rainbow", "Rainbow ball", "$tut_rainbow",
     "Rainbow balls pop any colour!", Color(0.22f, 0.08f, 0.36f), Color(0.86f, 0.42f, 0.72f)},
    {TakeOverTemplates::kNewBomb, BallType::Bomb, "$ball_bomb", "Bomb", "$tut_bomb",
     "Bombs blast everything around them!", Color(0.30f, 0.08f, 0.04f), Color(0.96f, 0.56f, 0.18f)},
    {TakeOverTemplates::kNewPropeller, BallType::Propeller, "$ball_propeller", "Propeller", "$tut_propeller",
     "Propellers fly to zones by themselves!", Color(0.04f, 0.16f, 0.36f), Color(0.34f, 0.74f, 0.96f)},
};

// Five below the order of the rays, so the backdrop stays behind them and the halo.
constexpr int kBackOrder = HudLooks::kPanelOrder - 5;

// Rays of light fanning out behind the ball, turning slowly.
void Burst(Object& parent, const Vec3& local) {
    Object* burst = HudLooks::Group(parent, "Burst", local);
    burst->AddComponent<PlanetSpinner>()->axis = Vec3(0.0f, 0.0f, 1.0f);
    constexpr int kRays = 12;
    for (int i = 0; i < kRays; ++i) {
        engine::ShapeDisc* ray = HudLooks::Disc(*burst, "Ray", 4.2f, Color(1.0f, 0.96f, 0.8f, 0.16f),
                                                Vec3(0.0f), HudLooks::kPanelOrder);
        // Each ray fills half of its share of the circle: with 12 rays, ray 1 runs from 30 to 45
        // degrees and the next starts at 60, which leaves gaps as wide as the rays.
        ray->angleRadStart = 2.0f * engine::kPi * static_cast<float>(i) / kRays;
        ray->angleRadEnd = ray->angleRadStart + engine::kPi / kRays;
    }
    HudLooks::Disc(*burst, "Halo", 2.1f, Color(1.0f, 1.0f, 0.9f, 0.22f), Vec3(0.0f, 0.0f, -0.01f),
                   HudLooks::kPanelOrder + 1);
}

Object* BuildScreen(World& w, const NewBall& screen) {
    Object* root = w.CreateObject(screen.name);
    root->AddComponent<TakeOverScreen>();

    // Fills the picture and takes every press that misses the button.
    Object* back = w.CreateObject("Backdrop", &root->GetTransform());
    auto* quad = back->AddComponent<engine::ShapeQuad>();
    quad->width = ScreenKit::kHalfHeight * 6.0f;
    quad->height = ScreenKit::kHalfHeight * 2.0f;
    quad->SetVerticalGradient(screen.bottom, screen.top);
    quad->sortingOrder = kBackOrder;
    // Takes its size from the quad, so the area that catches presses follows the picture if the
    // quad is resized.
    back->AddComponent<engine::BoxCollider2D>()->SetSize(Vec2(quad->width, quad->height));

    engine::TextRenderer* title =
        HudLooks::Text(*root, "Title", ScreenKit::Text("$new_special_title", "New special ball!"), 0.8f,
                       Vec3(0.0f, 5.6f, -0.2f), HudLooks::kGold);
    title->wrapWidth = 7.6f;

    Burst(*root, Vec3(0.0f, 1.8f, -0.1f));
    // Has the x and y of the burst, so the rays fan out around the ball; a change to one position
    // needs the same change in the other.
    Object* ball = MenuTutorials::BallPicture(*root, screen.type, 1.5f, Vec3(0.0f, 1.8f, -2.0f));
    ball->AddComponent<PlanetSpinner>()->degreesPerSecond = 40.0f;

    HudLooks::Text(*root, "BallName", ScreenKit::Text(screen.nameKey, screen.nameEnglish), 0.62f,
                   Vec3(0.0f, -1.2f, -0.2f));
    engine::TextRenderer* line =
        HudLooks::Text(*root, "Line", ScreenKit::Text(screen.lineKey, screen.lineEnglish), 0.42f,
                       Vec3(0.0f, -2.1f, -0.2f), Color(1.0f, 0.96f, 0.9f, 1.0f));
    line->wrapWidth = 7.2f;

    // The level this screen came before starts (not the menu's own start, which would show this
    // screen again at the same level).
    TapButton* go = ScreenKit::AddButton(
        w, ScreenKit::Text("$continue", "Continue"), Vec3(0.0f, -4.4f, -0.3f), Vec2(4.4f, 1.2f),
        HudLooks::kGreen,
        [] {
            // The manager is looked up at the press and not when the screen is built; without one
            // the press does nothing.
            if (game::GameManager* manager = game::GameManager::Instance()) manager->StartLevel();
        },
        &root->GetTransform());
    go->GetObject().name = "Continue";
    // Adds to the orders instead of setting them, so the button's own parts keep their order among
    // themselves.
    for (engine::Renderer* r : go->GetObject().GetComponentsInChildren<engine::Renderer>(true))
        r->sortingOrder += HudLooks::kPanelOrder;
    HudLooks::OnUILayer(*root);
    return root;
}

}  // namespace

void TakeOverTemplates::Register(TemplateLibrary& library) {
    // The Has test matters because the library's own Register would replace an earlier template.
    // Each builder captures a copy of its row.
    for (const NewBall& screen : kScreens)
        if (!library.Has(screen.name))
            library.Register(screen.name, [screen](World& w) { return BuildScreen(w, screen); });
}

}  // namespace content
