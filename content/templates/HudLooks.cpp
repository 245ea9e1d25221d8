/*
 * Makes the building blocks of the displays as child objects placed in their parent's local space.
 * Larger pieces are put together from smaller ones: a panel from quads and corner sectors, a coin
 * from a disc, a ring and a star. Depth follows two settings that go together, a small step in z
 * (negative is nearer the viewer) and a sorting order that rises with it.
 */
#include "content/templates/HudLooks.h"

#include "content/templates/HudTextShadow.h"
#include "content/templates/SpaceLooks.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ShapeDisc.h"
#include "engine/render/ShapeQuad.h"
#include "engine/render/TextRenderer.h"

namespace content {

using engine::Color;
using engine::Object;
using engine::Vec2;
using engine::Vec3;

namespace {

engine::ShapeQuad* Quad(Object& parent, float w, float h, const Color& color, const Vec3& local, int order) {
    Object* o = parent.GetWorld().CreateObject("Quad", &parent.GetTransform());
    o->GetTransform().SetLocalPosition(local);
    auto* q = o->AddComponent<engine::ShapeQuad>();
    q->width = w;
    q->height = h;
    q->SetColor(color);
    q->sortingOrder = order;
    return q;
}

// A rounded rectangle out of pieces that never overlap, so a see-through colour stays even.
void RoundedRect(Object& o, Vec2 size, float r, const Color& color, float z, int order) {
    // A radius above half the shorter side would give the pieces negative sizes, so it is capped.
    // A panel of 2.5 by 0.62 can have at most 0.31, which makes its ends half circles.
    r = std::min(r, 0.5f * std::min(size.x, size.y));
    // One band runs the full width between the corners, and two strips of height r fill the space
    // between the corners above and below it. For 4 by 2 with r 0.5 the band is 4 by 1 and the
    // strips are 3 by 0.5, centred at y 0.75 and -0.75.
    Quad(o, size.x, size.y - 2.0f * r, color, Vec3(0.0f, 0.0f, z), order);
    Quad(o, size.x - 2.0f * r, r, color, Vec3(0.0f, 0.5f * (size.y - r), z), order);
    Quad(o, size.x - 2.0f * r, r, color, Vec3(0.0f, -0.5f * (size.y - r), z), order);
    const float hx = 0.5f * size.x - r;
    const float hy = 0.5f * size.y - r;
    const Vec2 corners[] = {{hx, hy}, {-hx, hy}, {-hx, -hy}, {hx, -hy}};
    // The corners are listed counterclockwise from the top right, so corner i needs the quarter
    // turn that starts at i times 90 degrees: the top left one, i = 1, covers 90 to 180.
    // Reordering the list would turn the sectors inward.
    for (int i = 0; i < 4; ++i) {
        Object* c = o.GetWorld().CreateObject("Corner", &o.GetTransform());
        c->GetTransform().SetLocalPosition(Vec3(corners[i], z));
        auto* d = c->AddComponent<engine::ShapeDisc>();
        d->radius = r;
        d->angleRadStart = 0.5f * engine::kPi * static_cast<float>(i);
        d->angleRadEnd = d->angleRadStart + 0.5f * engine::kPi;
        d->color = color;
        d->segmentsPerTurn = 64;
        d->sortingOrder = order;
    }
}

}  // namespace

Object* HudLooks::Group(Object& parent, const char* name, const Vec3& local) {
    Object* o = parent.GetWorld().CreateObject(name, &parent.GetTransform());
    o->GetTransform().SetLocalPosition(local);
    o->SetLayer(engine::Physics::kUILayer);
    return o;
}

Object* HudLooks::Panel(Object& parent, const char* name, Vec2 size, float r, const Color& color,
                        const Vec3& local, int order, bool rim) {
    Object* o = Group(parent, name, local);
    if (rim) {
        // The rim is a larger copy behind the panel, 0.04 wider on each side. Its radius grows by
        // the same 0.04, which keeps the edge equally wide round the corners.
        Object* edge = Group(*o, "Rim", Vec3(0.0f));
        RoundedRect(*edge, size + Vec2(0.08f), r + 0.04f, kPanelEdge, 0.0f, order - 1);
    }
    RoundedRect(*o, size, r, color, 0.0f, order);
    // The quads and corner discs are created without a layer of their own, so this pass has to
    // come after them.
    OnUILayer(*o);
    return o;
}

engine::TextRenderer* HudLooks::Text(Object& parent, const char* name, const std::string& text, float size,
                                     const Vec3& local, const Color& color, bool shadow) {
    Object* o = Group(parent, name, local);
    auto* t = o->AddComponent<engine::TextRenderer>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->sortingOrder = kTextOrder;
    if (shadow) {
        // The offset grows with the font size, so large and small texts get shadows in the same
        // proportion: at size 1 it is 0.03 right and 0.05 down. One sorting order lower keeps it
        // behind its text.
        Object* s = Group(*o, "Shadow", Vec3(0.03f * size, -0.05f * size, 0.005f));
        auto* st = s->AddComponent<engine::TextRenderer>();
        st->sortingOrder = kTextOrder - 1;
        s->AddComponent<HudTextShadow>()->source = t;
        st->text = text;
        st->fontSize = size;
    }
    return t;
}

engine::ShapeDisc* HudLooks::Disc(Object& parent, const char* name, float radius, const Color& color,
                                  const Vec3& local, int order) {
    Object* o = Group(parent, name, local);
    auto* d = o->AddComponent<engine::ShapeDisc>();
    d->radius = radius;
    d->color = color;
    d->sortingOrder = order;
    return d;
}

engine::ShapeDisc* HudLooks::Ring(Object& parent, const char* name, float radius, float thickness,
                                  const Color& color, const Vec3& local, int order) {
    engine::ShapeDisc* d = Disc(parent, name, radius, color, local, order);
    d->type = engine::ShapeDisc::Type::Ring;
    d->thickness = thickness;
    return d;
}

Object* HudLooks::Coin(Object& parent, float radius, const Vec3& local) {
    Object* coin = Group(parent, "Coin", local);
    // Face, rim and star each lie a little nearer and one order higher than the piece before. All
    // sizes are fractions of the radius, so a coin of any size keeps its look.
    Disc(*coin, "Face", radius, Color(0.98f, 0.72f, 0.16f, 1.0f), Vec3(0.0f), kDecorOrder);
    Ring(*coin, "Rim", radius * 0.82f, radius * 0.14f, Color(1.0f, 0.9f, 0.5f, 1.0f),
         Vec3(0.0f, 0.0f, -0.002f), kDecorOrder + 1);
    Star(*coin, "Star", radius * 0.5f, Color(1.0f, 0.94f, 0.65f, 1.0f), Vec3(0.0f, 0.0f, -0.004f),
         kDecorOrder + 2);
    return coin;
}

Object* HudLooks::Star(Object& parent, const char* name, float radius, const Color& color, const Vec3& local,
                       int order) {
    Object* o = Group(parent, name, local);
    // The mesh is made once with radius 1 and shared; the scale gives each star its size. The
    // material is made anew for each star, so recolouring one leaves the others alone.
    static const auto mesh = SpaceLooks::Star(1.0f, 0.05f);
    o->GetTransform().SetLocalScale(Vec3(radius));
    // The star's mesh faces along x; turned, it faces the UI camera.
    o->GetTransform().SetLocalEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
    auto mat = engine::Material::Create(engine::ShaderKind::Unlit);
    mat->SetColor(color);
    mat->blend = engine::BlendMode::Alpha;
    mat->renderQueue = engine::RenderQueue::Transparent;
    auto* r = o->AddComponent<engine::MeshRenderer>(mesh, mat);
    r->sortingOrder = order;
    return o;
}

// Walks the whole tree below the object as it is now. Children attached later are not covered, so
// call it once the piece is complete.
void HudLooks::OnUILayer(Object& root) {
    root.SetLayer(engine::Physics::kUILayer);
    for (engine::Transform* child : root.GetTransform().Children()) OnUILayer(child->GetObject());
}

}  // namespace content
