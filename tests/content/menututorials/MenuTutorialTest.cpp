// The lessons a won level leaves for the menu and the take-over screens before the special-ball
// levels, played through the scene flow with the shipped content.
#include <string>

#include "content/flow/FlowFixture.h"
#include "content/scenes/TakeOverScene.h"
#include "content/templates/InMenuTutorial.h"
#include "content/templates/MenuTutorials.h"
#include "content/templates/TakeOverScreen.h"
#include "content/templates/TakeOverTemplates.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/render/TextRenderer.h"
#include "game/config/LevelConfig.h"
#include "game/match/MainScene.h"
#include "game/shooting/SmallSpecialBall.h"

namespace flowtest {
namespace {

namespace Scenes = game::SceneNames;
using game::BallType;

// Follows lessons and take-over screens through real scene changes: a level or its configuration
// names a template, the manager holds it, and the next menu or take-over scene shows it. StartAt
// has to come first in a test, as it boots the game and sets the progress the later steps depend
// on. The helpers then find what is on screen, while stock, save and texts are compared with
// values noted before the visit. Tests that cover several levels rebuild the whole fixture for
// each one.
class MenuTutorial : public Flow {
  protected:
    static engine::Template Named(const char* name) { return content::TemplateLibrary::Shared().Get(name); }

