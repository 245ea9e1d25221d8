/*
 * Lays out text as positioned characters and turns the visible ones into textured quads. There are
 * two caches: the layout, keyed by the values that affect placement, and the mesh, keyed by the
 * layout's serial number, the colour and the visible limits. Drawing goes through BuildMesh, which
 * brings the layout up to date first, while bounds and layout readers need only EnsureLayout. With
 * no font, fallback metrics still give a layout, but the mesh stays empty and nothing is drawn.
 */
#include "engine/render/TextRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/render/CameraView.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderMath.h"
#include "engine/render/RichText.h"

namespace engine {
namespace {

// Besides the usual blanks this covers the ideographic space (0x3000) and the thin space (0x2009).
// The no-break space is not listed, so it joins the words around it.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0x3000 || c == 0x2009;
}
bool IsBreak(char32_t c) {
    return c == U'\n';
}

// Metrics used when no font could be loaded: the layout still counts and wraps plausibly.
constexpr float kFallbackAdvance = 0.55f, kFallbackAscent = 0.76f, kFallbackDescent = -0.24f;

}  // namespace

TextRenderer::TextRenderer() {
    _mesh.name = "Text";
    _mesh.dynamic = true;
}

TextRenderer::TextRenderer(std::string initialText) : TextRenderer() {
    text = std::move(initialText);
}

const std::shared_ptr<Material>& TextRenderer::DefaultMaterial() const {
    if (Font* f = UsedFont()) return f->GetMaterial();
    static const std::shared_ptr<Material> none = Material::Create(ShaderKind::Text);
    return none;
}

// Null when neither the text nor the game has a font; callers check for that.
Font* TextRenderer::UsedFont() const {
    if (font) return font.get();
    return Font::Default().get();
}

// Holds the font actually used, so a change of the default font also causes a new layout.
TextRenderer::LayoutKey TextRenderer::CurrentKey() const {
    return LayoutKey{text,      UsedFont(),        fontSize, wrapWidth, lineSpacing, characterSpacing,
                     alignment, verticalAlignment, richText};
}

const TextLayout& TextRenderer::Layout() {
    return EnsureLayout();
}

const TextLayout& TextRenderer::EnsureLayout() const {
    LayoutKey key = CurrentKey();
    if (!_hasLayout || !(key == _layoutKey)) {
        _layoutKey = std::move(key);
        Compute();
    }
    return _layout;
}

// Records the key so that the next EnsureLayout doesn't repeat the work. Compute raises the
// serial, which makes the mesh rebuild too.
void TextRenderer::RebuildLayout() {
    _layoutKey = CurrentKey();
    Compute();
}

