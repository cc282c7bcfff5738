// While an object template is being copied, every handle copy-constructed registers itself
// here; once the whole copy exists, handles that point into the template are re-pointed at
// the matching parts of the copy. Handles to things outside the template keep their target.
// Contract: component copy constructors must not copy handles into temporaries (the default
// member-wise copy never does).
#pragma once

#include <unordered_map>
#include <vector>

namespace engine {

class ObjectBase;
class HandleBase;

class CloneContext {
 public:
  CloneContext();
  ~CloneContext();
  CloneContext(const CloneContext&) = delete;
  CloneContext& operator=(const CloneContext&) = delete;

  static CloneContext* Active() { return active_; }

  void Map(const ObjectBase* original, ObjectBase* copy) { map_[original] = copy; }
  void Register(HandleBase* handle) { handles_.push_back(handle); }
  // Re-points every registered handle whose target was copied. Ends the registration.
  void Remap();

 private:
  static inline thread_local CloneContext* active_ = nullptr;
  CloneContext* previous_;
  std::unordered_map<const ObjectBase*, ObjectBase*> map_;
  std::vector<HandleBase*> handles_;
};

}  // namespace engine