    // Starts as a returning player in world 0 at the level (the first scene is the level).
    void StartAt(int level) {
        // Marks the player as returning before the boot, because the boot decides the first scene.
        StartedBefore();
        Boot();
        ASSERT_TRUE(ReachScene(Scenes::Main));
        // The progress is set after the first scene has loaded, so that scene was not built for
        // this level. A test that needs the level itself loads it again.
        manager->WorldIndex = 0;
        manager->LevelIndex = level;
    }
    void GoToMenu() {
        manager->TransitionAndLoadScene(Scenes::Menu);
        ASSERT_TRUE(ReachScene(Scenes::Menu));
    }
    content::InMenuTutorial* Shown() const { return world->FindFirst<content::InMenuTutorial>(); }
    // Runs until every small ball has landed (or gone).
    bool BallsLanded(BallType type) {
        // Asks for both: no ball of this kind counted as in flight, and no small ball object left
        // in the world. Gives up after 600 frames.
        return RunUntil(
            [&] {
                return game::SmallSpecialBall::InFlight(type) == 0 &&
                       world->FindAll<game::SmallSpecialBall>().empty();
            },
            60 * 10);
    }
    // Gives a readable placeholder when the object or its text is missing, so the comparison fails
    // with a clear message.
    std::string CounterText() const {
        engine::Object* count = world->FindByName("Count");
        auto* text = count ? count->GetComponent<engine::TextRenderer>() : nullptr;
        return text ? text->text : "(no counter)";
    }
};

// One row per special ball: the level to win, the lesson it must queue and the kind handed out.
struct Grant {
    int level;  // the world-0 level that names the lesson
    const char* lesson;
    BallType type;
};

constexpr Grant kGrants[] = {
    {9, content::MenuTutorials::kRainbow, BallType::Rainbow},
    {14, content::MenuTutorials::kBomb, BallType::Bomb},
    {19, content::MenuTutorials::kPropeller, BallType::Propeller},
};

TEST_F(MenuTutorial, WinningASpecialBallLevelHandsOutThreeBallsOnTheNextMenuVisitOnly) {
    for (const Grant& g : kGrants) {
        SCOPED_TRACE(g.lesson);
        // The test framework has already set the fixture up once, so each round takes it down
        // before building a fresh one. The last one is left for the framework to take down.
        TearDown();
        SetUp();
        StartAt(g.level);
        // Loads the level again, now that the index points to it.
        world->LoadSceneNow(Scenes::Main);  // the level itself
        Frames(2);
        auto* match = world->FindFirst<game::MainScene>();
        ASSERT_NE(match, nullptr);
        // Reports the win directly, since only what the win leaves behind matters here.
        match->OnLevelComplete();
        ASSERT_TRUE(manager->activeMenuTutorial);
        EXPECT_EQ(manager->activeMenuTutorial.Name(), g.lesson);
        // Noted before the menu opens, because the grant is made as soon as the lesson appears.
        const int before = manager->GetSpecialBallCount(g.type);

        GoToMenu();
        content::InMenuTutorial* lesson = Shown();
        ASSERT_NE(lesson, nullptr) << "the menu shows no lesson";
        EXPECT_EQ(lesson->GetObject().name, g.lesson);
        // Showing the lesson empties the queue, which is why the second visit below finds nothing.
        EXPECT_FALSE(manager->activeMenuTutorial) << "the lesson stays queued";
        // The grant is in the stock (and the save) from the start; the counter follows the landings.
        EXPECT_EQ(manager->GetSpecialBallCount(g.type), before + content::MenuTutorials::kGrant);
        // The fallback of -1 tells a count that was never saved from a saved 0.
        EXPECT_EQ(store.GetInt(game::GameManager::BallTypeName(g.type), -1),
                  before + content::MenuTutorials::kGrant)
            << "the grant is not saved while the balls fly";
        ASSERT_TRUE(BallsLanded(g.type));
        EXPECT_EQ(manager->GetSpecialBallCount(g.type), before + content::MenuTutorials::kGrant);
        EXPECT_EQ(CounterText(), std::to_string(before + content::MenuTutorials::kGrant));

        Tap(Find("OK"));
        Frames(2);
        EXPECT_EQ(Shown(), nullptr) << "OK left the lesson up";

        GoToMenu();
        EXPECT_EQ(Shown(), nullptr) << "the lesson showed on a second visit";
        // Leaves time for a late second grant to show up in the stock.
        Frames(120);
        EXPECT_EQ(manager->GetSpecialBallCount(g.type), before + content::MenuTutorials::kGrant);
        Tap(Find("Continue"));
        EXPECT_TRUE(ReachScene(Scenes::Main));
    }
}

TEST_F(MenuTutorial, TheLessonsThatHandOutNothingShowTheirTextAndLeaveTheStockAlone) {
    struct Plain {
        int level;
        const char* lesson;
        const char* text;
    };
    for (const Plain p : {Plain{2, content::MenuTutorials::kHome, "This is your planet. Tap Play to go on!"},
                          Plain{4, content::MenuTutorials::kCollection, "Your gem collection is open!"}}) {
        SCOPED_TRACE(p.lesson);
        TearDown();
        SetUp();
        StartAt(p.level);
        ASSERT_NE(manager->GetOverrideLevelConfig(), nullptr);
        // Queues the lesson straight from the level's configuration, without winning the level.
        manager->activeMenuTutorial = manager->GetOverrideLevelConfig()->menuTutorialTemplate;
        // Kept in the order rainbow, bomb, propeller, which the checks below index by position.
        const int stock[] = {manager->GetSpecialBallCount(BallType::Rainbow),
                             manager->GetSpecialBallCount(BallType::Bomb),
                             manager->GetSpecialBallCount(BallType::Propeller)};
        GoToMenu();
        ASSERT_NE(Shown(), nullptr);
        EXPECT_EQ(Shown()->GetObject().name, p.lesson);
        bool said = false;
        for (engine::TextRenderer* t : world->FindAll<engine::TextRenderer>())
            said = said || t->text == p.text;
        EXPECT_TRUE(said) << "the lesson's text is not shown";
        // A grant that came with some delay would show within these frames.
        Frames(60);
        EXPECT_EQ(manager->GetSpecialBallCount(BallType::Rainbow), stock[0]);
        EXPECT_EQ(manager->GetSpecialBallCount(BallType::Bomb), stock[1]);
        EXPECT_EQ(manager->GetSpecialBallCount(BallType::Propeller), stock[2]);
        // The home lesson asks for Play: the menu takes presses with the lesson up, and the lesson
        // goes with the menu.
        Tap(Find("Continue"));
        ASSERT_TRUE(ReachScene(Scenes::Main));
        EXPECT_EQ(Shown(), nullptr);
    }
}

TEST_F(MenuTutorial, AMissingLessonIsReportedAndTheMenuStillWorks) {
    StartAt(5);
    // The library has no such template, but the name travels with the queued entry so that the
    // warning can quote it.
    manager->activeMenuTutorial = Named("mt.noSuchLesson");
    // Only lines written during the menu visit may count as the report.
    log.Clear();
    GoToMenu();
    EXPECT_EQ(Shown(), nullptr);
    // The entry is dropped although nothing could be shown, so it does not come back on the next
    // visit.
    EXPECT_FALSE(manager->activeMenuTutorial);
    bool reported = false;
    for (const engine::LogLine& line : log.Lines())
        reported = reported || (line.level == engine::LogLevel::Warning &&
                                line.text.find("mt.noSuchLesson") != std::string::npos);
    EXPECT_TRUE(reported) << "no diagnostic names the missing lesson";
    Tap(Find("Continue"));
    EXPECT_TRUE(ReachScene(Scenes::Main));
}

TEST_F(MenuTutorial, TheTakeOverBeforeASpecialBallLevelShowsItsScreenAndStartsTheLevel) {
    struct Screen {
        int level;
        const char* name;
        const char* ballName;
    };
    for (const Screen s : {Screen{9, content::TakeOverTemplates::kNewRainbow, "Rainbow ball"},
                           Screen{14, content::TakeOverTemplates::kNewBomb, "Bomb"},
                           Screen{19, content::TakeOverTemplates::kNewPropeller, "Propeller"}}) {
        SCOPED_TRACE(s.name);
        TearDown();
        SetUp();
        StartAt(s.level);
        ASSERT_NE(manager->GetOverrideLevelConfig(), nullptr);
        // Takes the screen from the level's own configuration, so a wrong entry there fails the
        // name check below.
        manager->ShowTakeOverScreen(manager->GetOverrideLevelConfig()->takeOverScreenBeforeLevelTemplate);
        ASSERT_TRUE(ReachScene(Scenes::FullscreenTakeOver));
        auto* scene = world->FindFirst<content::TakeOverScene>();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->Shown(), nullptr) << "no screen shown";
        EXPECT_EQ(scene->Shown()->name, s.name);
        EXPECT_NE(scene->Shown()->GetComponent<content::TakeOverScreen>(), nullptr);

        // Only the screen's own words show: the scene's stand-in title is put away.
        bool title = false, ballName = false, standIn = false;
        for (engine::TextRenderer* t : world->FindAll<engine::TextRenderer>()) {
            title = title || t->text == "New special ball!";
            ballName = ballName || t->text == s.ballName;
            standIn = standIn || t->text == "A surprise for you";
        }
        EXPECT_TRUE(title);
        EXPECT_TRUE(ballName);
        EXPECT_FALSE(standIn);

        engine::Object* control = Find("Continue");
        ASSERT_NE(control, nullptr);
        // The name alone does not say whose control was found, so its place under the shown screen
        // is checked before the tap.
        EXPECT_TRUE(control->GetTransform().IsChildOf(&scene->Shown()->GetTransform()))
            << "the control found is not the screen's";
        Tap(control);
        EXPECT_TRUE(ReachScene(Scenes::Main));
        // Passing the screen starts the same level and does not move the progress on.
        EXPECT_EQ(manager->LevelIndex, s.level);
    }
}

}  // namespace
}  // namespace flowtest
