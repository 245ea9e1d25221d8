/*
 * Keeps one hidden rig of camera, card, texts and close button alive and matches it to the local
 * ad service on each update. State flows one way: OnUpdate reads the service and sets the rig, the
 * texts and the button. Taps on the card or the button only call the service, and the screen shows
 * their effect when a later update reads it back. The polling component sits on the root while
 * only the rig below it is switched on and off, so hiding the picture does not hide the component
 * that must bring it back.
 */
#include "content/scenes/PlaceholderAdScreen.h"

#include <cmath>
#include <string>

#include "content/scenes/ScreenKit.h"
#include "content/scenes/TapButton.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ShapeQuad.h"
#include "engine/render/TextRenderer.h"
#include "engine/services/LocalAds.h"
#include "engine/services/Services.h"
#include "game/localization/LocalizationManager.h"

namespace content {

using engine::Color;
using engine::Object;
using engine::Vec3;

namespace {

// A tap on the card itself is a click on the advertisement.
class AdCard : public engine::Component {
  public:
    // The cast gives null when the ad service in use is not the local one, and the tap then does
    // nothing.
    void OnPointerClick() override {
        if (auto* ads = dynamic_cast<engine::LocalAds*>(&engine::Services::Ads())) ads->Click();
    }
};

}  // namespace

// Null when the ad service in use is not the local one. Callers check for that, and OnUpdate
// treats it as no ad showing.
engine::LocalAds* PlaceholderAdScreen::Service() {
    return dynamic_cast<engine::LocalAds*>(&engine::Services::Ads());
}

PlaceholderAdScreen* PlaceholderAdScreen::Create(engine::World& world) {
    Object* root = world.CreateObject("PlaceholderAd");
    world.KeepAcrossScenes(root);
    auto* screen = root->AddComponent<PlaceholderAdScreen>();

    Object* rig = world.CreateObject("Rig", &root->GetTransform());
    // Everything below hangs from the rig and is placed in local coordinates, so this one offset
    // moves camera and picture together.
    rig->GetTransform().SetPosition(Vec3(0.0f, kRigHeight, 0.0f));
    screen->rig = rig;

    Object* cameraObject = world.CreateObject("Ad Camera", &rig->GetTransform());
    cameraObject->GetTransform().SetLocalPosition(Vec3(0.0f, 0.0f, -10.0f));
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = ScreenKit::kHalfHeight;
    camera->depth = kCameraDepth;
    camera->clearFlags = engine::CameraClear::SolidColor;
    camera->backgroundColor = Color(0.08f, 0.08f, 0.1f, 1.0f);

    Object* card = world.CreateObject("Card", &rig->GetTransform());
    // Depth runs away from the camera at z = -10: the card at 2 lies behind the texts at 0 and the
    // button at -0.5.
    card->GetTransform().SetLocalPosition(Vec3(0.0f, 0.0f, 2.0f));
    auto* quad = card->AddComponent<engine::ShapeQuad>();
    // With a half height of 8 the card is 48 by 16 units. The camera shows 16 units of height, so
    // the card fills the picture up to a width three times its height.
    quad->width = ScreenKit::kHalfHeight * 6.0f;
    quad->height = ScreenKit::kHalfHeight * 2.0f;
    quad->SetVerticalGradient(Color(0.95f, 0.55f, 0.2f), Color(0.98f, 0.82f, 0.3f));
    card->AddComponent<engine::BoxCollider2D>()->SetSize(engine::Vec2(quad->width, quad->height));
    card->AddComponent<AdCard>();

    ScreenKit::AddText(world, ScreenKit::Text("$AD_PLACEHOLDER_TITLE", "Advertisement"),
                       Vec3(0.0f, 2.4f, 0.0f), 0.9f, Color(0.25f, 0.1f, 0.05f, 1.0f), 7.5f,
                       &rig->GetTransform());
    ScreenKit::AddText(
        world, ScreenKit::Text("$AD_PLACEHOLDER_LINE", "This is where an advertisement plays."),
        Vec3(0.0f, 0.8f, 0.0f), 0.42f, Color(0.3f, 0.15f, 0.05f, 1.0f), 7.0f, &rig->GetTransform());
    // Empty for now: OnUpdate fills this line and the countdown once it knows the ad's format and
    // time.
    screen->kindText = ScreenKit::AddText(world, "", Vec3(0.0f, -0.6f, 0.0f), 0.36f,
                                          Color(0.3f, 0.15f, 0.05f, 1.0f), 7.0f, &rig->GetTransform());
    screen->countdownText = ScreenKit::AddText(world, "", Vec3(0.0f, -2.2f, 0.0f), 0.6f, Color::White(), 7.0f,
                                               &rig->GetTransform());
    screen->closeButton = ScreenKit::AddButton(
        world, ScreenKit::Text("$AD_CLOSE", "Close"), Vec3(0.0f, -5.2f, -0.5f), engine::Vec2(3.2f, 1.1f),
        Color(0.2f, 0.2f, 0.24f),
        [] {
            if (engine::LocalAds* ads = Service()) ads->Close();
        },
        &rig->GetTransform());
    screen->closeButton->GetObject().name = "Close";
    rig->SetActive(false);
    return screen;
}

bool PlaceholderAdScreen::IsShowing() const {
    return rig && rig->ActiveSelf();
}

void PlaceholderAdScreen::OnUpdate() {
    engine::LocalAds* ads = Service();
    const bool showing = ads && ads->ShowingAd().has_value();
    if (rig && rig->ActiveSelf() != showing) rig->SetActive(showing);
    if (!showing) {
        // Forgets the last count, so the next ad writes its texts anew even if it starts at the
        // same number of seconds.
        _shownSeconds = -1;
        return;
    }
    const engine::LocalAds::ShowingAdInfo& ad = *ads->ShowingAd();
    const bool rewarded = ad.format == engine::IAds::Format::Rewarded;
    // Rounded up, so 4.2 seconds left reads 5 and the count reaches 0 only when no time remains.
    const int seconds = static_cast<int>(std::ceil(ad.Remaining()));
    const bool closable = ads->CanClose();
    // Texts are rebuilt only when something visible changes. The flags are compared too, since the
    // service may allow closing while the rounded second stays the same.
    if (seconds == _shownSeconds && closable == _shownClosable && rewarded == _shownRewarded) return;
    _shownSeconds = seconds;
    _shownClosable = closable;
    _shownRewarded = rewarded;
    using game::LocalizationManager;
    if (kindText)
        kindText->text = rewarded
                             ? ScreenKit::Text("$AD_REWARDED_LINE", "Watch to the end to earn your reward.")
                             : ScreenKit::Text("$AD_INTERSTITIAL_LINE", "The game goes on in a moment.");
    if (countdownText) {
        if (seconds > 0)
            countdownText->text =
                LocalizationManager::FormatText(rewarded ? ScreenKit::Text("$AD_REWARD_IN", "Reward in {0}")
                                                         : ScreenKit::Text("$AD_CLOSE_IN", "Close in {0}"),
                                                seconds, false);
        else
            countdownText->text = rewarded ? ScreenKit::Text("$AD_REWARD_EARNED", "Reward earned!") : "";
    }
    // The service alone decides when closing is allowed; the button merely follows its answer.
    if (closeButton) closeButton->GetObject().SetActive(closable);
}

}  // namespace content
