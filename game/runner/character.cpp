/*
 * Keeps the runner's speed, worn models and belts in line with the save. OnCreate pops the speed
 * label and shows a first number; OnFirstFrame then rebuilds the speed from the stored step count
 * and shows the stored shoes and clothes. Later, SetSpeed adds one step, saves the count and hands
 * over to CheckSpeed for the label.
 */
#include "game/runner/character.h"

#include <cmath>

#include "engine/core/engine_error.h"
#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "game/core/item_level.h"
#include "game/core/model_list.h"
#include "game/core/stored_int.h"

using engine::SettingsStore;

// A speed of 0.2 scales to about 4.4 and rounds to 4, so 12 is shown, or 19 when boosted.
int Character::SpeedNumber(float speed, bool boosted) {
  const float scaled = speed * 22.0f;
  return static_cast<int>(std::nearbyint(scaled)) + (boosted ? 15 : 8);  // default rounding: halves to even
}

void Character::OnCreate() {
  mAnimator = Owner().GetComponent<engine::AnimationController>();
  animationSpeed = 0;
  CheckSpeed();
}

void Character::OnFirstFrame() {
  tiling = 0;
  // The speed the player had: the same single-precision steps the equips took.
  equipSteps = ReadStoredInt(PrefsEquipStepsKey, 0, kMaxEquipSteps, 0);
  // Added one by one because equipSteps * kSpeedStep could round differently from the repeated
  // sum.
  for (int i = 0; i < equipSteps; ++i) animationSpeed += kSpeedStep;
  // With no steps, the number that CheckSpeed wrote at creation stays.
  if (equipSteps > 0) {
    currentSpeed = animationSpeed;
    currentSpeedText->text = std::to_string(SpeedNumber(currentSpeed, false));
  }
  mAnimator->SetFloat("Blend", animationSpeed);
  shoeLevel = ReadWornLevel(PrefsShoesKey);
  clothesLevel = ReadWornLevel(PrefsClothesKey);
  CheckClothesLevel();
  CheckShoeLevel();
}

// Limiting the level here lets a damaged save fall back to the first model instead of making
// ShowOnly throw.
int Character::ReadWornLevel(const char* key) { return ReadStoredInt(key, 0, ItemLevel::kWornMax, 0); }

void Character::OnPhysicsTick() {
  tiling += rotateSpeed;
  if (runningBelt) runningBelt->SetTextureOffset(engine::Material::kMainTexture, {0, tiling});
  oilTiling += rotateSpeed;
  if (oilBelt) oilBelt->SetTextureOffset(engine::Material::kMainTexture, {0, oilTiling});
}

void Character::SetShoes() { SettingsStore::SetInt(PrefsShoesKey, shoeLevel); }
void Character::SetClothes() { SettingsStore::SetInt(PrefsClothesKey, clothesLevel); }

void Character::CheckShoeLevel() { ShowOnly(shoes, shoeLevel, "shoes"); }
void Character::CheckClothesLevel() { ShowOnly(clothes, clothesLevel, "clothes"); }

void Character::SetSpeed() {
  animationSpeed += kSpeedStep;
  // Must be set before CheckSpeed, which builds its text from currentSpeed.
  currentSpeed = animationSpeed;
  ++equipSteps;
  SettingsStore::SetInt(PrefsEquipStepsKey, equipSteps);
  mAnimator->SetFloat("Blend", currentSpeed);
  CheckSpeed();
}

void Character::CheckSpeed() {
  textAnim->PlayAnimation();
  currentSpeedText->text = std::to_string(SpeedNumber(currentSpeed, false));
  StartRoutine("ParticleKiller", ParticleKiller());
}

// Leaves currentSpeed as it is, so the next CheckSpeed brings the plain number back and has the
// wind stopped half a second later.
void Character::BoostRoutine() {
  windParticle->Play();
  currentSpeedText->text = std::to_string(SpeedNumber(currentSpeed, true));
}

engine::Routine Character::ParticleKiller() {
  co_await engine::Wait::Seconds(0.5);
  windParticle->Stop();
}
