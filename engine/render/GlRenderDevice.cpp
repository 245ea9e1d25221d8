/*
 * Draws batches of instanced meshes through OpenGL 3.3 or OpenGL ES 3.0, into the window or into
 * an offscreen target that can be read back. Initialize must succeed first, with a GL context
 * current; a frame then runs BeginFrame, BeginView for a camera, Draw for its batches, and
 * EndFrame. Draw selects the program by the material's shader kind, refreshes uniforms and fixed
 * state, uploads the mesh and texture if their versions changed, and streams the instance data.
 * GPU copies are kept by object id and freed at the start of a frame from GpuReleaseQueue.
 * BeginCapture and EndCapture bracket a frame to send it offscreen.
 */
#include "engine/render/GlRenderDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/CameraView.h"
#include "engine/render/GpuReleaseQueue.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/Texture.h"
#include "engine/services/LocalDisplay.h"
#include "engine/services/Services.h"

namespace engine {

// One linked program with its uniform locations. viewSerial records the view whose uniforms the
// program last received; Draw compares it with the device's _viewSerial to decide whether they
// must be sent again.
struct GlRenderDevice::Program {
    ShaderKind kind = ShaderKind::Unlit;
    GLuint id = 0;
    uint64_t viewSerial = 0;
    std::unordered_map<std::string, GLint> locations;

    // Asks GL once per name and remembers the answer. A uniform the shader lacks gives -1, which
    // is cached too, so callers test for loc >= 0 before setting it.
    GLint Loc(const char* name) {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        const GLint loc = glGetUniformLocation(id, name);
        locations.emplace(name, loc);
        return loc;
    }
};

namespace {

// The interleaved layout of the vertex buffer: 12 bytes of position, 12 of normal, 8 of uv and 4
// of colour, 36 in all with no padding. Upload takes its attribute offsets and stride from this
// struct, so a changed field needs a matching change there.
struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};
static_assert(sizeof(Vertex) == 36);
// Upload reads the first 64 bytes of an instance as four vec4 attributes at offsets 0, 16, 32 and
// 48, and its colour as a fifth. The size is checked here because those four offsets are written
// as plain numbers.
static_assert(sizeof(InstanceData) == 80);

// Maps 0..1 to 0..255, rounding to nearest: 0.5 gives 127.5 and so 128. Values outside the range
// are clamped first, as the cast to a byte would otherwise wrap.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Returns the shader object, or 0 after logging the driver's message. The log buffer is zeroed and
// one byte is held back, so the text stays terminated even if the driver writes nothing.
GLuint CompileStage(GLenum stage, const std::string& source, ShaderKind kind) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        Log::Error(Log::Cat("Render: the ", ShaderKindName(kind),
                            stage == GL_VERTEX_SHADER ? " vertex" : " fragment",
                            " shader does not compile: ", log));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

void SetColor(GLint loc, const Color& c) {
    if (loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
}
void SetFloat(GLint loc, float v) {
    if (loc >= 0) glUniform1f(loc, v);
}

// Builds the white dot that SetMaterialUniforms uses for particle materials without a base map.
// Only alpha varies, so the edge fades without darkening.
std::shared_ptr<Texture> MakeSoftDot() {
    constexpr int kSize = 64;
    auto t = std::make_shared<Texture>(kSize, kSize);
    t->name = "SoftDot";
    t->mipmaps = true;
    t->filter = TextureFilter::Trilinear;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Pixel centres are mapped to -1..1, so the dot is symmetric: x = 0 gives about -0.984
            // and x = 63 about +0.984.
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // A round body with a soft edge.
            const float a = std::clamp((1.0f - r) / 0.35f, 0.0f, 1.0f);
            // The smoothstep curve removes the visible kink at both ends of the fade. Alpha is 1
            // up to r = 0.65; at r = 0.825, a is 0.5 and stays 0.5; from r = 1 outwards, corners
            // included, it is 0.
            t->SetPixel(x, y, Color(1, 1, 1, a * a * (3.0f - 2.0f * a)));
        }
    return t;
}

}  // namespace

