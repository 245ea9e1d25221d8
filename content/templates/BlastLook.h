#pragma once
// How a bomb's blast looks as it goes off: a white flash that swells and fades, and a shock ring that
// races out to the blast's own radius (read from the explosion once it has measured the planet).
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
class Object;
}  // namespace engine

namespace content {

class BlastLook : public engine::Component {
  public:
    static constexpr float kFlashSeconds = 0.35f;
    static constexpr float kRingSeconds = 0.45f;

    engine::Ref<engine::Object> flash;
    engine::Ref<engine::Object> ring;
    std::shared_ptr<engine::Material> flashMaterial;  // the object's own copies, faded here
    std::shared_ptr<engine::Material> ringMaterial;

    // After the explosion has measured its radius.
    int ExecutionOrder() const override { return 10; }
    void OnStart() override;
    void OnUpdate() override;

  private:
    float _time = 0.0f;
    float _radius = 5.0f;
};

}  // namespace content