// Works in three passes: measure characters and number words, assign lines and pen positions, then
// shift everything for alignment. The layout is reset first because the last pass adds offsets
// onto the glyph boxes.
void TextRenderer::Compute() const {
    _hasLayout = true;
    ++_layoutSerial;
    TextLayout& L = _layout;
    L = TextLayout{};
    Font* f = UsedFont();
    const float size = fontSize;
    const float ascent = f ? f->Ascent() : kFallbackAscent;
    const float descent = f ? f->Descent() : kFallbackDescent;
    // Still in ems; it is multiplied by size where it is used.
    const float lineHeight = (f ? f->LineHeight() : ascent - descent) * lineSpacing;

    const std::vector<RichCharacter> chars = RichText::Parse(text, richText);
    // "Hi you" gets the words 0 0 -1 1 1 1, so wordCount is 2.
    L.characters.resize(chars.size());
    // Glyphs and words.
    int word = -1;
    bool inWord = false;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        TextLayout::Character& c = L.characters[i];
        c.codepoint = chars[i].codepoint;
        c.index = static_cast<int>(i);
        c.hasColor = chars[i].hasColor;
        c.color = chars[i].color;
        c.alpha = chars[i].alpha;
        if (IsSpace(c.codepoint)) {
            inWord = false;
            c.word = -1;
        } else {
            if (!inWord) ++word;
            inWord = true;
            c.word = word;
        }
        if (IsBreak(c.codepoint) || Font::IsZeroWidth(c.codepoint)) {
            c.advance = 0;
            continue;
        }
        // Font values are in ems and are scaled to local units here. The boxes stay relative to
        // the pen until the placement pass.
        if (f) {
            const Font::Glyph& g = f->GetGlyph(c.codepoint);
            c.advance = (g.advance + characterSpacing) * size;
            c.x0 = g.x0 * size;
            c.x1 = g.x1 * size;
            c.y0 = g.y0 * size;
            c.y1 = g.y1 * size;
            c.atlasX = g.atlasX;
            c.atlasY = g.atlasY;
            c.atlasW = g.atlasW;
            c.atlasH = g.atlasH;
            c.isVisible = !IsSpace(c.codepoint) && g.atlasW > 0;
        } else {
            c.advance = (kFallbackAdvance + characterSpacing) * size;
            c.x1 = c.advance;
            c.y0 = descent * size;
            c.y1 = ascent * size;
            c.isVisible = !IsSpace(c.codepoint);
        }
    }
    L.characterCount = static_cast<int>(chars.size());
    L.wordCount = word + 1;

    // Lines: greedy, breaking before a word that would overflow the width.
    const float wrap = wrapWidth > 0 ? wrapWidth : 0;
    // Pen positions are kept from each line's start at 0, since alignment needs the finished line
    // widths.
    std::vector<int> lineOf(chars.size(), 0);
    std::vector<float> xOf(chars.size(), 0);
    int line = 0;
    float x = 0;
    bool lineHasInk = false;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        TextLayout::Character& c = L.characters[i];
        // Kerning applies only between neighbours on one line; if this character wraps below, x
        // returns to 0 and the kerning goes with it.
        if (f && i > 0 && !IsBreak(L.characters[i - 1].codepoint) && lineOf[i - 1] == line)
            x += f->Kerning(L.characters[i - 1].codepoint, c.codepoint) * size;
        if (wrap > 0 && c.word >= 0 && (i == 0 || L.characters[i - 1].word != c.word)) {
            // The whole word's width from here.
            float w = 0;
            for (std::size_t j = i; j < chars.size() && L.characters[j].word == c.word; ++j)
                w += L.characters[j].advance;
            // With wrap 5 and x at 3, a word 2.5 wide would end at 5.5 and moves down. A line with
            // no word yet keeps it, since a new line would give no more room than an empty one.
            if (lineHasInk && x + w > wrap) {
                ++line;
                x = 0;
                lineHasInk = false;
            }
        }
        if (wrap > 0 && c.word >= 0 && lineHasInk && x + c.advance > wrap && x > 0) {
            // A word longer than the width breaks between characters.
            const bool wordStartsHere = i == 0 || L.characters[i - 1].word != c.word;
            // A word's first character was already handled above. With wrap 3 and advances of 1,
            // "abcdefg" splits into abc, def and g.
            if (!wordStartsHere) {
                ++line;
                x = 0;
            }
        }
        lineOf[i] = line;
        xOf[i] = x;
        x += c.advance;
        if (c.word >= 0) lineHasInk = true;
        // The break belongs to the line it ends. Text ending in a break therefore has an empty
        // last line: "a" plus a break counts as 2 lines.
        if (IsBreak(c.codepoint)) {
            ++line;
            x = 0;
            lineHasInk = false;
        }
    }
    // Empty text keeps zero counts, no lines and a zero extent.
    if (chars.empty()) return;
    L.lineCount = line + 1;
    L.lines.resize(static_cast<std::size_t>(L.lineCount));
    for (auto& ln : L.lines) ln.firstCharacter = -1;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        TextLayout::Line& ln = L.lines[static_cast<std::size_t>(lineOf[i])];
        if (ln.firstCharacter < 0) ln.firstCharacter = static_cast<int>(i);
        ln.lastCharacter = static_cast<int>(i);
        // Trailing spaces don't widen the line, so they don't disturb centred or right-aligned
        // text; inner spaces count through the characters after them.
        if (!IsSpace(L.characters[i].codepoint))
            ln.width = std::max(ln.width, xOf[i] + L.characters[i].advance);
    }
    for (auto& ln : L.lines)
        if (ln.firstCharacter < 0) {
            // Makes the range empty, so the placement loop below skips this line.
            ln.firstCharacter = L.characterCount;
            ln.lastCharacter = -1;
        }

    // Placement around the origin.
    const float blockHeight =
        (ascent - descent) * size + static_cast<float>(L.lineCount - 1) * lineHeight * size;
    // Y grows upwards from the origin. Two fallback lines at size 1 and spacing 1 are 2 high, so
    // Middle puts the top at 1 and the bottom at -1.
    float top = 0;
    switch (verticalAlignment) {
        case TextVerticalAlignment::Top:
            top = 0;
            break;
        case TextVerticalAlignment::Middle:
            top = blockHeight * 0.5f;
            break;
        case TextVerticalAlignment::Bottom:
            top = blockHeight;
            break;
    }
    L.top = top;
    L.bottom = top - blockHeight;
    L.left = 0;
    L.right = 0;
    bool first = true;
    for (std::size_t k = 0; k < L.lines.size(); ++k) {
        TextLayout::Line& ln = L.lines[k];
        // Continuing that example, the baselines lie at 0.24 and -0.76.
        ln.baseline = top - ascent * size - static_cast<float>(k) * lineHeight * size;
        float shift = 0;
        if (alignment == TextAlignment::Center) shift = -ln.width * 0.5f;
        if (alignment == TextAlignment::Right) shift = -ln.width;
        for (int i = ln.firstCharacter; i <= ln.lastCharacter; ++i) {
            TextLayout::Character& c = L.characters[static_cast<std::size_t>(i)];
            c.line = static_cast<int>(k);
            c.x = xOf[static_cast<std::size_t>(i)] + shift;
            c.y = ln.baseline;
            c.x0 += c.x;
            c.x1 += c.x;
            c.y0 += c.y;
            c.y1 += c.y;
        }
        if (first || shift < L.left) L.left = shift;
        if (first || shift + ln.width > L.right) L.right = shift + ln.width;
        first = false;
    }
}

