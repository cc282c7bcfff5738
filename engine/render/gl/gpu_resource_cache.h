// GPU copies of meshes and textures, keyed by their ResourceId and refreshed when their
// version changes. Entries unused for a while are freed, so meshes and textures that content
// drops do not pile up in video memory. Needs a current GL context; Release() before the
// context goes away.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/render/gl/gl_headers.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

struct GpuMesh {
  GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
  GLsizei indexCount = 0;
  std::uint64_t version = 0;
  std::int64_t lastUsedFrame = 0;
};

struct GpuTexture {
  GLuint texture = 0;
  std::uint64_t version = 0;
  std::int64_t lastUsedFrame = 0;
  bool repeat = true, linear = true;
};

class GpuResourceCache {
 public:
  // Vertex attribute locations shared by the mesh shaders.
  static constexpr GLuint kPosition = 0, kNormal = 1, kUv = 2, kColor = 3;
  // Per-instance attributes: model matrix columns (4..7) and tint (8).
  static constexpr GLuint kInstanceModel = 4, kInstanceTint = 8;

  GpuResourceCache() = default;
  ~GpuResourceCache() { Release(); }
  GpuResourceCache(const GpuResourceCache&) = delete;
  GpuResourceCache& operator=(const GpuResourceCache&) = delete;

  // Uploads on first use or after a change. The returned reference lives until Purge/Release.
  const GpuMesh& Mesh(const engine::Mesh& mesh);
  GLuint Texture(const engine::Texture& texture);
  // A 1x1 white texture for untextured draws.
  GLuint White();

  void BeginFrame(std::int64_t frame) { frame_ = frame; }
  // Frees what was not used in the last `unusedFrames` frames.
  void Purge(std::int64_t unusedFrames);
  void Release();
  std::size_t MeshCount() const { return meshes_.size(); }
  std::size_t TextureCount() const { return textures_.size(); }

 private:
  void Upload(GpuMesh& gpu, const engine::Mesh& mesh);
  std::unordered_map<std::uint64_t, GpuMesh> meshes_;
  std::unordered_map<std::uint64_t, GpuTexture> textures_;
  GLuint white_ = 0;
  std::int64_t frame_ = 0;
};

}  // namespace engine
