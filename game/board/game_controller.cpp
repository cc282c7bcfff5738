/*
 * Turns pointer events into board moves, equipment changes and boosts for the runner. A press
 * stores the picked item in `element` and starts the follow routine, which re-aims the item at
 * each physics step; the release tests one ray against the drop areas in turn, and the first hit
 * picks the outcome. An outcome starts the item's flight, hands its level on or uses it up where
 * the drop is accepted, and finishes in EndDrag. The drag state (`element`, the held model and
 * shadow, the finger) is shared by the press, the follow routine, the late tick and the release.
 */
#include "game/board/game_controller.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/anim/animation_controller.h"
#include "engine/audio/haptics.h"
#include "engine/core/log.h"
#include "engine/physics/camera.h"
#include "engine/physics/physics_world.h"
#include "engine/tween/tween_functions.h"
#include "engine/ui/pointer_input.h"
#include "game/board/element.h"
#include "game/board/grid.h"
#include "game/board/grid_box.h"
#include "game/core/item_level.h"
#include "game/core/input_panel.h"
#include "game/runner/character.h"
#include "game/runner/follow_camera.h"

using engine::Ease;
using engine::Haptics;
using engine::Log;
namespace Wait = engine::Wait;

namespace {
constexpr float kPickDistance = 100;
// The lid's pivot turns this far about its X axis to open (lifting the lid's front).
constexpr float kLidOpenDegrees = -110;
constexpr float kLidTurnSeconds = 0.25f;
}  // namespace

void GameController::OnCreate() { InputEnable(); }

void GameController::OnDestroy() { InputDisable(); }

// Call InputDisable before enabling a second time: the subscription ids are overwritten here, and
// without the old ids the earlier handlers could not be removed.
void GameController::InputEnable() {
  InputPanel& panel = InputPanel::Instance();
  inputPanel_ = &panel;
  downSubscription_ = panel.OnPointerDownEvent.Subscribe([this] { OnPointerDown(); });
  upSubscription_ = panel.OnPointerUpEvent.Subscribe([this] { OnPointerUp(); });
}

void GameController::InputDisable() {
  // The panel is reached through the stored handle, not through Instance(), so a panel that went
  // away first is simply skipped.
  if (InputPanel* panel = inputPanel_.Get()) {
    panel->OnPointerDownEvent.Unsubscribe(downSubscription_);
    panel->OnPointerUpEvent.Unsubscribe(upSubscription_);
  }
  downSubscription_ = upSubscription_ = 0;
}

engine::Ray GameController::PointerRay() const {
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) throw engine::EngineError("no main camera");
  // While a drag runs, between pointer events, the dragging finger (not whichever finger the
  // input lists first); during a press or release event, that event's own position.
  const bool between = element && !engine::PointerInput::Delivering();
  return camera->ScreenPointToRay(between ? DragPointerPosition() : engine::PointerInput::Get().Position());
}

// When the input no longer lists the dragging finger, the last position seen stands in, so the
// item stays where it was instead of jumping to another finger.
glm::vec2 GameController::DragPointerPosition() const {
  if (const engine::Touch* touch = engine::PointerInput::FindTouch(dragFinger_)) return touch->position;
  return dragPosition_;
}

engine::GameObject* GameController::Pick(const engine::Ray& ray, engine::LayerMask mask) const {
  engine::RaycastHit hit;
  if (!engine::PhysicsWorld::Get().Raycast(ray, hit, kPickDistance, mask, engine::QueryTriggers::Hit)) return nullptr;
  return hit.object;
}

