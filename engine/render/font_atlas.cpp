#include "engine/render/font_atlas.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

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
  // Where each glyph's distance field goes in the atlas, and whether it is there yet: the
  // atlas is laid out at once, each field is computed the first time its glyph is asked
  // for (start-up computes only what the first frames show).
  struct Cell {
    int glyphIndex = 0;
    int x = 0, y = 0, w = 0, h = 0;
    bool baked = false;
  };
  std::unordered_map<char32_t, Cell> cells;
  float bakeScale = 0;
  int padding = 0;
  float pixelDistScale = 0;
  int atlasWidth = 0;

  // A background bake: its threads, and whether any is still to be joined (read without the
  // lock on every glyph lookup).
  std::mutex bakeMutex;
  std::vector<std::thread> bakers;
  std::atomic<bool> baking{false};
  std::atomic<std::size_t> next{0};  // the next cell of the bake's list to take
  std::atomic<bool> stop{false};     // the atlas is wanted: take no more cells

  void Bake(char32_t codepoint, Texture& atlas);
  // Computes `cell`'s field into `pixels` (the atlas's, rows bottom-up); true when it wrote.
  // Touches only the cell and its own rectangle of the atlas, so cells bake in parallel.
  bool BakeCell(Cell& cell, std::uint8_t* pixels) const;
};

bool FontAtlas::Impl::BakeCell(Cell& cell, std::uint8_t* pixels) const {
  cell.baked = true;
  if (cell.w == 0) return false;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* sdf = stbtt_GetGlyphSDF(&info, bakeScale, cell.glyphIndex, padding, 128, pixelDistScale, &w, &h, &xoff, &yoff);
  if (!sdf) return false;
  const bool fits = w == cell.w && h == cell.h;
  if (fits) {
    // Our textures run bottom-up: flip stb's top-down rows as we copy.
    for (int row = 0; row < h; ++row) {
      const int dstRow = cell.y + (h - 1 - row);
      std::memcpy(&pixels[std::size_t(dstRow) * atlasWidth + cell.x], sdf + std::size_t(row) * w, std::size_t(w));
    }
  }
  stbtt_FreeSDF(sdf, nullptr);
  return fits;
}

void FontAtlas::Impl::Bake(char32_t codepoint, Texture& atlas) {
  auto it = cells.find(codepoint);
  if (it == cells.end() || it->second.baked) return;
  if (BakeCell(it->second, atlas.EditPixels().data())) atlas.MarkChanged();
}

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
  const float pixelDistScale = 128.0f / padding;
  distancePerUnit_ = pixelDistScale * bakeSize / 255.0f;
  maxOutline_ = float(padding) / bakeSize * 0.9f;
  impl_->bakeScale = bakeScale;
  impl_->padding = padding;
  impl_->pixelDistScale = pixelDistScale;

  // Every glyph's metrics and field box now (the box is the one stb's distance field has:
  // the bitmap box grown by the padding), the fields themselves on first use.
  struct Placed {
    GlyphInfo glyph;
    Impl::Cell cell;
  };
  std::vector<Placed> placed;
  for (char32_t cp : BakedCodepoints()) {
    const int index = stbtt_FindGlyphIndex(&info, int(cp));
    if (index == 0 && cp != U' ') continue;
    Placed p;
    p.glyph.codepoint = cp;
    p.glyph.glyphIndex = index;
    p.cell.glyphIndex = index;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    p.glyph.advance = advance * scale_;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&info, index, bakeScale, bakeScale, 0.0f, 0.0f, &x0, &y0, &x1, &y1);
    if (x0 != x1 && y0 != y1) {
      x0 -= padding, y0 -= padding, x1 += padding, y1 += padding;
      p.cell.w = x1 - x0;
      p.cell.h = y1 - y0;
      // stb's offsets are y down from the baseline to the bitmap's top-left corner.
      p.glyph.quadMin = glm::vec2(float(x0), float(-(y0 + p.cell.h))) / bakeSize;
      p.glyph.quadMax = glm::vec2(float(x0 + p.cell.w), float(-y0)) / bakeSize;
    }
    placed.push_back(p);
  }

  // Shelf packing into a fixed-width atlas, one texel of gap against bleeding.
  const int atlasWidth = 1024;
  impl_->atlasWidth = atlasWidth;
  int x = 1, y = 1, shelf = 0;
  for (Placed& p : placed) {
    if (p.cell.w == 0) continue;
    if (x + p.cell.w + 1 > atlasWidth) x = 1, y += shelf + 1, shelf = 0;
    p.cell.x = x;
    p.cell.y = y;
    x += p.cell.w + 1;
    shelf = std::max(shelf, p.cell.h);
  }
  int atlasHeight = 1;
  while (atlasHeight < y + shelf + 1) atlasHeight *= 2;
  std::vector<std::uint8_t> pixels(std::size_t(atlasWidth) * atlasHeight, 0);
  for (Placed& p : placed) {
    if (p.cell.w > 0) {
      p.glyph.uvMin = glm::vec2(float(p.cell.x) / atlasWidth, float(p.cell.y) / atlasHeight);
      p.glyph.uvMax = glm::vec2(float(p.cell.x + p.cell.w) / atlasWidth, float(p.cell.y + p.cell.h) / atlasHeight);
    }
    glyphs_[p.glyph.codepoint] = p.glyph;
    impl_->cells[p.glyph.codepoint] = p.cell;
  }
  atlas_ = std::make_shared<Texture>(atlasWidth, atlasHeight, std::move(pixels), TextureFormat::R8);
  atlas_->repeat = false;
  atlas_->linear = true;
  atlas_->name = "FontAtlas";
  auto it = glyphs_.find(U'?');
  if (it == glyphs_.end()) throw EngineError("font has no '?' glyph to fall back on");
  fallback_ = it->second;
}

