/*
 * Works out how the groups on an object and its ancestors affect it. All three queries climb the
 * parents through ForEachGroup and cache nothing, so each call walks the hierarchy again.
 */
#include "engine/ui/alpha_group.h"

#include "engine/core/game_object.h"

namespace engine {
namespace {
// Calls f(group) for every group that applies to `object`, nearest first; f returns false
// to stop.
template <class F>
void ForEachGroup(const GameObject& object, F&& f) {
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    bool stop = false;
    for (AlphaGroup* g : t->Owner().GetComponents<AlphaGroup>()) {
      if (!g->IsActiveAndEnabled()) continue;
      if (!f(*g)) return;
      // Only noted here, so that the other groups on the same object still count before the climb
      // ends.
      stop = stop || g->ignoreOuterGroups;
    }
    if (stop) return;
  }
}
}  // namespace

float AlphaGroup::EffectiveAlpha(const GameObject& object) {
  float a = 1;
  ForEachGroup(object, [&](const AlphaGroup& g) {
    a *= g.alpha;
    return true;
  });
  return a;
}

bool AlphaGroup::AllowsInteraction(const GameObject& object) {
  bool allowed = true;
  // The assignment's value is also the answer to the walk: the first group that says false ends
  // it.
  ForEachGroup(object, [&](const AlphaGroup& g) { return allowed = g.interactable; });
  return allowed;
}

bool AlphaGroup::BlocksRaycasts(const GameObject& object) {
  bool blocks = true;
  ForEachGroup(object, [&](const AlphaGroup& g) { return blocks = g.blocksRaycasts; });
  return blocks;
}

}  // namespace engine
