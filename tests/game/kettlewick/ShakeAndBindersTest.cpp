// The camera-shake step, the text binders of the shared values and the colour cycler.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/resources/Resources.h"
#include "game/kettlewick/CameraShakeFeedback.h"
#include "game/kettlewick/EmissionColorCycler.h"
#include "game/kettlewick/IntVariable.h"
#include "game/kettlewick/UpdateTextFromIntVariable.h"
#include "game/kettlewick/UpdateTextFromVariable.h"

namespace {

using Kettlewick::CameraShakeFeedback;

// The log is declared before the world and so is destroyed after it, which means messages written
// while the world is torn down still have a capture to go to.
class WorldTest : public ::testing::Test {
  protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(1.0f / 60.0f);
    }
    engine::LogCapture log;
    engine::World world;
};

class CameraShake : public WorldTest {
  protected:
    // The camera starts from a tilted rotation, so returning to rest can be told apart from being
    // reset to no rotation. The feedback sits on a separate object, which forces the step to find
    // the camera by its tag. Half a second of shaking is 30 of the frames used here.
    CameraShake() {
        engine::Object* rig = world.CreateObject("Main Camera");
        rig->tag = engine::Camera::kMainCameraTag;
        camera = rig->AddComponent<engine::Camera>();
        rig->GetTransform().SetLocalEulerAngles(engine::Vec3(10, 20, 0));
        rest = rig->GetTransform().LocalRotation();
        engine::Object* holder = world.CreateObject("Feedback");
        player = holder->AddComponent<engine::FeedbackPlayer>();
        step = player->AddStep<CameraShakeFeedback>();
        step->amount = engine::Vec3(5.0f);
        step->time = 0.5f;
    }
    // Measures the single turn that leads from the rest rotation to the present one, in degrees,
    // whatever its axis. Normalizing first removes the small length error of the product before
    // the angle is read from it.
    float AngleFromRest() const {
        const engine::Quat now = camera->GetTransform().LocalRotation();
        return glm::degrees(glm::angle(glm::normalize(now * glm::inverse(rest))));
    }

    engine::Camera* camera = nullptr;
    engine::Quat rest;
    engine::FeedbackPlayer* player = nullptr;
    CameraShakeFeedback* step = nullptr;
};

TEST_F(CameraShake, ShakesTheMainCamerasRotationAndEndsAtRest) {
    player->Play();
    EXPECT_TRUE(step->IsPlaying());
    float largest = 0;
    // Twenty frames are 0.33 s, well inside the shake. The largest angle is kept because a single
    // frame may happen to pass close to the rest rotation.
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        largest = std::max(largest, AngleFromRest());
    }
    EXPECT_GT(largest, 0.5f);
    // Five degrees on each of three axes combine to at most about 5 * sqrt(3) = 8.66 degrees; the
    // half degree on top is slack.
    EXPECT_LT(largest, 5.0f * std::sqrt(3.0f) + 0.5f);
    EXPECT_NEAR(glm::length(camera->GetTransform().LocalPosition()), 0.0f, 1e-6f);  // only the rotation moves
    // Brings the total to 50 frames, 0.83 s, which is past the end of the shake.
    Frames(30);
    EXPECT_FALSE(step->IsPlaying());
    EXPECT_NEAR(AngleFromRest(), 0.0f, 1e-3f);
}

TEST_F(CameraShake, APlayDuringAShakeReplacesItAndTheRestStays) {
    player->Play();
    // Stops partway, at about 0.12 s, and the assertion that follows makes sure the camera is
    // really off its rest when the second play begins. Otherwise the check at the end would prove
    // nothing.
    Frames(7);
    ASSERT_GT(AngleFromRest(), 0.01f);
    player->Play();
    Frames(10);
    EXPECT_TRUE(step->IsPlaying());  // the new shake runs its own half second
    // The second play has now run for 35 frames, 0.58 s, so its half second is over.
    Frames(25);
    EXPECT_FALSE(step->IsPlaying());
    // The first shake's offset did not become the new rest.
    EXPECT_NEAR(AngleFromRest(), 0.0f, 1e-3f);
}

TEST_F(CameraShake, WithoutAMainCameraNothingShakes) {
    // The camera component stays in place and only its tag changes, so this shows that the lookup
    // goes by tag. The play then ends at once with a warning instead of leaving the step running.
    camera->GetObject().tag = "Untagged";
    player->Play();
    EXPECT_FALSE(step->IsPlaying());
    EXPECT_TRUE(log.Contains("found no main camera"));
}

// ---- binders ----

TEST_F(WorldTest, IntBinderWritesTheFormattedValueOnceOrEveryFrame) {
    auto value = std::make_shared<Kettlewick::IntVariable>();
    value->Value = 5;

    engine::Object* once = world.CreateObject("Once");
    auto* onceText = once->AddComponent<engine::TextRenderer>("-");
    // This object is already active when the binder is added. Its text is first written during the
    // next frame, so the fields set here still take effect.
    auto* onceBinder = once->AddComponent<Kettlewick::UpdateTextFromIntVariable>();
    onceBinder->intVariable = value;
    onceBinder->text = "x{0} / {0}";

    engine::Object* live = world.CreateObject("Live");
    // Kept inactive while the binder is filled in, so that its activation sees the value and the
    // cleared updateOnStartOnly. The format has been replaced by the time SetActive returns,
    // before any frame has run.
    live->SetActive(false);
    auto* liveText = live->AddComponent<engine::TextRenderer>("-");
    auto* liveBinder = live->AddComponent<Kettlewick::UpdateTextFromIntVariable>();
    liveBinder->intVariable = value;
    liveBinder->updateOnStartOnly = false;
    live->SetActive(true);
    EXPECT_EQ(liveBinder->text, "{0}");  // an empty format shows the bare number

    Frames(1);
    EXPECT_EQ(onceText->GetText(), "x5 / 5");
    EXPECT_EQ(liveText->GetText(), "5");
    // The shared value changes after both binders have written once. Only the one with
    // updateOnStartOnly cleared picks up the 12; the other keeps showing 5.
    value->Value = 12;
    Frames(1);
    EXPECT_EQ(onceText->GetText(), "x5 / 5");
    EXPECT_EQ(liveText->GetText(), "12");
    value->Value = -3;
    Frames(1);
    EXPECT_EQ(liveText->GetText(), "-3");
}

