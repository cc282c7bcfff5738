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

namespace {

// One outline segment of a glyph in bake pixels (y down, as stb's fields run), with what the
// per-pixel tests need of it ready.
struct FieldEdge {
  int vertex = 0;                      // its index in the shape (the segment ends there)
  float minX = 0, maxX = 0, minY = 0, maxY = 0;  // bounding box of its points
};

// The signed distance field of one glyph, the very bytes stbtt_GetGlyphSDF gives for these
// arguments (a w x h field, rows top-down, written to `out`), in a fraction of its time: stb
// tries every outline segment at every pixel, both for the distance and for the inside test.
// Two things make most of those tries needless without changing any result:
// - a pixel's byte stops changing once the distance passes `reach` (0 outside, 255 inside:
//   the clamp), so the nearest distance starts at `reach` and only segments whose box comes
//   within `reach` of the pixel can lower it; every pixel computes exactly stb's expressions
//   for those, in stb's order, so the minimum is the same float;
// - the inside test casts a ray along the pixel's row, and only segments that straddle the row
//   can cross it: they are listed once per row (stb's own test on y) and only they are tried.
// Returns false for a glyph without outline (nothing written).
#if defined(__clang__) || defined(__GNUC__)
__attribute__((flatten))  // its loops stay whole where the rest of the file is built for size
#endif
bool GlyphField(const stbtt_fontinfo& info, float scale, int glyph, int padding, unsigned char onedge, float distScale,
                int w, int h, unsigned char* out) {
  int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
  stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, scale, scale, 0.0f, 0.0f, &ix0, &iy0, &ix1, &iy1);
  if (ix0 == ix1 || iy0 == iy1) return false;
  ix0 -= padding, iy0 -= padding, ix1 += padding, iy1 += padding;
  if (ix1 - ix0 != w || iy1 - iy0 != h) return false;
  const float scaleX = scale, scaleY = -scale;  // y down

