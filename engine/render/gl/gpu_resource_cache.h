// GPU copies of meshes and textures, keyed by their ResourceId and refreshed in place when
// their version changes. A copy lives exactly as long as its CPU resource: Purge() frees the
// copies of resources that were destroyed, and never those of live ones, so a model that is
// off screen for a while is not uploaded again when it comes back (re-creating buffers and
// textures over and over fragments the driver's heap and the process's). Needs a current GL
// context; Release() before the context goes away.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/gl/gl_headers.h"
#include "engine/render/gpu_cache_stats.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

struct GpuMesh {
  GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
  GLsizei indexCount = 0;
  GLenum indexType = GL_UNSIGNED_SHORT;  // GL_UNSIGNED_INT for meshes past 65536 vertices
  std::size_t vertexBytes = 0, indexBytes = 0;  // buffer storage (may exceed the data)
  std::uint64_t version = 0;
  std::weak_ptr<const void> owner;
  // Set while the mesh's normals, uvs and colours live only here (a draw-only mesh); valid
  // while `owner` has not expired.
  engine::Mesh* attributesOf = nullptr;
};

struct GpuTexture {
  GLuint texture = 0;
  int width = 0, height = 0;
  TextureFormat format = TextureFormat::Rgba8;
  std::uint64_t version = 0;
  bool repeat = true, linear = true;
  std::weak_ptr<const void> owner;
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
  // Throws EngineError for a malformed mesh, and for a draw-only mesh whose normals, uvs and
  // colours another cache holds, or that changed after this one took them.
  const GpuMesh& Mesh(const engine::Mesh& mesh);
  // Draw-only meshes (Mesh::drawOnly) leave their normals, uvs and colours to their GPU copy
  // once uploaded, and get them back when the copy is let go while the mesh lives (Release:
  // read back from the buffer, so the context must still be current). Off by default: where a
  // context can be lost without warning (a browser) nothing could be read back.
  void SetFreeDrawOnlyAttributes(bool free) { freeDrawOnly_ = free; }
  // CPU bytes of mesh attributes handed to GPU copies so far (a caller may return them to
  // the system).
  std::size_t AttributeBytesFreed() const { return attributeBytesFreed_; }
  GLuint Texture(const engine::Texture& texture);
  // A 1x1 white texture for untextured draws.
  GLuint White();

  // Frees the copies whose resource has been destroyed since.
  void Purge();
  void Release();
  std::size_t MeshCount() const { return meshes_.size(); }
  std::size_t TextureCount() const { return textures_.size(); }
  GpuCacheStats Stats() const;

 private:
  void Upload(GpuMesh& gpu, const engine::Mesh& mesh);
  void Free(GpuMesh& gpu);
  // Gives a draw-only mesh back the attributes this copy holds for it (a live mesh only).
  void HandBackAttributes(GpuMesh& gpu);
  std::unordered_map<std::uint64_t, GpuMesh> meshes_;
  std::unordered_map<std::uint64_t, GpuTexture> textures_;
  std::vector<std::uint8_t> staging_;  // interleaved vertices, reused from upload to upload
  std::vector<std::uint16_t> indices16_;  // 16-bit indices, likewise
  GLuint white_ = 0;
  bool freeDrawOnly_ = false;
  std::size_t attributeBytesFreed_ = 0;
  std::uint64_t created_ = 0, refreshed_ = 0, freed_ = 0;
};

}  // namespace engine
