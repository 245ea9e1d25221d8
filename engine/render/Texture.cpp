/*
 * Keeps pixels on the CPU under a unique id plus a version number, so that a stale GPU copy can be
 * recognised. Load, Resized and White build new textures with ids of their own, while assignment
 * and Resize replace the pixels under the existing id and call Apply themselves. The pixel setters
 * and Fill leave the version alone, so a caller makes a batch of edits and then calls Apply once.
 * The destructor hands the id to the release queue, which is why no two textures may share one.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/GpuReleaseQueue.h"

namespace engine {
namespace {

// Limit for each side. At 4 bytes per pixel the largest texture takes 8192 * 8192 * 4 bytes, or
// 256 MiB.
constexpr int kMaxSize = 8192;

// Textures may be made on a loading thread while the game thread makes its own.
uint64_t NextTextureId() {
    // Relaxed order is enough because the ids need to be distinct and no other data is published
    // through the counter. Counting starts at 1, so 0 is not handed out.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Clamps before scaling, so values outside [0, 1] saturate instead of wrapping in the cast. It
// rounds to nearest: 0.5 gives 127.5, which becomes 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

int CheckedSize(int v, const char* what) {
    if (v < 1) {
        Log::Error(Log::Cat("Texture: ", what, " ", v, " is not a size; using 1"));
        return 1;
    }
    if (v > kMaxSize) {
        Log::Error(Log::Cat("Texture: ", what, " ", v, " is larger than ", kMaxSize, "; clamped"));
        return kMaxSize;
    }
    return v;
}

}  // namespace

Texture::Texture(int width, int height)
    : _id(NextTextureId()), _width(CheckedSize(width, "width")), _height(CheckedSize(height, "height")) {
    _pixels.assign(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4, 0);
}

Texture::~Texture() {
    GpuReleaseQueue::ReleaseTexture(_id);
}

// The copy takes a fresh id, since sharing one would let the first destructor release the GPU
// texture of the other. Its version starts again at 1. Declaring this constructor also suppresses
// the implicit move, so moving a Texture copies its pixels.
Texture::Texture(const Texture& o)
    : name(o.name),
      filter(o.filter),
      wrap(o.wrap),
      mipmaps(o.mipmaps),
      _id(NextTextureId()),
      _width(o._width),
      _height(o._height),
      _pixels(o._pixels) {}

Texture& Texture::operator=(const Texture& o) {
    if (this == &o) return *this;
    name = o.name;
    filter = o.filter;
    wrap = o.wrap;
    mipmaps = o.mipmaps;
    _width = o._width;
    _height = o._height;
    _pixels = o._pixels;
    // The id stays the same across assignment, so the raised version is the sign that the contents
    // changed.
    Apply();
    return *this;
}

// Both sides are at least 1, which keeps the clamp ranges valid. In a texture 4 wide, pixel (1, 2)
// starts at byte (2 * 4 + 1) * 4 = 36. The pointer goes stale when the pixel vector is replaced,
// as Resize does.
const uint8_t* Texture::PixelBytes(int x, int y) const {
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    return &_pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
                     static_cast<std::size_t>(x)) *
                    4];
}

Color Texture::GetPixel(int x, int y) const {
    const uint8_t* p = PixelBytes(x, y);
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

void Texture::SetPixelBytes(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
                           static_cast<std::size_t>(x)) *
                          4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

void Texture::SetPixel(int x, int y, const Color& c) {
    SetPixelBytes(x, y, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
}

void Texture::Fill(const Color& c) {
    const uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    for (std::size_t i = 0; i < _pixels.size(); i += 4) std::memcpy(&_pixels[i], px, 4);
}

Color Texture::Sample(float u, float v) const {
    // Pixel centres lie at half steps, hence the 0.5. With width 4, u = 0.5 gives fx = 1.5, an
    // even mix of pixels 1 and 2.
    const float fx = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(_width) - 0.5f;
    const float fy = std::clamp(v, 0.0f, 1.0f) * static_cast<float>(_height) - 0.5f;
    // Floor, not truncation: u = 0 gives fx = -0.5, which must become x0 = -1 with tx = 0.5.
    // GetPixel then clamps -1 to 0, so both neighbours are the edge pixel.
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    const Color a = GetPixel(x0, y0), b = GetPixel(x0 + 1, y0), c = GetPixel(x0, y0 + 1),
                d = GetPixel(x0 + 1, y0 + 1);
    auto mix = [](const Color& p, const Color& q, float t) {
        return Color(p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
                     p.a + (q.a - p.a) * t);
    };
    return mix(mix(a, b, tx), mix(c, d, tx), ty);
}

std::shared_ptr<Texture> Texture::Resized(int width, int height) const {
    auto out = std::make_shared<Texture>(width, height);
    out->name = name;
    out->filter = filter;
    out->wrap = wrap;
    out->mipmaps = mipmaps;
    // Alpha-weighted filtering: transparent pixels do not bleed their colour into the edges.
    stbir_resize_uint8_generic(_pixels.data(), _width, _height, 0, out->_pixels.data(), out->_width,
                               out->_height, 0, 4, 3, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT,
                               STBIR_COLORSPACE_LINEAR, nullptr);
    return out;
}

void Texture::Resize(int width, int height) {
    auto r = Resized(width, height);
    _width = r->_width;
    _height = r->_height;
    // Takes over the temporary's buffer. The temporary then releases its own id, not this one, and
    // pointers into the old pixels are no longer valid.
    _pixels = std::move(r->_pixels);
    Apply();
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb_image expand any file to RGBA; n receives the file's own channel
    // count.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        Log::Error(Log::Cat("Texture: cannot read '", path,
                            "': ", stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
        return nullptr;
    }
    // Has to come before the texture is made: the constructor would clamp the sides, and the row
    // copies below, sized by w and h, would overrun the buffer.
    if (w > kMaxSize || h > kMaxSize) {
        stbi_image_free(data);
        Log::Error(Log::Cat("Texture: '", path, "' is larger than ", kMaxSize, " pixels"));
        return nullptr;
    }
    auto t = std::make_shared<Texture>(w, h);
    t->name = path;
    // Files store the top row first; textures keep the bottom row first.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // With h = 3, file row 0 lands in texture row 2 and file row 2 in texture row 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(&t->_pixels[static_cast<std::size_t>(h - 1 - y) * row],
                    data + static_cast<std::size_t>(y) * row, row);
    stbi_image_free(data);
    return t;
}

const std::shared_ptr<Texture>& Texture::White() {
    // Built on the first call. The pointer leads to a mutable texture, so an edit through it shows
    // for everyone who uses it.
    static const std::shared_ptr<Texture> white = [] {
        auto t = std::make_shared<Texture>(1, 1);
        t->name = "White";
        t->Fill(Color::White());
        return t;
    }();
    return white;
}

}  // namespace engine
