/*
 * Loads a TrueType font with stb_truetype and renders its glyphs on demand, as distance fields,
 * into one texture atlas. Load and Default lead to FromMemory, which measures the font and
 * prepares the atlas and its text material. GetGlyph then renders a character on first request,
 * finds room for it with Place and caches the result. Metrics are kept in em units, so they scale
 * with any text size, while atlas rectangles are in pixels.
 */
#include "engine/render/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Pixels per em in the atlas, and how far (pixels) the distance field reaches outside a glyph.
constexpr float kRasterEm = 40.0f;
constexpr int kPadding = 5;
constexpr unsigned char kOnEdge = 128;
// The stored value falls by 128 / 5 = 25.6 per pixel, so from 128 on the outline it reaches 0 five
// pixels out, just where the padding ends.
constexpr float kDistanceScale = 128.0f / kPadding;

std::string& DataFolderOverride() {
    static std::string folder;
    return folder;
}

std::string ExecutableFolder() {
    // This link is a Linux feature; where it cannot be read the result is empty and FindDataFile
    // leaves the folder out.
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

// info keeps a pointer into data, so the bytes must neither move nor change while the font lives.
struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float unitsToEm = 1;    // font units to em
    float rasterScale = 1;  // font units to atlas pixels
};

// Defined here because destroying Impl needs its complete type.
Font::~Font() = default;

void Font::SetDataFolder(std::string folder) {
    DataFolderOverride() = std::move(folder);
}

std::string Font::FindDataFile(std::string_view name) {
    // The order is the precedence: the folder set by the program, then the environment, then
    // "data" beside the executable. The first one holding a regular file of that name wins.
    std::vector<std::filesystem::path> folders;
    if (!DataFolderOverride().empty()) folders.emplace_back(DataFolderOverride());
    if (const char* env = std::getenv("PEARLFALL_DATA"); env && *env) folders.emplace_back(env);
    const std::string exe = ExecutableFolder();
    if (!exe.empty()) folders.emplace_back(std::filesystem::path(exe) / "data");
    for (const auto& f : folders) {
        std::error_code ec;
        const auto p = f / std::string(name);
        if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

std::shared_ptr<Font> Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error(Log::Cat("Font: cannot read '", path, "'"));
        return nullptr;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromMemory(std::move(data), std::filesystem::path(path).filename().string());
}

std::shared_ptr<Font> Font::FromMemory(std::vector<unsigned char> data, std::string name) {
    std::shared_ptr<Font> f(new Font());
    f->_impl = std::make_unique<Impl>();
    f->_impl->data = std::move(data);
    f->_name = std::move(name);
    Impl& im = *f->_impl;
    // An empty buffer has no header to read, so it takes the same -1 that stb_truetype returns for
    // data it does not recognise.
    const int offset = im.data.empty() ? -1 : stbtt_GetFontOffsetForIndex(im.data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&im.info, im.data.data(), offset)) {
        Log::Error(Log::Cat("Font: '", f->_name, "' is not a TrueType font"));
        return nullptr;
    }
    // Scaling the em to one pixel turns font units into em: with 1000 units per em, an ascent of
    // 800 becomes 0.8.
    im.unitsToEm = stbtt_ScaleForMappingEmToPixels(&im.info, 1.0f);
    im.rasterScale = stbtt_ScaleForMappingEmToPixels(&im.info, kRasterEm);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&im.info, &ascent, &descent, &gap);
    f->_ascent = static_cast<float>(ascent) * im.unitsToEm;
    f->_descent = static_cast<float>(descent) * im.unitsToEm;
    f->_lineGap = static_cast<float>(gap) * im.unitsToEm;
    f->_atlas = std::make_shared<Texture>(kAtlasSize, kAtlasSize);
    f->_atlas->name = f->_name + " atlas";
    // White everywhere; the glyphs live in the alpha channel as distances.
    for (std::size_t i = 0; i < f->_atlas->MutableData().size(); i += 4) {
        auto& px = f->_atlas->MutableData();
        px[i] = px[i + 1] = px[i + 2] = 255;
        px[i + 3] = 0;
    }
    f->_atlas->Apply();
    f->_material = Material::Create(ShaderKind::Text);
    f->_material->name = f->_name + " text";
    f->_material->SetTexture("_BaseMap", f->_atlas);
    return f;
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font;
    static bool tried = false;
    if (!tried) {
        // Set before loading, so a failure is reported once and later calls return null without a
        // new search. A data folder set after the first call therefore has no effect on this font.
        tried = true;
        const std::string path = FindDataFile(kDefaultFontFile);
        if (path.empty())
            Log::Error(Log::Cat("Font: ", kDefaultFontFile,
                                " is not in the data folder; texts are laid out but not drawn"));
        else
            font = Load(path);
    }
    return font;
}

