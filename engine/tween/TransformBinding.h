#pragma once
// A transform a driver writes to, with the handle of its object: the transform lives inside its
// object, so once the object has been freed the binding reads as gone and is never touched again.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

struct TransformBinding {
    explicit TransformBinding(Transform& t) : transform(&t), object(t.GetObject().Handle()) {}

    bool Alive() const { return Referable::Resolve(object) != nullptr; }

    Transform* transform;
    HandleId object;
};

}  // namespace engine
