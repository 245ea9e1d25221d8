#pragma once
// The graphics back end the render system draws through. The system does all sorting, culling and
// batching; a device only turns batches into pixels (or, the null device, into nothing), so draw-call
// and triangle counts are the same with and without a GPU.
#include <span>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"

namespace engine {

class CameraView;
class Material;
class Mesh;
class Texture;

// One instance of a batch: its model matrix and main colour.
struct InstanceData {
    Mat4 model{1.0f};
    Color color;
};

struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    std::span<const InstanceData> instances;
};

// The light of a frame, in linear values (colour already multiplied by intensity).
struct SceneLighting {
    Vec3 direction{0.4f, -0.6f, 0.7f};  // where the light travels, unit length
    Vec3 color{1.0f};
    Vec3 ambientSky{0.45f};
    Vec3 ambientGround{0.2f};
};

struct ViewClear {
    CameraClear mode = CameraClear::SolidColor;
    Color color;
};

class RenderDevice {
  public:
    virtual ~RenderDevice() = default;

    // The graphics chip as the driver names it ("" for the null device).
    virtual std::string DeviceName() const = 0;
    virtual bool HasGpu() const = 0;

    // The pixel size of what a frame draws to when no capture is active.
    virtual int DrawableWidth() const = 0;
    virtual int DrawableHeight() const = 0;

    virtual void BeginFrame() = 0;
    // Sets the viewport and clears as asked (the sky is drawn by the system as a batch).
    virtual void BeginView(const CameraView& view, const SceneLighting& lighting, const ViewClear& clear) = 0;
    virtual void Draw(const DrawBatch& batch) = 0;
    virtual void EndFrame() = 0;

    // Draws the frames between BeginCapture and EndCapture into an offscreen target of the given size
    // instead of the window; EndCapture reads the pixels back (rows from the bottom). Devices without
    // a GPU cannot capture.
    virtual bool BeginCapture(int /*width*/, int /*height*/) { return false; }
    virtual bool EndCapture(Texture& /*out*/) { return false; }
};

}  // namespace engine
