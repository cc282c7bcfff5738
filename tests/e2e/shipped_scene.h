// Plays the shipped scene 0 headless, as a player would: the world is stepped with a fixed
// 1/60 s frame (no renderer), touches go through the real pointer stream (TouchDriver), and
// every place is found on the screen: HUD buttons by their RectTransform's screen rectangle,
// scene objects through the main camera. The observers here only read what the scene shows
// (levels, shown models, texts, gold, saved keys) and count the runner's paid footsteps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "content/models/runner_animation.h"
#include "content/scenes.h"
#include "engine/anim/animation_event_receiver.h"
#include "engine/audio/haptics_recorder.h"
#include "engine/core/engine_error.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/memory_settings_backend.h"
#include "engine/core/random.h"
#include "engine/core/settings_store.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/screen.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/touch_driver.h"
#include "game/board/element.h"
#include "game/board/grid.h"
#include "game/board/grid_box.h"
#include "game/core/game_manager.h"
#include "game/runner/character.h"
#include "game/runner/collectable.h"
#include "game/runner/foot_trigger.h"

namespace e2e {

constexpr float kFrame = 1.0f / 60.0f;

// Counts the runner's landings as its run clips announce them (the clip events
// "LeftFootstep" / "RightFootstep" on the runner's object). Added by the test, not the scene.
class LandingCounter : public engine::Component, public engine::AnimationEventReceiver {
 public:
  int left = 0, right = 0;
  void OnAnimationEvent(std::string_view function) override {
    if (function == content::RunnerAnimation::kLeftFootstep) ++left;
    if (function == content::RunnerAnimation::kRightFootstep) ++right;
  }
};

// One paid footstep: a foot's collider turned solid (its cool-down began) in frame `frame`.
struct Payment {
  int foot;  // 0 left, 1 right
  int64_t frame;
};

class ShippedScene {
 public:
  // The store gets `backend` (a file backend for a restart on a save directory), or a fresh
  // memory one; the screen is the default 540 x 960 until the test sets another size.
  explicit ShippedScene(uint64_t seed, std::unique_ptr<engine::SettingsBackend> backend = nullptr)
      : touch(world, kFrame) {
    engine::Screen::Reset();
    engine::SettingsStore::UseBackend(backend ? std::move(backend) : std::make_unique<engine::MemorySettingsBackend>());
    engine::Random::Seed(seed);
    content::RegisterScenes(world);
  }
  ~ShippedScene() { engine::Screen::Reset(); }
  // Makes the save one of a player past the first-run tutorial (an add price is stored), so
  // the scene starts with the shop, the tap areas and the bin shown. Before Load().
  static void PastTheTutorial() { engine::SettingsStore::SetInt("Add", 5); }
  ShippedScene(const ShippedScene&) = delete;
  ShippedScene& operator=(const ShippedScene&) = delete;

  // Builds scene 0 at once (creation only) and then steps `frames` frames (first frames,
  // the level copy, the tap-to-play panel).
  void Load(int frames = 3) {
    world.LoadSceneNow(0);
    Bind();
    Frames(frames);
  }
  // A reload as the game does it (LoadScene, carried out at the end of the next frame), then
  // `frames` more frames. A step paid in the frame that unloads is not counted (the old feet
  // are gone when it ends): reload right after RunUntilPayment() to rule one out.
  void Reload(int frames = 3) {
    world.LoadScene(0);
    Frames(1);
    Bind();
    Frames(frames);
  }

  // ---- time ----
  // Steps frames without input; every frame is watched for paid footsteps.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      world.Step(kFrame);
      Watch();
    }
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  // Runs until gold reaches `gold`, at most `maxSeconds`; false when it did not.
  bool RunUntilGold(int gold, double maxSeconds = 60) {
    for (int i = 0; i < maxSeconds * 60; ++i) {
      if (Gm().currentGold >= gold) return true;
      Frames(1);
    }
    return Gm().currentGold >= gold;
  }

