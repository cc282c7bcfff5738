// One board cell: owns one permanent item object and mirrors its level. Emptiness is also
// saved ("EmptyN") whenever it changes, so a base clothes item (level 0) survives a restart.
#pragma once

#include <glm/vec3.hpp>

#include "engine/anim/particle_effect.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

class Element;

class GridBox : public engine::Component {
 public:
  bool isEmpty = true;
  glm::vec3 elementPosition{0};
  engine::Handle<Element> element;
  int elementLevel = 0;
  engine::Handle<engine::ParticleEffect> mergeParticle;

  // Sets isEmpty and saves it under the cell's "EmptyN" key.
  void SetEmpty(bool empty);

  void OnCreate() override;
};
