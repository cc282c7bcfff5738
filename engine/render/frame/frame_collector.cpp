/*
 * Builds one frame's draw lists from the scene. Collect picks the light, then CollectViews sizes
 * and empties one ViewDraws per camera, which the mesh and sprite passes append to, so it has to
 * come before them; the canvases follow and borrow the first view's camera when they have none of
 * their own. Two caches outlive a frame: the bounding spheres used for culling, and the names of
 * missing sprites already reported. GiveResources and ResourcesOf stand apart from that path and
 * report which meshes and textures components use.
 */
#include "engine/render/frame/frame_collector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/particle_effect.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "engine/render/font_atlas.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_library.h"
#include "engine/render/text_layout.h"
#include "engine/render/world_text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"

namespace engine {
namespace {

// The six planes of a view-projection's frustum (a point p is inside when dot(plane.xyz, p) +
// plane.w >= 0 for all of them), for GL clip space with -w <= z <= w.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
  // GLM indexes matrices as m[column][row], so these gather the rows. Clip x is dot(r0, p) and
  // clip w is dot(r3, p), hence -w <= x becomes dot(r3 + r0, p) >= 0, and the other five planes
  // follow the same way.
  const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]),
      r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  std::array<glm::vec4, 6> planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  // Unit normals turn the plane equation into a distance in world units, which CollectMeshes
  // compares with a sphere's radius.
  for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
  return planes;
}

// Reads the enum as row * 3 + column: value 5 gives row 1 (Middle) and column 2 (Right). The
// clamps keep a value outside 0 to 8 within the tables, so 9 lands in the bottom row.
void Align(TextLabel::Alignment a, CanvasTextStyle& style) {
  const int index = static_cast<int>(a);
  static constexpr TextVerticalAlignment kRows[3] = {TextVerticalAlignment::Top, TextVerticalAlignment::Middle,
                                                     TextVerticalAlignment::Bottom};
  static constexpr TextAlignment kColumns[3] = {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right};
  style.verticalAlignment = kRows[std::clamp(index / 3, 0, 2)];
  style.alignment = kColumns[std::clamp(index % 3, 0, 2)];
}

// Opaque meshes: runs of one material and mesh (one instanced draw each), the runs ordered
// by their nearest item and each run nearest first, so that what is in front is drawn
// first and the depth test rejects the hidden pixels behind it.
void OrderOpaque(std::vector<MeshDraw>& items) {
  if (items.size() < 2) return;
  // Sorting by distance first means each material and mesh pair is met at its nearest item, so the
  // order of first meeting is already the order of the runs.
  std::stable_sort(items.begin(), items.end(), [](const MeshDraw& a, const MeshDraw& b) { return a.distance < b.distance; });
  std::vector<std::pair<const Material*, const Mesh*>> runs;
  std::vector<std::uint32_t> rank(items.size());
  // Numbers the runs: items A B A C, nearest first, get ranks 0 1 0 2, and the sort below turns
  // them into A A B C. The search is linear, so its cost grows with the number of distinct pairs.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::pair<const Material*, const Mesh*> key(items[i].material, items[i].mesh);
    const auto found = std::find(runs.begin(), runs.end(), key);
    // For a new pair this is runs.size(), the index the push_back below fills. It has to be taken
    // before that push, which may invalidate `found`.
    rank[i] = std::uint32_t(found - runs.begin());
    if (found == runs.end()) runs.push_back(key);
  }
  std::vector<std::uint32_t> order(items.size());
  std::iota(order.begin(), order.end(), 0u);
  // Stability keeps each run nearest first. Sorting indices also avoids moving whole MeshDraws,
  // each with its matrix, during the sort.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return rank[a] < rank[b]; });
  std::vector<MeshDraw> sorted;
  sorted.reserve(items.size());
  for (std::uint32_t i : order) sorted.push_back(items[i]);
  items.swap(sorted);
}

}  // namespace

namespace {
// Gives a non-owning pointer, null for an unnamed sprite as well as for a name the library lacks;
// CollectCanvases tells the two apart to decide whether to warn.
const Texture* SpriteOf(const Image& image) {
  return image.sprite.empty() ? nullptr : SpriteLibrary::Find(image.sprite).get();
}
}  // namespace

