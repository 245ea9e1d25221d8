#pragma once
// The entries of the game's registry that the launcher, its balls and the special-ball bar share with
// the match controller: the channels they raise.
#include <functional>
#include <memory>

#include "engine/core/EventChannel.h"
#include "engine/core/Template.h"

namespace game {

struct ShootingIndex {
    // A ball lost past the funnel.
    std::shared_ptr<engine::EventChannel<>> onMissEvent =
        std::make_shared<engine::EventChannel<>>("onMissEvent");
    // The special-ball bar: a button chose its special ball (the template), or let it go again.
    std::shared_ptr<engine::EventChannel<engine::Template>> selectSpecialBallEvent =
        std::make_shared<engine::EventChannel<engine::Template>>("selectSpecialBallEvent");
    std::shared_ptr<engine::EventChannel<>> undoSpecialBallEvent =
        std::make_shared<engine::EventChannel<>>("undoSpecialBallEvent");

    static ShootingIndex& Get() {
        static ShootingIndex index;
        return index;
    }
};

}  // namespace game
