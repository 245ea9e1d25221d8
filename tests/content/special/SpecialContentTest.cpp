// The special balls with the shipped content: the templates carry what the game needs of them, the
// registry names them, the shipped level with a colour bomb loads, and on a real planet the colour
// bomb's lines destroy their zones and the bomb goes once every line is done.
#include <gtest/gtest.h>

#include <memory>

#include "content/GameContent.h"
#include "content/data/GameDataLoader.h"
#include "content/templates/BallTemplates.h"
#include "content/templates/SpecialTemplates.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/feedback/DestroyFeedback.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/SoundFeedback.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/KeyValueStore.h"
#include "game/planet/ColorZone.h"
#include "game/planet/Level.h"
#include "game/planet/SphereLayer.h"
#include "game/shooting/Ball.h"
#include "game/shooting/BombExplosion.h"
#include "game/shooting/ColorBomb.h"
#include "game/shooting/PropellerMissile.h"
#include "game/state/GameManager.h"
#include "game/state/Index.h"
#include "game/state/PlayerStore.h"
#include "support/ShippedContentTest.h"

namespace {

using content::SpecialTemplates;
using content::TemplateLibrary;

// Gives each test the world, data and manager of the inherited fixture, with the ball templates
// registered on top, so the tests look at objects built from the shared library by name.
class SpecialContent : public testsupport::ShippedContentTest {
  protected:
    void SetUp() override {
        StartWithGameManager();
        // An ASSERT that fails inside a helper returns from that helper alone, so the failure is
        // asked for here. Without this, SetUp would go on to use a world that may not have
        // started.
        ASSERT_FALSE(HasFatalFailure());
        content::BallTemplates::Register(TemplateLibrary::Shared());
        world->FlushStarts();
    }
    void TearDown() override {
        ShippedContentTest::TearDown();
        // Called on the class and not on an object, so what it resets would otherwise carry over
        // from one test to the next in the same process.
        game::PropellerMissile::ResetSharedState();
    }
    // Flushes the pending starts so that a test sees the components after their start step. The
    // result is a plain pointer: a test that lets the object be destroyed must watch it through a
    // Ref.
    engine::Object* Build(const char* name) {
        engine::Object* o = world->Instantiate(TemplateLibrary::Shared().Get(name));
        world->FlushStarts();
        return o;
    }
    // Looks at the final step alone, so a destroy step followed by another one reads "other". An
    // empty player gives "none", which also keeps back() off an empty list. Words instead of a
    // bool make a failed comparison tell which case it met.
    static std::string LastStepKind(const engine::FeedbackPlayer& player) {
        if (player.Steps().empty()) return "none";
        return dynamic_cast<const engine::DestroyFeedback*>(player.Steps().back().get()) ? "destroy"
                                                                                         : "other";
    }
};

TEST_F(SpecialContent, TheBombBallBlastsOnEveryContact) {
    engine::Object* bomb = Build(content::BallTemplates::kBomb);
    auto* ball = bomb->GetComponent<game::Ball>();
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->ballType, game::BallType::Bomb);
    // The ball's templates are compared with the library's by name, for the right hit and the
    // wrong hit alike.
    const engine::Template blast = TemplateLibrary::Shared().Get(SpecialTemplates::kBombExplosion);
    EXPECT_EQ(ball->hitEffectTemplate.Name(), blast.Name());
    EXPECT_EQ(ball->wrongHitEffectTemplate.Name(), blast.Name());
    engine::Object* effect = Build(SpecialTemplates::kBombExplosion);
    EXPECT_NE(effect->GetComponent<game::BombExplosion>(), nullptr);
    auto* sound = effect->GetComponent<engine::FeedbackPlayer>();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->FindStep<engine::SoundFeedback>(), nullptr);
    EXPECT_EQ(sound->FindStep<engine::SoundFeedback>()->clip, "boom");
}

TEST_F(SpecialContent, TheRegistryHoldsTheMissileAndTheColourBomb) {
    const game::Index& index = game::Index::instance();
    EXPECT_EQ(index.propellerMissile.Name(), SpecialTemplates::kMissile);
    EXPECT_EQ(index.colorBombTemplate.Name(), SpecialTemplates::kColorBomb);
}

