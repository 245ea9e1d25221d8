#pragma once
// A TrueType font read with stb_truetype. Glyphs are rasterised on first use as signed-distance
// images into one atlas texture, so text stays sharp at every size. Metrics are in em units (1 = the
// font size).
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

class Font {
  public:
    struct Glyph {
        float advance = 0;  // em
        // The glyph's box relative to the pen on the baseline, em, +Y up.
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Where its image sits in the atlas (pixels, rows from the bottom); w = 0: nothing to draw.
        int atlasX = 0, atlasY = 0, atlasW = 0, atlasH = 0;
        bool missing = false;  // the font has no such character (drawn as its "missing" box)
        int glyphIndex = 0;
    };

    static constexpr const char* kDefaultFontFile = "DejaVuSans.ttf";
    static constexpr int kAtlasSize = 1024;

    // Null, with a diagnostic line, when the file cannot be read or is not a font.
    static std::shared_ptr<Font> Load(const std::string& path);
    static std::shared_ptr<Font> FromMemory(std::vector<unsigned char> data, std::string name);
    // The game's font from the data folder, loaded once; null (with one diagnostic line) when absent.
    static std::shared_ptr<Font> Default();

    // The data folder: set explicitly, else $PEARLFALL_DATA, else "data" next to the executable.
    static void SetDataFolder(std::string folder);
    // The full path of a file in the data folder, or "" when it is not there.
    static std::string FindDataFile(std::string_view name);

    const std::string& Name() const { return _name; }
    float Ascent() const { return _ascent; }
    float Descent() const { return _descent; }  // negative: below the baseline
    float LineGap() const { return _lineGap; }
    float LineHeight() const { return _ascent - _descent + _lineGap; }
    bool HasCharacter(char32_t c) const;
    // Extra advance between two characters, em (usually negative or 0).
    float Kerning(char32_t left, char32_t right) const;
    // The glyph of a character, rasterised into the atlas if this is its first use.
    const Glyph& GetGlyph(char32_t c);

    const std::shared_ptr<Texture>& Atlas() const { return _atlas; }
    // The text material drawing from this font's atlas (shared by every text in the font).
    const std::shared_ptr<Material>& GetMaterial() const { return _material; }

    // Characters that take no room and draw nothing (variation selectors, joiners).
    static bool IsZeroWidth(char32_t c);

    ~Font();

  private:
    Font() = default;
    bool Place(int w, int h, int& x, int& y);

    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::string _name;
    float _ascent = 0.8f, _descent = -0.2f, _lineGap = 0;
    std::unordered_map<char32_t, Glyph> _glyphs;
    std::shared_ptr<Texture> _atlas;
    std::shared_ptr<Material> _material;
    int _shelfX = 1, _shelfY = 1, _shelfHeight = 0;
    bool _atlasFullReported = false;
};

}  // namespace engine
