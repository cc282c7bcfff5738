// Whether a cached piece of UI layout (a rectangle's size, a canvas's laid-out tree) is
// still current. Layout depends on the rectangles' fields, the canvases' modes and scales,
// the scalers' settings, who is whose parent and the screen; each of those notes its
// changes in one process-wide count (NoteChange(), Transform::HierarchyStamp(), the Screen
// size), and a stamp taken after a computation stays current until any of them moves.
// A copied stamp (a cloned component) starts stale, so a copy computes afresh.
#pragma once

#include <cstdint>

namespace engine {

class LayoutStamp {
 public:
  LayoutStamp() = default;
  LayoutStamp(const LayoutStamp&) {}
  LayoutStamp& operator=(const LayoutStamp&) {
    Invalidate();
    return *this;
  }

  bool Current() const;
  // Takes the stamp of the layout inputs as they are now.
  void Mark();
  void Invalidate() { changes_ = 0; }

  // Any layout input of any UI object changed.
  static void NoteChange() { ++changeCount_; }

 private:
  std::uint64_t changes_ = 0;  // 0: never marked
  std::uint64_t hierarchy_ = 0;
  int width_ = 0, height_ = 0;
  float dpi_ = 0;
  static inline std::uint64_t changeCount_ = 1;
};

}  // namespace engine
