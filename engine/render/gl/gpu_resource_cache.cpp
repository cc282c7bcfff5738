#include "engine/render/gl/gpu_resource_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/engine_error.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Interleaved vertex, 28 bytes: position and uv as floats (uvs tile past 1), the unit normal
// as three signed 10-bit fractions (within 0.001 of the float, under one step of 255 in the
// light), the colour as bytes. The driver keeps a copy of every buffer, so each byte saved
// here is saved twice.
struct Vertex {
  float position[3];
  std::uint32_t normal;
  float uv[2];
  std::uint8_t color[4];
};
static_assert(sizeof(Vertex) == 28);

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255 + 0.5f); }

// One signed normalised 10-bit field of GL_INT_2_10_10_10_REV: v in [-1, 1] as round(v * 511),
// halves away from zero (std::lround's result, without its library call: three a vertex).
std::uint32_t Snorm10(float v) {
  const float c = v <= -1 ? -1.0f : v >= 1 ? 1.0f : v;
  const float a = std::fabs(c * 511.0f);
  auto whole = static_cast<std::int32_t>(a);
  whole += a - static_cast<float>(whole) >= 0.5f ? 1 : 0;  // exact: a and whole are within 1
  const std::int32_t i = c < 0 ? -whole : whole;
  return static_cast<std::uint32_t>(i) & 0x3ffu;
}

std::uint32_t PackNormal(const glm::vec3& n) { return Snorm10(n.x) | (Snorm10(n.y) << 10) | (Snorm10(n.z) << 20); }

#ifndef __EMSCRIPTEN__
// The GL conversion back: the field as a signed 10-bit integer over 511, clamped to -1.
float FromSnorm10(std::uint32_t bits) {
  const auto i = static_cast<std::int32_t>(bits << 22) >> 22;  // sign-extend the low 10 bits
  return std::max(float(i) / 511.0f, -1.0f);
}

glm::vec3 UnpackNormal(std::uint32_t v) {
  return {FromSnorm10(v & 0x3ffu), FromSnorm10((v >> 10) & 0x3ffu), FromSnorm10((v >> 20) & 0x3ffu)};
}
#endif

// Fills `buffer` (bound to `target`) with `bytes` of `data`, in the storage it has when that
// is big enough; otherwise gives it new storage of exactly this size. A mesh that changes
// but keeps its size (the usual case) never reallocates.
void Fill(GLenum target, std::size_t& capacity, std::size_t bytes, const void* data) {
  if (bytes > capacity || capacity == 0) {
    capacity = bytes;
    glBufferData(target, GLsizeiptr(bytes), data, GL_STATIC_DRAW);
  } else {
    glBufferSubData(target, 0, GLsizeiptr(bytes), data);
  }
}

std::size_t TexelBytes(const GpuTexture& t) {
  return std::size_t(t.width) * std::size_t(t.height) * (t.format == TextureFormat::R8 ? 1 : 4);
}

}  // namespace

void GpuResourceCache::Upload(GpuMesh& gpu, const engine::Mesh& mesh) {
  if (mesh.AttributesReleased())
    throw EngineError(gpu.vao ? "draw-only mesh changed after it was drawn"
                              : "draw-only mesh's attributes are held by another GPU cache");
  mesh.Validate();
  const bool fresh = gpu.vao == 0;
  if (fresh) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
    gpu.owner = mesh.Lifetime();
    ++created_;
  } else {
    ++refreshed_;
  }
  staging_.resize(mesh.VertexCount() * sizeof(Vertex));
  for (std::size_t i = 0; i < mesh.VertexCount(); ++i) {
    const glm::vec3& p = mesh.positions[i];
    const glm::vec3 n = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
    const glm::vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0);
    const glm::vec4 c = i < mesh.colors.size() ? mesh.colors[i] : glm::vec4(1);
    const Vertex v = {{p.x, p.y, p.z}, PackNormal(n), {uv.x, uv.y}, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
    std::memcpy(staging_.data() + i * sizeof(Vertex), &v, sizeof(Vertex));
  }
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  Fill(GL_ARRAY_BUFFER, gpu.vertexBytes, staging_.size(), staging_.data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
  // Most meshes have fewer than 65536 vertices: their indices go as 16 bits, half the bytes.
  const GLenum indexType = mesh.VertexCount() <= 65536 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  gpu.indexType = indexType;
  if (indexType == GL_UNSIGNED_SHORT) {
    indices16_.assign(mesh.indices.begin(), mesh.indices.end());
    Fill(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBytes, indices16_.size() * sizeof(std::uint16_t), indices16_.data());
  } else {
    Fill(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBytes, mesh.indices.size() * sizeof(std::uint32_t), mesh.indices.data());
  }
  if (fresh) {
    const auto stride = GLsizei(sizeof(Vertex));
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    // The instance attributes are pointed at the frame's instance buffer at draw time.
    for (GLuint k = 0; k < 5; ++k) {
      glEnableVertexAttribArray(kInstanceModel + k);
      glVertexAttribDivisor(kInstanceModel + k, 1);
    }
  }
  glBindVertexArray(0);
  gpu.indexCount = GLsizei(mesh.indices.size());
  gpu.version = mesh.Version();
#ifndef __EMSCRIPTEN__
  // Never in a browser: a lost context leaves nothing to read back, and restoring it uploads
  // again from the CPU arrays.
  if (freeDrawOnly_ && mesh.drawOnly) {
    attributeBytesFreed_ += mesh.normals.capacity() * sizeof(glm::vec3) + mesh.uvs.capacity() * sizeof(glm::vec2) +
                            mesh.colors.capacity() * sizeof(glm::vec4);
    // The scene owns its meshes (none is a const object); the cache may take a draw-only
    // mesh's attributes as that flag allows, and hands them back in HandBackAttributes.
    gpu.attributesOf = const_cast<engine::Mesh*>(&mesh);
    gpu.attributesOf->ReleaseAttributes();
  }
#endif
}

