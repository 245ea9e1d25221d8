#pragma once
// A shared whole number that scene components read and write without knowing each other (balls left,
// the level score, the hit streak). Every load of the asset starts it again from initialValue.
namespace Kettlewick {

struct IntVariable {
    int initialValue = 0;
    int Value = 0;

    void OnAssetLoaded() { Value = initialValue; }
};

}  // namespace Kettlewick
