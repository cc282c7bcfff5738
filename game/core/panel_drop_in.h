// Drops its UI object in from above whenever it is shown: the object starts `height` canvas
// units above its place and falls into it over `duration` seconds with a little overshoot
// (the end panels' entrance). Its anchored position when first shown is its place.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"

class PanelDropIn : public engine::Component {
 public:
  float height = 900;
  float duration = 0.45f;

  // How far above its place the object is now (canvas units).
  float Offset() const { return offset_; }

  void OnEnable() override;
  void OnLateTick() override;

 private:
  void Place();
  bool restKnown_ = false;
  glm::vec2 rest_{0};
  float offset_ = 0;
};