void GameController::OnPointerDown() {
  const engine::Ray ray = PointerRay();
  if (Pick(ray, clickerLayer)) {
    // A stopped boost never reaches its restoring steps, so quick taps prolong one boost and only
    // the last run puts speed and camera back. There is no return after this block: the same press
    // may also pick up an item.
    StopRoutine("BoostRoutine");
    Haptics::Heavy();
    StartRoutine("BoostRoutine", BoostRoutine());
  }
  if (element) return;  // another finger holds an item: it alone drives and ends the drag
  if (Element* picked = PickElement(ray)) {
    // A leaving item is still drawn on its way out, but its level already went elsewhere:
    // picking it would hand the same level out twice.
    if (picked->IsLeaving() || picked->grid->isEmpty) return;
    const engine::PointerInput::Event* press = engine::PointerInput::Delivering();
    // The finger and its position are recorded before the follow routine starts, because that
    // routine reads both. A press with no event being delivered counts as finger 0.
    dragFinger_ = press ? press->fingerId : 0;
    dragPosition_ = engine::PointerInput::Get().Position();
    element = picked;
    // The shown model grows under the finger while held (the lift is the drag height).
    if (picked->itemLevel >= 0 && static_cast<std::size_t>(picked->itemLevel) < picked->visuals.size()) {
      heldModel_ = picked->visuals[static_cast<std::size_t>(picked->itemLevel)];
      if (engine::GameObject* model = heldModel_.Get()) {
        // The pop-in started by Element::PlayAnimation may still be scaling this model. Finishing
        // it first leaves the growth as the only tween on the scale.
        engine::KillTweens(model->GetTransform(), true);
        engine::TweenScale(model->GetTransform(), glm::vec3(pickGrow), 0.12f).SetEase(Ease::OutBack);
        // With no name set, or no child of that name, the shadow handle stays empty and OnLateTick
        // does nothing.
        engine::Transform* shadow = heldShadowName.empty() ? nullptr : model->GetTransform().Find(heldShadowName);
        heldShadow_ = shadow ? engine::Handle<engine::GameObject>(shadow->Owner()) : engine::Handle<engine::GameObject>();
        // Taken from the home position and not from the transform, since the item may be caught
        // while still flying home.
        heldFloorY_ = picked->currentPosition.y;
      }
    }
    Haptics::Medium();
    StartRoutine("FollowRoutine", FollowRoutine());
  }
}

Element* GameController::PickElement(const engine::Ray& ray) const {
  engine::GameObject* hit = Pick(ray, elementLayer);
  // The larger boxes are tried only after a complete miss on the exact shapes, so a shape under
  // the finger wins even when a neighbour's box is nearer to the camera.
  if (!hit && elementReachLayer.bits != 0) hit = Pick(ray, elementReachLayer);
  if (!hit) return nullptr;
  // The hit is an item's model or a part of it: the item is the nearest ancestor with one.
  for (engine::Transform* t = hit->GetTransform().Parent(); t; t = t->Parent())
    if (Element* item = t->Owner().GetComponent<Element>()) return item;
  throw engine::EngineError("picked object \"" + hit->Name() + "\" has no item above it");
}

glm::vec3 GameController::DragTarget(const glm::vec2& screen) const {
  const engine::Ray ray = engine::Camera::Main()->ScreenPointToRay(screen);
  // Heights are measured along this direction, so it must have length 1; dragUp itself may have
  // any length but zero.
  const glm::vec3 up = glm::normalize(dragUp);
  const glm::vec3 direction = glm::normalize(ray.direction);
  const float facing = glm::dot(direction, up);
  // Distance along the ray to the lifted floor; a ray running level or upwards never meets it.
  float distance = dragMaxDistance;
  // Both terms are heights along `up`. With dragHeight 0.6, a camera at height 10.6 and facing
  // -0.8, the distance is (0.6 - 10.6) / -0.8 = 12.5, and 10.6 - 0.8 * 12.5 lands at height 0.6
  // again.
  if (facing < -1e-6f) distance = std::min(distance, (dragHeight - glm::dot(ray.origin, up)) / facing);
  // A camera already below the lifted plane gives a negative distance: at height 0.1 and facing
  // -0.8 it is -0.625. Clamping to 0 keeps the target from falling behind the camera.
  return ray.origin + direction * std::max(distance, 0.0f);
}

