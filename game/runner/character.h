// The runner on the treadmill: wears one pair of shoes and one set of clothes (levels 0..6,
// saved), runs faster with every accepted equip (the "Blend" float and the speed number), and
// scrolls both belt textures every physics step.
//
// The speed is saved as the count of accepted equips ("EquipSteps") and restored from it on
// the first frame, so a restart or a new level keeps the runner as fast as the player made it
// (equips at the top levels are refused, so a lost speed could never be earned back). A save
// without the key starts at 0 steps, as before.
#pragma once

#include <memory>
#include <vector>

#include "engine/anim/animation_controller.h"
#include "engine/anim/particle_effect.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/render/material.h"
#include "engine/render/world_text.h"
#include "game/runner/closed_place.h"

class Character : public engine::Component {
 public:
  static constexpr const char* PrefsClothesKey = "ClothesLevel";
  static constexpr const char* PrefsShoesKey = "ShoesLevel";
  static constexpr const char* PrefsEquipStepsKey = "EquipSteps";
  // Every accepted equip raises a worn level that is kept, so a save holds at most six
  // clothes steps and six shoe steps.
  static constexpr int kMaxEquipSteps = 12;
  static constexpr float kSpeedStep = 0.2f;

  float animationSpeed = 0;
  std::vector<engine::Handle<engine::GameObject>> shoes;    // index = shoe level, 7 models
  std::vector<engine::Handle<engine::GameObject>> clothes;  // index = clothes level, 7 models
  engine::Handle<engine::WorldText> currentSpeedText;
  engine::Handle<ClosedPlace> textAnim;
  engine::Handle<engine::ParticleEffect> windParticle;
  int shoeLevel = 0;
  int clothesLevel = 0;
  float currentSpeed = 0;
  std::shared_ptr<engine::Material> runningBelt;
  std::shared_ptr<engine::Material> oilBelt;
  float rotateSpeed = 0;
  engine::Handle<engine::AnimationController> mAnimator;
  float tiling = 0;
  float oilTiling = 0;
  int equipSteps = 0;  // accepted equips behind animationSpeed, saved under "EquipSteps"

  // The number shown for `speed`: round(speed * 22) (halves to even) + 8, or + 15 boosted.
  static int SpeedNumber(float speed, bool boosted);

  void SetShoes();
  void SetClothes();
  void CheckShoeLevel();
  void CheckClothesLevel();
  void SetSpeed();
  void CheckSpeed();
  // A plain call despite its name: wind on and the boosted number (no pop).
  void BoostRoutine();

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnPhysicsTick() override;

 private:
  engine::Routine ParticleKiller();
  // Reads a saved worn level; one outside 0..6 counts as 0 with a warning naming the key.
  static int ReadWornLevel(const char* key);
};
