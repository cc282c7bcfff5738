/*
 * Computes how many pixels one canvas unit takes, from the screen size or density and the chosen
 * modes. The overload without arguments feeds the current Screen values to the other one, which
 * depends only on its arguments and the settings.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/screen.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor() const {
  return ComputeScaleFactor(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()), Screen::Dpi());
}

float CanvasScaler::ComputeScaleFactor(float width, float height, float dpi) const {
  switch (scaleMode_) {
    case ScaleMode::ConstantPixelSize:
      return scaleFactor_;
    case ScaleMode::ConstantPhysicalSize:
      return dpi / 96.0f;
    case ScaleMode::ScaleWithScreenSize:
      break;
  }
  const float widthRatio = width / referenceResolution_.x;
  const float heightRatio = height / referenceResolution_.y;
  switch (matchMode_) {
    case MatchMode::Expand:
      // A 1600 x 600 screen against 800 x 600 has ratios 2 and 1. Expand gives 1, so the whole
      // reference area fits; Shrink gives 2.
      return std::min(widthRatio, heightRatio);
    case MatchMode::Shrink:
      return std::max(widthRatio, heightRatio);
    case MatchMode::WidthOrHeight:
      break;
  }
  if (match_ <= 0) return widthRatio;
  if (match_ >= 1) return heightRatio;
  const float logWidth = std::log2(widthRatio), logHeight = std::log2(heightRatio);
  // Blending logarithms makes doubling and halving cancel out: ratios 2 and 0.5 at match 0.5 give
  // 2^0 = 1, where a plain average would give 1.25.
  return std::exp2(logWidth + (logHeight - logWidth) * match_);
}

}  // namespace engine
