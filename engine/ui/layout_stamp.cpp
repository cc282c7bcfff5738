/*
 * Mark saves five layout inputs, and Current holds only while all five still match.
 */
#include "engine/ui/layout_stamp.h"

#include "engine/core/transform.h"
#include "engine/physics/screen.h"

namespace engine {

bool LayoutStamp::Current() const {
  // The shared count starts at 1, so a `changes_` of 0 doesn't match.
  return changes_ == changeCount_ && hierarchy_ == Transform::HierarchyStamp() && width_ == Screen::Width() &&
         height_ == Screen::Height() && dpi_ == Screen::Dpi();
}

void LayoutStamp::Mark() {
  changes_ = changeCount_;
  hierarchy_ = Transform::HierarchyStamp();
  width_ = Screen::Width();
  height_ = Screen::Height();
  dpi_ = Screen::Dpi();
}

}  // namespace engine