GlRenderDevice::GlRenderDevice() = default;

// Makes GL calls, so the context must still be current. The early return keeps a device that was
// never initialized from touching GL at all.
GlRenderDevice::~GlRenderDevice() {
    if (!_initialized) return;
    for (auto& [id, m] : _meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : _textures) glDeleteTextures(1, &t.id);
    for (auto& p : _programs)
        if (p && p->id) glDeleteProgram(p->id);
    if (_instanceBuffer) glDeleteBuffers(1, &_instanceBuffer);
    DestroyCapture();
    GpuReleaseQueue::SetTracking(false);
}

// Can be called again after success, when it simply returns true. _initialized is set only at the
// end, so after a failure Draw and BeginCapture keep refusing work.
bool GlRenderDevice::Initialize() {
    if (_initialized) return true;
    const GLubyte* renderer = glGetString(GL_RENDERER);
    const GLubyte* version = glGetString(GL_VERSION);
    if (!renderer || !version) {
        Log::Error("Render: no OpenGL context is current");
        return false;
    }
    _deviceName = reinterpret_cast<const char*>(renderer);
    _versionText = reinterpret_cast<const char*>(version);
    _es = !epoxy_is_desktop_gl();
    // The version comes as major * 10 + minor: 33 is OpenGL 3.3 and 30 is ES 3.0, so desktop 3.2
    // (32) is refused while ES 3.0 is accepted.
    const int v = epoxy_gl_version();
    if ((_es && v < 30) || (!_es && v < 33)) {
        Log::Error(
            Log::Cat("Render: OpenGL ES 3.0 or OpenGL 3.3 is needed; the context offers ", _versionText));
        return false;
    }
    glGetIntegerv(GL_MAX_SAMPLES, &_maxSamples);
    // Sized before compiling because CompileProgram stores each result at the index of its
    // ShaderKind, the same index Draw looks up.
    _programs.resize(static_cast<std::size_t>(ShaderKind::Count));
    for (int k = 0; k < static_cast<int>(ShaderKind::Count); ++k)
        if (!CompileProgram(static_cast<ShaderKind>(k))) return false;
    // Must exist before the first Upload, since every mesh's vertex array records this buffer as
    // the source of its instance attributes.
    glGenBuffers(1, &_instanceBuffer);
    _softDot = MakeSoftDot();
    // Front faces are wound clockwise in window space (left-handed space, see Primitives).
    glFrontFace(GL_CW);
    // Lets a fragment at exactly the stored depth pass, so geometry drawn again at the same depth,
    // or at the far plane after a clear to 1, is not rejected.
    glDepthFunc(GL_LEQUAL);
    GpuReleaseQueue::SetTracking(true);
    Services::LocalDisplayService().SetGraphicsDeviceName(_deviceName);
    _initialized = true;
    Log::Info(Log::Cat("Render: ", _deviceName, " (", _versionText, "), up to ", _maxSamples, " samples"));
    return true;
}

// Compiles and links one shader kind. The version line is added in front of both sources here
// because GLSL requires it before anything else, and it differs between ES and desktop.
bool GlRenderDevice::CompileProgram(ShaderKind kind) {
    const std::string header = _es ? "#version 300 es\n" : "#version 330 core\n";
    GLuint vs = CompileStage(GL_VERTEX_SHADER, header + std::string(ShaderSources::Vertex(kind)), kind);
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, header + std::string(ShaderSources::Fragment(kind)), kind);
    // Both stages are compiled before either is checked, so one run logs the errors of both.
    // Whichever stage did compile is deleted.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    // Deleting a shader that is still attached only marks it; GL frees it together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(prog, sizeof log - 1, nullptr, log);
        Log::Error(Log::Cat("Render: the ", ShaderKindName(kind), " shader does not link: ", log));
        glDeleteProgram(prog);
        return false;
    }
    auto p = std::make_unique<Program>();
    p->kind = kind;
    p->id = prog;
    // glUniform1i acts on the program in use, hence the bind first. The sampler is tied to texture
    // unit 0 once and for all, which is the unit SetMaterialUniforms makes active.
    glUseProgram(prog);
    const GLint map = glGetUniformLocation(prog, "u_BaseMap");
    if (map >= 0) glUniform1i(map, 0);
    _programs[static_cast<std::size_t>(kind)] = std::move(p);
    return true;
}

