/*
 * Builds the small display objects of a level and registers each builder under its name, so that
 * nothing is made until a template is used. A builder starts from Root, adds its shapes, texts and
 * game component, and hands back the root. Streak items also carry a listener: when their streak
 * event fires, it runs the reward passed in as a function, plays the chime and shows the returned
 * text through ShowMessage. Rewards look up the shooter or the game manager at that moment, not
 * when the template is built.
 */
#include "content/templates/HudTemplates.h"

#include <functional>
#include <string>

#include "content/templates/HudLooks.h"
#include "content/templates/HudPlusOnePop.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/SoundFeedback.h"
#include "engine/physics/Physics.h"
#include "engine/render/ShapeDisc.h"
#include "engine/render/ShapeQuad.h"
#include "engine/render/TextRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/match/BigMessage.h"
#include "game/match/HitCountUpUI.h"
#include "game/match/HudText.h"
#include "game/match/LevelInfoUI.h"
#include "game/match/StreakItem.h"
#include "game/shooting/BallShooter.h"
#include "game/state/GameManager.h"
#include "game/state/Index.h"

namespace content {

using engine::Color;
using engine::Object;
using engine::Vec3;
using engine::World;

namespace {

Object* Root(World& w, const char* name) {
    Object* root = w.CreateObject(name);
    root->SetLayer(engine::Physics::kUILayer);
    return root;
}

Object* BuildCountUp(World& w) {
    Object* root = Root(w, "CountUp");
    HudLooks::Text(*root, "Count", "+0", 0.8f, Vec3(0.0f), Color(1.0f, 0.97f, 0.85f, 1.0f));
    root->AddComponent<game::HitCountUpUI>();
    HudLooks::OnUILayer(*root);
    return root;
}

Object* BuildPlusOne(World& w) {
    Object* root = Root(w, "PlusOne");
    engine::TextRenderer* text =
        HudLooks::Text(*root, "Text", "+1", 0.42f, Vec3(0.0f), HudLooks::kGold, false);
    root->AddComponent<HudPlusOnePop>()->text = text;
    HudLooks::OnUILayer(*root);
    return root;
}

Object* BuildBigMessage(World& w) {
    Object* root = Root(w, "BigMessage");
    // The text starts empty because its words differ with every showing; ShowMessage fills them in
    // on the new copy.
    engine::TextRenderer* text = HudLooks::Text(*root, "Text", "", 0.62f, Vec3(0.0f), Color::White());
    text->wrapWidth = 7.6f;
    auto* message = root->AddComponent<game::BigMessage>();
    message->text = text;
    HudLooks::OnUILayer(*root);
    return root;
}

Object* BuildDivider(World& w) {
    Object* root = Root(w, "Divider");
    // Lies along x: turned by its angle it points out from the ring's centre.
    auto* quad = root->AddComponent<engine::ShapeQuad>();
    quad->width = 0.44f;
    quad->height = 0.09f;
    quad->SetColor(Color(0.05f, 0.06f, 0.16f, 0.95f));
    quad->sortingOrder = HudLooks::kDecorOrder + 3;
    return root;
}

// Four pill badges, one shown: how big the coming level is.
Object* BuildLevelInfo(World& w) {
    Object* root = Root(w, "LevelInfo");
    struct Badge {
        const char* name;
        const char* key;
        const char* english;
        Color color;
    };
    // The order matters: the badges are handed to LevelInfoUI by position below, so swapping two
    // rows here would show the wrong size.
    const Badge badges[] = {{"Small", "$size_small", "Small", HudLooks::kGreen},
                            {"Medium", "$size_medium", "Medium", HudLooks::kBlue},
                            {"Large", "$size_large", "Large", Color(0.95f, 0.6f, 0.2f, 1.0f)},
                            {"Extreme", "$size_extreme", "Extreme", HudLooks::kRed}};
    Object* made[4] = {};
    for (int i = 0; i < 4; ++i) {
        Object* badge = HudLooks::Panel(*root, badges[i].name, engine::Vec2(2.2f, 0.6f), 0.3f,
                                        badges[i].color, Vec3(0.0f), HudLooks::kPanelOrder, false);
        // The label is looked up when the builder runs, so the wording is fixed in the badge from
        // then on.
        HudLooks::Text(*badge, "Text", HudTemplates::TextOr(badges[i].key, badges[i].english), 0.34f,
                       Vec3(0.0f, 0.0f, -0.01f));
        made[i] = badge;
    }
    auto* info = root->AddComponent<game::LevelInfoUI>();
    info->small = made[0];
    info->medium = made[1];
    info->large = made[2];
    info->extreme = made[3];
    HudLooks::OnUILayer(*root);
    return root;
}

// Puts a player with a single sound step on the object. The caller keeps the returned player and
// decides when it plays.
engine::FeedbackPlayer* Sound(Object& o, const char* clip, float volume) {
    auto* player = o.AddComponent<engine::FeedbackPlayer>();
    auto* sound = player->AddStep<engine::SoundFeedback>();
    sound->clip = clip;
    sound->volume = volume;
    return player;
}

// A streak item: a badge on the ring that, when the streak reaches it, pays, says so and bursts.
Object* BuildStreakItem(World& w, const char* name, const Color& tint, const char* label,
                        std::function<std::string()> grant) {
    Object* root = Root(w, name);
    HudLooks::Disc(*root, "Badge", 0.42f, Color(0.07f, 0.08f, 0.2f, 0.95f), Vec3(0.0f),
                   HudLooks::kDecorOrder + 4);
    HudLooks::Disc(*root, "Face", 0.34f, tint, Vec3(0.0f, 0.0f, -0.002f), HudLooks::kDecorOrder + 5);
    engine::TextRenderer* text =
        HudLooks::Text(*root, "Label", label, 0.3f, Vec3(0.0f, 0.0f, -0.004f), Color::White(), false);
    text->sortingOrder = HudLooks::kTextOrder + 5;
    engine::FeedbackPlayer* chime = Sound(*root, "star_chime", 0.9f);
    auto* item = root->AddComponent<game::StreakItem>();
    // The listener holds Refs instead of raw pointers, and asks each one again when the event
    // fires, because the item or its player may be gone by then.
    engine::Ref<Object> self(root);
    engine::Ref<engine::FeedbackPlayer> sound(chime);
    // Passing the root as the last argument names the listener's owner, beside the function
    // itself.
    item->onStreak.AddListener(
        [self, sound, grant] {
            Object* o = self.Get();
            if (!o) return;
            // The reward comes after the check on the item, so a vanished item pays nothing. An
            // empty answer means there is nothing to announce: the chime, punch and removal still
            // follow, but no message appears.
            const std::string said = grant();
            if (engine::FeedbackPlayer* s = sound.Get()) s->Play();
            engine::Tweens::PunchScale(o->GetTransform(), Vec3(0.6f), 0.35f, 8, 0.6f);
            // The delay must outlast the punch above: 0.35 s of motion fits in 0.4 s, so the badge
            // finishes its burst before it goes.
            o->GetWorld().Destroy(o, 0.4f);
            if (!said.empty()) {
                engine::Object* ui = o->GetWorld().FindByTag("UICamera");
                // The message goes 10 in front of the camera and 2.5 above its middle. A camera at
                // (0, 0, -10) gives (0, 2.5, 0); without a tagged camera the message falls back to
                // the world's origin.
                const Vec3 centre = ui ? ui->GetTransform().Position() + Vec3(0.0f, 2.5f, 10.0f) : Vec3(0.0f);
                HudTemplates::ShowMessage(o->GetWorld(), centre, said);
            }
        },
        root);
    HudLooks::OnUILayer(*root);
    return root;
}

}  // namespace

// An empty result from the table counts as a missing key, so an entry left blank on purpose also
// shows the English.
std::string HudTemplates::TextOr(const char* key, const char* english) {
    std::string text = game::HudText(key);
    return text.empty() ? std::string(english) : text;
}

// Takes the template from the shared library, whichever library Register was given, so kBigMessage
// has to be registered there. Returns the new object, or null if none was made; the text is set
// only if the copy carries a BigMessage.
engine::Object* HudTemplates::ShowMessage(World& world, const Vec3& at, const std::string& text) {
    Object* o = world.Instantiate(TemplateLibrary::Shared().Get(kBigMessage), at);
    if (auto* message = o ? o->GetComponent<game::BigMessage>() : nullptr) message->message = text;
    return o;
}

void HudTemplates::Register(TemplateLibrary& library) {
    // The first registration of a name wins, so content that wants its own version must register
    // it before this runs.
    const auto add = [&library](const char* name, engine::Template::Builder builder) {
        if (!library.Has(name)) library.Register(name, std::move(builder));
    };
    add(kCountUp, BuildCountUp);
    add(kPlusOne, BuildPlusOne);
    add(kBigMessage, BuildBigMessage);
    add(kCoreDivider, BuildDivider);
    add(kLevelInfo, BuildLevelInfo);
    add(kStreakBalls, [](World& w) {
        return BuildStreakItem(w, "StreakBalls", HudLooks::kBlue, "+3", [] {
            game::BallShooter* shooter = engine::World::Current().FindFirst<game::BallShooter>(true);
            if (!shooter || !shooter->ballsLeft) return std::string();
            // A level without a ball limit has nothing to add.
            if (shooter->ballsLeft->Value >= game::BallShooter::kUnlimitedBalls) return std::string();
            // With 4 balls left the player now has 7. The constant, the "+3" on the badge and the
            // fallback message are written separately, so change them together.
            shooter->ballsLeft->Value += kStreakExtraBalls;
            return TextOr("$streak_balls", "+3 balls!");
        });
    });
    add(kStreakCoins, [](World& w) {
        return BuildStreakItem(w, "StreakCoins", HudLooks::kGold, "+10", [] {
            game::GameManager* manager = game::GameManager::Instance();
            // Without a manager there is nobody to pay, and the empty text keeps the message from
            // claiming a reward.
            if (!manager) return std::string();
            // The coins are the player's at once, and kept.
            manager->Coins += kStreakCoinReward;
            // Saving follows the change, so the saved total includes the reward: 25 coins are
            // stored as 35.
            manager->Save();
            return TextOr("$streak_coins", "+10 coins!");
        });
    });
    add(kStreakRainbow, [](World& w) {
        return BuildStreakItem(w, "StreakRainbow", Color(0.95f, 0.45f, 0.85f, 1.0f), "+1", [] {
            game::GameManager* manager = game::GameManager::Instance();
            if (!manager) return std::string();
            // A type still locked first goes through AddToSpecialBallCount with a count of 0,
            // which adds no ball by itself. The one ball comes from the call after it, for locked
            // and unlocked types alike.
            if (!manager->IsSpecialBallTypeUnlocked(game::BallType::Rainbow))
                manager->AddToSpecialBallCount(game::BallType::Rainbow, 0);
            manager->AddSpecialBall(game::BallType::Rainbow);
            manager->Save();
            return TextOr("$streak_rainbow", "+1 rainbow ball!");
        });
    });
}

void HudTemplates::FillIndex(game::Index& index, const TemplateLibrary& library) {
    if (!index.countUpHitUITemplate) index.countUpHitUITemplate = library.Get(kCountUp);
}

std::vector<game::CoreUI::StreakItemOffer> HudTemplates::StreakItemOffers(const TemplateLibrary& library) {
    // The two numbers are the world and level index an offer starts from: in world 0, balls from
    // level index 5, coins from 8 and the rainbow ball from 10.
    return {{library.Get(kStreakBalls), 0, 5},
            {library.Get(kStreakCoins), 0, 8},
            {library.Get(kStreakRainbow), 0, 10}};
}

}  // namespace content