  // ---- touches (each action is a frame, watched like any other) ----
  void Tap(const glm::vec2& at) {
    Press(at);
    Release();
  }
  void Press(const glm::vec2& at) {
    touch.Press(at);
    Watch();
  }
  void DragTo(const glm::vec2& to, int steps) {
    const glm::vec2 from = touch.Position();
    for (int i = 1; i <= steps; ++i) {
      touch.MoveTo(from + (to - from) * (static_cast<float>(i) / steps));
      Watch();
    }
  }
  void Release() {
    touch.Release();
    Watch();
  }
  // Press on `from`, drag there in a few frames, release, as a finger would.
  void Drag(const glm::vec2& from, const glm::vec2& to, int steps = 8) {
    Press(from);
    DragTo(to, steps);
    Release();
  }

  // Runs until a foot pays (at most `maxSeconds`). Right after a payment neither foot can pay
  // for a while (that foot cools down, the other is in the air), a quiet moment to reload in.
  bool RunUntilPayment(double maxSeconds = 5) {
    const std::size_t mark = payments_.size();
    for (int i = 0; i < maxSeconds * 60 && payments_.size() == mark; ++i) Frames(1);
    return payments_.size() > mark;
  }
  // Waits until the gold reaches `price` (running pays it), then taps the shop button
  // `button` where it is on the screen. False when the runner never earned the price.
  bool BuyWith(std::string_view button, int price) {
    if (!RunUntilGold(price)) return false;
    Tap(ButtonCentre(button));
    return true;
  }

  // ---- where things are on the screen ----
  engine::GameObject& Object(std::string_view name) const {
    engine::GameObject* o = world.FindObject(name);
    if (!o) throw engine::EngineError("the shipped scene has no active object \"" + std::string(name) + "\"");
    return *o;
  }
  // The centre of a UI object's rectangle in screen pixels.
  glm::vec2 ButtonCentre(std::string_view name) const {
    return engine::RectTransform::Ensure(Object(name)).ScreenRect().Center();
  }
  static glm::vec2 ScreenOf(const glm::vec3& worldPoint) { return engine::TouchDriver::WorldToScreen(worldPoint); }
  // Where the item of a cell is on the screen: the middle of its shown model (the centre of
  // that model's reach box) through the camera, where a player puts the finger; the item's
  // own position (the model's foot) when it shows none. The foot of a tall piece in the back
  // row is hidden behind the piece in front of it, as on a phone.
  glm::vec2 ItemOnScreen(int cell) const {
    const Element& item = Item(cell);
    const int shown = ShownLevel(cell);
    if (shown >= 0) {
      const engine::GameObject& model = *item.visuals[shown];
      const engine::Transform* reach = model.GetTransform().Find("Reach");
      if (const auto* pick = reach ? reach->Owner().GetComponent<engine::BoxCollider>() : nullptr)
        return ScreenOf(glm::vec3(reach->LocalToWorld() * glm::vec4(pick->Center(), 1)));
    }
    return ScreenOf(item.GetTransform().Position());
  }
  glm::vec2 ObjectOnScreen(std::string_view name) const { return ScreenOf(Object(name).GetTransform().Position()); }
  static glm::vec2 ScreenCentre() {
    return {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f};
  }