// Keeps both sides at 1 or more, so 0 x 600 becomes 1 x 600. BeginFrame uses the size for its
// viewport when not capturing.
void GlRenderDevice::SetDrawableSize(int width, int height) {
    _drawableWidth = std::max(1, width);
    _drawableHeight = std::max(1, height);
}

// Frees the GL objects of the ids waiting in the release queue. An id with no entry here was never
// uploaded by this device and is skipped.
void GlRenderDevice::ReleaseDead() {
    for (uint64_t id : GpuReleaseQueue::TakeMeshes()) {
        auto it = _meshes.find(id);
        if (it == _meshes.end()) continue;
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        _meshes.erase(it);
    }
    for (uint64_t id : GpuReleaseQueue::TakeTextures()) {
        auto it = _textures.find(id);
        if (it == _textures.end()) continue;
        glDeleteTextures(1, &it->second.id);
        _textures.erase(it);
    }
}

void GlRenderDevice::BeginFrame() {
    ReleaseDead();
    // The state cache may be stale (another library, a context switch): set everything afresh.
    _blend = _cull = _depthTest = _depthWrite = -1;
    // 0 is never the name of a linked program, so the first Draw of the frame is sure to call
    // glUseProgram. Likewise, -1 above matches no state value in ApplyState.
    _program = 0;
    // A frame starts black: whatever no camera covers (or a frame with no camera at all) shows black,
    // never what the target held before.
    BindTarget();
    const int w = _capturing ? _capture.width : _drawableWidth;
    const int h = _capturing ? _capture.height : _drawableHeight;
    glViewport(0, 0, w, h);
    // glClear obeys the scissor box and the colour and depth masks, so these must be reset first
    // or part of the old picture would survive.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Chooses the framebuffer for drawing: the multisampled one during a capture that has samples, the
// plain capture target without them, otherwise the window's.
void GlRenderDevice::BindTarget() {
    if (_capturing)
        glBindFramebuffer(GL_FRAMEBUFFER, _capture.samples > 0 ? _capture.msFbo : _capture.fbo);
    else
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Stores the camera and lighting for later Draw calls and clears the view's rectangle. Call it
// after BeginFrame, whose clear covers the whole target.
void GlRenderDevice::BeginView(const CameraView& view, const SceneLighting& lighting,
                               const ViewClear& clear) {
    BindTarget();
    glViewport(view.viewportX, view.viewportY, view.viewportWidth, view.viewportHeight);
    _viewProj = view.viewProjection;
    _cameraPos = view.position;
    _cameraForward = view.forward;
    _ortho = view.orthographic;
    _lighting = lighting;
    // Makes the view uniforms of every program stale. Each program gets the new ones at its next
    // Draw, so programs unused in this view cost nothing.
    ++_viewSerial;

    GLbitfield bits = 0;
    if (clear.mode == CameraClear::SolidColor || clear.mode == CameraClear::Sky) {
        glClearColor(clear.color.r, clear.color.g, clear.color.b, 1.0f);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    // Every mode except Nothing clears depth, so a view drawn over an earlier one can keep its
    // colours without being hidden by its depth.
    if (clear.mode != CameraClear::Nothing) bits |= GL_DEPTH_BUFFER_BIT;
    if (bits) {
        // The viewport does not limit glClear; without the scissor box, a camera covering half the
        // target would wipe the other half too.
        glEnable(GL_SCISSOR_TEST);
        glScissor(view.viewportX, view.viewportY, view.viewportWidth, view.viewportHeight);
        glDepthMask(GL_TRUE);
        // Keeps the cache in step with the mask just set. With a stale 0, the next material
        // without depth writes would skip its glDepthMask call and write depth after all.
        _depthWrite = 1;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClear(bits);
        glDisable(GL_SCISSOR_TEST);
    }
}

// Leaves the mesh's vertex array bound, ready for drawing, and refills its buffers only when the
// mesh's version differs from the uploaded one. The attribute layout is recorded once, on first
// use.
GlRenderDevice::GpuMesh* GlRenderDevice::Upload(const Mesh& mesh) {
    GpuMesh& g = _meshes[mesh.Id()];
    if (g.vao == 0) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        // Normalised, so the shader sees bytes 0..255 as 0..1.
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, color)));
        // glVertexAttribPointer records whichever array buffer is bound at the time, so the switch
        // must come after the vertex attributes and before the instance ones.
        glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
        const auto istride = static_cast<GLsizei>(sizeof(InstanceData));
        for (int c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(static_cast<GLuint>(4 + c));
            glVertexAttribPointer(static_cast<GLuint>(4 + c), 4, GL_FLOAT, GL_FALSE, istride,
                                  reinterpret_cast<void*>(static_cast<std::size_t>(16 * c)));
            // A divisor of 1 advances the attribute once per instance instead of once per vertex.
            glVertexAttribDivisor(static_cast<GLuint>(4 + c), 1);
        }
        glEnableVertexAttribArray(8);
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, istride,
                              reinterpret_cast<void*>(offsetof(InstanceData, color)));
        glVertexAttribDivisor(8, 1);
        // The index buffer binding is part of the vertex array, so binding it here is enough for
        // all later draws and index uploads. The array buffer binding is not, which is why it is
        // bound again before the vertices are uploaded.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    } else {
        glBindVertexArray(g.vao);
    }
    if (g.version != mesh.Version()) {
        const std::size_t n = mesh.positions.size();
        const bool hasN = mesh.HasNormals(), hasUv = mesh.HasUvs(), hasC = mesh.HasColors();
        std::vector<Vertex> verts(n);
        for (std::size_t i = 0; i < n; ++i) {
            Vertex& v = verts[i];
            std::memcpy(v.position, &mesh.positions[i], sizeof v.position);
            // Missing streams get fixed values, so all meshes share one layout: normal (0, 0, -1),
            // uv 0 and white.
            const Vec3 nn = hasN ? mesh.normals[i] : Vec3(0, 0, -1);
            std::memcpy(v.normal, &nn, sizeof v.normal);
            const Vec2 uv = hasUv ? mesh.uvs[i] : Vec2(0);
            std::memcpy(v.uv, &uv, sizeof v.uv);
            const Color c = hasC ? mesh.colors[i] : Color::White();
            v.color[0] = ToByte(c.r);
            v.color[1] = ToByte(c.g);
            v.color[2] = ToByte(c.b);
            v.color[3] = ToByte(c.a);
        }
        const GLenum usage = mesh.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(),
                     usage);
        // Indices past the vertices would read outside the buffer: such a mesh is drawn empty.
        const std::string problem = mesh.Validate();
        // Zero indices make Draw skip the mesh. The version is still recorded below, so the error
        // is logged once per version rather than on every draw.
        if (!problem.empty()) {
            Log::Error(Log::Cat("Render: mesh '", mesh.name, "' is not drawn: ", problem));
            g.indexCount = 0;
        } else {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
                         usage);
            g.indexCount = static_cast<int>(mesh.indices.size());
        }
        g.version = mesh.Version();
    }
    return &g;
}