void GpuResourceCache::HandBackAttributes([[maybe_unused]] GpuMesh& gpu) {
#ifndef __EMSCRIPTEN__
  engine::Mesh* mesh = gpu.attributesOf;
  gpu.attributesOf = nullptr;
  if (!mesh || gpu.owner.expired()) return;
  const std::size_t n = mesh->VertexCount();
  std::vector<glm::vec3> normals(n, glm::vec3(0, 1, 0));
  std::vector<glm::vec2> uvs(n, glm::vec2(0));
  std::vector<glm::vec4> colors(n, glm::vec4(1));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  const void* mapped = n ? glMapBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(n * sizeof(Vertex)), GL_MAP_READ_BIT)
                         : nullptr;
  if (mapped) {
    const auto* bytes = static_cast<const std::uint8_t*>(mapped);
    for (std::size_t i = 0; i < n; ++i) {
      Vertex v;
      std::memcpy(&v, bytes + i * sizeof(Vertex), sizeof(Vertex));
      normals[i] = UnpackNormal(v.normal);
      uvs[i] = {v.uv[0], v.uv[1]};
      colors[i] = glm::vec4(v.color[0], v.color[1], v.color[2], v.color[3]) / 255.0f;
    }
    glUnmapBuffer(GL_ARRAY_BUFFER);
  } else if (n) {
    Log::Error("GPU cache: a draw-only mesh's attributes could not be read back; it keeps the defaults");
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  mesh->RestoreAttributes(std::move(normals), std::move(uvs), std::move(colors));
#endif
}

const GpuMesh& GpuResourceCache::Mesh(const engine::Mesh& mesh) {
  GpuMesh& gpu = meshes_[mesh.Id()];
  if (!gpu.vao || gpu.version != mesh.Version()) Upload(gpu, mesh);
  return gpu;
}

GLuint GpuResourceCache::Texture(const engine::Texture& texture) {
  GpuTexture& gpu = textures_[texture.Id()];
  const bool fresh = gpu.texture == 0;
  if (fresh) {
    glGenTextures(1, &gpu.texture);
    gpu.owner = texture.Lifetime();
    ++created_;
  }
  glBindTexture(GL_TEXTURE_2D, gpu.texture);
  if (fresh || gpu.version != texture.Version()) {
    const bool r8 = texture.Format() == TextureFormat::R8;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (!fresh && gpu.width == texture.Width() && gpu.height == texture.Height() && gpu.format == texture.Format()) {
      // Same shape: new texels into the storage the texture has.
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.Width(), texture.Height(), r8 ? GL_RED : GL_RGBA,
                      GL_UNSIGNED_BYTE, texture.Pixels().data());
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, r8 ? GL_R8 : GL_RGBA8, texture.Width(), texture.Height(), 0,
                   r8 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, texture.Pixels().data());
    }
    if (!fresh) ++refreshed_;
    gpu.width = texture.Width();
    gpu.height = texture.Height();
    gpu.format = texture.Format();
    gpu.version = texture.Version();
  }
  if (fresh || gpu.repeat != texture.repeat || gpu.linear != texture.linear) {
    const GLint wrap = texture.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    const GLint filter = texture.linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gpu.repeat = texture.repeat;
    gpu.linear = texture.linear;
  }
  return gpu.texture;
}

GLuint GpuResourceCache::White() {
  if (!white_) {
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  return white_;
}

void GpuResourceCache::Free(GpuMesh& gpu) {
  glDeleteVertexArrays(1, &gpu.vao);
  glDeleteBuffers(1, &gpu.vertexBuffer);
  glDeleteBuffers(1, &gpu.indexBuffer);
}

void GpuResourceCache::Purge() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired()) {
      // An entry without a vertex array is a mesh that failed validation: nothing was made.
      if (it->second.vao) {
        Free(it->second);
        ++freed_;
      }
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.texture);
      it = textures_.erase(it);
      ++freed_;
    } else {
      ++it;
    }
  }
}

void GpuResourceCache::Release() {
  for (auto& [id, m] : meshes_) {
    HandBackAttributes(m);
    Free(m);
  }
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.texture);
  if (white_) glDeleteTextures(1, &white_);
  meshes_.clear();
  textures_.clear();
  white_ = 0;
}

GpuCacheStats GpuResourceCache::Stats() const {
  GpuCacheStats s;
  s.meshes = meshes_.size();
  s.textures = textures_.size();
  for (const auto& [id, m] : meshes_) s.bytes += m.vertexBytes + m.indexBytes;
  for (const auto& [id, t] : textures_) s.bytes += TexelBytes(t);
  s.created = created_;
  s.refreshed = refreshed_;
  s.freed = freed_;
  s.attributeBytesFreed = attributeBytesFreed_;
  return s;
}

}  // namespace engine
