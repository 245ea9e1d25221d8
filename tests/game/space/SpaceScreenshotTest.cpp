// The things around the planet as a player sees them, drawn on the GPU in the level's own set-up
// (the planet's part of the level scene, with the shipped data): the funnel under the planet, the
// three shields, the satellites, shards of a breaking shield and bonus coins pouring into the funnel.
// Each picture is checked for what must show, and written to $PEARLFALL_SHOT_DIR when that is set.
// Skipped only where no OpenGL context can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "content/GameContent.h"
#include "content/data/GameDataLoader.h"
#include "content/scenes/MainPlanetScene.h"
#include "content/templates/FunnelTemplates.h"
#include "content/templates/PlanetIntro.h"
#include "content/templates/SatelliteTemplates.h"
#include "content/templates/ShieldTemplates.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/store/KeyValueStore.h"
#include "game/planet/Level.h"
#include "game/shooting/Funnel.h"
#include "game/shooting/Satellite.h"
#include "game/shooting/Shield.h"
#include "game/shooting/ShieldPart.h"
#include "game/state/GameManager.h"
#include "game/state/Index.h"
#include "game/state/PlayerStore.h"
#include "support/ShippedContentTest.h"

namespace {

using content::TemplateLibrary;
using engine::Object;
using engine::Vec3;

constexpr int kWidth = 540, kHeight = 960;

class SpaceScreenshots : public testsupport::ShippedContentTest {
  protected:
    void SetUp() override {
        engine::Screen::SetSize(kWidth, kHeight);
        engine::WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.offscreen = true;
        std::string error;
        window = engine::Window::Create(o, &error);
        if (!window) GTEST_SKIP() << "no OpenGL context on this machine: " << error;
        StartWorld();
        ASSERT_FALSE(HasFatalFailure());
        world->GetSystem<engine::RenderSystem>().SetDevice(&window->Device());
        manager = content::CreateGameManager(*world, *data);
        world->FlushStarts();
    }
    void TearDown() override {
        if (world) world->GetSystem<engine::RenderSystem>().SetDevice(nullptr);
        ShippedContentTest::TearDown();
        window.reset();
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    }

    // The level of (world, level) with the planet's part of the scene, the funnel shown by the intro
    // and, when a shield is named, that shield instead of the level's own.
    void BuildLevel(int worldIndex, int levelIndex, const char* shield = nullptr) {
        manager->WorldIndex = worldIndex;
        manager->LevelIndex = levelIndex;
        scene = content::MainPlanetScene::Build(*world);
        if (shield) {
            auto config = std::make_shared<game::LevelConfig>(*manager->GetOverrideLevelConfig());
            config->shieldTemplate = TemplateLibrary::Shared().Get(shield);
            scene.level->LevelConfig = config;
        }
        funnel = world->Instantiate(TemplateLibrary::Shared().Get(content::FunnelTemplates::kFunnel))
                     ->GetComponent<game::Funnel>();
        scene.intro->At(0.1f, [f = engine::Ref<game::Funnel>(funnel)] {
            if (game::Funnel* x = f.Get()) x->Show();
        });
    }
    // Frames in between pictures are not drawn: software drawing of a whole planet is slow.
    void Seconds(float s) {
        Until([] { return false; }, s);
    }
    // Runs until done() holds or the time is up.
    template <class F>
    void Until(F done, float seconds) {
        auto& render = world->GetSystem<engine::RenderSystem>();
        render.SetDevice(nullptr);
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f) && !done(); ++i)
            world->Frame(1.0f / 60.0f);
        render.SetDevice(&window->Device());
    }
    std::shared_ptr<engine::Texture> Shoot(const std::string& name) {
        auto image = world->GetSystem<engine::RenderSystem>().CaptureFrame(kWidth, kHeight);
        if (const char* dir = std::getenv("PEARLFALL_SHOT_DIR"); dir && image) {
            EXPECT_TRUE(engine::ImageFile::WritePng(std::string(dir) + "/" + name + ".png", *image)) << name;
        }
        return image;
    }
    // The picture at a world point, and whether the point is inside the picture at all.
    engine::Color At(const engine::Texture& image, const Vec3& world) const {
        const Vec3 s = scene.camera->WorldToScreenPoint(world);
        return image.GetPixel(std::clamp(static_cast<int>(s.x), 0, kWidth - 1),
                              std::clamp(static_cast<int>(s.y), 0, kHeight - 1));
    }
    bool InPicture(const Vec3& world) const {
        const Vec3 s = scene.camera->WorldToScreenPoint(world);
        return s.z > 0.0f && s.x >= 0.0f && s.x < kWidth && s.y >= 0.0f && s.y < kHeight;
    }
    static float Difference(const engine::Color& a, const engine::Color& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }

    std::unique_ptr<engine::Window> window;
    content::MainPlanetScene scene;
    game::Funnel* funnel = nullptr;
};

TEST_F(SpaceScreenshots, TheFunnelSitsInThePictureUnderThePlanet) {
    BuildLevel(0, 3);
    Seconds(4.0f);
    auto image = Shoot("funnel");
    ASSERT_NE(image, nullptr);
    const Vec3 mouth = funnel->targetPos->GetTransform().Position();
    const float r = funnel->GetTransform().LocalScale().x * content::FunnelTemplates::kTopRadius;
    ASSERT_TRUE(InPicture(mouth + Vec3(r, 0, 0)) && InPicture(mouth - Vec3(r, 0, 0)))
        << "the whole mouth shows";
    EXPECT_LT(mouth.y, scene.level->GetTransform().Position().y - scene.level->Radius())
        << "below the planet";
    // The pearl rim stands out against the sky beside it.
    const engine::Color rim = At(*image, mouth + Vec3(r, 0, 0));
    const engine::Color sky = At(*image, mouth + Vec3(r + 1.5f, 0.0f, 0.0f));
    EXPECT_GT(Difference(rim, sky), 0.15f);
}

