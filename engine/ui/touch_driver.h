// Drives a World with touches for game and end-to-end tests: each action feeds
// PointerInput as a platform would and then steps the world by one frame (of `frameDelta`
// seconds), so handlers run in the frame order of a real device. Positions are screen
// pixels (origin bottom-left, y up); WorldToScreen() finds an object's place through the
// main camera.
#pragma once

#include <map>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class World;

class TouchDriver {
 public:
  explicit TouchDriver(World& world, float frameDelta = 1.0f / 60.0f);

  // Press, one frame.
  void Press(const glm::vec2& position, int finger = 0);
  // One movement, one frame.
  void MoveTo(const glm::vec2& position, int finger = 0);
  // From where the finger is to `position` in `steps` equal movements, one frame each.
  void DragTo(const glm::vec2& position, int steps = 10, int finger = 0);
  // Release where the finger is, one frame.
  void Release(int finger = 0);
  // The system takes the touch (no click), one frame.
  void Cancel(int finger = 0);
  // Press, a frame, release, a frame.
  void Tap(const glm::vec2& position, int finger = 0);
  // Press at `from`, DragTo `to`, release.
  void Swipe(const glm::vec2& from, const glm::vec2& to, int steps = 10, int finger = 0);
  // Steps frames without input.
  void Frames(int count);

  bool IsDown(int finger = 0) const { return down_.count(finger) != 0; }
  // Where the finger is (its last position when lifted).
  glm::vec2 Position(int finger = 0) const;

  // The screen point of a world point through the main camera (throws EngineError without
  // one).
  static glm::vec2 WorldToScreen(const glm::vec3& world);

 private:
  World& world_;
  float frameDelta_;
  std::map<int, glm::vec2> down_;
  std::map<int, glm::vec2> last_;
};

}  // namespace engine
