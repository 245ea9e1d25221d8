/*
 * Repacks a texture's four-byte pixels into a tight, top-down buffer, hands it to stb_image_write
 * and logs the outcome either way.
 */
#include "engine/render/ImageFile.h"

#include <stb_image_write.h>

#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

bool ImageFile::WritePng(const std::string& path, const Texture& image, bool keepAlpha) {
    const int w = image.Width(), h = image.Height();
    const int channels = keepAlpha ? 4 : 3;
    // A 4 x 2 image without alpha needs 4 * 2 * 3 = 24 bytes. The casts do the product in size_t
    // rather than int.
    std::vector<uint8_t> rows(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) *
                              static_cast<std::size_t>(channels));
    const auto& src = image.Data();
    for (int y = 0; y < h; ++y) {
        // Textures keep the bottom row first; pictures start at the top.
        const uint8_t* in = &src[static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) * 4];
        uint8_t* out = &rows[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) *
                             static_cast<std::size_t>(channels)];
        if (keepAlpha) {
            std::memcpy(out, in, static_cast<std::size_t>(w) * 4);
        } else {
            // Pixel x = 2 is read from bytes 8..10 and written to bytes 6..8; its alpha at byte 11
            // is dropped.
            for (int x = 0; x < w; ++x) {
                out[x * 3 + 0] = in[x * 4 + 0];
                out[x * 3 + 1] = in[x * 4 + 1];
                out[x * 3 + 2] = in[x * 4 + 2];
            }
        }
    }
    // The last argument is the row stride in bytes: rows carry no padding.
    if (!stbi_write_png(path.c_str(), w, h, channels, rows.data(), w * channels)) {
        Log::Error(Log::Cat("Screenshot: cannot write '", path, "'"));
        return false;
    }
    Log::Info(Log::Cat("Screenshot: wrote ", path, " (", w, " x ", h, ")"));
    return true;
}

}  // namespace engine
