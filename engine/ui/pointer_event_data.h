// The record the UI event system hands to pointer handlers: one per pointer (finger), kept
// from its press to its release and updated at every report.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace engine {

struct PointerEventData {
  // What a pointer is over: a UI graphic's object, or (when the event system takes world
  // events) a collider's object.
  struct Hit {
    Handle<GameObject> object;
    glm::vec2 screenPosition{0};
    // World point: on the graphic's plane (for overlay canvases that plane is the screen,
    // in pixels) or on the collider.
    glm::vec3 worldPosition{0};
    float distance = 0;
    bool isUi = false;
    bool IsValid() const { return static_cast<bool>(object); }
  };

  int pointerId = 0;
  // Screen pixels, origin bottom-left, y up.
  glm::vec2 position{0};
  // Movement since the previous report of this pointer (zero for the press).
  glm::vec2 delta{0};
  glm::vec2 pressPosition{0};
  // Unscaled seconds (Time::UnscaledElapsed) of the press.
  double pressTime = 0;
  bool dragging = false;
  // Cleared when another object takes over the press (see EventSystem).
  bool clickPending = false;
  // Topmost target under the pointer now, and under the press.
  Hit currentHit;
  Hit pressHit;
  // The object the pointer is over (its chain of ancestors is "entered" too).
  Handle<GameObject> hovered;
  // The object that took the press (its press handler's, else its click handler's).
  Handle<GameObject> pressTarget;
  // The object that takes the drags, or absent.
  Handle<GameObject> dragTarget;

  bool IsMoving() const { return delta.x != 0 || delta.y != 0; }
};

}  // namespace engine