  // ---- what the player has ----
  GameManager& Gm() const { return *gm_; }
  Grid& Board() const { return *grid_; }
  Character& Runner() const { return *runner_; }
  Element& Item(int cell) const { return *grid_->elements.at(cell); }
  GridBox& Cell(int cell) const { return *grid_->gridBoxes.at(cell); }
  // The level model an item shows, -1 when none, -2 when more than one (a fault).
  int ShownLevel(int cell) const {
    int shown = -1;
    const Element& item = Item(cell);
    for (std::size_t level = 0; level < item.visuals.size(); ++level)
      if (item.visuals[level]->ActiveSelf()) {
        if (shown != -1) return -2;
        shown = static_cast<int>(level);
      }
    return shown;
  }
  // The worn model shown for clothes or shoes: its index, -1 none, -2 several.
  static int ShownWorn(const std::vector<engine::Handle<engine::GameObject>>& models) {
    int shown = -1;
    for (std::size_t i = 0; i < models.size(); ++i)
      if (models[i]->ActiveSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
    return shown;
  }
  int FilledCells() const {
    int n = 0;
    for (int c = 0; c < 9; ++c) n += Cell(c).isEmpty ? 0 : 1;
    return n;
  }
  // Two filled cells holding equal levels whose merge the runner can wear (clothes 0..5,
  // shoes 7..12), lowest cells first; false if there are none.
  bool FindPair(int& a, int& b) const {
    for (a = 0; a < 9; ++a)
      for (b = a + 1; b < 9; ++b) {
        const GridBox& x = Cell(a);
        const GridBox& y = Cell(b);
        if (x.isEmpty || y.isEmpty || x.elementLevel != y.elementLevel) continue;
        const int level = x.elementLevel;
        if (level <= 5 || (level >= 7 && level <= 12)) return true;
      }
    return false;
  }
  // The HUD gold counter's text.
  std::string GoldText() const { return goldLabel_->text; }
  std::string PriceText(std::string_view button) const {
    engine::Transform* price = Object(button).GetTransform().Find("Price");
    if (!price) throw engine::EngineError("button without a price label");
    return price->Owner().GetComponent<engine::TextLabel>()->text;
  }

  // ---- paid footsteps seen so far ----
  const std::vector<Payment>& Payments() const { return payments_; }
  int PaymentsSince(std::size_t mark) const { return static_cast<int>(payments_.size() - mark); }
  int NewPopups() const { return newPopups_; }
  LandingCounter& Landings() { return *landings_; }

  // Finds the game manager, board and runner again after the game reloaded the scene by
  // itself (a "try again" button, say).
  void Rebind() { Bind(); }

  engine::HapticsRecorder haptics;  // keeps pulses out of the log; also what a test may check
  engine::World world;
  engine::TouchDriver touch;

 private:
  void Bind() {
    gm_ = world.FindComponent<GameManager>();
    grid_ = world.FindComponent<Grid>();
    runner_ = world.FindComponent<Character>();
    // Thrown, not asserted: the caller must not go on with a scene it cannot read.
    if (!gm_ || !grid_ || !runner_) throw engine::EngineError("the shipped scene lacks its game manager, board or runner");
    engine::Transform* gold = Object("GamePlay").GetTransform().Find("Gold");
    engine::Transform* amount = gold ? gold->Find("Amount") : nullptr;
    if (!amount) throw engine::EngineError("the HUD has no gold counter");
    goldLabel_ = amount->Owner().GetComponent<engine::TextLabel>();
    feet_.clear();
    for (FootTrigger* f : world.FindComponents<FootTrigger>()) feet_.emplace_back(*f);
    if (feet_.size() != 2) throw engine::EngineError("the runner should carry two foot triggers");
    footWasTrigger_.assign(feet_.size(), true);
    landings_ = &runner_->Owner().AddComponent<LandingCounter>();
    seenPopups_.clear();
    Watch();
  }

  // After every frame: a foot whose collider turned solid has paid; every coin popup not seen
  // before is counted once.
  void Watch() {
    for (std::size_t i = 0; i < feet_.size(); ++i) {
      FootTrigger* foot = feet_[i].Get();
      if (!foot) continue;
      const bool trigger = foot->mCollider->IsTrigger();
      if (footWasTrigger_[i] && !trigger) payments_.push_back({static_cast<int>(i), engine::Time::FrameCount()});
      footWasTrigger_[i] = trigger;
    }
    for (Collectable* popup : world.FindComponents<Collectable>()) {
      if (popup->Owner().Name() != "CoinPopup") continue;
      bool seen = false;
      for (const auto& h : seenPopups_) seen = seen || h.Get() == popup;
      if (seen) continue;
      seenPopups_.emplace_back(*popup);
      ++newPopups_;
    }
    std::erase_if(seenPopups_, [](const engine::Handle<Collectable>& h) { return !h; });
  }

  GameManager* gm_ = nullptr;
  Grid* grid_ = nullptr;
  Character* runner_ = nullptr;
  engine::Handle<engine::TextLabel> goldLabel_;
  LandingCounter* landings_ = nullptr;
  std::vector<engine::Handle<FootTrigger>> feet_;
  std::vector<bool> footWasTrigger_;
  std::vector<Payment> payments_;
  std::vector<engine::Handle<Collectable>> seenPopups_;
  int newPopups_ = 0;
};

}  // namespace e2e
