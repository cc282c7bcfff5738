// A player that plays the shipped scene through the pointer stream, as fast as frames come:
// it taps to play, merges the lowest equal pair, dresses the runner with anything better
// than what it wears, drinks energy, throws away oil, buys a treadmill or income when the
// price is below a share of its gold, buys an item whenever it can afford one and has a free
// cell, and taps beside the treadmill for a boost now and then. Every place it touches is
// found on the screen (HUD rectangles, scene objects through the camera), like a finger.
//
// It reads the game's public state only to decide; it never calls game code.
#pragma once

#include <cstdint>
#include <deque>

#include <glm/vec2.hpp>

#include "engine/core/world_system.h"

namespace app {

class Bot : public engine::WorldSystem {
 public:
  struct Tuning {
    double treadmillShare = 0.6;  // buy the treadmill when its price <= this share of the gold
    double incomeShare = 0.5;     // the same for income
    int boostEveryFrames = 240;   // a boost tap when idle this long since the last one
    int dragFrames = 8;           // a drag's movement, one step a frame
    int settleFrames = 24;        // waited after a drag (the item's flight and pop)
    int tapSettleFrames = 20;     // waited after a tap (a bought item pops in after 0.3 s)
  };

  struct Counts {
    int taps = 0, drags = 0, merges = 0, equips = 0, energyDrinks = 0, trashed = 0;
    int addTaps = 0, incomeTaps = 0, treadmillTaps = 0, boostTaps = 0, panelTaps = 0;
  };

  Bot() = default;
  explicit Bot(const Tuning& tuning) : tuning_(tuning) {}

  // Before the pointer stream (-1000): its touches are applied in the same frame.
  int Order() const override { return -2000; }
  void OnInput() override;

  const Counts& Actions() const { return counts_; }

 private:
  struct Step {
    enum class Kind { Press, Move, Release, Wait } kind;
    glm::vec2 at{0};
  };
  void Decide();
  void Tap(const glm::vec2& at);
  void Drag(const glm::vec2& from, const glm::vec2& to);
  void Wait(int frames);

  Tuning tuning_;
  Counts counts_;
  std::deque<Step> steps_;
  std::int64_t lastBoostFrame_ = 0;
};

}  // namespace app