TEST_F(SpecialContent, AMissilesHitAndPopSequencesEndByRemovingIt) {
    engine::Object* o = Build(SpecialTemplates::kMissile);
    auto* missile = o->GetComponent<game::PropellerMissile>();
    ASSERT_NE(missile, nullptr);
    EXPECT_TRUE(missile->ballRenderer);
    EXPECT_TRUE(missile->ballMaterial && missile->rainbowMaterial);
    // ASSERT and not EXPECT, because both players are dereferenced below.
    ASSERT_TRUE(missile->hitFeedback && missile->noTargetFeedback);
    EXPECT_TRUE(missile->flyToTargetFeedback && missile->flyToCameraFeedback);
    EXPECT_EQ(LastStepKind(*missile->hitFeedback), "destroy");
    EXPECT_EQ(LastStepKind(*missile->noTargetFeedback), "destroy");
    // Played, it is gone.
    engine::Ref<engine::Object> ref(o);
    missile->Pop();
    // Five frames of 1/60 s are about 0.08 s, so the pop sequence has to reach its destroy step
    // within that time.
    for (int i = 0; i < 5; ++i) world->Frame(1.0f / 60.0f);
    EXPECT_FALSE(ref.Get());
}

TEST_F(SpecialContent, TheColourBombIsATriggerOnItsOwnLayer) {
    engine::Object* o = Build(SpecialTemplates::kColorBomb);
    auto* bomb = o->GetComponent<game::ColorBomb>();
    ASSERT_NE(bomb, nullptr);
    EXPECT_TRUE(bomb->colorBombElectricLineTemplate);
    EXPECT_EQ(o->Layer(), engine::Physics::LayerByName("ColorBomb"));
    auto* trigger = o->GetComponent<engine::SphereCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->IsTrigger());
    // The trigger flag alone is not enough for a ball to set the bomb off: the two layers must
    // also be paired.
    EXPECT_TRUE(engine::Physics::LayersCollide(o->Layer(), engine::Physics::LayerByName("Ball")));
}

TEST_F(SpecialContent, TheSecondWorldHasALevelWithAColourBomb) {
    // Indices count from zero, so 1 is the second world. at() throws if there is none, which fails
    // the test instead of reading past the end.
    const game::WorldConfig& w = data->gameConfig->worlds.at(1);
    // Index 8 needs at least nine entries. Both asserts come before the dereference, since
    // operator[] checks no bounds and an entry can be empty.
    ASSERT_GT(w.overrideLevels.size(), 8u);
    ASSERT_TRUE(w.overrideLevels[8]);
    EXPECT_EQ(w.overrideLevels[8]->tutorialTemplate.Name(), SpecialTemplates::kColorBombLevel);
    engine::Object* o = Build(SpecialTemplates::kColorBombLevel);
    EXPECT_NE(o->GetComponentInChildren<game::ColorBomb>(), nullptr);
}

TEST_F(SpecialContent, OnARealPlanetTheLinesDestroyTheirZonesAndTheBombGoes) {
    // The same world and level the test above looks up, chosen before the Level component exists
    // and starts.
    manager->WorldIndex = 1;
    manager->LevelIndex = 8;
    engine::Object* levelObject = world->CreateObject("Level");
    auto* level = levelObject->AddComponent<game::Level>();
    // Set between AddComponent and FlushStarts, so the level's start already sees it.
    level->playIntro = false;
    world->FlushStarts();
    ASSERT_TRUE(level->IsReady);
    engine::Object* holder = Build(SpecialTemplates::kColorBombLevel);
    auto* bomb = holder->GetComponentInChildren<game::ColorBomb>();
    ASSERT_NE(bomb, nullptr);
    engine::Ref<game::ColorBomb> bombRef(bomb);
    // Asks for the targets before activation, with the colour of a zone that is on the planet, so
    // the list can be compared with what the lines did.
    const std::vector<game::ColorZone*> targets =
        bomb->Targets(level->GetSphereLayers().back()->colorZones[0]->color, false);
    ASSERT_FALSE(targets.empty());
    bomb->Activate(targets[0]->color, false);
    // Six lines at most: nine targets would give 6 lines, four would give 4.
    const std::size_t lines = std::min<std::size_t>(targets.size(), 6);
    // Runs up to 300 frames, five seconds, and leaves early once the bomb has finished. The Ref is
    // tested before it is followed, as the bomb may be gone.
    for (int f = 0;
         f < 60 * 5 && bombRef && bombRef->CurrentState != game::ColorBomb::ColorBombState::Finished; ++f)
        world->Frame(1.0f / 60.0f);
    ASSERT_TRUE(bombRef.Get());
    EXPECT_EQ(bombRef->CurrentState, game::ColorBomb::ColorBombState::Finished);
    EXPECT_EQ(bombRef->electricLines.size(), lines);
    // Relies on the lines taking the first targets in the order Targets returned them. Targets
    // beyond the sixth are not checked.
    for (std::size_t i = 0; i < lines; ++i) EXPECT_TRUE(targets[i]->Exploded) << i;
    // Its work done it shrinks away.
    for (int f = 0; f < 60; ++f) world->Frame(1.0f / 60.0f);
    // One more second of frames is allowed for the shrinking, after which the Ref must read empty.
    EXPECT_FALSE(bombRef.Get());
}

}  // namespace
