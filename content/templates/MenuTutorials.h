#pragma once
// The lessons the menu shows after certain levels ("mt.home", "mt.collection", "mt.rainbow",
// "mt.bomb", "mt.propeller"), made in code: a dim overlay over the menu, the mascot with a speech
// bubble and an OK button that takes the lesson away. The three special-ball lessons also hand out
// kGrant balls of their kind: an emitter beside the mascot puts them into the stock as the lesson
// shows and sends small balls flying into a counter on the bubble. Each root carries InMenuTutorial.
#include "engine/math/Math.h"
#include "game/config/BallType.h"

namespace engine {
class Object;
}  // namespace engine

namespace content {

class TemplateLibrary;

class MenuTutorials {
  public:
    static constexpr const char* kHome = "mt.home";
    static constexpr const char* kCollection = "mt.collection";
    static constexpr const char* kRainbow = "mt.rainbow";
    static constexpr const char* kBomb = "mt.bomb";
    static constexpr const char* kPropeller = "mt.propeller";
    // The small balls that fly into a counter when stock is handed out.
    static constexpr const char* kSmallRainbow = "smallBall.rainbow";
    static constexpr const char* kSmallBomb = "smallBall.bomb";
    static constexpr const char* kSmallPropeller = "smallBall.propeller";

    // Balls of its kind a special-ball lesson hands out.
    static constexpr int kGrant = 3;

    // Registers every lesson and small ball (a name already registered is left alone).
    static void Register(TemplateLibrary& library);

    // A picture of the special ball of the kind, drawn as the launcher's ball looks, of the radius,
    // under parent at a local position. Normal gives a plain white ball.
    static engine::Object* BallPicture(engine::Object& parent, game::BallType type, float radius,
                                       const engine::Vec3& local);
};

}  // namespace content
