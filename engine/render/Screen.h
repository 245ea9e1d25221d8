#pragma once
// The size in pixels of what the game draws to: the window's drawable area, or 540 x 960 without one
// (headless runs and tests see the phone's portrait shape). The platform layer sets it on resize.
namespace engine {

struct Screen {
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    static int Width();
    static int Height();
    // Sizes below 1 are refused with a diagnostic line.
    static void SetSize(int width, int height);
    static float Aspect() { return static_cast<float>(Width()) / static_cast<float>(Height()); }
};

}  // namespace engine
