#include "engine/platform/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <zlib.h>

namespace {

// stb's own deflate takes several times as long as zlib's fastest level for a file of about
// the same size; a screenshot is on the path to the first frame (--frames 1 --screenshot).
// Returns a malloc'd zlib stream (stb frees it), or null when zlib fails.
unsigned char* ZlibCompress(const unsigned char* data, int length, int* outLength, int /*quality*/) {
  uLongf size = compressBound(uLong(length));
  auto* out = static_cast<unsigned char*>(std::malloc(size));
  if (!out) return nullptr;
  if (compress2(out, &size, data, uLong(length), Z_BEST_SPEED) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outLength = int(size);
  return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS ZlibCompress
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC  // private to this file: other parts may embed stb too
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/core/log.h"
#include "engine/render/gl/gl_headers.h"

namespace engine {

std::vector<std::uint8_t> Screenshot::ReadPixels(int width, int height, int channels) {
  if (width < 1 || height < 1 || (channels != 3 && channels != 4)) return {};
  return FromRgba(ReadRgba(width, height), width, height, channels);
}

std::vector<std::uint8_t> Screenshot::ReadRgba(int width, int height) {
  if (width < 1 || height < 1) return {};
  std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // RGBA/UNSIGNED_BYTE is the one read format every GLES 3.0 driver must accept.
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

std::vector<std::uint8_t> Screenshot::FromRgba(const std::vector<std::uint8_t>& rgba, int width, int height,
                                               int channels) {
  if (width < 1 || height < 1 || (channels != 3 && channels != 4) || rgba.size() != std::size_t(width) * height * 4)
    return {};
  std::vector<std::uint8_t> out(std::size_t(width) * height * channels);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = &rgba[std::size_t(height - 1 - y) * width * 4];
    std::uint8_t* dst = &out[std::size_t(y) * width * channels];
    for (int x = 0; x < width; ++x) std::memcpy(dst + x * channels, src + x * 4, channels);
  }
  return out;
}

bool Screenshot::WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels,
                          int channels) {
  if (width < 1 || height < 1 || (channels != 3 && channels != 4) ||
      pixels.size() != std::size_t(width) * height * channels) {
    Log::Error("screenshot: no pixels to write to " + path);
    return false;
  }
  // Encoded in memory, then written with every write and the close checked: a full disk
  // (or /dev/full) must be a failure, never a cut PNG reported as written.
  int size = 0;
  // One filter for every row: stb's default tries all five on each row, which costs more
  // than the deflate itself; on game frames (flat colours, soft gradients) no filter packs
  // as well as the best pick, within a few per cent.
  stbi_write_force_png_filter = 0;
  std::unique_ptr<unsigned char, decltype(&std::free)> png(
      stbi_write_png_to_mem(pixels.data(), width * channels, width, height, channels, &size), &std::free);
  if (!png || size <= 0) {
    Log::Error("screenshot: cannot encode " + path);
    return false;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    Log::Error("screenshot: cannot write " + path + ": " + std::strerror(errno));
    return false;
  }
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  int error = 0;
  for (std::size_t done = 0; done < std::size_t(size) && !error;) {
    const ssize_t n = ::write(fd, png.get() + done, std::size_t(size) - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    else done += std::size_t(n);
  }
  if (::close(fd) != 0 && !error) error = errno;
  if (error) {
    // What is there is a cut picture: remove it (a device such as /dev/full stays).
    if (regular) ::unlink(path.c_str());
    Log::Error("screenshot: cannot write " + path + ": " + std::strerror(error));
    return false;
  }
  return true;
}

}  // namespace engine
