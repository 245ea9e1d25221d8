// The special-ball bar: its buttons' states and events, and the small balls that bring granted stock
// to the buttons.
#include <string>
#include <vector>

#include "ShootingTestSupport.h"
#include "engine/render/TextRenderer.h"
#include "game/shooting/SmallSpecialBall.h"
#include "game/shooting/SpecialBallEmitter.h"
#include "game/state/Index.h"

namespace shootingtest {
namespace {

using engine::Vec2;
using engine::Vec3;
using game::BallType;

// Records the bar's select and undo events in one journal, so that tests can check their order as
// well as their number.
class SpecialBallBar : public ShootingTest {
  protected:
    void SetUp() override {
        // The base goes first because it builds the world and the services; TearDown runs the
        // other way round.
        ShootingTest::SetUp();
        auto& index = game::Index::instance();
        // The listener captures this fixture, so its id is kept and TearDown removes it before the
        // fixture goes away.
        selectId = index.selectSpecialBallEvent->AddListener(
            [this](engine::Template t) { journal.push_back("select " + t.Name()); });
        undoId = index.undoSpecialBallEvent->AddListener([this] { journal.push_back("undo"); });
    }
    void TearDown() override {
        auto& index = game::Index::instance();
        index.selectSpecialBallEvent->RemoveListener(selectId);
        index.undoSpecialBallEvent->RemoveListener(undoId);
        ShootingTest::TearDown();
    }
    void MakeBar() {
        // Makes the bar without a launcher. The tests grant stock beforehand, and the one frame
        // lets the buttons start and show it.
        bar = world->Instantiate(library.Get(content::LauncherTemplates::kSpecialBallsBar), Vec3(96, -6, 0));
        Frames(1);
    }
    void Tap(game::SpecialBallButton* b) {
        // Press and release each run a frame, so a tap takes two. The position is projected again
        // for the release.
        Press(OnUI(b->GetObject()));
        Release(OnUI(b->GetObject()));
    }
    // Reads the label rather than the manager's stock; the two can differ while small balls are in
    // flight.
    std::string CountText(game::SpecialBallButton* b) const { return b->countText->text; }

