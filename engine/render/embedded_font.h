// The TTF bytes of the engine's text font (Lato Black, SIL Open Font License), built into
// the program from the fonts-lato package at build time; nothing reads a font file at run time.
#pragma once

#include <cstdint>
#include <span>

namespace engine {

// Defined in the source the build generates from the TTF (engine/render/cmake/embed_file.cmake).
std::span<const std::uint8_t> EmbeddedFontData();

}  // namespace engine
