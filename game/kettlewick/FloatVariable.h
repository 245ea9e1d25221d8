#pragma once
// A shared number that scene components read and write without knowing each other. Every load of the
// asset starts it again from initialValue.
namespace Kettlewick {

struct FloatVariable {
    float initialValue = 0.0f;
    float value = 0.0f;

    void OnAssetLoaded() { value = initialValue; }
};

}  // namespace Kettlewick
