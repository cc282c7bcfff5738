// A scene object: name, tag, layer, an active flag, a transform (always present) and the
// components added to it. Objects are created and destroyed through the World, which owns
// them; refer to them with Handle<GameObject>.
//
// A *template* object (World::CreateTemplate) is content kept for copying: it and its
// descendants run no lifecycle hooks and no scene lookup finds them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class World;

namespace detail {
// Whether a component type may react to triggers: true unless both hooks it names are
// Component's own no-ops. A hook redeclared out of reach (private, or overloaded) counts as
// overridden.
template <class T, class = void>
struct MayHaveTriggerHooks : std::true_type {};
template <class T>
struct MayHaveTriggerHooks<T, std::void_t<decltype(&T::OnTriggerEnter), decltype(&T::OnTriggerExit)>>
    : std::bool_constant<!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)> ||
                         !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>> {};

// One address per component type, the same in every translation unit.
template <class T>
struct TypeTagHolder {
  static constexpr char tag = 0;
};
template <class T>
constexpr const void* TypeTag() {
  return &TypeTagHolder<T>::tag;
}

// Whether a component type may override one per-frame hook, named by `Hook` (the same rule as
// above: only a hook it plainly does not redeclare counts as Component's own no-op).
#define ENGINE_FRAME_HOOK_TRAIT(Trait, Hook)                                                                    \
  template <class T, class = void>                                                                            \
  struct Trait : std::true_type {};                                                                           \
  template <class T>                                                                                          \
  struct Trait<T, std::void_t<decltype(&T::Hook)>>                                                            \
      : std::bool_constant<!std::is_same_v<decltype(&T::Hook), void (Component::*)()>> {};
ENGINE_FRAME_HOOK_TRAIT(MayHaveTick, OnTick)
ENGINE_FRAME_HOOK_TRAIT(MayHavePhysicsTick, OnPhysicsTick)
ENGINE_FRAME_HOOK_TRAIT(MayHaveLateTick, OnLateTick)
#undef ENGINE_FRAME_HOOK_TRAIT
}  // namespace detail

class GameObject final : public ObjectBase {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  // 0..31; other values throw EngineError.
  void SetLayer(int layer);

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool IsTemplate() const { return isTemplate_; }
  bool IsDestroyPending() const { return destroyPending_; }

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  World& GetWorld() const { return *world_; }

  // Adds a T constructed from `args`. On an object active in the hierarchy its OnCreate (and
  // OnEnable) run inside this call, unless a scene is being loaded (then with the scene).
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    component->triggerHooks_ = detail::MayHaveTriggerHooks<T>::value;
    component->typeTag_ = detail::TypeTag<T>();
    component->frameHooks_ = (detail::MayHaveTick<T>::value ? Component::kTickHook : 0) |
                             (detail::MayHavePhysicsTick<T>::value ? Component::kPhysicsTickHook : 0) |
                             (detail::MayHaveLateTick<T>::value ? Component::kLateTickHook : 0);
    if constexpr (std::is_copy_constructible_v<T>)
      component->cloner_ = [](const Component& c) -> Component* { return new T(static_cast<const T&>(c)); };
    Attach(std::move(component));
    return ref;
  }

  template <class T>
  T* GetComponent() const {
    if constexpr (std::is_same_v<T, Transform>) {
      return const_cast<Transform*>(&transform_);
    } else {
      for (const auto& c : components_)
        if (auto* t = As<T>(c.get()); t && !c->destroyPending_) return t;
      return nullptr;
    }
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = As<T>(c.get()); t && !c->destroyPending_) out.push_back(t);
    return out;
  }
  // First T on this object or a descendant (depth first); inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.Children())
      if (T* t = child->Owner().template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_.Children())
      child->Owner().template GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
      if (T* c = t->Owner().template GetComponent<T>()) return c;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // False when no component of this object can react to triggers (every one of them keeps
  // Component's no-op OnTriggerEnter / OnTriggerExit): the physics step then skips the object
  // when it delivers trigger reactions.
  bool HasTriggerHooks() const { return triggerHookCount_ > 0; }
  // A process-wide count of changes to any object's HasTriggerHooks() (bumped whenever a
  // component that may react to triggers joins or leaves an object): caches of it compare.
  static uint64_t TriggerHookStamp() { return triggerHookStamp_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;

  // `c` as a T, or null. A final T is only ever its own concrete type, so the type tag decides
  // without walking the class hierarchy as a cast does.
  template <class T>
  static T* As(Component* c) {
    if constexpr (std::is_final_v<T>) {
      return c->typeTag_ == detail::TypeTag<T>() ? static_cast<T*>(c) : nullptr;
    } else {
      return dynamic_cast<T*>(c);
    }
  }

  void Attach(std::unique_ptr<Component> component);
  // Adds to / takes from components_, keeping triggerHookCount_.
  void AddToList(std::unique_ptr<Component> component);
  void RemoveFromList(const Component* component);
  // Recomputes activity after SetActive or a reparent and runs the reactions that follow.
  void HierarchyChanged();
  void RefreshActivity(bool parentActive);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool isTemplate_ = false;
  bool destroyPending_ = false;
  bool keepAcrossLoads_ = false;
  // components_ whose triggerHooks_ is set; beside the activity flags, which trigger delivery
  // reads with it.
  int triggerHookCount_ = 0;
  std::size_t worldIndex_ = 0;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::function<void(GameObject&)> fill_;  // a template's content, made on its first copy
  static inline uint64_t triggerHookStamp_ = 1;  // see TriggerHookStamp()
};

}  // namespace engine
