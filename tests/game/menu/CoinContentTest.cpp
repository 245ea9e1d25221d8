// The coin templates as content makes them: the small coin, the two counters (their magnet, number
// and bounce), the driven emitter and the bursts that pay on creation, all on the UI layer.
#include "CoinsTestSupport.h"

#include <string>

#include "content/templates/CoinTemplates.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/feedback/SoundFeedback.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "game/menu/ScreenAnchor.h"

namespace coinstest {
namespace {

using content::CoinTemplates;
using engine::Vec3;

// Adds a UI camera and the registered coin templates to the shared coin scene. Counters are
// anchored to this camera's view, so it has to exist before any of them is made.
class CoinContentTest : public CoinsTest {
  protected:
    void SetUp() override {
        // The base set-up runs first because the camera below is created in its world.
        CoinsTest::SetUp();
        engine::Screen::SetSize(540, 960);
        CoinTemplates::Register(library);
        engine::Object* ui = world->CreateObject("UI Camera");
        ui->tag = "UICamera";
        ui->GetTransform().SetPosition(Vec3(0.0f, 0.0f, -10.0f));
        auto* camera = ui->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 8.0f;
    }
    void TearDown() override {
        CoinsTest::TearDown();
        // The screen size is static, so the default is put back for whatever test runs next.
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    }
    // Pending starts are flushed before returning, so callers can check texts and positions
    // without running a frame first.
    engine::Object* Make(const std::string& name, const Vec3& at = Vec3(0.0f)) {
        engine::Object* o = world->Instantiate(library.Get(name), at);
        world->FlushStarts();
        return o;
    }
    // One object on another layer turns the result false for good. The visitor itself returns true
    // each time, so the walk does not stop early.
    static bool AllOnTheUILayer(const engine::Object& root) {
        bool all = true;
        root.VisitTree(true, [&](const engine::Object& o) {
            all = all && o.Layer() == engine::Physics::kUILayer;
            return true;
        });
        return all;
    }

