/*
 * Turns a table of lessons into registered templates, one per row. When a template is built,
 * BuildLesson makes the text panel, adds a fingertip if the row has a gesture, and sets up two
 * components on the root: HudTutorialOverlay, which moves the hand and removes the lesson, and
 * InGameTutorial, which carries the settings for the top bar and launcher.
 */
#include "content/templates/HudTutorials.h"

#include "content/templates/HudLooks.h"
#include "content/templates/HudTemplates.h"
#include "content/templates/HudTutorialOverlay.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/ShapeDisc.h"
#include "engine/render/TextRenderer.h"
#include "game/match/InGameTutorial.h"

namespace content {

using engine::Color;
using engine::Object;
using engine::Vec3;
using Gesture = HudTutorialOverlay::Gesture;

namespace {

// One row of the table. The name is what the template is registered under, so it must match the
// name a level uses; the key is looked up first and the English stands in when it yields nothing.
struct Lesson {
    const char* name;
    const char* key;
    const char* english;
    Gesture gesture;
    bool hideTopBar;
};

// Every lesson the hand-made levels name, with the English its key falls back to.
constexpr Lesson kLessons[] = {
    {"tut.aim", "$tut_aim", "Drag anywhere to aim.\nRelease to shoot!", Gesture::Drag, true},
    {"tut.colors", "$tut_colors", "Hit bubbles of your ball's colour.", Gesture::Drag, false},
    {"tut.swap", "$tut_swap", "Tap the small ball to swap colours.", Gesture::Tap, false},
    {"tut.core", "$tut_core", "Pop zones in a row to fill the meter and reveal the star!", Gesture::None,
     false},
    {"tut.rock", "$tut_rock", "Rocks protect bubbles. Break them first!", Gesture::None, false},
    {"tut.rainbow", "$tut_rainbow", "Rainbow balls pop any colour!", Gesture::None, false},
    {"tut.bomb", "$tut_bomb", "Bombs blast everything around them!", Gesture::None, false},
    {"tut.propeller", "$tut_propeller", "Propellers fly to zones by themselves!", Gesture::None, false},
    {"tut.propellerBubble", "$tut_propeller_bubble", "Pop a propeller bubble to launch a missile!",
     Gesture::None, false},
    {"tut.shield", "$tut_shield", "Shoot through the glass of the shield!", Gesture::None, false},
    {"tut.satellite", "$tut_satellite", "Hit the satellite for a reward!", Gesture::None, false},
    {"tut.rotation", "$tut_rotation", "This planet spins. Time your shots!", Gesture::None, false},
};

Object* BuildLesson(engine::World& w, const Lesson& lesson) {
    Object* root = w.CreateObject(lesson.name);
    root->SetLayer(engine::Physics::kUILayer);
    // Above the launcher, below the planet's middle.
    Object* panel = HudLooks::Panel(*root, "Panel", engine::Vec2(7.6f, 1.7f), 0.35f, HudLooks::kPanel,
                                    Vec3(0.0f, -3.3f, 0.0f));
    engine::TextRenderer* text = HudLooks::Text(
        *panel, "Text", HudTemplates::TextOr(lesson.key, lesson.english), 0.42f, Vec3(0.0f, 0.0f, -0.01f));
    // Narrower than the 7.6 panel, which leaves 0.3 free on each side of a centred text.
    text->wrapWidth = 7.0f;
    auto* overlay = root->AddComponent<HudTutorialOverlay>();
    overlay->gesture = lesson.gesture;
    // Lessons without a gesture get no hand. The overlay then skips its animation but still places
    // the lesson before the camera and dismisses it at the first shot.
    if (lesson.gesture != Gesture::None) {
        Object* hand = HudLooks::Group(*root, "Hand", Vec3(0.0f));
        HudLooks::Disc(*hand, "Tip", 0.26f, Color(1.0f, 1.0f, 1.0f, 0.9f), Vec3(0.0f),
                       HudLooks::kTextOrder + 2);
        HudLooks::Ring(*hand, "Halo", 0.42f, 0.07f, Color(1.0f, 1.0f, 1.0f, 0.45f), Vec3(0.0f, 0.0f, 0.001f),
                       HudLooks::kTextOrder + 1);
        overlay->hand = hand;
        if (lesson.gesture == Gesture::Drag) {
            // Positions are relative to the root, which the overlay moves to the camera's middle.
            // The pull goes right and slightly up, passing (0.1, -5.0) halfway.
            overlay->handFrom = Vec3(-1.2f, -5.4f, -0.02f);
            overlay->handTo = Vec3(1.4f, -4.6f, -0.02f);
        } else {
            // The colour switcher sits just right of the launcher.
            overlay->handFrom = Vec3(1.1f, -6.2f, -0.02f);
        }
    }
    auto* tutorial = root->AddComponent<game::InGameTutorial>();
    tutorial->hideTopBar = lesson.hideTopBar;
    tutorial->delayBallShooterTime = HudTutorials::kLauncherDelay;
    HudLooks::OnUILayer(*root);
    return root;
}

}  // namespace

void HudTutorials::Register(TemplateLibrary& library) {
    // The row is captured by value, so the stored builder does not depend on the loop's reference.
    // Its strings are literals and stay valid for the whole run.
    for (const Lesson& lesson : kLessons)
        if (!library.Has(lesson.name))
            library.Register(lesson.name, [lesson](engine::World& w) { return BuildLesson(w, lesson); });
}

}  // namespace content