// Binds the texture to the active unit, uploading it first if its version changed; null stands for
// the white texture. Filter and wrap are applied in the same step, so changing only those fields
// has no effect on an uploaded texture until its version changes.
unsigned GlRenderDevice::TextureFor(const Texture* texture) {
    if (!texture) texture = Texture::White().get();
    GpuTexture& g = _textures[texture->Id()];
    if (g.id == 0) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    if (g.version != texture->Version()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texture->Data().data());
        const bool mips = texture->mipmaps && texture->filter == TextureFilter::Trilinear;
        if (mips) glGenerateMipmap(GL_TEXTURE_2D);
        const GLint mag = texture->filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
        // Set even for the plain cases, because GL's default minifying filter expects mipmaps and
        // a texture without them would be incomplete. Trilinear with mipmaps turned off therefore
        // falls back to GL_LINEAR.
        const GLint min = texture->filter == TextureFilter::Point
                              ? GL_NEAREST
                              : (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        const GLint wrap = texture->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        g.version = texture->Version();
    }
    return g.id;
}

// Issues only the GL calls whose state differs from the cached value. Code that changes blending,
// culling or depth state elsewhere must update the cache or reset it to -1.
void GlRenderDevice::ApplyState(const Material& m) {
    const int blend = static_cast<int>(m.blend);
    if (blend != _blend) {
        switch (m.blend) {
            case BlendMode::Opaque:
                glDisable(GL_BLEND);
                break;
            case BlendMode::Alpha:
                glEnable(GL_BLEND);
                // Alpha has its own source factor of 1 so that an opaque target stays opaque: 0.25
                // drawn over 1 gives 0.25 + 0.75 = 1, where GL_SRC_ALPHA would give 0.0625 + 0.75
                // = 0.8125.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Additive:
                glEnable(GL_BLEND);
                // Adds light to the colour and leaves the target's alpha as it was.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                break;
            case BlendMode::Premultiplied:
                glEnable(GL_BLEND);
                // The colour is taken as already multiplied by its alpha, so it is not scaled
                // again.
                glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
        }
        _blend = blend;
    }
    const int cull = static_cast<int>(m.cull);
    if (cull != _cull) {
        if (m.cull == CullMode::Off) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(m.cull == CullMode::Back ? GL_BACK : GL_FRONT);
        }
        _cull = cull;
    }
    const int test = m.depthTest ? 1 : 0;
    if (test != _depthTest) {
        if (test)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        _depthTest = test;
    }
    const int write = m.depthWrite ? 1 : 0;
    if (write != _depthWrite) {
        glDepthMask(write ? GL_TRUE : GL_FALSE);
        _depthWrite = write;
    }
}

