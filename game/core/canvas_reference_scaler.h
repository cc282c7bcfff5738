// Companion of the canvas scaler on the canvas object: once, at creation, it sets the
// scaler's reference resolution from the screen's aspect ratio so that, with the defaults
// (match width, reference width 1536), the user interface is sized by the screen's height
// on every aspect ratio. A later change of screen size or orientation is not followed.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/canvas_scaler.h"

class CanvasReferenceScaler : public engine::Component {
 public:
  // Scene content sets these before the component's creation.
  const glm::vec2& MainReferenceResolution() const { return mainReferenceResolution; }
  void SetMainReferenceResolution(const glm::vec2& resolution) { mainReferenceResolution = resolution; }
  float MatchWidthOrHeight() const { return matchWidthOrHeight; }
  void SetMatchWidthOrHeight(float match) { matchWidthOrHeight = match; }
  engine::CanvasScaler::ScaleMode UiScaleMode() const { return uiScaleMode; }
  void SetUiScaleMode(engine::CanvasScaler::ScaleMode mode) { uiScaleMode = mode; }

  // Finds the canvas scaler of the same object, then adjusts it once.
  void OnCreate() override;

 private:
  // Without a scaler: nothing. Otherwise copies the scale mode and match into the scaler
  // and sets its reference resolution to (x, mainReferenceResolution.y) with
  // x = (W / H) * mainReferenceResolution.x / 0.4618 for the screen's W x H pixels, all in
  // double precision with the single-precision constant 0.4618 widened, rounded to float.
  void AdjustReferenceResolution();

  engine::Handle<engine::CanvasScaler> canvasScaler;
  glm::vec2 mainReferenceResolution{1536, 2048};
  float matchWidthOrHeight = 0;
  engine::CanvasScaler::ScaleMode uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
};
