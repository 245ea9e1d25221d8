#pragma once
// The special balls' fixture: the hit fixture (layers of merged zones, the falling-bubble manager,
// real physics layers) with a main camera looking at the planet from the front, as in the level.
#include "game/hits/HitTestSupport.h"

#include "engine/render/Camera.h"
#include "game/shooting/BombExplosion.h"
#include "game/shooting/ColorBomb.h"
#include "game/shooting/ColorBombElectricLine.h"
#include "game/shooting/PropellerMissile.h"
#include "game/shooting/ShieldPart.h"

namespace specialtest {

using engine::Color;
using engine::Vec3;
using hittest::kBlue;
using hittest::kGreen;
using hittest::kRed;
using hittest::kYellow;

class SpecialTest : public hittest::HitTest {
  protected:
    void SetUp() override {
        HitTest::SetUp();
        game::PropellerMissile::ResetSharedState();
        game::ShieldPart::onBombHitEffect = nullptr;
        engine::Object* o = world->CreateObject("Main Camera");
        o->tag = engine::Camera::kMainCameraTag;
        o->GetTransform().SetPosition(Vec3(0.0f, 0.0f, -20.0f));
        camera = o->AddComponent<engine::Camera>();
    }
    void TearDown() override {
        game::PropellerMissile::ResetSharedState();
        game::ShieldPart::onBombHitEffect = nullptr;
        HitTest::TearDown();
    }

    // An object at the position carrying a component of type T.
    template <class T>
    T* Make(const char* name, const Vec3& at = Vec3(0.0f)) {
        engine::Object* o = world->CreateObject(name);
        o->GetTransform().SetPosition(at);
        return o->AddComponent<T>();
    }

    // The zones of the layers that are not exploded, in the scene's order.
    std::vector<game::ColorZone*> LiveZones() const {
        std::vector<game::ColorZone*> out;
        for (game::ColorZone* z : world->FindAll<game::ColorZone>())
            if (!z->Exploded) out.push_back(z);
        return out;
    }

    void RunUnscaled(float seconds) { RunSeconds(seconds); }

    engine::Camera* camera = nullptr;
};

}  // namespace specialtest