void FrameCollector::ResourcesOf(const Component& component, const Mesh*& mesh, const Texture*& texture) {
  // Cleared up front so that a component of another kind, or an image, which has no mesh, leaves
  // nothing of the caller's old values behind.
  mesh = nullptr;
  texture = nullptr;
  if (const auto* r = dynamic_cast<const MeshRenderer*>(&component)) {
    mesh = r->mesh.get();
    texture = r->material ? r->material->texture.get() : nullptr;
  } else if (const auto* image = dynamic_cast<const Image*>(&component)) {
    texture = SpriteOf(*image);
  }
}

// Makes one Add call per use, not per resource: a mesh shared by two renderers is passed twice,
// each time with its own renderer.
void FrameCollector::GiveResources(WarmUp& warmUp, WarmUp::Make make, void* context) const {
  for (const auto& object : world_.Objects()) {
    if (!object) continue;
    for (const auto& component : object->Components()) {
      if (auto* r = dynamic_cast<MeshRenderer*>(component.get())) {
        if (r->mesh) warmUp.Add(*r, r->mesh.get(), make, context);
        if (r->material && r->material->texture) warmUp.Add(*r, r->material->texture.get(), make, context);
      } else if (auto* image = dynamic_cast<Image*>(component.get())) {
        // An image whose sprite is unnamed or not found adds nothing, and no warning is given
        // here.
        if (const Texture* sprite = SpriteOf(*image)) warmUp.Add(*image, sprite, make, context);
      }
    }
  }
}

CameraView FrameCollector::DefaultView(int width, int height) const {
  CameraView v;
  v.position = glm::vec3(0, 6, -7.5f);
  const glm::vec3 target(0, 0, 0);
  const glm::mat4 view = glm::lookAtLH(v.position, target, glm::vec3(0, 1, 0));
  // A target of zero width or height counts as one pixel, which avoids a division by zero.
  const float aspect = float(std::max(width, 1)) / float(std::max(height, 1));
  // Left-handed with z from -w to w, the clip range FrustumPlanes assumes. Changing one without
  // the other would cull against wrong near and far planes.
  const glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(50.0f), aspect, 0.1f, 100.0f);
  v.viewProjection = projection * view;
  // The inverse of the view matrix maps camera space to the world, so its first three columns are
  // the camera's axes; in a left-handed view the third points forward.
  const glm::mat4 inv = glm::inverse(view);
  v.right = glm::vec3(inv[0]);
  v.up = glm::vec3(inv[1]);
  v.forward = glm::vec3(inv[2]);
  v.clearColor = defaultClearColor;
  v.pixelRect = glm::vec4(0, 0, width, height);
  return v;
}

void FrameCollector::Collect(int width, int height, FrameList& out) {
  ++frame_;
  // The frame's light: the scene's first Light, else a soft light from the upper left.
  out.light.direction = glm::normalize(glm::vec3(0.55f, -0.75f, 0.45f));
  out.light.color = glm::vec3(1.0f, 0.97f, 0.92f) * 0.62f;
  out.light.ambient = glm::vec3(0.50f, 0.52f, 0.58f);
  out.light.wrap = 0.5f;
  // The defaults above are written every frame and replaced only by an active light, so nothing of
  // the previous frame's light lingers in a reused list.
  if (const Light* light = world_.FindComponent<Light>(); light && light->IsActiveAndEnabled()) {
    out.light.direction = glm::normalize(light->GetTransform().Forward());
    out.light.color = light->color * light->intensity;
    out.light.ambient = light->ambient;
    out.light.wrap = std::clamp(light->wrap, 0.0f, 1.0f);
  }
  CollectViews(width, height, out);
  for (ViewDraws& view : out.views) {
    CollectMeshes(view);
    CollectWorldSprites(view);
  }
  // The views are sorted by now, so the front one belongs to the camera with the lowest depth.
  // CollectViews makes sure there is at least one.
  CollectCanvases(width, height, out.views.front().camera, out);
  // Spheres of meshes that are gone are not removed one by one; instead the whole cache is dropped
  // now and then once it is large, and meshes still drawn get theirs again on next use. At this
  // point no reference from BoundingSphere is still held.
  if (frame_ % 120 == 0 && spheres_.size() > 4096) spheres_.clear();
}