// No update flag is set here, so following the value frame by frame is this binder's default. The
// numbers are chosen for their printed form: 3 has no decimals, and 0.1 shows no trailing digits
// although a float cannot hold it exactly.
TEST_F(WorldTest, FloatBinderFollowsTheValueInItsShortForm) {
    auto value = std::make_shared<Kettlewick::FloatVariable>();
    engine::Object* o = world.CreateObject("Float");
    auto* text = o->AddComponent<engine::TextRenderer>("-");
    auto* binder = o->AddComponent<Kettlewick::UpdateTextFromVariable>();
    binder->floatVar = value;
    for (auto [v, shown] : {std::pair{0.5f, "0.5"}, {3.0f, "3"}, {0.1f, "0.1"}, {-2.25f, "-2.25"}}) {
        value->value = v;
        Frames(1);
        EXPECT_EQ(text->GetText(), shown);
    }
}

// Runs without a fixture that empties the asset table, so it uses a name of its own and
// unregisters it at the end. Skipping that would leave the factory registered for later tests in
// the same program.
TEST(SharedValues, StartAgainFromTheirInitialValueWhenLoadedAgain) {
    engine::Resources::RegisterAsset<Kettlewick::IntVariable>(
        "test.hits", [] { return std::make_shared<Kettlewick::IntVariable>(); });
    auto hits = engine::Resources::LoadAsset<Kettlewick::IntVariable>("test.hits");
    ASSERT_NE(hits, nullptr);
    hits->Value = 7;
    EXPECT_EQ(engine::Resources::LoadAsset<Kettlewick::IntVariable>("test.hits")->Value, 7);  // shared
    engine::Resources::UnloadAssets();  // the next start
    EXPECT_EQ(engine::Resources::LoadAsset<Kettlewick::IntVariable>("test.hits")->Value, 0);
    engine::Resources::UnregisterAsset("test.hits");
}

// ---- colour cycler ----

TEST_F(WorldTest, ColourCyclerTurnsTheEmissionThroughTheHues) {
    engine::Object* o = world.CreateObject("Glow");
    auto* renderer = o->AddComponent<engine::MeshRenderer>();
    // Puts a known material into the renderer's shared slot before the cycler is added, so that
    // the cycler's material can be compared with it. The cycler takes its copy as it is added,
    // without waiting for a frame.
    auto shared = renderer->OwnMaterial();
    renderer->SetSharedMaterial(shared);
    auto* cycler = o->AddComponent<Kettlewick::EmissionColorCycler>();
    ASSERT_NE(cycler->mat, nullptr);
    EXPECT_NE(cycler->mat, shared);  // its own copy: other users of the material keep their look
    EXPECT_TRUE(cycler->mat->IsKeywordEnabled("_EMISSION"));

    // Compares the four channels one by one with a small tolerance, as the conversion from hue to
    // colour rounds. Alpha is included because the intensity scales it too.
    const auto near = [](const engine::Color& a, const engine::Color& b) {
        return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
               std::abs(a.a - b.a) < 1e-4f;
    };
    EXPECT_TRUE(near(cycler->ColorAt(0.0f), engine::Color(1, 0, 0, 1)));
    EXPECT_TRUE(near(cycler->ColorAt(0.5f), engine::Color(0, 1, 1, 1)));  // half a turn: cyan
    EXPECT_TRUE(near(cycler->ColorAt(2.25f), cycler->ColorAt(0.25f)));    // whole turns change nothing
    cycler->speed = 0.5f;
    cycler->emissionIntensity = 2.0f;
    // At half speed one second gives hue 0.5, which is cyan (0, 1, 1, 1). The intensity of 2 then
    // multiplies each channel, alpha included, and takes the colour beyond 1 without clamping.
    EXPECT_TRUE(near(cycler->ColorAt(1.0f), engine::Color(0, 2, 2, 2)));

    Frames(3);
    // The clock still reads the time of the last frame, so the material matches only if the cycler
    // wrote its colour during that very frame.
    EXPECT_TRUE(near(cycler->mat->GetColor("_EmissionColor"), cycler->ColorAt(engine::Time::Now())));
}

TEST_F(WorldTest, ColourCyclerWithoutARendererSaysSo) {
    engine::Object* o = world.CreateObject("Bare");
    auto* cycler = o->AddComponent<Kettlewick::EmissionColorCycler>();
    // The frame shows that updating with no material is tolerated: mat stays null and the message
    // is logged.
    Frames(1);
    EXPECT_EQ(cycler->mat, nullptr);
    EXPECT_TRUE(log.Contains("no renderer to colour"));
}

}  // namespace
