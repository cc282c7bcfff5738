// The scene side of the renderer: walks the world's cameras, light, mesh renderers, world
// labels, particle effects and canvases and fills a FrameList in draw order (see
// frame_list.h). No GL: tests check what a frame would draw with it alone, and the GL
// renderer draws only what it collected.
//
// Contracts: Collect runs once per drawn frame, after late ticks (it lays the canvases
// out); a fault of one canvas's content logs one error and leaves that canvas out.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

#include <glm/vec4.hpp>

#include "engine/core/warm_up.h"
#include "engine/render/frame_list.h"

namespace engine {

class Component;
class Image;
class Mesh;
class Texture;
class World;

class FrameCollector {
 public:
  explicit FrameCollector(World& world) : world_(world) {}

  // Fills `out` for a `width` x `height` pixel target; its vectors keep their capacity.
  void Collect(int width, int height, FrameList& out);

  // Gives `warmUp` a piece for every mesh and texture the scene may draw, keyed by it: each
  // mesh renderer's mesh and its material's texture, each canvas image's sprite, on every
  // object whether shown or not, templates included. `make` gets the renderer or image.
  void GiveResources(WarmUp& warmUp, WarmUp::Make make, void* context) const;
  // What a component given by GiveResources draws with now: a mesh renderer's mesh and its
  // material's texture, an image's sprite (each null when there is none).
  static void ResourcesOf(const Component& component, const Mesh*& mesh, const Texture*& texture);

  // Used when the scene has no camera: looking down about 40 degrees at the origin.
  CameraView DefaultView(int width, int height) const;
  // The background when the scene has no camera (a light warm cream).
  glm::vec4 defaultClearColor{0.96f, 0.93f, 0.86f, 1};

 private:
  struct MeshSphere {
    std::uint64_t version = 0;
    glm::vec3 center{0};
    float radius = 0;
  };
  const MeshSphere& BoundingSphere(const Mesh& mesh);
  void CollectViews(int width, int height, FrameList& out) const;
  void CollectMeshes(ViewDraws& view);
  void CollectWorldSprites(ViewDraws& view) const;
  void CollectCanvases(int width, int height, const CameraView& mainView, FrameList& out);

  World& world_;
  std::unordered_map<std::uint64_t, MeshSphere> spheres_;
  std::set<std::string> missingSprites_;
  std::int64_t frame_ = 0;
};

}  // namespace engine