void FrameCollector::CollectViews(int width, int height, FrameList& out) const {
  std::vector<CameraView> cameras;
  for (const Camera* camera : world_.FindComponents<Camera>()) {
    if (!camera->IsActiveAndEnabled()) continue;
    const Transform& t = camera->GetTransform();
    // Fields not set below keep their defaults; clearDepth thus stays true for every view.
    CameraView v;
    v.viewProjection = camera->ViewProjection();
    v.position = t.Position();
    v.right = t.Right();
    v.up = t.Up();
    v.forward = t.Forward();
    v.clearColor = camera->BackgroundColor();
    v.cullingMask = camera->CullingMask().bits;
    v.depth = camera->Depth();
    v.pixelRect = camera->PixelRect();
    cameras.push_back(v);
  }
  if (cameras.empty()) cameras.push_back(DefaultView(width, height));
  // Stable, so cameras of equal depth keep the order the world gave them.
  std::stable_sort(cameras.begin(), cameras.end(), [](const CameraView& a, const CameraView& b) { return a.depth < b.depth; });
  // Views that remain keep their vectors, and clearing those below leaves the capacity in place
  // for the next fill.
  out.views.resize(cameras.size());
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    ViewDraws& view = out.views[i];
    view.camera = cameras[i];
    // Later cameras draw over earlier ones: only the first clears the colour.
    view.camera.clearColorBuffer = i == 0;
    view.opaque.clear();
    view.transparent.clear();
    view.sprites.clear();
    view.culled = 0;
  }
}

// Recomputes the sphere only when the mesh's version differs from the cached one, since it visits
// every vertex. The reference survives later insertions into the map but not the clear in Collect.
const FrameCollector::MeshSphere& FrameCollector::BoundingSphere(const Mesh& mesh) {
  MeshSphere& s = spheres_[mesh.Id()];
  if (s.version != mesh.Version()) {
    const MeshBounds b = mesh.Bounds();
    s.center = b.Center();
    s.radius = 0;
    // The distance to the farthest vertex can be much tighter than the box's half diagonal: for a
    // ball of radius 1 it gives 1 where the diagonal gives about 1.73.
    for (const glm::vec3& p : mesh.positions) s.radius = std::max(s.radius, glm::length(p - s.center));
    s.version = mesh.Version();
  }
  return s;
}

