#pragma once
// The OpenGL ES 3.0 device (also runs on a desktop OpenGL 3.3 core context). Create it while the
// context is current and keep that context current while it draws. It uploads meshes and textures
// on first use and again when their version moves on, and frees GPU copies of meshes and textures
// that have died.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/render/ShaderKind.h"

namespace engine {

class GlRenderDevice : public RenderDevice {
  public:
    GlRenderDevice();
    ~GlRenderDevice() override;
    GlRenderDevice(const GlRenderDevice&) = delete;
    GlRenderDevice& operator=(const GlRenderDevice&) = delete;

    // Compiles the shaders. False (with diagnostic lines) when the context cannot run them.
    bool Initialize();
    bool IsInitialized() const { return _initialized; }
    bool IsEs() const { return _es; }

    std::string DeviceName() const override { return _deviceName; }
    std::string VersionText() const { return _versionText; }
    bool HasGpu() const override { return true; }

    // The window reports its drawable size (pixels) whenever it changes.
    void SetDrawableSize(int width, int height);
    int DrawableWidth() const override { return _drawableWidth; }
    int DrawableHeight() const override { return _drawableHeight; }
    int MaxSamples() const { return _maxSamples; }

    void BeginFrame() override;
    void BeginView(const CameraView& view, const SceneLighting& lighting, const ViewClear& clear) override;
    void Draw(const DrawBatch& batch) override;
    void EndFrame() override;

    bool BeginCapture(int width, int height) override;
    bool EndCapture(Texture& out) override;

    // Waits until the GPU has finished everything submitted (timing).
    void Finish();

    // GPU copies held (tests check that dead meshes are freed).
    std::size_t MeshesOnGpu() const { return _meshes.size(); }
    std::size_t TexturesOnGpu() const { return _textures.size(); }

  private:
    struct Program;
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        uint64_t version = 0;
        int indexCount = 0;
    };
    struct GpuTexture {
        unsigned id = 0;
        uint64_t version = 0;
    };
    struct CaptureTarget {
        unsigned msFbo = 0, msColor = 0, msDepth = 0;
        unsigned fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0, samples = 0;
    };

    bool CompileProgram(ShaderKind kind);
    GpuMesh* Upload(const Mesh& mesh);
    unsigned TextureFor(const Texture* texture);
    void ApplyState(const Material& m);
    void SetViewUniforms(Program& p);
    void SetMaterialUniforms(Program& p, const Material& m);
    void ReleaseDead();
    void DestroyCapture();
    void BindTarget();

    bool _initialized = false;
    bool _es = true;
    std::string _deviceName;
    std::string _versionText;
    int _drawableWidth = 1, _drawableHeight = 1;
    int _maxSamples = 0;
    std::vector<std::unique_ptr<Program>> _programs;
    std::unordered_map<uint64_t, GpuMesh> _meshes;
    std::unordered_map<uint64_t, GpuTexture> _textures;
    unsigned _instanceBuffer = 0;
    std::size_t _instanceCapacity = 0;
    std::shared_ptr<Texture> _softDot;
    CaptureTarget _capture;
    bool _capturing = false;

    // The view being drawn.
    Mat4 _viewProj{1.0f};
    Vec3 _cameraPos{0.0f}, _cameraForward{0, 0, 1};
    bool _ortho = false;
    SceneLighting _lighting;
    uint64_t _viewSerial = 0;

    // Cached state.
    int _blend = -1, _cull = -1, _depthTest = -1, _depthWrite = -1;
    unsigned _program = 0;
};

}  // namespace engine
