// Linked programs kept on disk in the driver's own binary form, so that a later start loads
// them instead of compiling: a software driver's GLSL compiler builds its library of built-in
// functions at its first use in a process (several ms before any program of ours compiles),
// and a program loaded from its binary never wakes the compiler at all.
//
// An entry holds the text it was made from (the driver's identity and both sources) and is
// used only when that text matches exactly; a missing, stale or damaged entry only means a
// compile, and the driver checks the binary once more when it loads it. Off until a
// directory is set (the desktop program sets one; tests and the browser build, whose WebGL
// has no program binaries, do not). Main (GL) thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/gl/gl_headers.h"

namespace engine {

class ProgramBinaryCache {
 public:
  struct Binary {
    GLenum format = 0;
    std::vector<std::uint8_t> bytes;
  };

  // Where entries live ("" turns the cache off). Created at the first store.
  static void SetDirectory(std::string directory);
  static const std::string& Directory();
  static bool Enabled() { return !Directory().empty(); }
  // The usual place for a desktop program's cache: $XDG_CACHE_HOME/<app>/programs, else
  // $HOME/.cache/<app>/programs; "" when neither is set.
  static std::string DefaultDirectory(std::string_view app);

  // What an entry is made from: the current context's driver strings and both sources.
  static std::string KeyText(std::string_view vertexSource, std::string_view fragmentSource);
  // The entry for `keyText`, when one exists, is whole and was made from that same text.
  static std::optional<Binary> Load(std::string_view keyText);
  // Writes the entry (a new file renamed over the old one, so a reader never sees half of
  // one). A cache that cannot be written is left alone: it only costs a compile next time.
  static void Store(std::string_view keyText, const Binary& binary);
  // The file an entry for `keyText` is kept in.
  static std::string PathFor(std::string_view keyText);
};

}  // namespace engine
