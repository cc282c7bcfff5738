/*
 * Stores GL program binaries one per file, laid out as a fixed header, the key text and then the
 * binary. The hash of the key text names the file, and the text stored inside settles whether the
 * entry really belongs to that key, so Load and Store must be given the same KeyText result. The
 * directory is process-wide state: until SetDirectory is given a non-empty path, Load finds
 * nothing and Store writes nothing. Failed file operations are not reported; Load returns an empty
 * optional and Store just returns.
 */
#include "engine/render/gl/program_binary_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

// "MRPB", then the version of this layout.
constexpr std::uint32_t kMagic = 0x4250524d;
// Raise this when Header, the order of the parts or the checksum changes, so that Load turns older
// files away.
constexpr std::uint32_t kVersion = 1;
// A driver's binary for one of our programs is a few KB; anything far larger is not ours.
constexpr std::uint64_t kMaxBytes = 16u << 20;

// Written and read as raw memory, so field order and types are the file format: four 4-byte and
// two 8-byte fields, 32 bytes without padding.
struct Header {
  std::uint32_t magic;
  std::uint32_t version;
  std::uint32_t format;
  std::uint32_t keyBytes;
  std::uint64_t binaryBytes;
  std::uint64_t checksum;  // of the key text and the binary
};

// Takes the hash so far, so chained calls over the key and then the binary equal one pass over
// both joined.
std::uint64_t Fnv1a(std::uint64_t hash, const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= p[i];
    hash *= 1099511628211ull;
  }
  return hash;
}
constexpr std::uint64_t kFnvStart = 14695981039346656037ull;

// Built at the first call, so static initialisers elsewhere can use it whatever their order.
std::string& DirectoryStorage() {
  static std::string directory;
  return directory;
}

// glGetString returns null on an error, and a std::string must not be built from null.
std::string GlString(GLenum name) {
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  return text ? text : "";
}

// A read may deliver less than asked, so it repeats until `size` bytes are in; end of file before
// that counts as failure.
bool ReadAll(int fd, void* out, std::size_t size) {
  auto* p = static_cast<char*>(out);
  while (size > 0) {
    const ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= std::size_t(n);
  }
  return true;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= std::size_t(n);
  }
  return true;
}

// Makes `path` and its missing parents (0700: a user's own cache).
bool MakeDirectories(const std::string& path) {
  // Starting at 1 skips the root slash: "/a/b" makes "/a" at 2 and "/a/b" at 4.
  for (std::size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also what mkdir gives for a plain file, so the final path is checked to be a
  // directory.
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// Trailing slashes go because PathFor adds its own; a lone "/" stays, as an empty string would
// mean off.
void ProgramBinaryCache::SetDirectory(std::string directory) {
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  DirectoryStorage() = std::move(directory);
}

const std::string& ProgramBinaryCache::Directory() { return DirectoryStorage(); }

std::string ProgramBinaryCache::DefaultDirectory(std::string_view app) {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // The XDG rule: a relative path in the variable is ignored.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + std::string(app) + "/programs";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/" + std::string(app) + "/programs";
  return "";
}

std::string ProgramBinaryCache::KeyText(std::string_view vertexSource, std::string_view fragmentSource) {
  std::string key = GlString(GL_VENDOR) + '\n' + GlString(GL_RENDERER) + '\n' + GlString(GL_VERSION) + '\n' +
                    GlString(GL_SHADING_LANGUAGE_VERSION) + '\n';
  // The lengths keep the boundary between the sources unambiguous: "ab" with "c" and "a" with "bc"
  // give different keys.
  key += std::to_string(vertexSource.size()) + '\n';
  key += vertexSource;
  key += '\n';
  key += std::to_string(fragmentSource.size()) + '\n';
  key += fragmentSource;
  return key;
}

std::string ProgramBinaryCache::PathFor(std::string_view keyText) {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.bin",
                static_cast<unsigned long long>(Fnv1a(kFnvStart, keyText.data(), keyText.size())));
  return Directory() + "/" + name;
}

std::optional<ProgramBinaryCache::Binary> ProgramBinaryCache::Load(std::string_view keyText) {
  if (!Enabled()) return std::nullopt;
  const std::string path = PathFor(keyText);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::optional<Binary> result;
  Header header{};
  struct stat info {};
  // The sizes are proved against the real file length before anything is allocated from them: a
  // 3000-byte key and a 5000-byte binary need exactly 8032 bytes.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ReadAll(fd, &header, sizeof header) &&
      header.magic == kMagic && header.version == kVersion && header.keyBytes == keyText.size() &&
      header.binaryBytes > 0 && header.binaryBytes <= kMaxBytes &&
      std::uint64_t(info.st_size) == sizeof header + header.keyBytes + header.binaryBytes) {
    std::string key(header.keyBytes, '\0');
    Binary binary;
    binary.format = header.format;
    binary.bytes.resize(header.binaryBytes);
    // Comparing the text catches two keys whose hashes share a file name.
    if (ReadAll(fd, key.data(), key.size()) && key == keyText &&
        ReadAll(fd, binary.bytes.data(), binary.bytes.size()) &&
        Fnv1a(Fnv1a(kFnvStart, key.data(), key.size()), binary.bytes.data(), binary.bytes.size()) == header.checksum)
      result = std::move(binary);
  }
  ::close(fd);
  return result;
}

void ProgramBinaryCache::Store(std::string_view keyText, const Binary& binary) {
  if (!Enabled() || binary.bytes.empty() || binary.bytes.size() > kMaxBytes) return;
  if (!MakeDirectories(Directory())) return;
  const std::string path = PathFor(keyText);
  // A name of its own per process, so two programs storing at once never write one file.
  const std::string temporary = path + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) return;
  Header header{};
  header.magic = kMagic;
  header.version = kVersion;
  header.format = binary.format;
  header.keyBytes = std::uint32_t(keyText.size());
  header.binaryBytes = binary.bytes.size();
  header.checksum = Fnv1a(Fnv1a(kFnvStart, keyText.data(), keyText.size()), binary.bytes.data(), binary.bytes.size());
  const bool written = WriteAll(fd, &header, sizeof header) && WriteAll(fd, keyText.data(), keyText.size()) &&
                       WriteAll(fd, binary.bytes.data(), binary.bytes.size());
  // close comes first so the descriptor is released on every path and late write errors count;
  // only a complete file is renamed, otherwise the temporary is removed.
  if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), path.c_str()) != 0) ::unlink(temporary.c_str());
}

}  // namespace engine
