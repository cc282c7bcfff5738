// A font baked into one texture of signed-distance glyphs (stb_truetype), so text renders
// sharp at any size and gets an outline for free in the shader. All metrics are in units of
// the text size: multiply by the size in pixels (or world units). A text of size S is S high
// from the lowest descender to the highest ascender of the font.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/texture.h"

namespace engine {

struct GlyphInfo {
  char32_t codepoint = 0;
  int glyphIndex = 0;
  float advance = 0;  // pen advance
  // Quad corners relative to the pen on the baseline, y up (includes the distance padding).
  glm::vec2 quadMin{0}, quadMax{0};
  glm::vec2 uvMin{0}, uvMax{0};  // in the atlas texture (v up)
};

class FontAtlas {
 public:
  // Bakes printable ASCII and a few extra signs from TTF bytes (copied). `bakeSize` is the
  // pixel size glyphs are rasterised at; `padding` is how far (in bake pixels) the distance
  // field reaches outside a glyph, which caps the outline width. Throws EngineError when the
  // bytes are not a font.
  explicit FontAtlas(std::span<const std::uint8_t> ttf, float bakeSize = 48, int padding = 8);
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // The embedded Lato Black, baked on first use (main thread).
  static const FontAtlas& Default();

  // Starts computing the glyphs' fields not computed yet on a few threads of their own (the
  // cores beyond two, at most four), digits and letters first: start-up does other work
  // meanwhile, and the first frame's text finds most of its glyphs ready. The first call that
  // needs the atlas (Glyph, Kerning, AtlasTexture) stops the bake (each thread finishes the
  // glyph in hand) and joins the threads; glyphs left are computed when first asked for, as
  // without a bake. Call it at start-up, before anything holds the atlas texture. Does nothing
  // while a bake runs, on two cores or fewer, or where no thread can be started.
  void BakeAllInBackground() const;
  // Waits for a background bake to finish, then computes on this thread every field still
  // missing (all of them where no bake ran).
  void FinishBackgroundBake() const;

  // The glyph of `codepoint`, or the fallback ('?') for one not baked.
  const GlyphInfo& Glyph(char32_t codepoint) const;
  bool HasGlyph(char32_t codepoint) const { return glyphs_.count(codepoint) != 0; }
  float Kerning(char32_t left, char32_t right) const;

  float Ascent() const { return ascent_; }    // above the baseline, positive
  float Descent() const { return descent_; }  // below the baseline, negative
  float LineGap() const { return lineGap_; }
  float LineHeight() const { return ascent_ - descent_ + lineGap_; }

  // The single-channel distance atlas: 0.5 on a glyph's edge, rising inside.
  const std::shared_ptr<Texture>& AtlasTexture() const;
  // How much the distance value changes per unit of text size (outline of width w, in size
  // units, is the band between 0.5 - w * this and 0.5).
  float DistanceValuePerUnit() const { return distancePerUnit_; }
  // The widest outline the field holds, in size units.
  float MaxOutline() const { return maxOutline_; }

 private:
  // Stops a background bake, if one runs, and joins its threads.
  void Settle() const;
  void JoinBakers(bool stopEarly) const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::unordered_map<char32_t, GlyphInfo> glyphs_;
  GlyphInfo fallback_;
  std::shared_ptr<Texture> atlas_;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  float distancePerUnit_ = 0, maxOutline_ = 0;
  float scale_ = 0;  // font units to size units
};

}  // namespace engine
