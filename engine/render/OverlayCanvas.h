#pragma once
// What the overlay hooks draw on, after every camera: a screen-sized orthographic space in pixels,
// (0, 0) at the bottom left, (Screen width, Screen height) at the top right. The screen transition
// covers the screen through it; it is drawn whatever scene is loaded.
#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {

class Material;
class Mesh;
class DrawList;

class OverlayCanvas {
  public:
    OverlayCanvas(DrawList& list, int width, int height) : _list(list), _width(width), _height(height) {}

    int Width() const { return _width; }
    int Height() const { return _height; }

    // A filled rectangle in pixels (alpha-blended).
    void DrawRect(float x, float y, float width, float height, const Color& color);
    // A mesh placed by a matrix in pixel space. The mesh and material must live until the frame ends.
    void DrawMesh(const Mesh& mesh, const Material& material, const Mat4& model, const Color& color);

  private:
    DrawList& _list;
    int _width;
    int _height;
    int _order = 0;
};

}  // namespace engine