void GameController::SetLidOpen(bool open) {
  engine::Transform& pivot = trashBin->GetTransform();
  // The closed rotation is read on the first call, before this method has turned the pivot. Read
  // later, it could catch a half-open lid and make that the new rest.
  if (!lidRestKnown_) {
    lidRest_ = pivot.LocalRotation();
    lidRestKnown_ = true;
  }
  // FollowRoutine calls this at each physics step; without this test the turn would start over at
  // every step and not get to its end.
  if (open == lidOpen_) return;
  lidOpen_ = open;
  // The rest rotation stands on the left, so the opening turn is about the pivot's own X axis,
  // however the bin is placed.
  const glm::quat target =
      open ? lidRest_ * glm::angleAxis(glm::radians(kLidOpenDegrees), glm::vec3(1, 0, 0)) : lidRest_;
  engine::KillTweens(pivot);
  engine::TweenLocalRotateQuaternion(pivot, target, kLidTurnSeconds).SetEase(Ease::OutBack);
  if (open) Log::Info("TrashAnimation");
}

// Runs until EndDrag stops it and has no exit of its own. It uses `element` without a check, so
// the routine must be stopped before that handle is cleared.
engine::Routine GameController::FollowRoutine() {
  for (;;) {
    const engine::Ray ray = PointerRay();
    SetLidOpen(Pick(ray, trashLayer) != nullptr);
    // Remembered at each step, so that DragPointerPosition has a recent place to fall back on when
    // the touch disappears.
    dragPosition_ = DragPointerPosition();
    // A short move towards the finger instead of a jump, so the item glides after it with a slight
    // lag.
    engine::TweenMove(element->GetTransform(), DragTarget(dragPosition_), 0.1f);
    co_await Wait::PhysicsStep();
  }
}

void GameController::OnLateTick() {
  // The held item's contact shadow stays on the board under it while the item rides lifted.
  engine::GameObject* shadow = heldShadow_.Get();
  engine::GameObject* model = heldModel_.Get();
  if (!shadow || !model) return;
  const glm::vec3 at = shadow->GetTransform().Position();
  // Only the height is forced; x and z still come from the model the shadow hangs under. It has to
  // be repeated because the lifted model carries its child along.
  shadow->GetTransform().SetPosition({at.x, heldFloorY_ + 0.005f, at.z});
}

// The common end of a drag, and the last step of each drop: callers start the item's flight first,
// since `element` is empty afterwards. FollowRoutine is stopped before that handle is cleared.
void GameController::EndDrag() {
  StopRoutine("FollowRoutine");
  element = nullptr;
  if (engine::GameObject* shadow = heldShadow_.Get()) {
    // Back under the model, where the model's own floor is.
    glm::vec3 local = shadow->GetTransform().LocalPosition();
    local.y = 0;
    shadow->GetTransform().SetLocalPosition(local);
  }
  heldShadow_ = {};
  // The shrink takes 0.15 s, so on an accepted drop it is over before Element::ReplaceRoutine
  // hides the model after 0.3 s, and the model is at normal size when next shown.
  if (engine::GameObject* model = heldModel_.Get())
    engine::TweenScale(model->GetTransform(), glm::vec3(1), 0.15f).SetEase(Ease::OutQuad);
  heldModel_ = {};
  SetLidOpen(false);  // whatever the drop, the lid closes
}

// Picking the item up changed neither its home cell nor its saved level, so flying back is enough
// to undo the drag. Needs a running drag, because `element` is used unchecked.
void GameController::ElementReturn() {
  element->ReturnPos();
  EndDrag();
}

void GameController::StartSound(const char* routine, engine::Handle<engine::GameObject> sound, double seconds) {
  StartRoutine(routine, SoundKiller(sound, seconds));
}

// The object is switched off again so that the next start is a real change from inactive to
// active.
engine::Routine GameController::SoundKiller(engine::Handle<engine::GameObject> sound, double seconds) {
  sound->SetActive(true);
  co_await Wait::Seconds(seconds);
  sound->SetActive(false);
}

