#pragma once
// An empty game registry for one test, forgotten afterwards: channels and templates set by one test
// never reach another. Fixtures derive from it before their own members.
#include <memory>

#include "game/state/Index.h"

namespace testsupport {

class FreshIndex {
  protected:
    FreshIndex() { game::Index::SetInstance(std::make_shared<game::Index>()); }
    ~FreshIndex() { game::Index::SetInstance(nullptr); }
    game::Index& registry() { return game::Index::instance(); }
};

}  // namespace testsupport
