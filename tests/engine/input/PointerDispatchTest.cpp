// Presses, releases and clicks reaching objects through the cameras of a small world: a UI camera
// (orthographic, tagged "UICamera", drawing the UI layer) above a level camera (perspective,
// drawing the rest).
#include <functional>
#include <string>
#include <vector>

#include "InputTestSupport.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/PointerDispatcher.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"

namespace inputtest {
namespace {

using namespace engine;

// Writes "<name>:Down", "<name>:Up", "<name>:Click" to a shared journal.
struct PressRecorder : Component {
    // Has to be set before the first event arrives, because the handlers write straight through
    // it. Record sets it right after adding the component.
    std::vector<std::string>* journal = nullptr;
    std::string name;
    // Optional hook. It runs after the entry is written, so a handler that switches its own object
    // off still leaves its "Down" in the journal.
    std::function<void()> onDown;
    void OnPointerDown() override {
        journal->push_back(name + ":Down");
        if (onDown) onDown();
    }
    void OnPointerUp() override { journal->push_back(name + ":Up"); }
    void OnPointerClick() override { journal->push_back(name + ":Click"); }
};

// Both cameras stand at the same place and their masks are complements, so until a test changes a
// mask or a layer, an object belongs to one camera or the other. The journal is shared by all
// recorders, which lets a test check the order of events across components and objects.
class PointerDispatch : public InputTest {
  protected:
    PointerDispatch() {
        // The layer setup is reached through static calls and is not part of the world, so it is
        // reset both here and in the destructor to keep one test from affecting the next.
        Physics::ResetLayers();
        uiCamera = MakeCamera("UI Camera", true, 1.0f, LayerMask::Of(Physics::kUILayer).bits);
        // The dispatcher tells the UI camera by this tag, not by its name or its projection. The
        // last test clears the tag to show that.
        uiCamera->GetObject().tag = PointerDispatcher::kUICameraTag;
        levelCamera = MakeCamera("Main Camera", false, 0.0f, (~LayerMask::Of(Physics::kUILayer)).bits);
    }
    ~PointerDispatch() override { Physics::ResetLayers(); }

    Camera* MakeCamera(const char* name, bool ortho, float depth, uint32_t mask) {
        Object* o = world.CreateObject(name);
        // Ten units back along z: objects at z = 0 are in front of the camera, and one at z = -20
        // is behind it.
        o->GetTransform().SetPosition(Vec3(0, 0, -10));
        auto* c = o->AddComponent<Camera>();
        c->orthographic = ortho;
        c->orthographicSize = 5;
        c->depth = depth;
        c->cullingMask = mask;
        return c;
    }

    // A UI button: a flat box on the UI layer with a recorder.
    Object* Button(const std::string& name, const Vec3& position, const Vec2& size = Vec2(1, 1)) {
        Object* o = world.CreateObject(name);
        o->GetTransform().SetPosition(position);
        // Without this the button would stay on the default layer, which the UI camera's mask
        // leaves out.
        o->SetLayer(Physics::kUILayer);
        o->AddComponent<BoxCollider2D>()->SetSize(size);
        Record(o, name);
        return o;
    }
    // A thing in the level: a 3D box with a recorder.
    Object* Thing(const std::string& name, const Vec3& position) {
        Object* o = world.CreateObject(name);
        o->GetTransform().SetPosition(position);
        // A unit box reaches half a unit each way from its position, so a thing at z = 5 has its
        // near face at z = 4.5.
        o->AddComponent<BoxCollider>()->SetSize(Vec3(1, 1, 1));
        Record(o, name);
        return o;
    }
    // May be called several times for one object. Each call adds another component, and the tests
    // rely on components hearing events in the order they were added.
    PressRecorder* Record(Object* o, const std::string& name) {
        auto* r = o->AddComponent<PressRecorder>();
        r->journal = &journal;
        r->name = name;
        return r;
    }

    // The pixel where a world point shows through a camera.
    static Vec2 On(const Camera* camera, const Vec3& world) {
        // The conversion to Vec2 drops the depth. For the perspective camera the pixel still
        // depends on the z of the world point, so tests must pass the point they really aim at.
        return Vec2(camera->WorldToScreenPoint(world));
    }

