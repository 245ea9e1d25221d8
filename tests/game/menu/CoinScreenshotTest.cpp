// Coins flying, drawn on the GPU: an emitter bursts 35 gold coins in the middle of the screen and
// they stream into the counter at the top right. Each picture is checked for the coins and the
// counter, and written to $PEARLFALL_SHOT_DIR when that is set. Skipped only where no OpenGL context
// can be made.
#include "CoinsTestSupport.h"

#include <cstdlib>
#include <string>

#include "content/templates/CoinTemplates.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"

namespace coinstest {
namespace {

using content::CoinTemplates;
using engine::Vec3;

constexpr int kWidth = 540, kHeight = 960;

class CoinScreenshots : public CoinsTest {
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
        CoinsTest::SetUp();
        world->GetSystem<engine::RenderSystem>().SetDevice(&window->Device());
        CoinTemplates::Register(library);
        engine::Object* ui = world->CreateObject("UI Camera");
        ui->tag = "UICamera";
        ui->GetTransform().SetPosition(Vec3(0.0f, 0.0f, -10.0f));
        camera = ui->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 8.0f;
        camera->backgroundColor = engine::Color(0.07f, 0.09f, 0.2f, 1.0f);
        camera->cullingMask = engine::LayerMask::Of(engine::Physics::kUILayer).bits;
    }
    void TearDown() override {
        if (!window) return;
        world->GetSystem<engine::RenderSystem>().SetDevice(nullptr);
        CoinsTest::TearDown();
        window.reset();
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    }
    std::shared_ptr<engine::Texture> Shoot(const std::string& name) {
        auto image = world->GetSystem<engine::RenderSystem>().CaptureFrame(kWidth, kHeight);
        if (const char* dir = std::getenv("PEARLFALL_SHOT_DIR"); dir && image) {
            EXPECT_TRUE(engine::ImageFile::WritePng(std::string(dir) + "/" + name + ".png", *image)) << name;
        }
        return image;
    }
    static bool Gold(const engine::Color& c) { return c.r > 0.45f && c.g > 0.25f && c.r > c.b + 0.2f; }
    // Whether some pixel within `radius` pixels of the world point is gold.
    bool GoldNear(const engine::Texture& image, const Vec3& at, int radius = 4) const {
        const Vec3 s = camera->WorldToScreenPoint(at);
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const int x = static_cast<int>(s.x) + dx, y = static_cast<int>(s.y) + dy;
                if (x >= 0 && x < kWidth && y >= 0 && y < kHeight && Gold(image.GetPixel(x, y))) return true;
            }
        return false;
    }
    struct Seen {
        int inPicture = 0;  // coins well inside the picture
        int gold = 0;       // of those, drawn in gold where they are
    };
    Seen CoinsSeen(const engine::Texture& image) const {
        Seen seen;
        for (game::SmallCoin* coin : world->FindAll<game::SmallCoin>()) {
            const Vec3 s = camera->WorldToScreenPoint(coin->GetTransform().Position());
            if (s.x < 10.0f || s.x > kWidth - 10.0f || s.y < 10.0f || s.y > kHeight - 10.0f) continue;
            // A coin in its last units shrinks to nothing.
            if (coin->GetTransform().LocalScale().x < 0.3f) continue;
            ++seen.inPicture;
            if (GoldNear(image, coin->GetTransform().Position())) ++seen.gold;
        }
        return seen;
    }

    std::unique_ptr<engine::Window> window;
    content::TemplateLibrary library;
    engine::Camera* camera = nullptr;
};

TEST_F(CoinScreenshots, CoinsBurstOutAndStreamIntoTheCounter) {
    manager->Coins = 120;
    engine::Object* counterObject = world->Instantiate(library.Get(CoinTemplates::kCounter));
    auto* counter = counterObject->GetComponent<game::CoinCounter>();
    engine::Object* emitterObject =
        world->Instantiate(library.Get(CoinTemplates::kEmitter), Vec3(0.0f, -3.0f, 0.0f));
    world->FlushStarts();
    auto* emitter = emitterObject->GetComponent<game::CoinEmitter>();
    emitter->EmitCoins(35, emitter->radius);

    // A third of a second in: the coins spread out, tumbling nearly edge-on.
    Seconds(0.3f);
    auto burst = Shoot("coins_burst");
    ASSERT_TRUE(burst);
    ASSERT_EQ(CoinsFlying(), 35);
    const Seen atBurst = CoinsSeen(*burst);
    EXPECT_GE(atBurst.inPicture, 30) << "the burst stays on screen";
    EXPECT_GE(atBurst.gold, atBurst.inPicture * 9 / 10) << "the burst's coins are drawn in gold";
    const Vec3 icon = counter->uiCoinImage->GetTransform().Position();
    EXPECT_TRUE(GoldNear(*burst, icon)) << "the counter's coin icon";
    // The number, white on the dark background, left of the icon.
    bool number = false;
    const Vec3 s = camera->WorldToScreenPoint(icon);
    for (int x = static_cast<int>(s.x) - 80; x < static_cast<int>(s.x) - 20 && !number; ++x)
        for (int y = static_cast<int>(s.y) - 12; y < static_cast<int>(s.y) + 12 && !number; ++y)
            number = burst->GetPixel(x, y).b > 0.7f;
    EXPECT_TRUE(number) << "the counter's number";

    Seconds(1.7f);
    auto stream = Shoot("coins_stream");
    ASSERT_TRUE(stream);
    const int flying = CoinsFlying();
    EXPECT_GT(flying, 0);
    const Seen inStream = CoinsSeen(*stream);
    EXPECT_GE(inStream.inPicture, flying / 2);
    EXPECT_GE(inStream.gold, inStream.inPicture * 9 / 10);
    EXPECT_EQ(counter->_coinCount, 155 - flying);

    UntilLanded();
    Frames(5);
    EXPECT_EQ(counter->_coinCount, 155);
}

}  // namespace
}  // namespace coinstest