engine::Routine GameController::MergeParticle(engine::Handle<GridBox> gridBox) {
  co_await Wait::Seconds(0.2);
  Haptics::Medium();
  engine::ParticleEffect& burst = *gridBox->mergeParticle;
  // Read after the wait, so the colour follows the level the cell's item has at that moment.
  // Without an item, or with a tier beyond the list, the burst keeps the colours it had.
  const int tier = gridBox->element ? ItemLevel::TierOf(gridBox->element->itemLevel) : -1;
  if (tier >= 0 && static_cast<std::size_t>(tier) < tierColors.size()) {
    const glm::vec4 color = tierColors[static_cast<std::size_t>(tier)];
    // The second colour is the first moved 45% towards white: opaque red (1, 0, 0) is paired with
    // (1, 0.45, 0.45).
    burst.color = {color, glm::mix(color, glm::vec4(1), 0.45f)};
  }
  burst.Play();
}

void GameController::OnPointerUp() {
  if (!element) return;
  // Without an event being delivered there is no finger to compare, and the call counts as a drop
  // at the dragging finger's position.
  if (const engine::PointerInput::Event* lift = engine::PointerInput::Delivering()) {
    if (lift->fingerId != dragFinger_) return;  // another finger lifting ends nothing
    if (lift->kind == engine::PointerInput::Kind::Cancel) {
      ElementReturn();  // the system took the touch: no drop, the item goes home
      return;
    }
  }
  // The reference stays usable after EndDrag empties the handle, as the item object itself is
  // permanent.
  Element& dragged = *element;
  const engine::Ray ray = PointerRay();
  const int level = dragged.itemLevel;

  if (engine::GameObject* hit = Pick(ray, gridBoxLayer)) {
    GridBox* target = hit->GetComponent<GridBox>();
    if (!target) throw engine::EngineError("cell collider \"" + hit->Name() + "\" has no cell");
    DropOnCell(dragged, *target);
    return;
  }

  if (Pick(ray, shoesLayer)) {
    Log::Info("Shoes hit");
    if (level == ItemLevel::kEnergyDrink) {
      EnergyDrop(dragged);
    } else if (level == ItemLevel::kOilCan) {
      Log::Info("OilAttack");
      character->mAnimator->CrossFadeNormalized("Fall", 0.5f);
      engine::TweenMove(dragged.GetTransform(), shoesPosition->GetTransform().Position(), 0.3f);
      dragged.OnMerge();
      // The cell is given up at once, although the item is still flying and is hidden only after
      // 0.3 s. A new item may arrive meanwhile; Element::ReplaceRoutine counts arrivals and then
      // leaves the saved level alone.
      dragged.grid->SetEmpty(true);
      runningBelt->SetActive(false);
      oilBelt->SetActive(true);
      Haptics::Medium();
      StartRoutine("Lose", Lose());
      EndDrag();
    } else if (level < ItemLevel::kShoesBase + 1 || level - ItemLevel::kShoesBase <= character->shoeLevel) {
      // The shoe level is the item level minus kShoesBase, and it must beat the one worn. The item
      // at kShoesBase itself counts as 0 and is refused; with shoe level 2 worn, kShoesBase + 2 is
      // refused and kShoesBase + 3 fits.
      Refuse(dragged);
    } else {
      engine::TweenMove(dragged.GetTransform(), shoesPosition->GetTransform().Position(), 0.3f);
      dragged.OnMerge();
      dragged.grid->SetEmpty(true);
      Character& runner = *character;
      // Set before the two calls below, which are not passed the new level.
      runner.shoeLevel = level - ItemLevel::kShoesBase;
      runner.CheckShoeLevel();
      runner.SetShoes();
      EquipEnding();
    }
    return;
  }

  if (Pick(ray, clothesLayer)) {
    Log::Info("clothes hit");
    if (level == ItemLevel::kEnergyDrink) {
      EnergyDrop(dragged);
    } else if (level > ItemLevel::kClothesTop || level <= character->clothesLevel) {
      // Clothes use the item level directly, so a runner at clothes level 0 refuses an item of
      // level 0 and takes one of level 1.
      Refuse(dragged);
    } else {
      engine::TweenMove(dragged.GetTransform(), clothesPosition->GetTransform().Position(), 0.3f);
      dragged.OnMerge();
      dragged.grid->SetEmpty(true);
      Character& runner = *character;
      runner.clothesLevel = level;
      runner.CheckClothesLevel();
      runner.SetClothes();
      EquipEnding();
    }
    return;
  }

  if (Pick(ray, trashLayer)) {
    Log::Info("CanTrash");
    // Grid::AddNewElement rolls for a drink only while this flag is false, so throwing the drink
    // away lets the shop hand out another.
    if (level == ItemLevel::kEnergyDrink) grid->haveEnergy = false;
    StartSound("SoundKiller1", thrashSound, 0.2);
    engine::TweenMove(dragged.GetTransform(), trashPosition->GetTransform().Position(), 0.3f);
    // This shrinks the item to nothing in the same 0.3 s that OnMerge waits before hiding the
    // model and sending the object home at full size.
    dragged.ThrashBehavior();
    dragged.OnMerge();
    dragged.grid->SetEmpty(true);
    trashParticle->Play();
    // A throw during the last bounce first finishes it, so every bounce starts from, and
    // returns to, the body's resting scale.
    engine::KillTweens(trashAnim->GetTransform(), true);
    // Two yoyo loops of 0.3 s: out to 1.6 and back again, 0.6 s in all.
    engine::TweenScale(trashAnim->GetTransform(), glm::vec3(1.6f), 0.3f)
        .SetEase(Ease::InOutBounce)
        .SetLoops(2, engine::LoopType::Yoyo);
    Haptics::Heavy();
    EndDrag();
    return;
  }

  dragged.ReturnPos();
  Log::Info("Back to Position");
  EndDrag();
}

