// Makes ahead, in the frames after a scene's first one, what the scene would otherwise make
// at its first use (a model's GPU copy at its first draw, a collision tree at its first
// query, a sound at its first play, a model made when first shown): the first merge into a
// new tier should not stall on that. Lazy creation stays the fallback; this only moves the
// work to spare moments.
//
// A WorldSystem (the programs add one; a world without one warms nothing). Its turn comes
// after the renderer's draw (Order 2000):
// - the scene's first frame: nothing (start-up and the first picture are not delayed);
// - the second frame (the first has been presented): it gathers the work once, from every
//   system's OnWarmUp and every component's OnWarmUp (every object: inactive ones and
//   templates too), after what was given with Add since the scene loaded;
// - that frame and the following ones: it does one piece after another until the frame's
//   budget is spent (at least one a frame), except in a frame that delivered pointer input
//   (Hold()): then it waits for a quiet frame. When work asked for it (GatherAgain), it
//   gathers once more after the last piece.
// A scene unload (or the world's end) drops what is left, undone; the next scene is gathered
// after its own first frame. Once everything is done the turn costs nothing.
//
// Contract for `make`: it runs on the main thread, behind the error barrier; it must not
// change game state (the replay hash and every game figure stay what they are without a
// warm-up, whatever the machine's speed) and must do nothing when its thing is made already
// (drawn, queried or played before its turn).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/world_system.h"

namespace engine {

class Component;
class World;

class WarmUp : public WorldSystem {
 public:
  using Make = void (*)(void* context, Component& component);

  int Order() const override { return 2000; }
  void OnRender() override;
  void OnSceneUnload() override;

  // Gives a piece of work: `make(context, component)` in its turn, when `component` is still
  // there (it is observed by handle). `key` names what the work makes (a shared mesh, tree or
  // clip): a key given already and not yet done is not given again, so what many components
  // share is made once. Hooks give while gathering; content may give any time (after the
  // gathering, it is done in a later slice).
  void Add(Component& component, const void* key, Make make, void* context = nullptr);
  // Gathers once more when what is given now is done: for work that adds to the scene what
  // has work of its own (a model's renderers and colliders).
  void GatherAgain() { again_ = true; }
  // No slice this frame: the game is busy with input.
  void Hold() { held_ = true; }

  // Per-frame budget: pieces are done until `milliseconds` of wall-clock time are spent or
  // `maxPieces` were done (0: no cap). At least one is done in every slice.
  void SetBudget(double milliseconds, std::size_t maxPieces = 0);

  // Gathered and every piece given done (false until the scene's second frame).
  bool Done() const { return gathered_ && next_ == items_.size(); }
  std::size_t Pending() const { return items_.size() - next_; }
  std::uint64_t Made() const { return made_; }
  // Frames in which something was done.
  std::uint64_t Slices() const { return slices_; }

 private:
  struct Item {
    Handle<Component> component;
    const void* key;
    Make make;
    void* context;
  };
  void Gather(World& world);
  void Slice();

  std::vector<Item> items_;
  std::size_t next_ = 0;
  int frames_ = 0;  // this scene's frames so far
  bool gathered_ = false, held_ = false, again_ = false;
  double budgetMs_ = 2;
  std::size_t maxPieces_ = 0;
  std::uint64_t made_ = 0, slices_ = 0;
  std::uint64_t sceneMade_ = 0, sceneSlices_ = 0;  // this scene's, for its one log line
  double sceneMs_ = 0;
};

}  // namespace engine