  stbtt_vertex* verts = nullptr;
  const int count = stbtt_GetGlyphShape(&info, glyph, &verts);
  std::vector<float> precompute(std::size_t(std::max(count, 0)), 0.0f);
  std::vector<FieldEdge> edges;
  for (int i = 0, j = count - 1; i < count; j = i++) {
    if (verts[i].type == STBTT_vline) {
      const float x0 = verts[i].x * scaleX, y0 = verts[i].y * scaleY;
      const float x1 = verts[j].x * scaleX, y1 = verts[j].y * scaleY;
      const float dist = float(STBTT_sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0)));
      precompute[i] = dist == 0 ? 0.0f : 1.0f / dist;
    } else if (verts[i].type == STBTT_vcurve) {
      const float x2 = verts[j].x * scaleX, y2 = verts[j].y * scaleY;
      const float x1 = verts[i].cx * scaleX, y1 = verts[i].cy * scaleY;
      const float x0 = verts[i].x * scaleX, y0 = verts[i].y * scaleY;
      const float bx = x0 - 2 * x1 + x2, by = y0 - 2 * y1 + y2;
      const float len2 = bx * bx + by * by;
      precompute[i] = len2 != 0.0f ? 1.0f / (bx * bx + by * by) : 0.0f;
    }
    // The distance loop reads segment i as running from vertex i-1 to i (never i == 0).
    if (i == 0 || !(verts[i].type == STBTT_vcurve || (verts[i].type == STBTT_vline && precompute[i] != 0.0f)))
      continue;
    FieldEdge e;
    e.vertex = i;
    const float x0 = verts[i].x * scaleX, y0 = verts[i].y * scaleY;
    const float xp = verts[i - 1].x * scaleX, yp = verts[i - 1].y * scaleY;
    e.minX = std::min(x0, xp), e.maxX = std::max(x0, xp), e.minY = std::min(y0, yp), e.maxY = std::max(y0, yp);
    if (verts[i].type == STBTT_vcurve) {
      const float cx = verts[i].cx * scaleX, cy = verts[i].cy * scaleY;
      e.minX = std::min(e.minX, cx), e.maxX = std::max(e.maxX, cx), e.minY = std::min(e.minY, cy),
      e.maxY = std::max(e.maxY, cy);
    }
    edges.push_back(e);
  }
  constexpr float kBoxSlack = 1e-3f;  // pixels
  // Past this distance the byte is clamped whichever side the pixel is on.
  const float reach = (float(std::max<int>(onedge, 255 - onedge)) + 1.0f) / distScale;

  std::vector<int> rowCrossers, rowEdges;
  for (int y = iy0; y < iy1; ++y) {
    const float sy = float(y) + 0.5f;
    // The inside test's row, nudged off vertices exactly as stb nudges it.
    float gy = sy / scaleY;
    const float frac = float(STBTT_fmod(gy, 1.0f));
    if (frac < 0.01f) gy += 0.01f;
    else if (frac > 0.99f) gy -= 0.01f;
    rowCrossers.clear();
    for (int i = 1; i < count; ++i) {
      if (verts[i].type == STBTT_vline) {
        const int ya = verts[i - 1].y, yb = verts[i].y;
        if (gy > STBTT_min(ya, yb) && gy < STBTT_max(ya, yb)) rowCrossers.push_back(i);
      } else if (verts[i].type == STBTT_vcurve) {
        const int ay = STBTT_min(verts[i - 1].y, STBTT_min(verts[i].cy, verts[i].y));
        const int by = STBTT_max(verts[i - 1].y, STBTT_max(verts[i].cy, verts[i].y));
        // A curve whose control point repeats an end is tried as its chord; the chord's
        // rows lie inside the curve's, so the curve's rows list it either way.
        if (gy > ay && gy < by) rowCrossers.push_back(i);
      }
    }
    rowEdges.clear();
    for (std::size_t k = 0; k < edges.size(); ++k)
      if (sy > edges[k].minY - reach - kBoxSlack && sy < edges[k].maxY + reach + kBoxSlack) rowEdges.push_back(int(k));

    int lastNearest = -1;
    for (int x = ix0; x < ix1; ++x) {
      const float sx = float(x) + 0.5f;
      const float gx = sx / scaleX;
      int winding = 0;
      float orig[2] = {gx, gy}, ray[2] = {1, 0};
      for (int i : rowCrossers) {
        if (verts[i].type == STBTT_vline) {
          const int x0 = verts[i - 1].x, y0 = verts[i - 1].y, x1 = verts[i].x, y1 = verts[i].y;
          if (gx > STBTT_min(x0, x1)) {
            const float xInter = (gy - y0) / (y1 - y0) * (x1 - x0) + x0;
            if (xInter < gx) winding += (y0 < y1) ? 1 : -1;
          }
        } else {
          const int x0 = verts[i - 1].x, y0 = verts[i - 1].y, x1 = verts[i].cx, y1 = verts[i].cy;
          const int x2 = verts[i].x, y2 = verts[i].y;
          const int ax = STBTT_min(x0, STBTT_min(x1, x2));
          if (!(gx > ax)) continue;
          float q0[2] = {float(x0), float(y0)}, q1[2] = {float(x1), float(y1)}, q2[2] = {float(x2), float(y2)};
          if (equal(q0, q1) || equal(q1, q2)) {
            const int lx0 = verts[i - 1].x, ly0 = verts[i - 1].y, lx1 = verts[i].x, ly1 = verts[i].y;
            if (gy > STBTT_min(ly0, ly1) && gy < STBTT_max(ly0, ly1) && gx > STBTT_min(lx0, lx1)) {
              const float xInter = (gy - ly0) / (ly1 - ly0) * (lx1 - lx0) + lx0;
              if (xInter < gx) winding += (ly0 < ly1) ? 1 : -1;
            }
          } else {
            float hits[2][2];
            const int hitCount = stbtt__ray_intersect_bezier(orig, ray, q0, q1, q2, hits);
            if (hitCount >= 1 && hits[0][0] < 0) winding += (hits[0][1] < 0 ? -1 : 1);
            if (hitCount >= 2 && hits[1][0] < 0) winding += (hits[1][1] < 0 ? -1 : 1);
          }
        }
      }

      // The nearest distance is the least of every segment's candidates, whatever order the
      // segments are tried in: the segment nearest to the last pixel goes first, so the box
      // test passes over most of the others.
      float minDist = reach;
      int nearest = -1;
      // Whether segment k's box comes within the nearest distance so far (a hair wider than
      // stb's own box test for curves: a line's distance comes from a formula that may round
      // a trifle below its distance to the box).
      const auto mayBeNearer = [&](int k) {
        const FieldEdge& e = edges[std::size_t(k)];
        const float near = minDist + kBoxSlack;
        return sx > e.minX - near && sx < e.maxX + near && sy > e.minY - near && sy < e.maxY + near;
      };
      const auto tryEdge = [&](int k) {
        const float before = minDist;
        const int i = edges[std::size_t(k)].vertex;
        const float x0 = verts[i].x * scaleX, y0 = verts[i].y * scaleY;
        if (verts[i].type == STBTT_vline) {
          const float x1 = verts[i - 1].x * scaleX, y1 = verts[i - 1].y * scaleY;
          const float dist2 = (x0 - sx) * (x0 - sx) + (y0 - sy) * (y0 - sy);
          if (dist2 < minDist * minDist) minDist = float(STBTT_sqrt(dist2));
          const float dist = float(STBTT_fabs((x1 - x0) * (y0 - sy) - (y1 - y0) * (x0 - sx))) * precompute[i];
          if (dist < minDist) {
            const float dx = x1 - x0, dy = y1 - y0, px = x0 - sx, py = y0 - sy;
            const float t = -(px * dx + py * dy) / (dx * dx + dy * dy);
            if (t >= 0.0f && t <= 1.0f) minDist = dist;
          }
        } else {
          const float x2 = verts[i - 1].x * scaleX, y2 = verts[i - 1].y * scaleY;
          const float x1 = verts[i].cx * scaleX, y1 = verts[i].cy * scaleY;
          int num = 0;
          const float ax = x1 - x0, ay = y1 - y0;
          const float bx = x0 - 2 * x1 + x2, by = y0 - 2 * y1 + y2;
          const float mx = x0 - sx, my = y0 - sy;
          float res[3] = {0.f, 0.f, 0.f};
          const float aInv = precompute[i];
          if (aInv == 0.0) {
            const float a = 3 * (ax * bx + ay * by);
            const float b = 2 * (ax * ax + ay * ay) + (mx * bx + my * by);
            const float c = mx * ax + my * ay;
            if (a == 0.0) {
              if (b != 0.0) res[num++] = -c / b;
            } else {
              const float discriminant = b * b - 4 * a * c;
              if (discriminant >= 0) {
                const float root = float(STBTT_sqrt(discriminant));
                res[0] = (-b - root) / (2 * a);
                res[1] = (-b + root) / (2 * a);
                num = 2;
              }
            }
          } else {
            const float b = 3 * (ax * bx + ay * by) * aInv;
            const float c = (2 * (ax * ax + ay * ay) + (mx * bx + my * by)) * aInv;
            const float d = (mx * ax + my * ay) * aInv;
            num = stbtt__solve_cubic(b, c, d, res);
          }
          float dist2 = (x0 - sx) * (x0 - sx) + (y0 - sy) * (y0 - sy);
          if (dist2 < minDist * minDist) minDist = float(STBTT_sqrt(dist2));
          for (int r = 0; r < num && r < 3; ++r) {
            if (!(res[r] >= 0.0f && res[r] <= 1.0f)) continue;
            const float t = res[r], it = 1.0f - t;
            const float px = it * it * x0 + 2 * t * it * x1 + t * t * x2;
            const float py = it * it * y0 + 2 * t * it * y1 + t * t * y2;
            dist2 = (px - sx) * (px - sx) + (py - sy) * (py - sy);
            if (dist2 < minDist * minDist) minDist = float(STBTT_sqrt(dist2));
          }
        }
        if (minDist < before) nearest = k;
      };
      const int first = lastNearest;
      if (first >= 0 && mayBeNearer(first)) tryEdge(first);
      for (int k : rowEdges)
        if (k != first && mayBeNearer(k)) tryEdge(k);
      lastNearest = nearest >= 0 ? nearest : first;
      if (winding == 0) minDist = -minDist;  // outside the shape
      float val = onedge + distScale * minDist;
      val = val < 0 ? 0 : (val > 255 ? 255 : val);
      out[std::size_t(y - iy0) * std::size_t(w) + std::size_t(x - ix0)] = static_cast<unsigned char>(val);
    }
  }
  stbtt_FreeShape(&info, verts);
  return true;
}

}  // namespace

bool FontAtlas::Impl::BakeCell(Cell& cell, std::uint8_t* pixels) const {
  cell.baked = true;
  if (cell.w == 0) return false;
  std::vector<unsigned char> field(std::size_t(cell.w) * std::size_t(cell.h));
  if (!GlyphField(info, bakeScale, cell.glyphIndex, padding, 128, pixelDistScale, cell.w, cell.h, field.data()))
    return false;
  // Our textures run bottom-up: flip the field's top-down rows as we copy.
  for (int row = 0; row < cell.h; ++row) {
    const int dstRow = cell.y + (cell.h - 1 - row);
    std::memcpy(&pixels[std::size_t(dstRow) * atlasWidth + cell.x], field.data() + std::size_t(row) * cell.w,
                std::size_t(cell.w));
  }
  return true;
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
