#pragma once
// Writing images to disk.
#include <string>

namespace engine {

class Texture;

class ImageFile {
  public:
    // Writes the texture as a PNG, top row first. Without keepAlpha the file has three channels (the
    // alpha left over from blending is of no use in a picture of the screen). False, with a diagnostic
    // line, when the file cannot be written.
    static bool WritePng(const std::string& path, const Texture& image, bool keepAlpha = false);
};

}  // namespace engine