// Item objects stay with their cells. The dragged one flies over, is hidden and returns home,
// while the target cell's own item takes on the level, either as it is or raised by one.
void GameController::DropOnCell(Element& dragged, GridBox& target) {
  GridBox& home = *dragged.grid;
  // The home cell is still marked as filled during the drag, so a drop on the item's own cell does
  // not enter here; the distance test below catches it.
  if (target.isEmpty) {
    engine::TweenMove(dragged.GetTransform(), target.elementPosition, 0.3f);
    dragged.OnMerge();
    Element& receiver = *target.element;
    receiver.itemLevel = dragged.itemLevel;
    // Saves the level and copies it to the cell now, but shows the model only after 0.3 s, when
    // the flight has landed.
    receiver.CheckItemLevel();
    target.SetEmpty(false);
    home.SetEmpty(true);
    StartSound("SoundKiller", mergeSound, 0.2);
    Log::Info("Change Position");
    EndDrag();
    return;
  }
  const glm::vec3 offset = target.elementPosition - dragged.currentPosition;
  // A squared length, so the limit is a distance of about 0.00001 between the two home positions.
  // This must come before the level comparison: an item always matches the level of its own cell
  // and would merge with itself.
  if (glm::dot(offset, offset) < 9.99999944e-11f) {
    ElementReturn();  // dropped on its own cell
    return;
  }
  if (dragged.itemLevel == target.elementLevel) {
    if (dragged.itemLevel == ItemLevel::kShoesTop || dragged.itemLevel == ItemLevel::kClothesTop) {
      Refuse(dragged);  // already the best: nothing to merge into
      return;
    }
    if (!ItemLevel::CanMerge(dragged.itemLevel)) {
      // Two oil cans: there is nothing above them, so the drop is refused like any mismatch.
      Log::Info("Can't Merge");
      Refuse(dragged);
      return;
    }
    engine::TweenMove(dragged.GetTransform(), target.elementPosition, 0.3f);
    dragged.OnMerge();
    Element& receiver = *target.element;
    // UpgradeLevel raises and saves the level but leaves the cell's copy as it was.
    // CheckAnimatedItemLevel then updates that copy, which the next drop compares with, and
    // PlayAnimation picks its model by the raised level.
    receiver.UpgradeLevel();
    receiver.CheckAnimatedItemLevel();
    receiver.PlayAnimation();
    home.SetEmpty(true);
    StartRoutine(MergeParticle(engine::Handle<GridBox>(target)));
    const int tier = ItemLevel::TierOf(receiver.itemLevel);
    // A tier past the end of the list falls back to the plain merge sound: with three chimes, tier
    // 2 has its own and tier 3 does not.
    const bool chimeKnown = tier >= 0 && static_cast<std::size_t>(tier) < mergeChimes.size();
    StartSound("SoundKiller", chimeKnown ? mergeChimes[static_cast<std::size_t>(tier)] : mergeSound, 0.45);
    Log::Info("Merge");
    EndDrag();
    return;
  }
  Log::Info("Can't Merge");
  Refuse(dragged);
}

