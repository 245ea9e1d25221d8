#pragma once
// An RGBA image with 8 bits per channel, kept on the CPU. Pixel edits are cheap; Apply() makes the
// next draw upload the pixels. Rows run from the bottom (y = 0) up, as texture coordinates do.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

enum class TextureFilter { Point, Bilinear, Trilinear };
enum class TextureWrap { Clamp, Repeat };

class Texture {
  public:
    // A width x height texture filled with transparent black. Sizes below 1 become 1 (with a
    // diagnostic line), sizes above 8192 are clamped to 8192.
    Texture(int width, int height);
    ~Texture();
    Texture(const Texture& other);
    Texture& operator=(const Texture& other);

    std::string name;
    TextureFilter filter = TextureFilter::Bilinear;
    TextureWrap wrap = TextureWrap::Clamp;
    // Build mipmaps on upload (needs Trilinear filtering to be used).
    bool mipmaps = false;

    int Width() const { return _width; }
    int Height() const { return _height; }

    // Out-of-range coordinates are clamped on reading and ignored on writing.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    // Raw bytes R, G, B, A of one pixel.
    const uint8_t* PixelBytes(int x, int y) const;
    void SetPixelBytes(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void Fill(const Color& c);
    // The sampled colour at texture coordinates (u, v) in [0, 1], bilinear, clamped.
    Color Sample(float u, float v) const;

    // A copy resampled to the new size (bilinear on the CPU; box-filtered when shrinking by 2 or more).
    std::shared_ptr<Texture> Resized(int width, int height) const;
    // Resamples this texture in place.
    void Resize(int width, int height);

    // The next draw uploads the pixels.
    void Apply() { ++_version; }

    const std::vector<uint8_t>& Data() const { return _pixels; }
    std::vector<uint8_t>& MutableData() { return _pixels; }

    // Loads a PNG (or any format stb_image reads) from a file; null with a diagnostic line on failure.
    static std::shared_ptr<Texture> Load(const std::string& path);
    // A 1 x 1 opaque white texture shared by every material that samples nothing.
    static const std::shared_ptr<Texture>& White();

    uint64_t Id() const { return _id; }
    uint64_t Version() const { return _version; }

  private:
    uint64_t _id;
    uint64_t _version = 1;
    int _width = 1;
    int _height = 1;
    std::vector<uint8_t> _pixels;
};

}  // namespace engine