class ShieldScreenshots : public SpaceScreenshots, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShieldScreenshots, TheShieldClosesRoundThePlanetWithTheSatellitesOrbitingOutside) {
    const std::string name = GetParam();
    BuildLevel(0, 17, name.c_str());
    Object* coin = world->Instantiate(TemplateLibrary::Shared().Get(content::SatelliteTemplates::kCoin));
    Object* star = world->Instantiate(TemplateLibrary::Shared().Get(content::SatelliteTemplates::kStar));
    // The parts fly in; then wait for the coin satellite to come round in front of the planet (at the
    // planet's sides its ring reaches past the edges of a tall screen).
    Seconds(3.3f);
    const float planetZ = scene.level->GetTransform().Position().z;
    auto inFront = [&] {
        const Vec3 p = coin->GetTransform().Position();
        const Vec3 s = scene.camera->WorldToScreenPoint(p);
        return p.z < planetZ && s.x > 0.2f * kWidth && s.x < 0.8f * kWidth;
    };
    Until(inFront, 10.0f);
    ASSERT_TRUE(inFront()) << "it comes round to the front";
    auto image = Shoot("shield_" + name.substr(7));
    ASSERT_NE(image, nullptr);
    Object* shield = scene.level->Shield();
    ASSERT_NE(shield, nullptr);
    int shown = 0;
    for (auto* part : shield->GetComponentsInChildren<game::ShieldPart>(true))
        shown += part->GetObject().ActiveSelf() ? 1 : 0;
    EXPECT_EQ(shown, shield->GetTransform().ChildCount()) << "every part has flown in";
    const float shieldRadius = shield->GetTransform().LocalScale().x * game::Shield::kTemplateRadius;
    for (Object* s : {coin, star}) {
        EXPECT_GT(glm::length(s->GetTransform().Position() - shield->GetTransform().Position()), shieldRadius)
            << s->name;
    }
}

INSTANTIATE_TEST_SUITE_P(Shields, ShieldScreenshots,
                         ::testing::Values(content::ShieldTemplates::kCage, content::ShieldTemplates::kBands,
                                           content::ShieldTemplates::kHalf));

TEST_F(SpaceScreenshots, BreakingPartsThrowShards) {
    BuildLevel(0, 17, content::ShieldTemplates::kCage);
    Seconds(4.0f);
    Object* shield = scene.level->Shield();
    ASSERT_NE(shield, nullptr);
    // The parts that face the camera most squarely, each struck from outside.
    const Vec3 centre = shield->GetTransform().Position();
    auto parts = shield->GetComponentsInChildren<game::ShieldPart>();
    std::sort(parts.begin(), parts.end(), [&](auto* x, auto* y) {
        return x->GetTransform().Position().z < y->GetTransform().Position().z;
    });
    int glass = 0, metal = 0;
    for (auto* part : parts) {
        int& count = part->isGlass ? glass : metal;
        if (count >= (part->isGlass ? 3 : 2)) continue;
        part->Shatter(centre + (part->GetTransform().Position() - centre) * 1.05f);
        ++count;
    }
    EXPECT_EQ(glass + metal, 5);
    Seconds(0.12f);
    ASSERT_NE(Shoot("shards"), nullptr);
    int shards = 0;
    for (const auto* body : world->FindAll<engine::RigidBody>())
        shards += body->GetObject().name == "Shard" ? 1 : 0;
    EXPECT_EQ(shards, 5 * 8);
}

TEST_F(SpaceScreenshots, SatellitesUpClose) {
    BuildLevel(0, 3);
    Seconds(2.0f);
    const Vec3 eye = scene.camera->GetTransform().Position();
    int i = 0;
    for (const char* name : {content::SatelliteTemplates::kCoin, content::SatelliteTemplates::kStar}) {
        Object* o = world->Instantiate(TemplateLibrary::Shared().Get(name));
        // Held still in front of the camera, turned so that its face looks at it.
        o->GetComponent<game::Satellite>()->SetEnabled(false);
        o->GetTransform().SetPositionAndRotation(eye + Vec3(i == 0 ? -1.1f : 1.1f, 0.0f, 5.0f),
                                                 engine::math::FromEuler(Vec3(0.0f, 70.0f, 0.0f)));
        ++i;
    }
    Seconds(0.5f);
    ASSERT_NE(Shoot("satellites_close"), nullptr);
}

TEST_F(SpaceScreenshots, BonusCoinsPourIntoTheFunnel) {
    BuildLevel(0, 3);
    Seconds(3.0f);
    const Vec3 mouth = funnel->targetPos->GetTransform().Position();
    for (int i = 0; i < 24; ++i) {
        const float a = 0.9f * static_cast<float>(i);
        world->Instantiate(
            game::Index::instance().bonusCoinTemplate,
            mouth + Vec3(2.0f * std::cos(a), 2.0f + 0.25f * static_cast<float>(i), 2.0f * std::sin(a)));
    }
    Seconds(0.8f);
    ASSERT_NE(Shoot("bonus_coins"), nullptr);
}

}  // namespace
