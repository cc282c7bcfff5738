/*
 * Owns the scene's objects and drives them through a frame: input, physics steps, first-frame
 * calls, ticks, routines, animation, late ticks, drawing, then destruction and scene loading.
 * Objects live in objects_, while components with frame hooks also have a raw pointer in
 * components_; both lists are addressed by a stored worldIndex_. Destroying only queues a handle,
 * and ProcessDestructions later empties slots without shifting them, so indices hold until Compact
 * closes the gaps at the end of Step. Copying a tree runs in stages: copy, remap handles,
 * register, then activate.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/settings_store.h"
#include "engine/core/time.h"

namespace engine {

// Worlds nest: the one that was current is remembered and becomes current again when this one
// ends. Time is static, so creating a world restarts the clock.
World::World() : previous_(current_) {
  current_ = this;
  Time::Reset();
}

World::~World() {
  // Tear down like a scene unload, persistent objects included, so every OnDestroy runs and
  // every routine ends while the objects still exist.
  for (auto& s : systems_) Guard(nullptr, "scene unload", [&] { s->OnSceneUnload(); });
  // Roots are enough, because ProcessDestructions collects their subtrees. An object that is
  // already queued may be added twice; the seen set there drops the repeat.
  for (auto& object : objects_)
    if (object && !object->transform_.Parent()) destroyQueue_.emplace_back(object.get());
  ProcessDestructions();
  delayed_.clear();
  objects_.clear();
  systems_.clear();
  // What the teardown's hooks wrote is committed with it.
  SettingsStore::Commit();
  // Done last, so hooks run by the teardown can still reach this world through Get().
  if (current_ == this) current_ = previous_;
}

World& World::Get() {
  if (!current_) throw EngineError("no world is current");
  return *current_;
}

// With an owned component the line reads like "Door" Hinge.OnTick: message; without one, or before
// it has an owner, it is just input: message.
void World::ReportError(const Component* component, std::string_view what, std::string_view message) {
  std::string line;
  if (component && component->owner_) {
    line = "\"" + component->owner_->Name() + "\" " + component->TypeName() + "." + std::string(what) + ": ";
  } else {
    line = std::string(what) + ": ";
  }
  line += message;
  Log::Error(line);
}

void World::InsertSystem(std::unique_ptr<WorldSystem> system) {
  const int order = system->Order();
  // Inserts before the first system with a greater order, so equal orders keep the order of
  // adding: a second 100 added to 100, 2000 lands between them.
  auto at = std::find_if(systems_.begin(), systems_.end(), [&](const auto& s) { return s->Order() > order; });
  systems_.insert(at, std::move(system));
}

GameObject& World::NewObject(std::string name, Transform* parent, bool isTemplate) {
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *object;
  ref.worldIndex_ = objects_.size();
  ref.isTemplate_ = isTemplate || (parent && parent->Owner().isTemplate_);
  objects_.push_back(std::move(object));
  ++liveObjects_;
  // Linked by hand instead of through SetParent, whose default keeps the world pose. The new
  // object keeps its identity local pose and so starts at its parent's position and rotation.
  if (parent) {
    ref.transform_.parent_ = parent;
    parent->children_.push_back(&ref.transform_);
  }
  ref.HierarchyChanged();
  return ref;
}

GameObject& World::CreateObject(std::string name, Transform* parent) { return NewObject(std::move(name), parent, false); }

GameObject& World::CreateTemplate(std::string name) { return NewObject(std::move(name), nullptr, true); }

GameObject& World::CreateTemplate(std::string name, std::function<void(GameObject&)> fill) {
  GameObject& root = NewObject(std::move(name), nullptr, true);
  // The fill is only stored here; CopyTree runs it when the template is first copied, so a
  // template that is not copied does not pay for its content.
  root.fill_ = std::move(fill);
  return root;
}

void World::FillTemplate(GameObject& templateRoot) {
  if (!templateRoot.fill_) return;
  // Taken out first: it runs once, even when it throws.
  const std::function<void(GameObject&)> fill = std::move(templateRoot.fill_);
  // A moved-from std::function may still hold something, so it is emptied explicitly; the check
  // above relies on that.
  templateRoot.fill_ = nullptr;
  fill(templateRoot);
}

// Copies one object and recurses into its children, recording each original and its copy in the
// context and each new component in copied. It neither registers components nor activates objects,
// since handles in the copy may still point into the original tree.
GameObject& World::CopyTree(const GameObject& original, Transform* parent, CloneContext& context,
                            std::vector<Component*>& copied) {
  // The world owns every object: a const original is still its own to fill.
  if (original.fill_) FillTemplate(const_cast<GameObject&>(original));
  auto object = std::make_unique<GameObject>(*this, original.name_);
  GameObject& copy = *object;
  copy.worldIndex_ = objects_.size();
  copy.tag_ = original.tag_;
  copy.layer_ = original.layer_;
  copy.activeSelf_ = original.activeSelf_;
  // Taken from the new parent, not from the original: a template copied to the top level or under
  // a normal object becomes a normal object.
  copy.isTemplate_ = parent && parent->Owner().isTemplate_;
  objects_.push_back(std::move(object));
  ++liveObjects_;
  context.Map(&original, &copy);
  context.Map(&original.transform_, &copy.transform_);
  // The fields are written directly; a new transform starts dirty, so its world pose is composed
  // at the first read.
  copy.transform_.localPosition_ = original.transform_.localPosition_;
  copy.transform_.localRotation_ = original.transform_.localRotation_;
  copy.transform_.localScale_ = original.transform_.localScale_;
  if (parent) {
    copy.transform_.parent_ = parent;
    parent->children_.push_back(&copy.transform_);
  }
  for (const auto& c : original.components_) {
    if (c->destroyPending_) continue;
    if (!c->cloner_) throw EngineError("component " + c->TypeName() + " of \"" + original.name_ + "\" cannot be copied");
    std::unique_ptr<Component> clone(c->cloner_(*c));
    // Passed on so that the copy can itself be copied.
    clone->cloner_ = c->cloner_;
    clone->owner_ = &copy;
    context.Map(c.get(), clone.get());
    copied.push_back(clone.get());
    copy.AddToList(std::move(clone));
  }
  for (const Transform* child : original.transform_.children_)
    if (!child->Owner().destroyPending_) CopyTree(child->Owner(), &copy.transform_, context, copied);
  return copy;
}

GameObject& World::CopyTemplate(const GameObject& original, Transform* parent) {
  std::vector<Component*> copied;
  GameObject* root;
  {
    CloneContext context;
    root = &CopyTree(original, parent, context, copied);
    // Remapping waits for the whole tree, because a component may refer to an object that is
    // copied after it.
    context.Remap();
  }
  // Parents come before their children in copied, and the frame hooks of the copy run in that same
  // order.
  for (Component* c : copied) Register(c);
  return *root;
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
  GameObject& root = CopyTemplate(original, parent);
  // Activity and creation run once the whole copy exists and its handles are remapped.
  root.HierarchyChanged();
  return root;
}

GameObject& World::Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
  GameObject& root = CopyTemplate(original, parent);
  // Placed before activation so creation hooks see the final pose.
  root.transform_.SetPosition(position);
  root.transform_.SetRotation(rotation);
  root.HierarchyChanged();
  return root;
}

void World::Destroy(GameObject& object, double delay) {
  if (delay > 0) {
    // The object stays fully alive until then. FrameElapsed is the clock Step compares with, even
    // when this is called inside a physics tick: a delay of 2 given at 10 s falls due in the first
    // frame whose scaled time reaches 12 s.
    delayed_.push_back({Handle<GameObject>(object), Time::FrameElapsed() + delay});
    return;
  }
  // Repeated calls queue the object once.
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  destroyQueue_.emplace_back(object);
}

void World::Destroy(Component& component) {
  // An object cannot exist without its transform, so destroying the transform destroys the object.
  if (component.isTransform_) {
    Destroy(component.Owner());
    return;
  }
  if (component.destroyPending_) return;
  component.destroyPending_ = true;
  componentDestroyQueue_.emplace_back(component);
}

// The flag goes on the root because unloading tests roots only; keeping a child therefore keeps
// its whole tree.
void World::KeepAcrossLoads(GameObject& object) { object.transform_.Root().Owner().keepAcrossLoads_ = true; }

GameObject* World::FindObject(std::string_view name) const {
  for (const auto& object : objects_)
    if (object && object->activeInHierarchy_ && !object->isTemplate_ && object->name_ == name) return object.get();
  return nullptr;
}

void World::Register(Component* component) {
  // Components without frame hooks get no slot, so their worldIndex_ means nothing; code that uses
  // it checks frameHooks_ first.
  if (component->frameHooks_ == 0) return;
  component->worldIndex_ = components_.size();
  components_.push_back(component);
}

void World::CreateComponent(Component* c) {
  if (c->created_ || c->destroyPending_) return;
  // Set before the hook, so a nested call cannot create the component twice.
  c->created_ = true;
  Guard(c, "OnCreate", [&] { c->OnCreate(); });
  // Tested after OnCreate, which may have changed the object's activity. The component is queued
  // for its first frame either way, and waits there while inactive.
  if (c->owner_->activeInHierarchy_) EnableComponent(c);
  pendingFirst_.emplace_back(c);
  firstFramesDue_ = true;
}

void World::EnableComponent(Component* c) {
  // Turns active only when created, enabled, on an active object and not being destroyed. Setting
  // effectiveActive_ before the hook keeps OnEnable and OnDisable paired.
  if (c->effectiveActive_ || !c->created_ || !c->enabled_ || !c->owner_->activeInHierarchy_ || c->destroyPending_)
    return;
  c->effectiveActive_ = true;
  if (!c->started_) firstFramesDue_ = true;
  Guard(c, "OnEnable", [&] { c->OnEnable(); });
}

void World::DisableComponent(Component* c) {
  if (!c->effectiveActive_) return;
  c->effectiveActive_ = false;
  Guard(c, "OnDisable", [&] { c->OnDisable(); });
}

void World::RunCreations(std::vector<Handle<Component>>& pending) {
  // By index, since a hook may append to the list; what it appends is handled in this same call.
  for (std::size_t i = 0; i < pending.size(); ++i) {
    Component* c = pending[i].Get();
    if (c && c->owner_->activeInHierarchy_) CreateComponent(c);
  }
  pending.clear();
}

void World::RegisterScene(int index, std::function<void(World&)> build) { scenes_[index] = std::move(build); }

// Only notes the request; Step loads at the end of the frame, so running hooks keep their scene. A
// later request in the same frame replaces an earlier one.
void World::LoadScene(int index) { requestedScene_ = index; }

void World::UnloadCurrentScene() {
  for (auto& s : systems_) Guard(nullptr, "scene unload", [&] { s->OnSceneUnload(); });
  for (auto& object : objects_)
    if (object && !object->transform_.Parent() && !object->keepAcrossLoads_ && !object->destroyPending_) {
      object->destroyPending_ = true;
      destroyQueue_.emplace_back(*object);
    }
  delayed_.clear();
  ProcessDestructions();
}

void World::LoadSceneNow(int index) {
  auto it = scenes_.find(index);
  // Checked before unloading, so an unknown index leaves the current scene running.
  if (it == scenes_.end()) {
    Log::Error("scene " + std::to_string(index) + " is not registered");
    return;
  }
  UnloadCurrentScene();
  activeScene_ = index;
  loading_ = true;
  // A build that throws is logged, and the objects it had already made stay and get their creation
  // hooks.
  try {
    it->second(*this);
  } catch (const std::exception& e) {
    Log::Error("building scene " + std::to_string(index) + ": " + e.what());
  }
  loading_ = false;
  // Every object of the scene exists now: creation hooks run, in the order of adding.
  RunCreations(pendingCreate_);
  // A loaded scene is a whole state: what its creation wrote is saved together.
  SettingsStore::Commit();
}

void World::Step(float unscaledDelta) {
  ++Time::frameCount_;
  Time::BeginFrame(unscaledDelta);

  // 1. Input.
  for (std::size_t i = 0; i < systems_.size(); ++i) Guard(nullptr, "input", [&] { systems_[i]->OnInput(); });

  // 2. Physics steps.
  physicsAccumulator_ += Time::deltaTime_;
  const double fixed = Time::fixedDeltaTime_;
  int steps = 0;
  // The tiny tolerance keeps rounding from postponing a step that is due. With a 0.02 s step, a
  // 0.05 s frame runs two steps and carries about 0.01 s over.
  while (physicsAccumulator_ + 1e-9 >= fixed && steps < Time::maxPhysicsSteps_) {
    physicsAccumulator_ -= fixed;
    ++steps;
    RunPhysicsStep();
  }
  // At the cap the backlog is dropped, or slow frames would demand ever more steps: a 1 s frame
  // runs 8 steps of 0.02 s and discards the remaining 0.84 s.
  if (steps == Time::maxPhysicsSteps_ && physicsAccumulator_ >= fixed) physicsAccumulator_ = 0;

  // 3. First-frame calls, then ticks.
  RunFirstFrames();
  // The count is fixed up front, so components registered during the pass wait for the next one;
  // indexing stays valid if the vector grows.
  for (std::size_t i = 0, n = components_.size(); i < n; ++i) {
    Component* c = components_[i];
    if (c && (c->frameHooks_ & Component::kTickHook) && c->started_ && c->effectiveActive_)
      Guard(c, "OnTick", [&] { c->OnTick(); });
  }

  // 4. Routines waiting a frame or some seconds.
  routines_.ResumeFrameAndTimedWaiters();

  // 5. Animation, tweens, particles.
  for (std::size_t i = 0; i < systems_.size(); ++i) Guard(nullptr, "animate", [&] { systems_[i]->OnAnimate(); });

  // 6. Late ticks, then drawing.
  for (std::size_t i = 0, n = components_.size(); i < n; ++i) {
    Component* c = components_[i];
    if (c && (c->frameHooks_ & Component::kLateTickHook) && c->started_ && c->effectiveActive_)
      Guard(c, "OnLateTick", [&] { c->OnLateTick(); });
  }
  for (std::size_t i = 0; i < systems_.size(); ++i) Guard(nullptr, "render", [&] { systems_[i]->OnRender(); });

  // 7. Deferred destructions, then a requested scene load.
  if (!delayed_.empty()) {
    const double now = Time::elapsed_;
    // Filters the list in place: due entries and those whose object is gone fall out, the rest
    // slide forward in order.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < delayed_.size(); ++i) {
      GameObject* o = delayed_[i].object.Get();
      if (!o) continue;
      if (now >= delayed_[i].at) Destroy(*o);
      else delayed_[kept++] = delayed_[i];
    }
    delayed_.resize(kept);
  }
  ProcessDestructions();
  if (requestedScene_ >= 0) {
    const int index = requestedScene_;
    // Cleared before loading, so a request made by the new scene's own hooks survives until the
    // next frame.
    requestedScene_ = -1;
    LoadSceneNow(index);
  }
  if (needsCompaction_) Compact();

  // The frame's end: its settings writes reach the backend as one whole state.
  SettingsStore::Commit();
}

void World::RunPhysicsStep() {
  Time::inPhysicsStep_ = true;
  // Advanced before the hooks, so the first tick already reads one full step on the physics clock.
  Time::fixedElapsed_ += Time::fixedDeltaTime_;
  for (std::size_t i = 0, n = components_.size(); i < n; ++i) {
    Component* c = components_[i];
    if (c && (c->frameHooks_ & Component::kPhysicsTickHook) && c->started_ && c->effectiveActive_)
      Guard(c, "OnPhysicsTick", [&] { c->OnPhysicsTick(); });
  }
  for (std::size_t i = 0; i < systems_.size(); ++i) Guard(nullptr, "physics", [&] { systems_[i]->OnPhysicsStep(); });
  routines_.ResumePhysicsWaiters();
  Time::inPhysicsStep_ = false;
}

void World::RunFirstFrames() {
  // Nothing was created or enabled since the last pass: every component still waiting was
  // inactive then and is inactive now, so this pass would start none of them.
  if (!firstFramesDue_) return;
  // Cleared before the pass, so a component enabled during it raises the flag again and is looked
  // at next frame.
  firstFramesDue_ = false;
  firstBatch_.clear();
  firstBatch_.swap(pendingFirst_);
  std::vector<Handle<Component>>& waiting = firstWaiting_;  // not enabled yet: they wait for a later frame
  waiting.clear();
  // Components created by a first-frame call join this same pass.
  for (std::size_t i = 0; i < firstBatch_.size() || !pendingFirst_.empty(); ++i) {
    if (i >= firstBatch_.size()) {
      firstBatch_.insert(firstBatch_.end(), pendingFirst_.begin(), pendingFirst_.end());
      pendingFirst_.clear();
    }
    Component* c = firstBatch_[i].Get();
    if (!c || c->started_ || c->destroyPending_) continue;
    if (!c->effectiveActive_) {
      waiting.push_back(firstBatch_[i]);
      continue;
    }
    c->started_ = true;
    Guard(c, "OnFirstFrame", [&] { c->OnFirstFrame(); });
  }
  firstBatch_.clear();
  // pendingFirst_ is empty here, so the swap hands over the waiting components and keeps both
  // buffers for reuse.
  pendingFirst_.swap(waiting);
}

void World::CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.transform_.children_) CollectSubtree(child->Owner(), out);
}

void World::ProcessDestructions() {
  // Hooks run during destruction may destroy more: loop until nothing is queued.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<GameObject*> objects;
    std::vector<Component*> components;
    std::vector<Handle<GameObject>> queue;
    // Taken out before any hook runs; what hooks queue lands in the emptied list and is handled by
    // the next round.
    queue.swap(destroyQueue_);
    // Queue order, parents before their children, each object once.
    std::unordered_set<GameObject*> seen;
    for (auto& h : queue)
      if (GameObject* o = h.Get()) {
        std::vector<GameObject*> subtree;
        CollectSubtree(*o, subtree);
        for (GameObject* s : subtree)
          if (seen.insert(s).second) objects.push_back(s);
      }
    std::vector<Handle<Component>> componentQueue;
    componentQueue.swap(componentDestroyQueue_);
    for (auto& h : componentQueue)
      if (Component* c = h.Get()) components.push_back(c);
    DestroyNow(objects, components);
  }
}

void World::DestroyNow(std::vector<GameObject*>& objects, std::vector<Component*>& components) {
  // Handles are looked up again at each stage, so an entry whose target has gone is skipped. The
  // stages run over the whole batch: all are disabled before the first OnDestroy, and all of those
  // run before anything is freed.
  std::vector<Handle<GameObject>> objectHandles(objects.begin(), objects.end());
  std::vector<Handle<Component>> componentHandles(components.begin(), components.end());
  // Reactions first, while everything still exists.
  for (auto& h : objectHandles) {
    GameObject* o = h.Get();
    if (!o) continue;
    // Destroy marks just the object it was given; its descendants are marked here, which also
    // stops EnableComponent from reviving their components.
    o->destroyPending_ = true;
    for (auto& c : o->components_) {
      c->destroyPending_ = true;
      DisableComponent(c.get());
      c->StopAllRoutines();
    }
    o->activeInHierarchy_ = false;
  }
  for (auto& h : componentHandles) {
    Component* c = h.Get();
    if (!c) continue;
    DisableComponent(c);
    c->StopAllRoutines();
  }
  for (auto& h : objectHandles)
    if (GameObject* o = h.Get())
      for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        // A component that was never created, such as one on an object that stayed inactive, gets
        // no OnDestroy.
        if (c->created_) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
        c->StopAllRoutines();  // one may have been started by a destruction hook
      }
  for (auto& h : componentHandles)
    if (Component* c = h.Get()) {
      if (c->created_) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
      c->StopAllRoutines();
    }

  // Then free: single components, then whole objects (children before their parents).
  for (auto& h : componentHandles) {
    Component* c = h.Get();
    if (!c) continue;
    // The slot is emptied, not erased, so the indices of other components stay right; passes skip
    // null slots.
    if (c->frameHooks_) components_[c->worldIndex_] = nullptr;
    needsCompaction_ = true;
    c->owner_->RemoveFromList(c);
  }
  for (auto it = objectHandles.rbegin(); it != objectHandles.rend(); ++it) {
    GameObject* o = it->Get();
    if (!o) continue;
    for (auto& c : o->components_)
      if (c->frameHooks_) components_[c->worldIndex_] = nullptr;
    Transform& t = o->transform_;
    // A child queued before its parent is freed after it in this reverse walk; without clearing
    // the link, its turn would reach into the freed parent's child list.
    for (Transform* child : t.children_) child->parent_ = nullptr;  // children die in this batch too
    if (t.parent_) {
      auto& siblings = t.parent_->children_;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
    }
    objects_[o->worldIndex_].reset();
    --liveObjects_;
    needsCompaction_ = true;
  }
}

void World::Compact() {
  needsCompaction_ = false;
  std::size_t n = 0;
  for (auto& object : objects_)
    if (object) {
      // Survivors keep their order and get their new index as they move: A, empty, B becomes A, B
      // with B at 1. Before the first gap a pointer moves onto itself, which unique_ptr allows.
      object->worldIndex_ = n;
      objects_[n++] = std::move(object);
    }
  objects_.resize(n);
  n = 0;
  for (Component* c : components_)
    if (c) {
      c->worldIndex_ = n;
      components_[n++] = c;
    }
  components_.resize(n);
}

}  // namespace engine