    std::vector<std::string> journal;
    engine::ListenerId selectId = 0, undoId = 0;
};

TEST_F(SpecialBallBar, ButtonsShowTheirStockOrAPadlock) {
    manager->AddToSpecialBallCount(BallType::Bomb, 3);
    MakeBar();
    game::SpecialBallButton* bomb = Button(BallType::Bomb);
    game::SpecialBallButton* propeller = Button(BallType::Propeller);
    ASSERT_TRUE(bomb && propeller);
    EXPECT_FALSE(bomb->IsLocked());
    EXPECT_TRUE(bomb->unlockedState->ActiveSelf());
    EXPECT_FALSE(bomb->lockedState->ActiveSelf());
    EXPECT_EQ(CountText(bomb), "3");
    // A negative count means the type is still locked, while 0 is an unlocked type with no stock.
    // The padlock checks run only if the propeller starts out locked.
    if (manager->GetSpecialBallCount(BallType::Propeller) < 0) {
        EXPECT_TRUE(propeller->IsLocked());
        EXPECT_TRUE(propeller->lockedState->ActiveSelf());
        Tap(propeller);
        EXPECT_TRUE(journal.empty()) << "a locked button ignores presses";
    }
}

TEST_F(SpecialBallBar, PressingSelectsPressingAgainUndoes) {
    manager->AddToSpecialBallCount(BallType::Rainbow, 2);
    MakeBar();
    game::SpecialBallButton* rainbow = Button(BallType::Rainbow);
    int clicks = 0;
    // The click count rises on both taps, so OnClick fires for switching off as well as on, while
    // the journal tells the two apart.
    rainbow->OnClick.AddListener([&] { ++clicks; });
    Tap(rainbow);
    EXPECT_TRUE(rainbow->isOn());
    Tap(rainbow);
    EXPECT_FALSE(rainbow->isOn());
    EXPECT_EQ(journal,
              (std::vector<std::string>{std::string("select ") + content::BallTemplates::kRainbow, "undo"}));
    EXPECT_EQ(clicks, 2);
}

TEST_F(SpecialBallBar, ChoosingAnotherButtonSwitchesTheFirstOffQuietly) {
    manager->AddToSpecialBallCount(BallType::Rainbow, 1);
    manager->AddToSpecialBallCount(BallType::Bomb, 1);
    MakeBar();
    game::SpecialBallButton* rainbow = Button(BallType::Rainbow);
    game::SpecialBallButton* bomb = Button(BallType::Bomb);
    Tap(rainbow);
    // The second choice must add one "select" and nothing else; an "undo" here would tell
    // listeners to drop the ball that was just chosen.
    Tap(bomb);
    EXPECT_FALSE(rainbow->isOn());
    EXPECT_TRUE(bomb->isOn());
    EXPECT_EQ(journal, (std::vector<std::string>{std::string("select ") + content::BallTemplates::kRainbow,
                                                 std::string("select ") + content::BallTemplates::kBomb}))
        << "no undo for the button switched off by the other";
}

TEST_F(SpecialBallBar, AButtonWithNoStockIgnoresPressesEvenToSwitchOff) {
    manager->AddToSpecialBallCount(BallType::Bomb, 1);
    MakeBar();
    game::SpecialBallButton* bomb = Button(BallType::Bomb);
    Tap(bomb);
    ASSERT_TRUE(bomb->isOn());
    // Takes the stock from 1 to 0 while the button is on. The next tap must leave it on, and the
    // journal keeps just the first "select".
    manager->AddToSpecialBallCount(BallType::Bomb, -1);
    Tap(bomb);
    EXPECT_TRUE(bomb->isOn());
    EXPECT_EQ(journal.size(), 1u);
}

// A grant of 100 is in the stock (and saved) at once; the balls fly out in bursts of 40, 40 and 20
// 0.05 s apart and bring the counter up as they arrive.
TEST_F(SpecialBallBar, AnEmitterCreditsAtOnceAndReleasesInBursts) {
    // Leaves the type unlocked with a stock of 0, so the 100 checked later comes from the emitter
    // alone.
    manager->AddToSpecialBallCount(BallType::Rainbow, 0);
    MakeBar();
    game::SpecialBallButton* rainbow = Button(BallType::Rainbow);
    // The builder runs once for each released ball. It captures nothing, so the template does not
    // depend on this test's locals.
    engine::Template small("test.smallRainbow", [](engine::World& w) {
        engine::Object* o = w.CreateObject("SmallBall");
        o->AddComponent<game::SmallSpecialBall>()->ballType = BallType::Rainbow;
        return o;
    });
    engine::Object* e = world->CreateObject("Emitter");
    // Kept inactive until the template, type and count are set, because the release begins once
    // the emitter is active.
    e->SetActive(false);
    e->GetTransform().SetPosition(Vec3(90, 2, 0));
    auto* emitter = e->AddComponent<game::SpecialBallEmitter>();
    emitter->smallBallTemplate = small;
    emitter->smallBallType = BallType::Rainbow;
    emitter->count = 100;
    e->SetActive(true);
    Frames(1);
    EXPECT_EQ(manager->GetSpecialBallCount(BallType::Rainbow), 100) << "credited when the release starts";
    EXPECT_EQ(world->FindAll<game::SmallSpecialBall>().size(), 40u);
    // Three frames are 0.05 s, the gap between bursts, so the second 40 are out and none has
    // arrived yet.
    Frames(3);
    EXPECT_EQ(world->FindAll<game::SmallSpecialBall>().size(), 80u);
    Frames(3);
    // The last 20 are out now, but early balls may already have landed, so the test accepts 81 to
    // 100 in flight instead of an exact number.
    const auto flying = world->FindAll<game::SmallSpecialBall>().size();
    EXPECT_LE(flying, 100u);
    EXPECT_GT(flying, 80u);
    // Refreshes the label by hand, which shows that even a fresh update holds back the balls still
    // in flight.
    rainbow->UpdateState();
    EXPECT_NE(CountText(rainbow), "100") << "the counter waits for the balls";

    // Eight seconds, enough for the last ball to land. The stock must still be 100, as arrivals
    // move the label and not the stock.
    Frames(60 * 8);
    EXPECT_TRUE(world->FindAll<game::SmallSpecialBall>().empty()) << "every ball reached the button";
    EXPECT_EQ(manager->GetSpecialBallCount(BallType::Rainbow), 100) << "arrivals add nothing more";
    EXPECT_EQ(CountText(rainbow), "100");
}

TEST_F(SpecialBallBar, ASmallBallWithoutAButtonAddsItsBallAtOnce) {
    manager->AddToSpecialBallCount(BallType::Propeller, 0);
    engine::Object* o = world->CreateObject("SmallBall");
    // No bar was made, so the ball has no target. It adds itself to the stock, 0 to 1, within its
    // first frame, unlike the emitter's balls, which were credited beforehand.
    o->AddComponent<game::SmallSpecialBall>()->ballType = BallType::Propeller;
    Frames(1);
    EXPECT_EQ(manager->GetSpecialBallCount(BallType::Propeller), 1);
    EXPECT_TRUE(log.Contains(" NO BALL BUTTON FOUND"));
}

}  // namespace
}  // namespace shootingtest