void FrameCollector::CollectMeshes(ViewDraws& out) {
  const CameraView& view = out.camera;
  const std::array<glm::vec4, 6> planes = FrustumPlanes(view.viewProjection);
  for (MeshRenderer* r : world_.FindComponents<MeshRenderer>()) {
    // The code below dereferences mesh and material untested, so ShouldDraw has to be false when
    // either is missing, and it has to be asked before Empty.
    if (!r->ShouldDraw() || r->mesh->Empty()) continue;
    const GameObject& object = r->Owner();
    // One bit per layer: layer 3 tests bit value 8. The shift needs a layer from 0 to 31.
    if (!(view.cullingMask & (1u << object.Layer()))) continue;
    const glm::mat4& model = object.GetTransform().LocalToWorld();
    // Leave out what lies wholly outside the view: with software GL every submitted vertex costs.
    const MeshSphere& sphere = BoundingSphere(*r->mesh);
    const glm::vec3 center(model * glm::vec4(sphere.center, 1));
    // The longest column of the model matrix is the largest axis scale. Scales 1, 3 and 2 give
    // squares 1, 9 and 4, so one square root yields 3 and the radius grows by the widest stretch.
    const float scale = std::sqrt(std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                                            glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                                            glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
    bool outside = false;
    // A sphere is outside once its centre is farther behind one plane than its scaled radius:
    // radius 0.5 at scale 2 needs a distance below -1. A sphere near a corner may pass all six
    // planes though it is out of view, which costs only a needless draw.
    for (const glm::vec4& p : planes)
      if (glm::dot(glm::vec3(p), center) + p.w < -sphere.radius * scale) {
        outside = true;
        break;
      }
    if (outside) {
      ++out.culled;
      continue;
    }
    // The sort distance is measured from the object's origin, not from the sphere's centre, and
    // along the view axis, so objects side by side at one depth compare equal.
    MeshDraw item{r->material.get(), r->mesh.get(), model, r->tint,
                  glm::dot(glm::vec3(model[3]) - view.position, view.forward)};
    // Alpha below 1 in either the tint or the material's colour is enough to need blending, even
    // when the material is not marked transparent.
    if (r->material->transparent || r->tint.a < 1 || r->material->color.a < 1)
      out.transparent.push_back(item);
    else
      out.opaque.push_back(item);
  }
  OrderOpaque(out.opaque);
  // Back to front; the render queue breaks ties so content can layer decals.
  std::stable_sort(out.transparent.begin(), out.transparent.end(), [](const MeshDraw& a, const MeshDraw& b) {
    // Compared exactly on purpose: a tolerance would make "equal" non-transitive, which
    // std::stable_sort does not allow.
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.material->renderQueue < b.material->renderQueue;
  });
}

void FrameCollector::CollectWorldSprites(ViewDraws& out) const {
  const CameraView& view = out.camera;
  // One label or one effect to be sorted; exactly one of the two pointers is set.
  struct Sprite {
    float distance;
    const WorldText* text;
    const ParticleEffect* effect;
  };
  std::vector<Sprite> order;
  for (WorldText* t : world_.FindComponents<WorldText>()) {
    if (!t->ShouldDraw() || !(view.cullingMask & (1u << t->Owner().Layer()))) continue;
    order.push_back({glm::dot(t->GetTransform().Position() - view.position, view.forward), t, nullptr});
  }
  for (ParticleEffect* e : world_.FindComponents<ParticleEffect>()) {
    if (e->ParticleCount() == 0 || !e->IsActiveAndEnabled() || !(view.cullingMask & (1u << e->Owner().Layer())))
      continue;
    order.push_back({glm::dot(e->GetTransform().Position() - view.position, view.forward), nullptr, e});
  }
  if (order.empty()) return;
  // Labels and effects are sorted as wholes by their transform's position. The particles inside an
  // effect keep the order the effect holds them in.
  std::stable_sort(order.begin(), order.end(), [](const Sprite& a, const Sprite& b) { return a.distance > b.distance; });

  const FontAtlas& font = FontAtlas::Default();
  for (const Sprite& s : order) {
    if (s.text) {
      const WorldText& t = *s.text;
      const Transform& tr = t.GetTransform();
      const glm::vec3 scale = tr.LossyScale();
      const glm::vec3 origin = tr.Position();
      // A billboard takes the camera's axes but keeps its own scale, so it faces each view while
      // its size still follows the transform.
      const glm::vec3 right = (t.billboard ? view.right : tr.Right()) * scale.x;
      const glm::vec3 up = (t.billboard ? view.up : tr.Up()) * scale.y;
      TextLayoutOptions options;
      options.size = t.size;
      options.alignment = t.alignment;
      options.verticalAlignment = TextVerticalAlignment::Middle;
      // Laid out in a box of no size at zero, so the quads' coordinates are offsets from the
      // label's origin, turned into world positions by `right` and `up` below.
      const TextLayoutResult layout = TextLayout::Layout(font, t.text, options, glm::vec2(0), glm::vec2(0));
      const float outline = std::clamp(t.outlineWidth, 0.0f, font.MaxOutline());
      // Glyph edges lie at distance value 0.5, and an outline moves the threshold outwards to a
      // lower value: an outline of 0.1 at 2 distance values per unit gives 0.3.
      const float edge = outline > 0 ? 0.5f - outline * font.DistanceValuePerUnit() : 0.5f;
      for (const TextQuad& q : layout.quads) {
        WorldQuad& quad = out.sprites.emplace_back();
        quad.corners[0] = origin + right * q.min.x + up * q.min.y;
        quad.corners[1] = origin + right * q.max.x + up * q.min.y;
        quad.corners[2] = origin + right * q.max.x + up * q.max.y;
        quad.corners[3] = origin + right * q.min.x + up * q.max.y;
        quad.uvMin = q.uvMin;
        quad.uvMax = q.uvMax;
        quad.color = t.color;
        quad.outline = t.outlineColor;
        quad.mode = 1;
        quad.edge = edge;
        quad.texture = WorldSpriteTexture::Font;
      }
    } else {
      for (const Particle& p : s.effect->Particles()) {
        const float half = p.size * 0.5f;
        const float angle = glm::radians(p.rotation);
        const float c = std::cos(angle), sn = std::sin(angle);
        // Turns the camera's axes within the view plane, counterclockwise for a positive angle. At
        // 90 degrees `r` points along the view's up and `u` along its left, each half the
        // particle's size long.
        const glm::vec3 r = (view.right * c + view.up * sn) * half;
        const glm::vec3 u = (view.up * c - view.right * sn) * half;
        WorldQuad& quad = out.sprites.emplace_back();
        quad.corners[0] = p.position - r - u;
        quad.corners[1] = p.position + r - u;
        quad.corners[2] = p.position + r + u;
        quad.corners[3] = p.position - r + u;
        // The remaining fields keep WorldQuad's defaults: the full texture, image mode and no
        // outline.
        quad.color = p.color;
        quad.texture = WorldSpriteTexture::Particle;
      }
    }
  }
}

void FrameCollector::CollectCanvases(int width, int height, const CameraView& mainView, FrameList& out) {
  std::size_t used = 0;
  std::vector<Graphic*> graphics;
  for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
    // `used` moves on only after a canvas succeeds, so the slot of one that failed is emptied and
    // filled again by the next canvas.
    if (out.canvases.size() <= used) out.canvases.emplace_back();
    CanvasDraws& draws = out.canvases[used];
    draws.items.clear();
    bool ok = false;
    World::Guard(canvas, "render canvas", [&] {
      // Layout has to come before the corners and sizes are read below, or they would be those of
      // an earlier layout.
      canvas->UpdateLayout();
      if (canvas->IsOverlay()) {
        draws.matrix = glm::ortho(0.0f, float(std::max(width, 1)), 0.0f, float(std::max(height, 1)));
        draws.depthTest = false;
      } else {
        const Camera* camera = canvas->EventCamera();
        draws.matrix = camera ? camera->ViewProjection() : mainView.viewProjection;
        draws.depthTest = true;
      }
      // The vector is shared by all canvases to save allocations, so it may still hold the
      // previous canvas's graphics.
      graphics.clear();
      canvas->CollectGraphics(graphics);
      // Graphics of a kind other than image or text add no item. The static_casts below rest on
      // Kind matching the real type.
      for (Graphic* g : graphics) {
        const RectTransform& rect = g->Rect();
        glm::vec3 corners[4];
        rect.GetWorldCorners(corners);
        const CanvasFrame frame = CanvasFrame::FromCorners(corners, rect.Size());
        const glm::vec4 color = g->EffectiveColor();
        if (g->Kind() == Graphic::GraphicKind::Image) {
          const auto& image = static_cast<const Image&>(*g);
          CanvasItem& item = draws.items.emplace_back();
          item.kind = CanvasItem::Kind::Image;
          item.frame = frame;
          item.color = color;
          if (!image.sprite.empty()) {
            item.texture = SpriteOf(image);
            // A missing sprite is a fault of the scene: say so once, draw the plain colour.
            if (!item.texture && missingSprites_.insert(image.sprite).second)
              Log::Warning("Renderer: no sprite named \"" + image.sprite + "\" (drawn as a plain rectangle)");
          }
          item.image.mode = image.type == Image::Type::Sliced   ? CanvasImageMode::Sliced
                            : image.type == Image::Type::Filled ? CanvasImageMode::Filled
                                                                : CanvasImageMode::Simple;
          item.image.border = image.border;
          item.image.fillAmount = image.fillAmount;
          item.image.preserveAspect = image.preserveAspect;
        } else if (g->Kind() == Graphic::GraphicKind::Text) {
          const auto& label = static_cast<const TextLabel&>(*g);
          CanvasItem& item = draws.items.emplace_back();
          item.kind = CanvasItem::Kind::Text;
          item.frame = frame;
          item.color = color;
          CanvasTextStyle& style = item.textStyle;
          style.size = label.fontSize;
          style.color = color;
          style.wrap = label.wordWrap;
          style.lineSpacing = label.lineSpacing;
          Align(label.alignment, style);
          if (label.outlineWidth > 0 && label.fontSize > 0) {
            // Turns a width in the label's units into a share of the font size: 2 at size 40
            // becomes 0.05. The test above also keeps a zero size out of the division.
            style.outlineWidth = label.outlineWidth / label.fontSize;
            style.outlineColor = label.outlineColor;
            // The outline fades with the label: an outline alpha of 0.8 under a label alpha of 0.5
            // becomes 0.4.
            style.outlineColor.a *= color.a;
          }
          item.text = label.text;
        }
      }
      // Reached only when nothing above threw, so a half-filled canvas is never counted.
      ok = true;
    });
    if (ok) ++used;
  }
  // Cuts off slots left from a frame with more canvases, and a last one whose canvas failed.
  out.canvases.resize(used);
}

}  // namespace engine