// Sends the stored camera and lighting to the program, which must be the one in use because
// glUniform acts on the current program. Uniforms the shader lacks are skipped.
void GlRenderDevice::SetViewUniforms(Program& p) {
    const GLint vp = p.Loc("u_ViewProj");
    if (vp >= 0) glUniformMatrix4fv(vp, 1, GL_FALSE, &_viewProj[0][0]);
    const GLint ld = p.Loc("u_LightDir");
    if (ld >= 0) glUniform3fv(ld, 1, &_lighting.direction[0]);
    const GLint lc = p.Loc("u_LightColor");
    if (lc >= 0) glUniform3fv(lc, 1, &_lighting.color[0]);
    const GLint as = p.Loc("u_AmbientSky");
    if (as >= 0) glUniform3fv(as, 1, &_lighting.ambientSky[0]);
    const GLint ag = p.Loc("u_AmbientGround");
    if (ag >= 0) glUniform3fv(ag, 1, &_lighting.ambientGround[0]);
    const GLint cp = p.Loc("u_CameraPos");
    if (cp >= 0) glUniform3fv(cp, 1, &_cameraPos[0]);
    const GLint cf = p.Loc("u_CameraForward");
    if (cf >= 0) glUniform3fv(cf, 1, &_cameraForward[0]);
    SetFloat(p.Loc("u_Ortho"), _ortho ? 1.0f : 0.0f);
    p.viewSerial = _viewSerial;
}

