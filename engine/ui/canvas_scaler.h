// Sets the scale factor of the overlay Canvas on the same object from the screen size:
// - ConstantPixelSize: ScaleFactor() as set (1 by default).
// - ScaleWithScreenSize: relative to ReferenceResolution(). WidthOrHeight matching blends
//   the width ratio W / refW and the height ratio H / refH geometrically by
//   MatchWidthOrHeight() (0 = width, 1 = height: 2^lerp(log2 wr, log2 hr, match); exactly
//   the ratio at 0 and 1); Expand takes the smaller ratio, Shrink the larger.
// - ConstantPhysicalSize: Screen::Dpi() / 96, so a canvas unit is a 96th of an inch.
// The canvas asks for the factor whenever it lays out, so screen size changes are followed.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/ui/layout_stamp.h"

namespace engine {

class CanvasScaler final : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
  enum class MatchMode { WidthOrHeight, Expand, Shrink };

  ScaleMode UiScaleMode() const { return scaleMode_; }
  void SetUiScaleMode(ScaleMode mode) {
    scaleMode_ = mode;
    LayoutStamp::NoteChange();
  }
  float ScaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float factor) {
    scaleFactor_ = factor;
    LayoutStamp::NoteChange();
  }
  const glm::vec2& ReferenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(const glm::vec2& resolution) {
    referenceResolution_ = resolution;
    LayoutStamp::NoteChange();
  }
  MatchMode GetMatchMode() const { return matchMode_; }
  void SetMatchMode(MatchMode mode) {
    matchMode_ = mode;
    LayoutStamp::NoteChange();
  }
  float MatchWidthOrHeight() const { return match_; }
  // Clamped to 0..1.
  void SetMatchWidthOrHeight(float match) {
    match_ = match < 0 ? 0 : (match > 1 ? 1 : match);
    LayoutStamp::NoteChange();
  }

  // The factor for the current Screen size.
  float ComputeScaleFactor() const;
  // The factor for a screen of width x height pixels at `dpi`.
  float ComputeScaleFactor(float width, float height, float dpi) const;

  void OnEnable() override { LayoutStamp::NoteChange(); }
  void OnDisable() override { LayoutStamp::NoteChange(); }

 private:
  ScaleMode scaleMode_ = ScaleMode::ConstantPixelSize;
  float scaleFactor_ = 1;
  glm::vec2 referenceResolution_{800, 600};
  MatchMode matchMode_ = MatchMode::WidthOrHeight;
  float match_ = 0;
};

}  // namespace engine
