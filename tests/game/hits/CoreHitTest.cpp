// The core-hit cascade on a built level: every zone falls, outermost layer first, 0.05 s apart and
// without floating checks; the planet is cleared, the level completes and every bubble that falls is
// collected once. Also the game state's way to start it, and where bubbles fall without a funnel.
#include <gtest/gtest.h>

#include <map>

#include "HitTestSupport.h"

namespace hittest {
namespace {

using game::Bubble;
using game::ColorZone;
using game::Level;
using game::SphereLayer;

using CoreHitTest = HitTest;

TEST_F(CoreHitTest, TheCascadeBurstsThePlanetAndTheLevelCompletes) {
    Level* level = MakePlayedLevel(Shells(3, 2, {kRed, kBlue, kYellow}));
    const auto& layers = level->GetSphereLayers();
    std::map<const engine::Object*, int> layerOf;
    // Recorded before the cascade starts, because zones are taken out of their layer's colorZones
    // as they burst and the order could not be read afterwards.
    std::vector<const ColorZone*> expectedOrder;
    // The index is signed so that the countdown from the outermost layer to layer 0 can end; an
    // unsigned one would wrap around instead of going below 0.
    for (int i = static_cast<int>(layers.size()) - 1; i >= 0; --i)
        for (const ColorZone* zone : layers[static_cast<std::size_t>(i)]->colorZones) {
            layerOf[&zone->GetObject()] = i;
            expectedOrder.push_back(zone);
        }
    ASSERT_GT(expectedOrder.size(), 3u);
    int completed = 0;
    manager->onLevelComplete = std::make_shared<engine::EventChannel<>>();
    manager->onLevelComplete->AddListener([&completed] { ++completed; });
    int collected = 0;
    level->onBubbleCollected.AddListener([&collected](const Color&) { ++collected; });
    std::vector<std::pair<const engine::Object*, float>> falls;
    // The listener writes into a local vector, so its id is kept and the listener is removed at
    // the end of the test.
    auto id = Registry().onColorZoneIndirectHit->AddListener(
        [&falls](engine::Object* o) { falls.emplace_back(o, engine::Time::Now()); });
    Count combos(Registry().comboEvent);
    // Drops what was logged while the level was built, so that a floating check found later can
    // only come from the cascade.
    log.Clear();

    const float start = engine::Time::Now();
    manager->DoCoreHitWin(1.0f);  // always 0.05 s apart, whatever the argument
    // No time has passed yet: the flags are set for all zones in the call itself, and only the
    // falls are spread out.
    for (const ColorZone* zone : expectedOrder) EXPECT_TRUE(zone->Exploded) << "marked at once";
    // Zone number a falls at a * 0.05 s. With 9 zones the last falls at 0.40 s and the run lasts
    // 0.55 s.
    RunSeconds(0.05f * static_cast<float>(expectedOrder.size()) + 0.1f);
    ASSERT_EQ(falls.size(), expectedOrder.size());
    for (std::size_t a = 0; a < falls.size(); ++a) {
        EXPECT_EQ(falls[a].first, &expectedOrder[a]->GetObject()) << a;
        // Measured from the common start, so a delay that drifted from zone to zone would add up
        // and exceed the tolerance of one step.
        EXPECT_NEAR(falls[a].second - start, 0.05f * static_cast<float>(a), 0.021f) << a;
    }
    EXPECT_FALSE(log.Contains("Checking Floating")) << "no floating check in between";
    EXPECT_EQ(combos.n, 0);
    EXPECT_EQ(ColorZone::ComboCount, 0);
    for (const SphereLayer* layer : layers) EXPECT_TRUE(layer->Completed());

    // Every bubble that fell is collected once and then removed.
    for (int i = 0; i < 1500 && level->_activeBubbleManager->GetActiveBubblesCount() > 0; ++i) Steps(1);
    // The loop above gives up after 1500 steps, 30 s, so this tells an emptied list from a
    // timeout.
    EXPECT_EQ(level->_activeBubbleManager->GetActiveBubblesCount(), 0);
    EXPECT_TRUE(level->IsCompleted());
    EXPECT_EQ(completed, 1);
    int fell = 0, flagged = 0;
    for (const SphereLayer* layer : layers)
        for (const Bubble& b : layer->AllBubbles()) {
            // Bubbles that were never released may have no fall state, hence the null test before
            // each flag.
            if (b.FallState() && b.FallState()->_dropped) ++fell;
            if (b.FallState() && b.FallState()->isCollected) ++flagged;
        }
    EXPECT_GT(fell, 0);
    // The event count would exceed the number of fallen bubbles if one were collected twice, and
    // the flags would fall short if one were missed; both have to match.
    EXPECT_EQ(collected, fell);
    EXPECT_EQ(flagged, fell);
    Registry().onColorZoneIndirectHit->RemoveListener(id);
}

TEST_F(CoreHitTest, WithoutALevelTheCoreHitWinSaysSo) {
    // The manager reaches the level through this static handler. With none set it logs a message
    // and does nothing more.
    game::GameManager::coreHitWinHandler = nullptr;
    manager->DoCoreHitWin(0.05f);
    EXPECT_TRUE(log.Contains("DoCoreHitWin: there is no level"));
}

TEST_F(CoreHitTest, ADisabledLevelNoLongerAnswersTheCoreHitWin) {
    Level* level = MakePlayedLevel(Shells(1, 2));
    // Disabling the level has to take its handler away. The manager then answers as if there were
    // no level, and the zones are left alone.
    level->GetObject().SetActive(false);
    manager->DoCoreHitWin(0.05f);
    EXPECT_TRUE(log.Contains("DoCoreHitWin: there is no level"));
    EXPECT_FALSE(level->GetSphereLayers()[0]->colorZones[0]->Exploded);
}

TEST_F(CoreHitTest, WithoutAFunnelBubblesFallTenUnitsBelowThePlanetsCentre) {
    game::FunnelTarget::Set(nullptr);
    Level* level = MakePlayedLevel(Shells(1, 2));
    const Vec3 centre = level->GetTransform().Position();
    EXPECT_EQ(level->DropTarget(), centre - Vec3(0.0f, 10.0f, 0.0f));
    // Asked twice on purpose: the position must be the same, while the message may appear once.
    EXPECT_EQ(level->DropTarget(), centre - Vec3(0.0f, 10.0f, 0.0f));
    EXPECT_EQ(log.Count("there is no funnel target"), 1) << "said once per level";
    // The fallback is not remembered. As soon as a funnel is set, the same level returns its
    // position.
    game::FunnelTarget::Set(mouth);
    EXPECT_EQ(level->DropTarget(), mouth->GetTransform().Position());
}

}  // namespace
}  // namespace hittest