// Runs on every Draw, since materials with the same shader kind share one program and would
// otherwise inherit each other's values. Like SetViewUniforms, it needs the program in use.
void GlRenderDevice::SetMaterialUniforms(Program& p, const Material& m) {
    glActiveTexture(GL_TEXTURE0);
    const Texture* map = m.GetTexture("_BaseMap").get();
    // Particles without a map get the round dot; the other kinds pass null on and get white.
    if (!map && p.kind == ShaderKind::Particles) map = _softDot.get();
    TextureFor(map);
    switch (p.kind) {
        case ShaderKind::Lit:
            SetColor(p.Loc("u_Emission"), m.GetColor("_EmissionColor"));
            SetColor(p.Loc("u_Rim"), m.GetColor("_RimColor"));
            SetFloat(p.Loc("u_RimPower"), m.GetFloat("_RimPower"));
            SetFloat(p.Loc("u_Smoothness"), std::clamp(m.GetFloat("_Smoothness"), 0.0f, 1.0f));
            SetFloat(p.Loc("u_Metallic"), std::clamp(m.GetFloat("_Metallic"), 0.0f, 1.0f));
            break;
        case ShaderKind::Text:
            SetColor(p.Loc("u_OutlineColor"), m.GetColor("_OutlineColor"));
            SetFloat(p.Loc("u_OutlineWidth"), std::clamp(m.GetFloat("_OutlineWidth"), 0.0f, 0.45f));
            SetFloat(p.Loc("u_Softness"), std::max(0.0f, m.GetFloat("_Softness")));
            break;
        case ShaderKind::Sky:
            SetColor(p.Loc("u_Top"), m.GetColor("_TopColor"));
            SetColor(p.Loc("u_Middle"), m.GetColor("_MiddleColor"));
            SetColor(p.Loc("u_Bottom"), m.GetColor("_BottomColor"));
            SetFloat(p.Loc("u_MiddleHeight"), m.GetFloat("_MiddleHeight"));
            SetFloat(p.Loc("u_Exponent"), m.GetFloat("_Exponent"));
            SetFloat(p.Loc("u_Vignette"), m.GetFloat("_Vignette"));
            break;
        case ShaderKind::Liquid:
            SetColor(p.Loc("u_Surface"), m.GetColor("_SurfaceColor"));
            SetFloat(p.Loc("u_Sheen"), m.GetFloat("_SheenStrength"));
            break;
        default:
            break;
    }
}

// Draws all instances of the batch in one call. Incomplete or empty batches, and shader kinds
// without a program, are ignored. The program must be bound before the uniform calls, and Upload
// before the draw, since it binds the vertex array.
void GlRenderDevice::Draw(const DrawBatch& batch) {
    if (!_initialized || !batch.mesh || !batch.material || batch.instances.empty()) return;
    const std::size_t k = static_cast<std::size_t>(batch.material->Shader());
    if (k >= _programs.size() || !_programs[k]) return;
    Program& p = *_programs[k];
    if (_program != p.id) {
        glUseProgram(p.id);
        _program = p.id;
    }
    if (p.viewSerial != _viewSerial) SetViewUniforms(p);
    SetMaterialUniforms(p, *batch.material);
    ApplyState(*batch.material);
    GpuMesh* g = Upload(*batch.mesh);
    if (g->indexCount == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    const std::size_t bytes = batch.instances.size() * sizeof(InstanceData);
    if (bytes > _instanceCapacity) {
        // At least doubles, so a slowly growing batch does not raise the capacity each time: with
        // room for 10 instances (800 bytes), 11 need 880 and the capacity becomes 1600. The buffer
        // keeps its name, so the vertex arrays pointing to it stay valid.
        _instanceCapacity = std::max(bytes, _instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity), nullptr, GL_STREAM_DRAW);
    } else {
        // A fresh store each call, so the driver need not wait for the previous draw to finish.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), batch.instances.data());
    glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.instances.size()));
}

