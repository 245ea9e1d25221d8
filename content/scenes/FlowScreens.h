#pragma once
// The scenes whose own content comes later, as plain screens: each says where the player is and has
// one control that leads on by the game's rules ("Menu" plays the next level, "GemCreator" moves on
// as its OK button will, "AdBreak" shows the interstitial on the way to the gem creator, ...).
namespace engine {
class World;
}

namespace content::FlowScreens {

void BuildMenu(engine::World& world);
void BuildGemCreator(engine::World& world);
void BuildAdBreak(engine::World& world);
void BuildFullscreenTakeOver(engine::World& world);
void BuildPlanetCutscene(engine::World& world);
void BuildWarsonCutscene(engine::World& world);
void BuildDebugMenu(engine::World& world);

}  // namespace content::FlowScreens
