// Builds a road surface along the path of its object's PathComponent: a strip `roadWidth`
// wide centred on the path, with side walls `thickness` deep when that is above 0, drawn by
// a MeshRenderer on the same object (added when missing) and, with `buildCollider`, also a
// MeshCollider of the top surface so ray picks and ground probes find the road.
//
// Flattened, the strip's cross-section is level (its sides horizontal in the object's
// coordinates) whatever the path's normals do; otherwise it follows the path's normals. The
// texture runs across the road in u (0 on the left edge, 1 on the right) and repeats
// `textureTiling` times along the whole length in v.
//
// Rebuild() builds at once, from the path and settings as they are then; it throws
// EngineError when the object has no PathComponent. The builder also keeps the mesh in step
// by itself: at each late tick, when the path or a setting changed since the last build (or
// nothing was built yet and the object's path has a curve), it builds again, so a road is
// never left showing an old curve. Moving the object needs no rebuild.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class RoadMeshBuilder : public Component {
 public:
  bool flattenSurface = false;
  float textureTiling = 1;
  float roadWidth = 1;
  float thickness = 0;
  bool buildCollider = true;
  // The road's look; a plain light grey when null at the first Rebuild().
  std::shared_ptr<Material> material;

  void Rebuild();
  void OnLateTick() override;
  // The mesh of the last Rebuild(), or null.
  const std::shared_ptr<Mesh>& RoadMesh() const { return mesh_; }

 private:
  struct Built {
    uint64_t revision = 0;
    bool flatten = false;
    float tiling = 0, width = 0, thickness = 0;
    bool collider = false;
    bool operator==(const Built&) const = default;
  };
  Built Wanted(uint64_t revision) const {
    return {revision, flattenSurface, textureTiling, roadWidth, thickness, buildCollider};
  }

  std::shared_ptr<Mesh> mesh_;
  Built built_;
  bool hasBuilt_ = false;
};

}  // namespace engine