bool Font::IsZeroWidth(char32_t c) {
    // Variation selectors, zero-width spaces and joiners, direction marks, the word joiner and the
    // byte order mark.
    return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x200B && c <= 0x200F) || c == 0x2060 || c == 0xFEFF;
}

bool Font::HasCharacter(char32_t c) const {
    return stbtt_FindGlyphIndex(&_impl->info, static_cast<int>(c)) != 0;
}

float Font::Kerning(char32_t a, char32_t b) const {
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(&_impl->info, static_cast<int>(a), static_cast<int>(b))) *
           _impl->unitsToEm;
}

// Fills the atlas in shelves from left to right, with a one-pixel gap so that neighbours do not
// touch: a glyph 30 wide at x 1 puts the next at 32. A shelf grows to its tallest glyph, and once
// closed its free space is not used again. On failure x and y stay as they were.
bool Font::Place(int w, int h, int& x, int& y) {
    if (_shelfX + w + 1 > kAtlasSize) {
        _shelfX = 1;
        _shelfY += _shelfHeight + 1;
        _shelfHeight = 0;
    }
    if (_shelfY + h + 1 > kAtlasSize || w + 2 > kAtlasSize) return false;
    x = _shelfX;
    y = _shelfY;
    _shelfX += w + 1;
    _shelfHeight = std::max(_shelfHeight, h);
    return true;
}

const Font::Glyph& Font::GetGlyph(char32_t c) {
    auto it = _glyphs.find(c);
    if (it != _glyphs.end()) return it->second;
    Glyph g;
    Impl& im = *_impl;
    if (IsZeroWidth(c)) return _glyphs.emplace(c, g).first->second;
    g.glyphIndex = stbtt_FindGlyphIndex(&im.info, static_cast<int>(c));
    // Index 0 is the font's own shape for unknown characters; it is still measured and rendered
    // like any other glyph.
    g.missing = g.glyphIndex == 0;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&im.info, g.glyphIndex, &advance, &bearing);
    g.advance = static_cast<float>(advance) * im.unitsToEm;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(&im.info, im.rasterScale, g.glyphIndex, kPadding, kOnEdge,
                                           kDistanceScale, &w, &h, &xoff, &yoff);
    // A glyph without an outline, such as a space, has no bitmap; it keeps its advance and takes
    // no atlas room.
    if (sdf && w > 0 && h > 0) {
        int ax = 0, ay = 0;
        if (Place(w, h, ax, ay)) {
            auto& px = _atlas->MutableData();
            // The bitmap's rows run top down; the atlas keeps the bottom row first.
            for (int r = 0; r < h; ++r)
                for (int col = 0; col < w; ++col) {
                    // Mirrors the rows within the glyph's rectangle: with h = 10, bitmap row 0
                    // goes to atlas row ay + 9.
                    const std::size_t i = (static_cast<std::size_t>(ay + (h - 1 - r)) * kAtlasSize +
                                           static_cast<std::size_t>(ax + col)) *
                                          4;
                    px[i + 3] = sdf[r * w + col];
                }
            _atlas->Apply();
            g.atlasX = ax;
            g.atlasY = ay;
            g.atlasW = w;
            g.atlasH = h;
            g.x0 = static_cast<float>(xoff) / kRasterEm;
            g.x1 = static_cast<float>(xoff + w) / kRasterEm;
            // stb_truetype counts y downwards from the baseline, so the signs flip: yoff -30 and h
            // 35 give y1 = 30 / 40 = 0.75 and y0 = -5 / 40 = -0.125.
            g.y1 = static_cast<float>(-yoff) / kRasterEm;
            g.y0 = static_cast<float>(-(yoff + h)) / kRasterEm;
        } else if (!_atlasFullReported) {
            // Limits the message to one per font; the glyph is still cached with its advance, so
            // layout goes on.
            _atlasFullReported = true;
            Log::Error(
                Log::Cat("Font: the atlas of '", _name, "' is full; further new characters are not drawn"));
        }
    }
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    return _glyphs.emplace(c, g).first->second;
}

}  // namespace engine
