#include "engine/platform/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

#include <zlib.h>

namespace {

// The PNG is deflated in horizontal bands on several threads, each band a run of deflate
// blocks of its own (ended on a byte boundary by a sync flush, the last one by the stream's
// end), one after the other in a single zlib stream; a screenshot is on the path to the first
// frame (--frames 1 --screenshot). zlib's fastest level, every row with filter "none": on
// game frames (flat colours, soft gradients) that packs within a few per cent of the best
// filter pick, for a fraction of the time.
constexpr int kMaxBands = 4;
constexpr int kMinBandRows = 64;

struct Band {
  int firstRow = 0, rows = 0;
  bool last = false;
  std::vector<unsigned char> deflated;
  uLong adler = 0;
  bool ok = false;
};

void DeflateBand(const std::uint8_t* pixels, std::size_t rowBytes, Band& band) {
  // Each row as PNG stores it: its filter byte, then the pixels.
  std::vector<unsigned char> raw(std::size_t(band.rows) * (rowBytes + 1));
  for (int r = 0; r < band.rows; ++r) {
    unsigned char* row = &raw[std::size_t(r) * (rowBytes + 1)];
    row[0] = 0;
    std::memcpy(row + 1, pixels + std::size_t(band.firstRow + r) * rowBytes, rowBytes);
  }
  band.adler = adler32(adler32(0, nullptr, 0), raw.data(), uInt(raw.size()));
  z_stream z{};
  // Raw deflate (negative window bits): the zlib header and check value are written once,
  // around all the bands.
  if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  band.deflated.resize(deflateBound(&z, uLong(raw.size())) + 16);
  z.next_in = raw.data();
  z.avail_in = uInt(raw.size());
  z.next_out = band.deflated.data();
  z.avail_out = uInt(band.deflated.size());
  const int result = deflate(&z, band.last ? Z_FINISH : Z_SYNC_FLUSH);
  // All of it in one call: the output was sized for the worst case (a flush that stops
  // with no room left would have more to give).
  band.ok = band.last ? result == Z_STREAM_END : (result == Z_OK && z.avail_in == 0 && z.avail_out > 0);
  band.deflated.resize(band.deflated.size() - z.avail_out);
  deflateEnd(&z);
}

void PutBigEndian(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

void PutChunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data, std::size_t size) {
  PutBigEndian(out, std::uint32_t(size));
  const std::size_t at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  PutBigEndian(out, std::uint32_t(crc32(crc32(0, nullptr, 0), &out[at], uInt(size + 4))));
}

// The whole PNG file, or nothing when zlib fails.
std::vector<unsigned char> EncodePng(const std::uint8_t* pixels, int width, int height, int channels) {
  const std::size_t rowBytes = std::size_t(width) * channels;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const int count = std::clamp(std::min(int(cores), height / kMinBandRows), 1, kMaxBands);
  std::vector<Band> bands(static_cast<std::size_t>(count));
  for (int b = 0; b < count; ++b) {
    bands[b].firstRow = height * b / count;
    bands[b].rows = height * (b + 1) / count - bands[b].firstRow;
    bands[b].last = b + 1 == count;
  }
  std::vector<std::thread> helpers;
  for (int b = 1; b < count; ++b) {
    try {
      helpers.emplace_back(DeflateBand, pixels, rowBytes, std::ref(bands[b]));
    } catch (const std::system_error&) {
      DeflateBand(pixels, rowBytes, bands[b]);  // no thread: this one here
    }
  }
  DeflateBand(pixels, rowBytes, bands[0]);
  for (std::thread& t : helpers) t.join();

  std::vector<unsigned char> idat = {0x78, 0x01};  // deflate, 32 KB window, fastest level
  uLong adler = adler32(0, nullptr, 0);
  for (const Band& band : bands) {
    if (!band.ok) return {};
    idat.insert(idat.end(), band.deflated.begin(), band.deflated.end());
    adler = adler32_combine(adler, band.adler, z_off_t(std::size_t(band.rows) * (rowBytes + 1)));
  }
  PutBigEndian(idat, std::uint32_t(adler));

  std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<unsigned char> header;
  PutBigEndian(header, std::uint32_t(width));
  PutBigEndian(header, std::uint32_t(height));
  // 8 bits a channel; colour type 2 (RGB) or 6 (RGBA); deflate; adaptive filters; no interlace.
  header.insert(header.end(), {8, static_cast<unsigned char>(channels == 4 ? 6 : 2), 0, 0, 0});
  PutChunk(png, "IHDR", header.data(), header.size());
  PutChunk(png, "IDAT", idat.data(), idat.size());
  PutChunk(png, "IEND", nullptr, 0);
  return png;
}

}  // namespace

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
  const std::vector<unsigned char> png = EncodePng(pixels.data(), width, height, channels);
  const std::size_t size = png.size();
  if (png.empty()) {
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
  for (std::size_t done = 0; done < size && !error;) {
    const ssize_t n = ::write(fd, png.data() + done, size - done);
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