    // Inject only queues the event. Nothing is dispatched until Frame runs.
    void Press(const Vec2& at) {
        Input::Inject(Mouse(PointerPhase::Down, at.x, at.y));
        Frame();
    }
    // The move and the release are handled in the same frame, so a test sees the Up and any Click
    // as soon as this returns.
    void Release(const Vec2& at) {
        Input::Inject(Mouse(PointerPhase::Move, at.x, at.y));
        Input::Inject(Mouse(PointerPhase::Up, at.x, at.y));
        Frame();
    }
    // Takes two frames, one for the press and one for the release.
    void Tap(const Vec2& at) {
        Press(at);
        Release(at);
    }
    PointerDispatcher& Dispatcher() { return world.GetSystem<PointerDispatcher>(); }

    Camera* uiCamera = nullptr;
    Camera* levelCamera = nullptr;
    std::vector<std::string> journal;
};

using Journal = std::vector<std::string>;

TEST_F(PointerDispatch, ATapOnAUIButtonReachesEveryComponentOfIt) {
    Object* button = Button("button", Vec3(0, 0, 0));
    Record(button, "binder");  // a second component on the same object gets the same press
    // The box is 1 by 1 around the origin, so x and y from -0.5 to 0.5 hit it. This point and the
    // release at (-0.3, 0.1) are both inside.
    Press(On(uiCamera, Vec3(0.2f, 0.2f, 0)));
    EXPECT_EQ(journal, (Journal{"button:Down", "binder:Down"}));
    EXPECT_EQ(Dispatcher().PressedObject(), button);
    EXPECT_EQ(Dispatcher().LastPress().camera.Get(), uiCamera);
    EXPECT_TRUE(Dispatcher().LastPress().collider2D);
    // The pointer has moved since the press but is still over the same object, which is enough for
    // a click. Every component gets its Up before the first one gets a Click.
    Release(On(uiCamera, Vec3(-0.3f, 0.1f, 0)));
    EXPECT_EQ(journal, (Journal{"button:Down", "binder:Down", "button:Up", "binder:Up", "button:Click",
                                "binder:Click"}));
    // The pressed object is held only while the press lasts, whereas LastPress keeps its record
    // after the release.
    EXPECT_EQ(Dispatcher().PressedObject(), nullptr);
    EXPECT_EQ(Dispatcher().LastPress().object.Get(), button) << "the last press is remembered";
}

TEST_F(PointerDispatch, AReleaseElsewhereIsAnUpButNoClick) {
    Button("button", Vec3(0, 0, 0));
    Object* other = Button("other", Vec3(2, 0, 0));
    Press(On(uiCamera, Vec3(0, 0, 0)));
    // The other button covers x from 1.5 to 2.5, clear of the pressed one, which ends at 0.5. The
    // Up still goes to the object that was pressed.
    Release(On(uiCamera, other->GetTransform().Position()));
    EXPECT_EQ(journal, (Journal{"button:Down", "button:Up"})) << "the object released over hears nothing";
}

TEST_F(PointerDispatch, ACancelIsAnUpButNoClick) {
    Button("button", Vec3(0, 0, 0));
    const Vec2 at = On(uiCamera, Vec3(0, 0, 0));
    Input::Inject(Finger(0, PointerPhase::Down, at.x, at.y));
    Frame();
    // Cancelled on the very pixel of the press, so it is the phase and not the position that
    // withholds the click.
    Input::Inject(Finger(0, PointerPhase::Cancel, at.x, at.y));
    Frame();
    EXPECT_EQ(journal, (Journal{"button:Down", "button:Up"}));
}

TEST_F(PointerDispatch, ATapInsideOneFrameStillPressesThenClicks) {
    Button("button", Vec3(0, 0, 0));
    const Vec2 at = On(uiCamera, Vec3(0, 0, 0));
    Input::Inject(Mouse(PointerPhase::Down, at.x, at.y));
    Input::Inject(Mouse(PointerPhase::Up, at.x, at.y));
    // Both events are already queued, but one frame takes only the press. The release waits for
    // the next frame, which needs no new input.
    Frame();
    EXPECT_EQ(journal, (Journal{"button:Down"}));
    Frame();
    EXPECT_EQ(journal, (Journal{"button:Down", "button:Up", "button:Click"}));
}

TEST_F(PointerDispatch, AThingInTheLevelIsPressedThroughThePerspectiveCamera) {
    Object* thing = Thing("thing", Vec3(1, -2, 5));
    // Aims at a point on the near face: the box spans x 0.5 to 1.5, y -2.5 to -1.5 and z 4.5 to
    // 5.5. The hit point checked below must therefore have z = 4.5.
    Tap(On(levelCamera, Vec3(1.2f, -2.1f, 4.5f)));
    EXPECT_EQ(journal, (Journal{"thing:Down", "thing:Up", "thing:Click"}));
    EXPECT_EQ(Dispatcher().LastPress().camera.Get(), levelCamera);
    EXPECT_EQ(Dispatcher().LastPress().collider.Get(), thing->GetComponent<BoxCollider>());
    EXPECT_NEAR(Dispatcher().LastPress().point.z, 4.5f, 1e-3f) << "the face towards the camera";
}

TEST_F(PointerDispatch, TheNearestThingAlongTheRayTakesThePressAndTriggersLetItThrough) {
    Thing("far", Vec3(0, 0, 8));
    Thing("near", Vec3(0, 0, 2));
    // A trigger in front of them (a region such as a planet's layer) must not swallow the press.
    Object* region = world.CreateObject("region");
    // The camera looks along the z axis from -10, so its ray meets the region first (z -4 to -2),
    // then the near box (from 1.5), then the far box (from 7.5).
    region->GetTransform().SetPosition(Vec3(0, 0, -3));
    region->AddComponent<SphereCollider>()->SetRadius(1);
    region->GetComponent<SphereCollider>()->SetTrigger(true);
    Record(region, "region");
    Tap(On(levelCamera, Vec3(0, 0, 0)));
    EXPECT_EQ(journal, (Journal{"near:Down", "near:Up", "near:Click"}));
}

TEST_F(PointerDispatch, TheTopmostCameraWins) {
    // The button covers the thing on screen.
    Button("button", Vec3(0, 0, 0), Vec2(3, 3));
    Thing("thing", Vec3(0, 0, 5));
    // The middle of the 540 by 960 screen. Both cameras look through it along the same line, so
    // both objects lie under this pixel.
    const Vec2 centre(270, 480);
    Tap(centre);
    EXPECT_EQ(journal, (Journal{"button:Down", "button:Up", "button:Click"}));
    journal.clear();
    // Below the level camera's 0. The button is also the nearer object, so this shows that camera
    // depth is decided before distance.
    uiCamera->depth = -1;  // the level camera is on top now
    Tap(centre);
    EXPECT_EQ(journal, (Journal{"thing:Down", "thing:Up", "thing:Click"}));
    journal.clear();
    // Where the top camera finds nothing, the one below still does.
    uiCamera->depth = 1;
    // Far enough to the side that its pixel misses the 3 by 3 button, so the UI camera finds
    // nothing there and the search goes on to the level camera.
    Object* thing2 = Thing("beside", Vec3(3.5f, 0, 5));
    Tap(On(levelCamera, thing2->GetTransform().Position()));
    EXPECT_EQ(journal, (Journal{"beside:Down", "beside:Up", "beside:Click"}));
}

TEST_F(PointerDispatch, ACameraOnlySeesTheLayersItDraws) {
    Object* hidden = Button("hidden", Vec3(0, 0, 0));
    hidden->SetLayer(0);  // not drawn by the UI camera, and flat colliders are not seen in perspective
    Object* skipped = Button("skipped", Vec3(1.5f, 0, 0));
    skipped->SetLayer(Physics::kIgnoreRaycastLayer);
    // Draws every layer, so the mask cannot be the reason the press is refused. The other button
    // is now drawn too, but it ends at x = 0.5 and the tap is at 1.5.
    uiCamera->cullingMask = 0xFFFFFFFFu;
    Tap(On(uiCamera, Vec3(1.5f, 0, 0)));
    EXPECT_TRUE(journal.empty()) << "the Ignore Raycast layer never takes presses";
    // The mask is back to the UI layer alone, which rules the first button out for this camera.
    // The level camera does draw layer 0, but passes over its flat collider.
    uiCamera->cullingMask = LayerMask::Of(Physics::kUILayer).bits;
    Tap(On(uiCamera, Vec3(0, 0, 0)));
    EXPECT_TRUE(journal.empty());
    // Behind the UI camera nothing is drawn, so nothing is pressed there.
    Button("behind", Vec3(-1.5f, 0, -20));
    // The tap lines up with the button in x and y. Only its z of -20, behind the camera at -10,
    // keeps it from being hit.
    Tap(On(uiCamera, Vec3(-1.5f, 0, 0)));
    EXPECT_TRUE(journal.empty());
}

// One way for a pressed object to go away. The action runs after the press has been delivered and
// before the release.
struct GoneCase {
    const char* name;
    std::function<void(Object&)> act;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// GoneCase. It makes reports show the name instead of raw bytes.
void PrintTo(const GoneCase& c, std::ostream* os) {
    *os << c.name;
}

class PointerGone : public PointerDispatch, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(PointerGone, AnObjectGoneBetweenPressAndReleaseGetsNothingMore) {
    Object* button = Button("button", Vec3(0, 0, 0));
    const Vec2 at = On(uiCamera, Vec3(0, 0, 0));
    Press(at);
    GetParam().act(*button);
    // Gives the world a frame to carry out the change before the release comes in.
    Frame();
    Release(at);
    // Not even an Up is sent, unlike after a cancel. The button pointer must not be used from here
    // on, since some of the cases destroy the object.
    EXPECT_EQ(journal, (Journal{"button:Down"}));
    EXPECT_EQ(Dispatcher().PressedObject(), nullptr);
}

// The name of each case becomes part of the test name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ways, PointerGone,
                         ::testing::Values(GoneCase{"Deactivated", [](Object& o) { o.SetActive(false); }},
                                           // Back by the release, but it was switched off in between.
                                           GoneCase{"DeactivatedForAFrame",
                                                    [](Object& o) {
                                                        o.SetActive(false);
                                                        // Runs a whole frame while the object is off. By the
                                                        // release it is active again, yet the press stays
                                                        // forgotten: one inactive frame is enough to end it.
                                                        o.GetWorld().Frame(1.0f / 60.0f);
                                                        o.SetActive(true);
                                                    }},
                                           GoneCase{"Destroyed", [](Object& o) { o.GetWorld().Destroy(&o); }},
                                           GoneCase{"ParentDestroyed",
                                                    [](Object& o) {
                                                        // The button becomes a child only after the press,
                                                        // then goes down with its parent without being
                                                        // destroyed by name.
                                                        Object* parent = o.GetWorld().CreateObject("parent");
                                                        o.GetTransform().SetParent(&parent->GetTransform());
                                                        o.GetWorld().Destroy(parent);
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointerDispatch, OnlyEnabledComponentsHearAndAHandlerCanStopTheRest) {
    Object* button = Button("button", Vec3(0, 0, 0));
    PressRecorder* off = Record(button, "off");
    // The recorders stand in the order button, off, closer, late. This one is passed over, and the
    // press still goes on to those after it.
    off->SetEnabled(false);
    PressRecorder* closer = Record(button, "closer");
    Record(button, "late");
    // The press closes the screen the button is on: the components after it hear nothing.
    closer->onDown = [button] { button->SetActive(false); };
    Tap(On(uiCamera, Vec3(0, 0, 0)));
    // "late" misses the press because the object went inactive during delivery, and for the same
    // reason no recorder gets the Up or the Click of this tap.
    EXPECT_EQ(journal, (Journal{"button:Down", "closer:Down"}));
}

TEST_F(PointerDispatch, APressOnNothingGoesNowhere) {
    Button("button", Vec3(0, 0, 0));
    // Well outside the button, which ends at 0.5 both ways. A press that hits nothing leaves no
    // record, so LastPress stays empty as in a new world.
    Tap(On(uiCamera, Vec3(2, 4, 0)));
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(Dispatcher().LastPress());
    EXPECT_EQ(Dispatcher().PressedObject(), nullptr);
}

TEST_F(PointerDispatch, ThePointerIsOverTheUIOnlyAboveAUIButton) {
    Button("button", Vec3(0, 0, 0));
    Object* decoration = world.CreateObject("decoration");
    decoration->GetTransform().SetPosition(Vec3(2, 0, 0));
    decoration->AddComponent<BoxCollider2D>();  // a flat collider, but not on the UI layer
    const struct {
        Vec3 world;
        bool overUI;
    } cases[] = {{Vec3(0.3f, -0.3f, 0), true}, {Vec3(2, 0, 0), false}, {Vec3(-2, 3, 0), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world.x << ", " << c.world.y);
        const Vec2 at = On(uiCamera, c.world);
        // The last argument is false because no button is held: hovering alone has to update the
        // answer.
        Input::Inject(Mouse(PointerPhase::Move, at.x, at.y, false));
        Frame();
        EXPECT_EQ(Dispatcher().IsPointerOverUI(), c.overUI);
    }
    // Without a camera tagged "UICamera" nothing counts as the UI.
    uiCamera->GetObject().tag.clear();
    // Asks about a pixel directly, with no frame in between. The button is still under it, so only
    // the cleared tag can turn the answer to false.
    EXPECT_FALSE(Dispatcher().IsOverUI(On(uiCamera, Vec3(0, 0, 0))));
}

}  // namespace
}  // namespace inputtest