void GlRenderDevice::EndFrame() {
    // Unbinding keeps later index buffer binds from altering the last mesh's vertex array.
    glBindVertexArray(0);
}

// Blocks until the GPU has completed all commands issued so far.
void GlRenderDevice::Finish() {
    if (_initialized) glFinish();
}

// Copes with a half-built target by skipping names that are 0. The reset also clears the stored
// size, so the next BeginCapture builds a new target.
void GlRenderDevice::DestroyCapture() {
    CaptureTarget& c = _capture;
    if (c.msFbo) glDeleteFramebuffers(1, &c.msFbo);
    if (c.fbo) glDeleteFramebuffers(1, &c.fbo);
    const GLuint rbs[] = {c.msColor, c.msDepth, c.color, c.depth};
    for (GLuint rb : rbs)
        if (rb) glDeleteRenderbuffers(1, &rb);
    c = CaptureTarget{};
}

// Sends drawing offscreen until EndCapture. Call it before BeginFrame, which binds and clears the
// target. A target of the same size is reused; on failure, false is returned and a new capture
// does not start.
bool GlRenderDevice::BeginCapture(int width, int height) {
    if (!_initialized || width < 1 || height < 1) return false;
    CaptureTarget& c = _capture;
    if (c.width != width || c.height != height) {
        DestroyCapture();
        c.width = width;
        c.height = height;
        c.samples = std::min(4, _maxSamples);
        // Makes a framebuffer with colour and depth-stencil storage and reports whether it is
        // complete. A sample count of 0 gives ordinary single-sampled storage, which glReadPixels
        // can read.
        auto makeTarget = [&](GLuint& fbo, GLuint& color, GLuint& depth, int samples) {
            glGenFramebuffers(1, &fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glGenRenderbuffers(1, &color);
            glBindRenderbuffer(GL_RENDERBUFFER, color);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
            return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        };
        bool ok = makeTarget(c.fbo, c.color, c.depth, 0);
        if (ok && c.samples > 0 && !makeTarget(c.msFbo, c.msColor, c.msDepth, c.samples)) {
            // No multisampling offscreen: draw straight into the plain target.
            Log::Info("Render: offscreen multisampling is unavailable; capturing without it");
            glDeleteFramebuffers(1, &c.msFbo);
            glDeleteRenderbuffers(1, &c.msColor);
            glDeleteRenderbuffers(1, &c.msDepth);
            // With the names and sample count at 0, BindTarget draws into the plain target and
            // EndCapture skips the resolve.
            c.msFbo = c.msColor = c.msDepth = 0;
            c.samples = 0;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            Log::Error(Log::Cat("Render: cannot make an offscreen target of ", width, " x ", height));
            DestroyCapture();
            return false;
        }
    }
    _capturing = true;
    return true;
}

// Copies the captured picture into out, resizing it if needed, and sends later drawing back to the
// window. Row 0 is the bottom row, as glReadPixels delivers it. Returns false without a capture
// under way or when GL reports an error; in the latter case out may already have been changed.
bool GlRenderDevice::EndCapture(Texture& out) {
    if (!_capturing) return false;
    _capturing = false;
    CaptureTarget& c = _capture;
    // Forget errors of earlier calls: only the read-back decides.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Multisampled storage cannot be read directly, so the blit first averages it into the plain
    // target. Both rectangles have the same size, as a multisample resolve requires.
    if (c.samples > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, c.msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, c.fbo);
        glBlitFramebuffer(0, 0, c.width, c.height, 0, 0, c.width, c.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, c.fbo);
    if (out.Width() != c.width || out.Height() != c.height) out = Texture(c.width, c.height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, c.width, c.height, GL_RGBA, GL_UNSIGNED_BYTE, out.MutableData().data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    out.Apply();
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
