#include "engine/render/font_atlas.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC  // keep stb's symbols private to this file: other parts may embed it too
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include "engine/core/engine_error.h"
#include "engine/render/embedded_font.h"

namespace engine {

struct FontAtlas::Impl {
  std::vector<std::uint8_t> bytes;
  stbtt_fontinfo info{};
};

namespace {

// What the atlas holds: printable ASCII plus the signs game text uses beyond it.
// The build embeds only these glyphs of the font (engine/render/CMakeLists.txt lists the
// same code points): keep the two in step.
std::vector<char32_t> BakedCodepoints() {
  std::vector<char32_t> out;
  for (char32_t c = 32; c < 127; ++c) out.push_back(c);
  for (char32_t c : {U'\u00D7', U'\u00B7', U'\u2022', U'\u2026', U'\u20AC', U'\u00A3', U'\u00E9', U'\u00B0'})
    out.push_back(c);
  return out;
}

}  // namespace

FontAtlas::FontAtlas(std::span<const std::uint8_t> ttf, float bakeSize, int padding)
    : impl_(std::make_unique<Impl>()) {
  bakeSize = std::clamp(bakeSize, 8.0f, 256.0f);
  padding = std::clamp(padding, 1, 64);
  impl_->bytes.assign(ttf.begin(), ttf.end());
  const unsigned char* data = impl_->bytes.data();
  const int offset = impl_->bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
  if (offset < 0 || !stbtt_InitFont(&impl_->info, data, offset)) throw EngineError("font data is not a TrueType font");
  const stbtt_fontinfo& info = impl_->info;

  const float bakeScale = stbtt_ScaleForPixelHeight(&info, bakeSize);
  scale_ = bakeScale / bakeSize;
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  ascent_ = ascent * scale_;
  descent_ = descent * scale_;
  lineGap_ = lineGap * scale_;

  // Distance field: 128 on the edge, falling to 0 `padding` pixels outside.
  const unsigned char onEdge = 128;
  const float pixelDistScale = 128.0f / padding;
  distancePerUnit_ = pixelDistScale * bakeSize / 255.0f;
  maxOutline_ = float(padding) / bakeSize * 0.9f;

  struct Baked {
    GlyphInfo glyph;
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels;  // rows top-down as stb gives them
  };
  const std::vector<char32_t> codepoints = BakedCodepoints();
  std::vector<Baked> baked(codepoints.size());
  auto bake = [&](std::size_t i) {
    const char32_t cp = codepoints[i];
    const int index = stbtt_FindGlyphIndex(&info, int(cp));
    if (index == 0 && cp != U' ') return;
    Baked& b = baked[i];
    b.glyph.codepoint = cp;
    b.glyph.glyphIndex = index;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    b.glyph.advance = advance * scale_;
    int xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(&info, bakeScale, index, padding, onEdge, pixelDistScale, &b.w, &b.h, &xoff, &yoff);
    if (sdf) {
      b.pixels.assign(sdf, sdf + std::size_t(b.w) * b.h);
      stbtt_FreeSDF(sdf, nullptr);
      // stb's offsets are y down from the baseline to the bitmap's top-left corner.
      b.glyph.quadMin = glm::vec2(float(xoff), float(-(yoff + b.h))) / bakeSize;
      b.glyph.quadMax = glm::vec2(float(xoff + b.w), float(-yoff)) / bakeSize;
    } else {
      b.w = b.h = 0;  // blank glyph (space)
    }
  };
  // The distance fields are most of the start-up's own work: glyphs bake independently (stb
  // only reads the font), so several threads share them where the platform has threads.
#if defined(__EMSCRIPTEN__)
  for (std::size_t i = 0; i < codepoints.size(); ++i) bake(i);
#else
  {
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
      for (std::size_t i; (i = next.fetch_add(1)) < codepoints.size();) bake(i);
    };
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < workers; ++t) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
  }
#endif
  // Code points the font lacks were left unbaked (codepoint still 0).
  std::size_t kept = 0;
  for (std::size_t i = 0; i < baked.size(); ++i)
    if (baked[i].glyph.codepoint == codepoints[i]) {
      if (kept != i) baked[kept] = std::move(baked[i]);
      ++kept;
    }
  baked.resize(kept);

  // Shelf packing into a fixed-width atlas, one texel of gap against bleeding.
  const int atlasWidth = 1024;
  int x = 1, y = 1, shelf = 0;
  std::vector<glm::ivec2> at(baked.size());
  for (std::size_t i = 0; i < baked.size(); ++i) {
    if (baked[i].w == 0) continue;
    if (x + baked[i].w + 1 > atlasWidth) x = 1, y += shelf + 1, shelf = 0;
    at[i] = {x, y};
    x += baked[i].w + 1;
    shelf = std::max(shelf, baked[i].h);
  }
  int atlasHeight = 1;
  while (atlasHeight < y + shelf + 1) atlasHeight *= 2;
  std::vector<std::uint8_t> pixels(std::size_t(atlasWidth) * atlasHeight, 0);
  for (std::size_t i = 0; i < baked.size(); ++i) {
    Baked& b = baked[i];
    if (b.w > 0) {
      // Our textures run bottom-up: flip stb's top-down rows as we copy.
      for (int row = 0; row < b.h; ++row) {
        const int dstRow = at[i].y + (b.h - 1 - row);
        std::memcpy(&pixels[std::size_t(dstRow) * atlasWidth + at[i].x], &b.pixels[std::size_t(row) * b.w], b.w);
      }
      b.glyph.uvMin = glm::vec2(float(at[i].x) / atlasWidth, float(at[i].y) / atlasHeight);
      b.glyph.uvMax = glm::vec2(float(at[i].x + b.w) / atlasWidth, float(at[i].y + b.h) / atlasHeight);
    }
    glyphs_[b.glyph.codepoint] = b.glyph;
  }
  atlas_ = std::make_shared<Texture>(atlasWidth, atlasHeight, std::move(pixels), TextureFormat::R8);
  atlas_->repeat = false;
  atlas_->linear = true;
  atlas_->name = "FontAtlas";
  auto it = glyphs_.find(U'?');
  if (it == glyphs_.end()) throw EngineError("font has no '?' glyph to fall back on");
  fallback_ = it->second;
}

FontAtlas::~FontAtlas() = default;

const FontAtlas& FontAtlas::Default() {
  static const FontAtlas font(EmbeddedFontData());
  return font;
}

const GlyphInfo& FontAtlas::Glyph(char32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  return it == glyphs_.end() ? fallback_ : it->second;
}

float FontAtlas::Kerning(char32_t left, char32_t right) const {
  const int a = Glyph(left).glyphIndex, b = Glyph(right).glyphIndex;
  return stbtt_GetGlyphKernAdvance(&impl_->info, a, b) * scale_;
}

}  // namespace engine
