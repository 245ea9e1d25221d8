#pragma once
// The looks of the level's displays, made in code: rounded panels, texts with a soft shadow, discs
// and rings, the coin and star icons. Everything they make is put on the UI layer (the UI camera
// draws only that layer). Later pieces of a display draw over earlier ones through their sorting
// order, so a panel's text never hides behind it.
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {
class Object;
class ShapeDisc;
class TextRenderer;
class World;
}  // namespace engine

namespace content {

struct HudLooks {
    // Sorting orders: panels, their decoration, texts.
    static constexpr int kPanelOrder = 10;
    static constexpr int kDecorOrder = 20;
    static constexpr int kTextOrder = 30;

    static constexpr engine::Color kPanel{0.06f, 0.08f, 0.2f, 0.8f};
    static constexpr engine::Color kPanelEdge{1.0f, 1.0f, 1.0f, 0.14f};
    static constexpr engine::Color kGold{1.0f, 0.8f, 0.28f, 1.0f};
    static constexpr engine::Color kDim{0.0f, 0.0f, 0.05f, 0.6f};
    static constexpr engine::Color kGreen{0.2f, 0.78f, 0.42f, 1.0f};
    static constexpr engine::Color kBlue{0.25f, 0.55f, 1.0f, 1.0f};
    static constexpr engine::Color kGrey{0.45f, 0.47f, 0.55f, 1.0f};
    static constexpr engine::Color kRed{0.92f, 0.3f, 0.32f, 1.0f};

    // An empty child at a local position.
    static engine::Object* Group(engine::Object& parent, const char* name, const engine::Vec3& local);
    // A rounded rectangle of the size (corner radius r), centred on the new object, with a thin
    // lighter rim when `rim` is set.
    static engine::Object* Panel(engine::Object& parent, const char* name, engine::Vec2 size, float r,
                                 const engine::Color& color, const engine::Vec3& local,
                                 int order = kPanelOrder, bool rim = true);
    // A text with a dark shadow just below it (the shadow is a second text that follows the first
    // on every frame it is drawn).
    static engine::TextRenderer* Text(engine::Object& parent, const char* name, const std::string& text,
                                      float size, const engine::Vec3& local,
                                      const engine::Color& color = engine::Color::White(),
                                      bool shadow = true);
    static engine::ShapeDisc* Disc(engine::Object& parent, const char* name, float radius,
                                   const engine::Color& color, const engine::Vec3& local,
                                   int order = kDecorOrder);
    static engine::ShapeDisc* Ring(engine::Object& parent, const char* name, float radius, float thickness,
                                   const engine::Color& color, const engine::Vec3& local,
                                   int order = kDecorOrder);
    // A gold coin with a rim and a star in its face.
    static engine::Object* Coin(engine::Object& parent, float radius, const engine::Vec3& local);
    // A five-pointed star of the outer radius, flat.
    static engine::Object* Star(engine::Object& parent, const char* name, float radius,
                                const engine::Color& color, const engine::Vec3& local,
                                int order = kDecorOrder);
    // Puts the object and everything below it on the UI layer.
    static void OnUILayer(engine::Object& root);
};

}  // namespace content