    content::TemplateLibrary library;
};

TEST_F(CoinContentTest, TemplatesAreRegisteredAndDrawnOnTheUILayer) {
    for (const char* name : {CoinTemplates::kSmallCoin, CoinTemplates::kCounter, CoinTemplates::kLevelCounter,
                             CoinTemplates::kEmitter}) {
        ASSERT_TRUE(library.Has(name)) << name;
        engine::Object* o = Make(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_TRUE(AllOnTheUILayer(*o)) << name;
        world->Destroy(o);
        Frames(1);
    }
    engine::Object* coin = Make(CoinTemplates::kSmallCoin);
    EXPECT_NE(coin->GetComponent<game::SmallCoin>(), nullptr);
    EXPECT_NE(coin->GetComponentInChildren<engine::MeshRenderer>(), nullptr) << "a gold coin to see";
    engine::Object* emitter = Make(CoinTemplates::kEmitter);
    auto* e = emitter->GetComponent<game::CoinEmitter>();
    ASSERT_NE(e, nullptr);
    // The amount stays 0 until other code sets it. The coins it sends out come from the very
    // template registered as the small coin.
    EXPECT_EQ(e->count, 0) << "a driven emitter pays nothing by itself";
    EXPECT_EQ(e->smallCoinTemplate, library.Get(CoinTemplates::kSmallCoin));
}

TEST_F(CoinContentTest, CountersCarryTheirMagnetNumberAndBounce) {
    struct Case {
        const char* name;
        bool autoShow, autoHide;
        float tutorialTop;
    };
    // Only the level counter shows and hides by itself and has a place to move to during a
    // tutorial. For the plain counter, -1 means it has no such place.
    const Case cases[] = {
        {CoinTemplates::kCounter, false, false, -1.0f},
        {CoinTemplates::kLevelCounter, true, true, CoinTemplates::kLevelTutorialTop},
    };
    // The balance is set before the counter is made, so it opens on "1234" and does not roll
    // there.
    manager->Coins = 1234;
    for (const Case& c : cases) {
        engine::Object* o = Make(c.name);
        auto* counter = o->GetComponent<game::CoinCounter>();
        ASSERT_NE(counter, nullptr) << c.name;
        EXPECT_EQ(counter->autoShow, c.autoShow) << c.name;
        EXPECT_EQ(counter->autoHide, c.autoHide) << c.name;
        EXPECT_FLOAT_EQ(counter->inGameTutorialTopPosition, c.tutorialTop) << c.name;
        ASSERT_TRUE(counter->text) << c.name;
        EXPECT_EQ(counter->text->GetText(), "1234") << c.name;
        auto* magnet = o->GetComponentInChildren<game::UICoinMagnet>();
        ASSERT_NE(magnet, nullptr) << c.name;
        EXPECT_EQ(magnet->priority, CoinTemplates::kMagnetPriority);
        // Walking up from the magnet must lead to this same counter, which ties an arriving coin
        // to the right number.
        EXPECT_EQ(magnet->GetObject().GetComponentInParent<game::CoinCounter>(), counter);
        ASSERT_TRUE(counter->coinCounterFeedback) << c.name;
        auto* clink = counter->coinCounterFeedback->FindStep<engine::SoundFeedback>();
        ASSERT_NE(clink, nullptr) << c.name;
        EXPECT_EQ(clink->clip, "coin");
        // Pinned to the top right of the screen.
        auto* anchor = o->GetComponent<game::ScreenAnchor>();
        ASSERT_NE(anchor, nullptr);
        // The view reaches 8 units up and 8 * 540 / 960 = 4.5 units to the right. The counter sits
        // inside that corner by kCounterTop and kCounterRight.
        EXPECT_NEAR(o->GetTransform().Position().y, 8.0f - CoinTemplates::kCounterTop, 1e-3f);
        EXPECT_NEAR(o->GetTransform().Position().x, 8.0f * 540.0f / 960.0f - CoinTemplates::kCounterRight,
                    1e-3f);

        // A change bounces it and it settles back to its own size.
        manager->Coins += 3;
        Frames(2);
        // Two frames after the change the bounce is under way, and half a second later the scale
        // must be exactly 1 again, so repeated bounces cannot make the counter grow or shrink.
        EXPECT_NE(o->GetTransform().LocalScale().x, 1.0f);
        Seconds(0.5f);
        EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 1.0f);
        EXPECT_EQ(counter->text->GetText(), "1237");
        world->Destroy(o);
        Frames(1);
        // Put back only after the counter is gone, so the next case starts from 1234 again.
        manager->Coins = 1234;
    }
}

TEST_F(CoinContentTest, ABurstPaysItsCoinsIntoTheLevelCounterAndGoes) {
    manager->Coins = 0;
    engine::Object* counterObject = Make(CoinTemplates::kLevelCounter);
    auto* counter = counterObject->GetComponent<game::CoinCounter>();
    // Two seconds without a change are longer than the counter's idle time, so it has hidden
    // itself before the burst comes.
    Seconds(2.0f);
    ASSERT_FALSE(counterObject->ActiveSelf()) << "the level's counter hides when nothing happens";

    engine::Template burst = CoinTemplates::Burst(library, 15);
    // Asking twice for the same amount gives an equal template.
    EXPECT_EQ(burst, CoinTemplates::Burst(library, 15));
    engine::Object* o = world->Instantiate(burst, Vec3(0.0f, -3.0f, 0.0f));
    engine::Ref<engine::Object> ref(o);
    world->FlushStarts();
    // The balance has all 15 at once, while the 15 coins are still in the air. The number on the
    // counter is only checked after they have landed.
    EXPECT_EQ(manager->Coins, 15);
    EXPECT_EQ(CoinsFlying(), 15);
    // The coins call the hidden counter back on screen.
    EXPECT_TRUE(counterObject->ActiveSelf());
    UntilLanded();
    Frames(3);
    EXPECT_EQ(counter->_coinCount, 15);
    EXPECT_FALSE(ref) << "the burst goes once its coins show";
    Seconds(2.0f);
    EXPECT_FALSE(counterObject->ActiveSelf());

    // One more, left in the air when the scene ends: the balance has it, nothing stays held back.
    world->Instantiate(burst, Vec3(0.0f, -3.0f, 0.0f));
    Frames(10);
    EXPECT_EQ(manager->Coins, 30);
    EXPECT_GT(game::CoinCounter::CoinsHeldBack(), 0);
}

}  // namespace
}  // namespace coinstest
