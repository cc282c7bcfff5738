// The one controller between the finger and the board: a press on a tap area starts a tap
// boost, a press on an item picks it up and "FollowRoutine" flies it under the finger every
// physics step; the release decides by ray picks, in the order board cell, shoes area,
// clothes area, trash bin, whether the item moves, merges, is equipped, boosts the runner,
// makes it fall, is thrown away, or flies home. Also runs the boost, energy and fall sequences.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/particle_effect.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/ray.h"
#include "game/core/mono_singleton.h"

class Character;
class Element;
class FollowCamera;
class Grid;
class GridBox;
class InputPanel;

class GameController : public MonoSingleton<GameController> {
 public:
  engine::Handle<Character> character;
  engine::Handle<engine::GameObject> shoesPosition, clothesPosition, trashPosition;
  engine::Handle<engine::ParticleEffect> trashParticle;
  float boostedSpeed = 0;
  float boostTime = 1.5f;
  engine::Handle<engine::ParticleEffect> windParticle;
  engine::Handle<FollowCamera> followCamera;
  engine::Handle<engine::ParticleEffect> levelUpParticle;
  engine::Handle<Grid> grid;
  engine::Handle<engine::GameObject> tutorialArrow;
  engine::Handle<engine::GameObject> trashBin;
  engine::Handle<engine::GameObject> trashAnim;
  std::vector<engine::Handle<engine::GameObject>> clickers;
  float boostCd = 5;
  engine::Handle<engine::GameObject> mergeSound, thrashSound, boostSound;
  // Merge chimes by the new item's tier within its kind (0..6, climbing a scale), the
  // equip whoosh and the refusal bonk; an absent one is silent.
  std::vector<engine::Handle<engine::GameObject>> mergeChimes;
  engine::Handle<engine::GameObject> equipSound, refuseSound;
  // Each merge burst takes the new tier's colour (index as mergeChimes); none: its own colour.
  std::vector<glm::vec4> tierColors;
  // A held item's foot rides on the plane dragHeight above the board's floor along dragUp
  // (the floor is the plane through the origin with that normal), so it shows lifted above
  // the board under the finger; a finger whose ray meets that plane farther than
  // dragMaxDistance from the camera (or never: above the horizon) holds it at that distance
  // on its ray, which is above the plane (over the runner it stays near the runner, not at
  // the horizon).
  glm::vec3 dragUp{0, 1, 0};
  float dragHeight = 0.6f;
  float dragMaxDistance = 1000;
  // The picked item's model grows by this while held.
  float pickGrow = 1.18f;
  // The name of a held model's child that stays down on the board while the model is lifted
  // (its contact shadow); empty: none.
  std::string heldShadowName;
  engine::Handle<engine::GameObject> oilBelt, runningBelt;
  engine::Handle<Element> element;  // the item being dragged, or absent
  // elementLayer: the item models' exact shapes (what is drawn wins); elementReachLayer: a
  // slightly larger box per model, tried when the finger is on none of the shapes.
  engine::LayerMask elementLayer, elementReachLayer, gridBoxLayer, shoesLayer, clothesLayer, clickerLayer, trashLayer;
  engine::Handle<engine::GameObject> loseCanvas, UIPanel;

  void InputEnable();
  void InputDisable();
  void OnPointerDown();
  void OnPointerUp();
  void ElementReturn();
  engine::Routine MergeParticle(engine::Handle<GridBox> gridBox);
  // Restarts the tap boost without a haptic pulse (the tutorial's tap button).
  void TutorialBoost();

  void OnCreate() override;
  void OnDestroy() override;
  void OnLateTick() override;

 private:
  engine::Routine FollowRoutine();
  engine::Routine SoundKiller(engine::Handle<engine::GameObject> sound, double seconds);
  engine::Routine BoostRoutine();
  engine::Routine EnergyRoutine();
  engine::Routine Lose();

  // The main camera's ray through the pointer's current position.
  engine::Ray PointerRay() const;
  // The closest hit of `ray` on `mask` (triggers included), within 100 units, or nullptr.
  engine::GameObject* Pick(const engine::Ray& ray, engine::LayerMask mask) const;
  void EndDrag();
  void StartSound(const char* routine, engine::Handle<engine::GameObject> sound, double seconds);
  void DropOnCell(Element& dragged, GridBox& target);
  void EnergyDrop(Element& dragged);
  void EquipEnding();
  // A refused drop: the item flies home with a short shake, a soft bonk and a light buzz.
  void Refuse(Element& dragged);
  // The item whose model (or model's reach box) is first under `ray`, or nullptr.
  Element* PickElement(const engine::Ray& ray) const;
  // Where the held item's foot goes for the finger at `screen`.
  glm::vec3 DragTarget(const glm::vec2& screen) const;
  // The held item's shown model, grown while it is held.
  engine::Handle<engine::GameObject> heldModel_;
  engine::Handle<engine::GameObject> heldShadow_;
  float heldFloorY_ = 0;  // the held item's home height: where its shadow stays

  // The finger that picked the dragged item, and where it was last seen: it alone drives the
  // drag and ends it; other fingers may start tap boosts meanwhile but pick nothing.
  glm::vec2 DragPointerPosition() const;
  int dragFinger_ = 0;
  glm::vec2 dragPosition_{0};

  // Whether the trash lid was last sent open, and the lid pivot's closed rotation.
  bool lidOpen_ = false;
  bool lidRestKnown_ = false;
  glm::quat lidRest_{1, 0, 0, 0};
  void SetLidOpen(bool open);

  engine::Handle<InputPanel> inputPanel_;
  uint64_t downSubscription_ = 0;
  uint64_t upSubscription_ = 0;
};