void GameController::Refuse(Element& dragged) {
  dragged.ReturnPos();
  // An offset over the flight home: the item shakes its head as it goes back.
  engine::TweenShakePosition(dragged.GetTransform(), 0.3f, glm::vec3(0.14f, 0, 0), 16, 0, false, true);
  if (refuseSound) StartSound("RefuseSound", refuseSound, 0.3);
  Haptics::Light();
  EndDrag();
}

// Shared by the shoes and clothes areas; in both cases the drink flies to the clothes position.
void GameController::EnergyDrop(Element& dragged) {
  StartRoutine("EnergyRoutine", EnergyRoutine());
  engine::TweenMove(dragged.GetTransform(), clothesPosition->GetTransform().Position(), 0.3f);
  dragged.OnMerge();
  dragged.grid->SetEmpty(true);
  levelUpParticle->Play();
  // The drink is used up, so the shop may roll for a new one.
  grid->haveEnergy = false;
  Haptics::Medium();
  EndDrag();
}

void GameController::EquipEnding() {
  levelUpParticle->Play();
  windParticle->Play();
  character->SetSpeed();
  // The merge sound stands in when no equip sound is set.
  StartSound("SoundKiller", equipSound ? equipSound : mergeSound, 0.45);
  Haptics::Medium();
  EndDrag();
}

void GameController::TutorialBoost() {
  StopRoutine("BoostRoutine");
  StartRoutine("BoostRoutine", BoostRoutine());
}

engine::Routine GameController::BoostRoutine() {
  Character& runner = *character;
  runner.mAnimator->SetSpeed(1.4f);
  windParticle->Play();
  StartSound("SoundKiller2", boostSound, 0.5);
  followCamera->SetCameraPosition();
  runner.BoostRoutine();
  // The shake covers the first half of the boost: 0.75 s of the default 1.5 s.
  engine::TweenShakePosition(followCamera->GetTransform(), boostTime * 0.5f, 0.08f, 2, 0, false, true);
  // Stopping the routine during this wait skips the restoring steps below, so whoever stops it
  // must start it again, as the press and TutorialBoost do.
  co_await Wait::Seconds(boostTime);
  windParticle->Stop();
  followCamera->BackPosition();
  character->CheckSpeed();
  character->mAnimator->SetSpeed(1);
}

engine::Routine GameController::EnergyRoutine() {
  StartSound("SoundKiller2", boostSound, 1.0);
  // With the tap areas off, no tap can start a BoostRoutine whose ending would reset the camera
  // and the speed in the middle of this longer boost.
  for (auto& clicker : clickers) clicker->SetActive(false);
  windParticle->Play();
  followCamera->SetCameraPosition();
  character->BoostRoutine();
  character->mAnimator->CrossFadeNormalized("Boost", 0.5f);
  engine::TweenShakePosition(followCamera->GetTransform(), boostCd, 0.3f, 6, 0, false, true);
  co_await Wait::Seconds(boostCd);
  windParticle->Stop();
  followCamera->BackPosition();
  character->CheckSpeed();
  character->mAnimator->CrossFadeNormalized("Run", 0.5f);
  for (auto& clicker : clickers) clicker->SetActive(true);
}

engine::Routine GameController::Lose() {
  // Leaves time for the fall to be seen before the panel gives way to the lose screen.
  co_await Wait::Seconds(4);
  UIPanel->SetActive(false);
  loseCanvas->SetActive(true);
}
