#include "content/scene/icon_scene.h"

#include <cmath>

#include <glm/trigonometric.hpp>

#include "content/models/item_models.h"
#include "content/models/model_kit.h"
#include "content/models/palette.h"
#include "engine/physics/camera.h"
#include "engine/render/light.h"

namespace content {
namespace {

// The item level of the golden winged shoes.
constexpr int kGoldenShoes = 13;
// Half the picture's height in world units; the badge and the shoes are sized against it.
constexpr float kHalfView = 1.0f;
constexpr float kCameraDistance = 6.0f;
constexpr float kPitch = 22.0f;  // looking down a little, as the game's camera does

// A flat round badge in the XY plane facing -Z (towards a camera looking along +Z): a navy
// rim, then a face whose blue deepens from a light centre (upper left, towards the light)
// to the edge, all in vertex colours so an unlit material shows them exactly.
engine::Mesh Badge(float radius) {
  constexpr int kSegments = 96;
  constexpr float kRim = 0.075f;  // the rim's width as a share of the radius
  const glm::vec4 centre = palette::Mix(palette::kSky, palette::kOffWhite, 0.35f);
  const glm::vec4 edge = palette::Rarity(2);
  const glm::vec4 rim = palette::kNavy;
  const glm::vec2 highlight(-0.25f * radius, 0.3f * radius);  // where the face is lightest

  engine::Mesh m;
  auto vertex = [&](const glm::vec2& p, const glm::vec4& colour) {
    m.positions.push_back({p.x, p.y, 0});
    m.normals.push_back({0, 0, -1});
    m.uvs.push_back({0.5f + p.x / (2 * radius), 0.5f + p.y / (2 * radius)});
    m.colors.push_back(colour);
    return static_cast<std::uint32_t>(m.positions.size() - 1);
  };
  // Rings from the centre out: the face's gradient in four steps, then the rim's two edges.
  const float faceRadius = radius * (1 - kRim);
  const float rings[] = {0.35f, 0.7f, 1.0f};
  const std::uint32_t middle = vertex(highlight, centre);
  std::uint32_t previousRing = middle;
  bool previousIsCentre = true;
  auto ringAt = [&](float r, const glm::vec4& colourAtEdge, bool gradient) {
    const std::uint32_t first = static_cast<std::uint32_t>(m.positions.size());
    for (int i = 0; i < kSegments; ++i) {
      const float a = glm::radians(360.0f * i / kSegments);
      const glm::vec2 onCircle(std::cos(a) * r, std::sin(a) * r);
      // Points between the highlight and the circle, so the gradient is centred off-centre.
      const float t = r / faceRadius;
      const glm::vec2 p = gradient ? highlight * (1 - t) + onCircle : onCircle;
      vertex(p, gradient ? palette::Mix(centre, colourAtEdge, t * t) : colourAtEdge);
    }
    return first;
  };
  auto stitch = [&](std::uint32_t inner, bool innerIsCentre, std::uint32_t outer) {
    for (int i = 0; i < kSegments; ++i) {
      const std::uint32_t o0 = outer + i, o1 = outer + (i + 1) % kSegments;
      // Counter-clockwise on the XY plane points +Z: reversed so the front faces -Z.
      if (innerIsCentre) {
        m.indices.insert(m.indices.end(), {inner, o1, o0});
      } else {
        const std::uint32_t i0 = inner + i, i1 = inner + (i + 1) % kSegments;
        m.indices.insert(m.indices.end(), {i0, o1, o0, i0, i1, o1});
      }
    }
  };
  for (float share : rings) {
    const std::uint32_t ring = ringAt(faceRadius * share, edge, true);
    stitch(previousRing, previousIsCentre, ring);
    previousRing = ring;
    previousIsCentre = false;
  }
  const std::uint32_t rimInner = ringAt(faceRadius, rim, false);
  const std::uint32_t rimOuter = ringAt(radius, rim, false);
  stitch(rimInner, false, rimOuter);
  m.Validate();
  return m;
}

}  // namespace

void IconScene::Build(engine::World& world) {
  // The camera looks along +Z, tilted down; the badge hangs in its view, facing it.
  engine::GameObject& eye = world.CreateObject("Main Camera");
  eye.SetTag("MainCamera");
  eye.GetTransform().SetEulerAngles({kPitch, 0, 0});
  const glm::vec3 forward(0, -std::sin(glm::radians(kPitch)), std::cos(glm::radians(kPitch)));
  const glm::vec3 target(0, 0.42f, 0);  // the middle of the shoes
  eye.GetTransform().SetPosition(target - forward * kCameraDistance);
  auto& camera = eye.AddComponent<engine::Camera>();
  camera.SetProjection(engine::Camera::Projection::Orthographic);
  camera.SetOrthographicSize(kHalfView);
  camera.SetNearClip(0.1f);
  camera.SetFarClip(50);
  camera.SetBackgroundColor({0, 0, 0, 0});

  engine::GameObject& sun = world.CreateObject("Light");
  sun.GetTransform().SetEulerAngles({50, 35, 0});
  auto& light = sun.AddComponent<engine::Light>();
  light.intensity = 0.7f;

  // Behind the shoes (further from the camera), facing it.
  ModelKit::MeshObject(world, "Badge", &eye.GetTransform(),
                       ModelKit::Share(Badge(kHalfView * kBadgeFill)), ModelKit::VertexUnlit(),
                       {0, 0, kCameraDistance + 2.0f});

  // The shoes fill most of the badge, turned a little more towards the viewer than on the
  // board so both wings show.
  engine::GameObject& shoes = world.CreateObject("Shoes");
  shoes.GetTransform().SetPosition({-0.1f, 0.0f, 0});
  shoes.GetTransform().SetEulerAngles({0, 12, 0});
  shoes.GetTransform().SetLocalScale(glm::vec3(1.32f));
  ModelKit::MeshObject(world, "Model", &shoes.GetTransform(), ItemMesh(kGoldenShoes), ModelKit::VertexLit());
  ModelKit::Shadow(world, &shoes.GetTransform(), 0.42f, glm::vec3(0), {1.2f, 0.8f});
}

}  // namespace content
