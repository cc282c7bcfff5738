// Told when a watched transform's world pose changes (its own local values, an ancestor's, or
// a reparent) or when its object's layer changes, so a cache of world poses can re-read only
// what moved instead of polling every transform it holds. A transform has at most one
// observer (Transform::SetObserver); the observer must outlive its watch or end it first.
#pragma once

namespace engine {

class TransformObserver {
 public:
  // The pose went stale: called when the transform goes from clean to stale, not again for
  // further changes until the pose has been read (LocalToWorld() and friends). `token` is
  // what the observer gave SetObserver.
  virtual void PoseChanged(int token) = 0;
  // The object's layer was set (even to the value it had).
  virtual void LayerChanged(int token) = 0;

 protected:
  ~TransformObserver() = default;
};

}  // namespace engine