Bounds TextRenderer::WorldBounds() const {
    const TextLayout& L = EnsureLayout();
    const Transform& t = GetTransform();
    // A point at the object's position stands in for text without characters.
    if (L.characterCount == 0) return Bounds{t.Position(), Vec3(0)};
    const Bounds local = render_math::BoundsFromMinMax(Vec3(L.left, L.bottom, 0), Vec3(L.right, L.top, 0));
    if (billboard) {
        // Any turn: a box around the sphere that holds the block.
        const Vec3 s = t.LossyScale();
        // The radius reaches the farthest corner from the origin, which isn't the block's centre
        // unless the text is centred. The largest scale axis covers any direction the text may
        // turn to.
        const float r = glm::length(glm::max(glm::abs(local.center - local.extents),
                                             glm::abs(local.center + local.extents))) *
                        std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
        return Bounds{t.Position(), Vec3(r)};
    }
    return render_math::TransformBounds(local, t.LocalToWorldMatrix());
}

void TextRenderer::BuildMesh() {
    const TextLayout& L = EnsureLayout();
    // Has to follow EnsureLayout, which may raise the serial.
    const MeshKey key{_layoutSerial, color, maxVisibleCharacters, maxVisibleWords, maxVisibleLines};
    Font* f = UsedFont();
    const Texture* atlas = f ? f->Atlas().get() : nullptr;
    if (_meshBuilt && key == _meshKey) return;
    _meshBuilt = true;
    _meshKey = key;
    _mesh.positions.clear();
    _mesh.uvs.clear();
    _mesh.colors.clear();
    _mesh.indices.clear();
    _mesh.normals.clear();
    if (atlas) {
        const float inv = 1.0f / static_cast<float>(Font::kAtlasSize);
        for (const TextLayout::Character& c : L.characters) {
            if (!c.isVisible || c.atlasW == 0) continue;
            // Indices start at 0, so a limit of 3 draws characters 0 to 2. Spaces and line breaks
            // use up the character limit too.
            if (c.index >= maxVisibleCharacters || c.word >= maxVisibleWords || c.line >= maxVisibleLines)
                continue;
            // A tag's colour replaces the text's colour but not its alpha, so fading the whole
            // text still works: 0.5 on the text and 0.5 on the character leave a quarter of the
            // tag's alpha.
            Color col = c.hasColor ? Color(c.color.r, c.color.g, c.color.b, c.color.a * color.a) : color;
            col.a *= c.alpha;
            const uint32_t b = static_cast<uint32_t>(_mesh.positions.size());
            _mesh.positions.insert(_mesh.positions.end(),
                                   {{c.x0, c.y0, 0}, {c.x1, c.y0, 0}, {c.x1, c.y1, 0}, {c.x0, c.y1, 0}});
            // Converts atlas pixels to the 0 to 1 range of texture coordinates.
            const float u0 = static_cast<float>(c.atlasX) * inv,
                        u1 = static_cast<float>(c.atlasX + c.atlasW) * inv;
            const float v0 = static_cast<float>(c.atlasY) * inv,
                        v1 = static_cast<float>(c.atlasY + c.atlasH) * inv;
            _mesh.uvs.insert(_mesh.uvs.end(), {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}});
            _mesh.colors.insert(_mesh.colors.end(), {col, col, col, col});
            _mesh.indices.insert(_mesh.indices.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
        }
    }
    _mesh.normals.assign(_mesh.positions.size(), Vec3(0, 0, -1));
    _mesh.RecalculateBounds();
    _mesh.MarkChanged();
}

void TextRenderer::CollectDraws(const CameraView& view, DrawList& out) {
    BuildMesh();
    if (_mesh.indices.empty()) return;
    const Transform& t = GetTransform();
    Mat4 model = t.LocalToWorldMatrix();
    if (billboard) {
        // Face the camera: its rotation, this object's place and scale.
        const Mat4 rot(glm::mat3(view.right, view.up, view.forward));
        // Scales first, then turns, then moves. The object's own rotation is left out so that the
        // text stays upright to the camera.
        model = glm::scale(glm::translate(Mat4(1.0f), t.Position()) * rot, t.LossyScale());
    }
    const Material* material = &DrawMaterial();
    // A material without the font's atlas would draw solid boxes: draw with the font's own then.
    if (!material->GetTexture("_BaseMap"))
        if (Font* f = UsedFont()) material = f->GetMaterial().get();
    out.Add(DrawItem{&_mesh, material, model, material->GetColor(), sortingOrder, view.Depth(t.Position())});
}

}  // namespace engine
