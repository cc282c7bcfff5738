/*
 * Fetches the scaler at creation and, in one pass, writes its mode, match and reference
 * resolution.
 */
#include "game/core/canvas_reference_scaler.h"

#include "engine/core/game_object.h"
#include "engine/physics/screen.h"

void CanvasReferenceScaler::OnCreate() {
  canvasScaler = Owner().GetComponent<engine::CanvasScaler>();
  AdjustReferenceResolution();
}

void CanvasReferenceScaler::AdjustReferenceResolution() {
  engine::CanvasScaler* scaler = canvasScaler.Get();
  if (!scaler) return;
  scaler->SetUiScaleMode(uiScaleMode);
  scaler->SetMatchWidthOrHeight(matchWidthOrHeight);
  const double width = static_cast<double>(engine::Screen::Width());
  const double height = static_cast<double>(engine::Screen::Height());
  const double divisor = static_cast<double>(0.4618f);
  // When matching width, the scale W / x reduces to H * 0.4618 / 1536, so the width cancels out. A
  // 1536 x 2048 screen gives x of about 2494.6.
  const double x = (width / height) * static_cast<double>(mainReferenceResolution.x) / divisor;
  scaler->SetReferenceResolution(glm::vec2(static_cast<float>(x), mainReferenceResolution.y));
}
