// The world: owns every scene object, runs the frame, loads scenes, and holds the engine
// systems. One world is current at a time (tests make their own); game code reaches it with
// World::Get().
//
// One frame (Step):
//   1. systems' OnInput
//   2. physics steps of Time::FixedDeltaTime() as the accumulated scaled time asks, at most
//      Time::MaxPhysicsStepsPerFrame() (the rest is dropped): components' OnPhysicsTick, then
//      systems' OnPhysicsStep, then routines waiting for a physics step resume
//   3. first-frame calls of components that have not had theirs, then every OnTick
//   4. routines waiting a frame or some seconds resume
//   5. systems' OnAnimate
//   6. OnLateTick; then systems' OnRender
//   7. deferred destructions (due delayed ones too), then a requested scene load, then the
//      settings store's commit (SettingsStore::Commit: the frame's writes saved as one state)
// Every hook and routine step runs behind the error barrier (Guard).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/world_system.h"

namespace engine {

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The current world, or nullptr; Get() throws EngineError when there is none.
  static World* Current() { return current_; }
  static World& Get();

  // Objects.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Content kept for copying; see GameObject.
  GameObject& CreateTemplate(std::string name);
  // A template whose content is made when it is first needed: `fill` gets the template's
  // root and makes its children and components the first time the template is copied
  // (Instantiate, also as part of a larger copy) or FillTemplate is called, and never again.
  // Until then the template holds only what was put on the root meanwhile. A scene can
  // offer many templates and pay only for those it copies. An exception from `fill` leaves
  // the template as far as `fill` got and goes to the caller of the copy.
  GameObject& CreateTemplate(std::string name, std::function<void(GameObject&)> fill);
  // Runs the template's pending fill now, if it has one (see CreateTemplate).
  void FillTemplate(GameObject& templateRoot);
  // Deep copy of `original` and its descendants with their components' field values; handles
  // inside the copy that pointed into the original now point at the copy. The copy is a scene
  // object (never a template); its components are created as if added now.
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject& Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                          Transform* parent = nullptr);
  // Destroyed at the end of this frame, or at the end of the first frame `delay` scaled
  // seconds later. Children go with their parent.
  void Destroy(GameObject& object, double delay = 0);
  void Destroy(Component& component);
  // The object's root survives scene loads.
  void KeepAcrossLoads(GameObject& object);

  // First component of type T on an active scene object, in creation order.
  template <class T>
  T* FindComponent() const {
    for (const auto& object : objects_) {
      if (!object || !object->activeInHierarchy_ || object->isTemplate_) continue;
      if (T* t = object->template GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindComponents() const {
    std::vector<T*> out;
    for (const auto& object : objects_) {
      if (!object || !object->activeInHierarchy_ || object->isTemplate_) continue;
      for (T* t : object->template GetComponents<T>()) out.push_back(t);
    }
    return out;
  }
  // First active scene object with that name, or nullptr.
  GameObject* FindObject(std::string_view name) const;
  // Every live object, templates included, in creation order (entries may be null).
  const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
  std::size_t ObjectCount() const { return liveObjects_; }

  // Scenes: content registers a build function per index.
  void RegisterScene(int index, std::function<void(World&)> build);
  // Unloads the current scene and builds `index` at the end of this frame.
  void LoadScene(int index);
  // Unloads and builds at once (start-up and tests; not from inside a hook), then commits the
  // settings store.
  void LoadSceneNow(int index);
  int ActiveSceneIndex() const { return activeScene_; }
  bool IsLoadingScene() const { return loading_; }

  // Frame.
  void Step(float unscaledDelta);

  // Systems.
  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    auto system = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *system;
    InsertSystem(std::move(system));
    return ref;
  }
  template <class T>
  T* GetSystem() const {
    for (const auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  template <class T>
  T& GetOrAddSystem() {
    if (T* t = GetSystem<T>()) return *t;
    return AddSystem<T>();
  }

  // In ascending Order(), then in the order they were added.
  const std::vector<std::unique_ptr<WorldSystem>>& Systems() const { return systems_; }

  RoutineScheduler& Routines() { return routines_; }

  // The error barrier: runs `body`; an exception is logged as one error line naming the
  // object and component (when given) and `what`, and swallowed.
  template <class F>
  static void Guard(const Component* component, const char* what, F&& body) {
    try {
      body();
    } catch (const std::exception& e) {
      ReportError(component, what, e.what());
    } catch (...) {
      ReportError(component, what, "unknown exception");
    }
  }
  static void ReportError(const Component* component, std::string_view what, std::string_view message);

 private:
  friend class GameObject;
  friend class Component;

  void InsertSystem(std::unique_ptr<WorldSystem> system);
  GameObject& NewObject(std::string name, Transform* parent, bool isTemplate);
  // The copy of a template with its handles remapped and its components registered, not yet
  // activated.
  GameObject& CopyTemplate(const GameObject& original, Transform* parent);
  GameObject& CopyTree(const GameObject& original, Transform* parent, CloneContext& context,
                       std::vector<Component*>& copied);

  void Register(Component* component);
  void CreateComponent(Component* component);
  void EnableComponent(Component* component);
  void DisableComponent(Component* component);
  void RunCreations(std::vector<Handle<Component>>& pending);

  void RunPhysicsStep();
  void RunFirstFrames();
  void ProcessDestructions();
  void DestroyNow(std::vector<GameObject*>& objects, std::vector<Component*>& components);
  void CollectSubtree(GameObject& root, std::vector<GameObject*>& out);
  void UnloadCurrentScene();
  void Compact();

  static inline World* current_ = nullptr;
  World* previous_ = nullptr;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::size_t liveObjects_ = 0;
  // The components whose type has a per-frame hook (OnTick, OnPhysicsTick, OnLateTick), in
  // creation order; null where destroyed. The rest are never visited by the frame's passes.
  std::vector<Component*> components_;
  bool needsCompaction_ = false;
  std::vector<Handle<Component>> pendingCreate_;
  std::vector<Handle<Component>> pendingFirst_;
  std::vector<Handle<Component>> firstBatch_;
  std::vector<Handle<Component>> firstWaiting_;
  // A component was created or enabled since the last first-frame pass (so it may start).
  bool firstFramesDue_ = false;
  std::vector<Handle<GameObject>> destroyQueue_;
  std::vector<Handle<Component>> componentDestroyQueue_;
  struct Delayed {
    Handle<GameObject> object;
    double at;
  };
  std::vector<Delayed> delayed_;

  std::map<int, std::function<void(World&)>> scenes_;
  int activeScene_ = -1;
  int requestedScene_ = -1;
  bool loading_ = false;

  std::vector<std::unique_ptr<WorldSystem>> systems_;
  RoutineScheduler routines_;
  double physicsAccumulator_ = 0;
};

}  // namespace engine