FontAtlas::~FontAtlas() { Settle(); }

void FontAtlas::BakeAllInBackground() const {
  std::lock_guard<std::mutex> lock(impl_->bakeMutex);
  if (!impl_->bakers.empty()) return;
  // Digits and letters first: most text is made of them, and a bake stopped by the first
  // use of the atlas leaves the rarer signs to be baked when asked for.
  std::vector<std::pair<char32_t, Impl::Cell*>> order;
  for (auto& [codepoint, cell] : impl_->cells)
    if (!cell.baked && cell.w > 0) order.emplace_back(codepoint, &cell);
  if (order.empty()) return;
  auto rank = [](char32_t c) {
    const bool common = (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
    return std::pair(common ? 0 : 1, c);
  };
  std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) { return rank(a.first) < rank(b.first); });
  auto todo = std::make_shared<std::vector<Impl::Cell*>>();
  for (const auto& entry : order) todo->push_back(entry.second);
  impl_->next.store(0);
  impl_->stop.store(false);
  // Two cores stay with the program's own start-up work (its window, its scene): with fewer
  // spare cores the bake would only slow that down, and the glyphs bake on demand instead.
  const unsigned cores = std::thread::hardware_concurrency();
  const std::size_t count = cores > 2 ? std::min<std::size_t>({cores - 2, 4, todo->size()}) : 0;
  std::uint8_t* pixels = atlas_->EditPixels().data();
  Impl* impl = impl_.get();
  auto work = [impl, todo, pixels] {
    for (std::size_t i; !impl->stop.load(std::memory_order_relaxed) && (i = impl->next++) < todo->size();)
      impl->BakeCell(*(*todo)[i], pixels);
  };
  try {
    for (std::size_t t = 0; t < count; ++t) impl_->bakers.emplace_back(work);
  } catch (const std::system_error&) {
    // No (more) threads here: those that started share the work; with none, it waits for
    // the glyphs' first use as without a bake.
  }
  if (!impl_->bakers.empty()) impl_->baking.store(true, std::memory_order_release);
}

void FontAtlas::JoinBakers(bool stopEarly) const {
  if (!impl_->baking.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(impl_->bakeMutex);
  if (impl_->bakers.empty()) return;
  if (stopEarly) impl_->stop.store(true);
  for (std::thread& baker : impl_->bakers) baker.join();
  impl_->bakers.clear();
  impl_->baking.store(false, std::memory_order_release);
  atlas_->MarkChanged();
}

void FontAtlas::FinishBackgroundBake() const {
  JoinBakers(false);
  bool baked = false;
  for (auto& [codepoint, cell] : impl_->cells)
    if (!cell.baked) baked = impl_->BakeCell(cell, atlas_->EditPixels().data()) || baked;
  if (baked) atlas_->MarkChanged();
}

void FontAtlas::Settle() const { JoinBakers(true); }

const std::shared_ptr<Texture>& FontAtlas::AtlasTexture() const {
  Settle();
  return atlas_;
}

const FontAtlas& FontAtlas::Default() {
  static const FontAtlas font(EmbeddedFontData());
  return font;
}

const GlyphInfo& FontAtlas::Glyph(char32_t codepoint) const {
  Settle();
  auto it = glyphs_.find(codepoint);
  if (it == glyphs_.end()) {
    impl_->Bake(U'?', *atlas_);
    return fallback_;
  }
  impl_->Bake(codepoint, *atlas_);
  return it->second;
}

float FontAtlas::Kerning(char32_t left, char32_t right) const {
  const int a = Glyph(left).glyphIndex, b = Glyph(right).glyphIndex;
  return stbtt_GetGlyphKernAdvance(&impl_->info, a, b) * scale_;
}

}  // namespace engine
