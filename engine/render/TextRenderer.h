#pragma once
// A text in the object's local XY plane (or turned to face the camera), drawn with a font's
// distance-field glyphs. The layout (lines, words, per-character positions) is rebuilt whenever the
// text or a layout value changes; colour and the visible limits only change what is drawn.
//
// Sizes are in world units: fontSize is the height of one em. Alignment places the block around the
// object's origin: Left puts the lines' left ends on it, Right their right ends, Center their middles;
// Top puts the first line's top on it, Bottom the last line's bottom, Middle the block's middle.
#include <climits>
#include <memory>
#include <string>

#include "engine/render/Font.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };
enum class TextVerticalAlignment { Top, Middle, Bottom };

class TextRenderer : public Renderer {
  public:
    TextRenderer();
    explicit TextRenderer(std::string initialText);

    std::string text;
    float fontSize = 1.0f;
    Color color = Color::White();
    TextAlignment alignment = TextAlignment::Center;
    TextVerticalAlignment verticalAlignment = TextVerticalAlignment::Middle;
    // Lines break at spaces to stay within this width (world units); 0: only at line breaks.
    float wrapWidth = 0;
    bool richText = true;
    float lineSpacing = 1.0f;       // x the font's line height
    float characterSpacing = 0.0f;  // extra em between characters
    // Only the first so many characters / words / lines are drawn (text reveals).
    int maxVisibleCharacters = INT_MAX;
    int maxVisibleWords = INT_MAX;
    int maxVisibleLines = INT_MAX;
    // Turns to face the camera (debug labels in the world).
    bool billboard = false;
    // Null: the game's default font.
    std::shared_ptr<Font> font;

    void SetText(std::string t) { text = std::move(t); }
    const std::string& GetText() const { return text; }

    // The layout of the current values (rebuilt first if they changed).
    const TextLayout& Layout();
    // Rebuilds the layout now, whether or not anything changed.
    void RebuildLayout();
    int CharacterCount() { return Layout().characterCount; }

    Bounds WorldBounds() const override;
    void CollectDraws(const CameraView& view, DrawList& out) override;

  protected:
    const std::shared_ptr<Material>& DefaultMaterial() const override;

  private:
    struct LayoutKey {
        std::string text;
        const Font* font = nullptr;
        float fontSize = 0, wrapWidth = 0, lineSpacing = 0, characterSpacing = 0;
        TextAlignment alignment = TextAlignment::Center;
        TextVerticalAlignment verticalAlignment = TextVerticalAlignment::Middle;
        bool richText = true;
        bool operator==(const LayoutKey&) const = default;
    };
    struct MeshKey {
        uint64_t layoutSerial = 0;
        Color color;
        int maxCharacters = 0, maxWords = 0, maxLines = 0;
        bool operator==(const MeshKey&) const = default;
    };
    LayoutKey CurrentKey() const;
    Font* UsedFont() const;
    const TextLayout& EnsureLayout() const;
    void Compute() const;
    void BuildMesh();

    // The layout is a cache of the public values: kept current from const readers too.
    mutable TextLayout _layout;
    mutable LayoutKey _layoutKey;
    mutable bool _hasLayout = false;
    mutable uint64_t _layoutSerial = 0;
    MeshKey _meshKey;
    bool _meshBuilt = false;
    Mesh _mesh;
};

}  // namespace engine
