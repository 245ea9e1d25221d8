#pragma once
// The full-screen placeholder the local ad service shows as its advertisement: a card over the whole
// screen with a countdown and a close control. It lives for the whole run (created with the boot
// scene) and appears whenever the local ad service has an ad on screen. Its camera draws over every
// scene camera and takes every press while it shows; a tap on the card is a click on the ad, a tap on
// the close control closes it (an interstitial once its countdown has run out, a rewarded ad at any
// time, paying only when it ran to the end).
#include "engine/core/Component.h"

namespace engine {
class LocalAds;
class Object;
class TextRenderer;
}  // namespace engine

namespace content {

class TapButton;

class PlaceholderAdScreen : public engine::Component {
  public:
    // Far from every scene's picture, so no other camera sees it.
    static constexpr float kRigHeight = 10000.0f;
    static constexpr float kCameraDepth = 100.0f;

    // Builds the persistent object with its rig.
    static PlaceholderAdScreen* Create(engine::World& world);

    engine::Object* rig = nullptr;
    engine::TextRenderer* countdownText = nullptr;
    engine::TextRenderer* kindText = nullptr;
    TapButton* closeButton = nullptr;

    void OnUpdate() override;
    bool IsShowing() const;

  private:
    static engine::LocalAds* Service();
    int _shownSeconds = -1;
    bool _shownClosable = false;
    bool _shownRewarded = false;
};

}  // namespace content
