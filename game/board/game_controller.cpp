#include "game/board/game_controller.h"

#include <glm/geometric.hpp>

#include "engine/anim/animation_controller.h"
#include "engine/audio/haptics.h"
#include "engine/core/log.h"
#include "engine/physics/camera.h"
#include "engine/physics/physics_world.h"
#include "engine/tween/tween_functions.h"
#include "engine/ui/pointer_input.h"
#include "game/board/camera_extensions.h"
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
constexpr float kDragPlaneZ = -5;
}  // namespace

void GameController::OnCreate() { InputEnable(); }

void GameController::OnDestroy() { InputDisable(); }

void GameController::InputEnable() {
  InputPanel& panel = InputPanel::Instance();
  inputPanel_ = &panel;
  downSubscription_ = panel.OnPointerDownEvent.Subscribe([this] { OnPointerDown(); });
  upSubscription_ = panel.OnPointerUpEvent.Subscribe([this] { OnPointerUp(); });
}

void GameController::InputDisable() {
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
    StopRoutine("BoostRoutine");
    Haptics::Heavy();
    StartRoutine("BoostRoutine", BoostRoutine());
  }
  if (element) return;  // another finger holds an item: it alone drives and ends the drag
  if (engine::GameObject* hit = Pick(ray, elementLayer)) {
    engine::Transform* parent = hit->GetTransform().Parent();
    Element* picked = parent ? parent->Owner().GetComponent<Element>() : nullptr;
    if (!picked) throw engine::EngineError("picked object \"" + hit->Name() + "\" has no item on its parent");
    // A leaving item is still drawn on its way out, but its level already went elsewhere:
    // picking it would hand the same level out twice.
    if (picked->IsLeaving() || picked->grid->isEmpty) return;
    const engine::PointerInput::Event* press = engine::PointerInput::Delivering();
    dragFinger_ = press ? press->fingerId : 0;
    dragPosition_ = engine::PointerInput::Get().Position();
    element = picked;
    Haptics::Medium();
    StartRoutine("FollowRoutine", FollowRoutine());
  }
}

engine::Routine GameController::FollowRoutine() {
  for (;;) {
    const engine::Ray ray = PointerRay();
    engine::Transform& bin = trashBin->GetTransform();
    if (Pick(ray, trashLayer)) {
      engine::TweenLocalRotate(bin, glm::vec3(-160, 0, 0), 2).SetEase(Ease::OutBack);
      Log::Info("TrashAnimation");
    } else {
      engine::TweenLocalRotate(bin, glm::vec3(0), 2).SetEase(Ease::OutBack);
    }
    dragPosition_ = DragPointerPosition();
    const glm::vec3 target =
        CameraExtensions::GetWorldPositionOnPlane(*engine::Camera::Main(), dragPosition_, kDragPlaneZ);
    engine::TweenMove(element->GetTransform(), target, 0.1f);
    co_await Wait::PhysicsStep();
  }
}

void GameController::EndDrag() {
  StopRoutine("FollowRoutine");
  element = nullptr;
}

void GameController::ElementReturn() {
  element->ReturnPos();
  EndDrag();
}

void GameController::StartSound(const char* routine, engine::Handle<engine::GameObject> sound, double seconds) {
  StartRoutine(routine, SoundKiller(sound, seconds));
}

engine::Routine GameController::SoundKiller(engine::Handle<engine::GameObject> sound, double seconds) {
  sound->SetActive(true);
  co_await Wait::Seconds(seconds);
  sound->SetActive(false);
}

engine::Routine GameController::MergeParticle(engine::Handle<GridBox> gridBox) {
  co_await Wait::Seconds(0.2);
  Haptics::Medium();
  gridBox->mergeParticle->Play();
}

void GameController::OnPointerUp() {
  if (!element) return;
  if (const engine::PointerInput::Event* lift = engine::PointerInput::Delivering()) {
    if (lift->fingerId != dragFinger_) return;  // another finger lifting ends nothing
    if (lift->kind == engine::PointerInput::Kind::Cancel) {
      ElementReturn();  // the system took the touch: no drop, the item goes home
      return;
    }
  }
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
      dragged.grid->SetEmpty(true);
      runningBelt->SetActive(false);
      oilBelt->SetActive(true);
      Haptics::Medium();
      StopRoutine("FollowRoutine");
      StartRoutine("Lose", Lose());
      element = nullptr;
    } else if (level < ItemLevel::kShoesBase + 1 || level - ItemLevel::kShoesBase <= character->shoeLevel) {
      ElementReturn();
    } else {
      engine::TweenMove(dragged.GetTransform(), shoesPosition->GetTransform().Position(), 0.3f);
      dragged.OnMerge();
      dragged.grid->SetEmpty(true);
      Character& runner = *character;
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
      ElementReturn();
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
    if (level == ItemLevel::kEnergyDrink) grid->haveEnergy = false;
    StartSound("SoundKiller1", thrashSound, 0.2);
    engine::TweenMove(dragged.GetTransform(), trashPosition->GetTransform().Position(), 0.3f);
    dragged.ThrashBehavior();
    dragged.OnMerge();
    dragged.grid->SetEmpty(true);
    trashParticle->Play();
    engine::TweenLocalRotate(trashBin->GetTransform(), glm::vec3(0), 2).SetEase(Ease::OutBack);
    // A throw during the last bounce first finishes it, so every bounce starts from, and
    // returns to, the body's resting scale.
    engine::KillTweens(trashAnim->GetTransform(), true);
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

void GameController::DropOnCell(Element& dragged, GridBox& target) {
  GridBox& home = *dragged.grid;
  if (target.isEmpty) {
    engine::TweenMove(dragged.GetTransform(), target.elementPosition, 0.3f);
    dragged.OnMerge();
    Element& receiver = *target.element;
    receiver.itemLevel = dragged.itemLevel;
    receiver.CheckItemLevel();
    target.SetEmpty(false);
    home.SetEmpty(true);
    StartSound("SoundKiller", mergeSound, 0.2);
    Log::Info("Change Position");
    EndDrag();
    return;
  }
  const glm::vec3 offset = target.elementPosition - dragged.currentPosition;
  if (glm::dot(offset, offset) < 9.99999944e-11f) {
    ElementReturn();  // dropped on its own cell
    return;
  }
  if (dragged.itemLevel == target.elementLevel) {
    if (dragged.itemLevel == ItemLevel::kShoesTop || dragged.itemLevel == ItemLevel::kClothesTop) {
      ElementReturn();
      return;
    }
    if (!ItemLevel::CanMerge(dragged.itemLevel)) {
      // Two oil cans: there is nothing above them, so the drop is refused like any mismatch.
      dragged.ReturnPos();
      Log::Info("Can't Merge");
      Haptics::Heavy();
      EndDrag();
      return;
    }
    engine::TweenMove(dragged.GetTransform(), target.elementPosition, 0.3f);
    dragged.OnMerge();
    Element& receiver = *target.element;
    receiver.UpgradeLevel();
    receiver.CheckAnimatedItemLevel();
    receiver.PlayAnimation();
    home.SetEmpty(true);
    StartRoutine(MergeParticle(engine::Handle<GridBox>(target)));
    StartSound("SoundKiller", mergeSound, 0.2);
    Log::Info("Merge");
    EndDrag();
    return;
  }
  dragged.ReturnPos();
  Log::Info("Can't Merge");
  Haptics::Heavy();
  EndDrag();
}

void GameController::EnergyDrop(Element& dragged) {
  StartRoutine("EnergyRoutine", EnergyRoutine());
  engine::TweenMove(dragged.GetTransform(), clothesPosition->GetTransform().Position(), 0.3f);
  dragged.OnMerge();
  dragged.grid->SetEmpty(true);
  levelUpParticle->Play();
  grid->haveEnergy = false;
  Haptics::Medium();
  EndDrag();
}

void GameController::EquipEnding() {
  levelUpParticle->Play();
  windParticle->Play();
  character->SetSpeed();
  StartSound("SoundKiller", mergeSound, 0.2);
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
  followCamera->SetCameraPosition();
  runner.BoostRoutine();
  engine::TweenShakePosition(followCamera->GetTransform(), boostTime * 0.5f, 0.08f, 2, 0, false, true);
  co_await Wait::Seconds(boostTime);
  windParticle->Stop();
  followCamera->BackPosition();
  character->CheckSpeed();
  character->mAnimator->SetSpeed(1);
}

engine::Routine GameController::EnergyRoutine() {
  StartSound("SoundKiller2", boostSound, 1.0);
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
  co_await Wait::Seconds(4);
  UIPanel->SetActive(false);
  loseCanvas->SetActive(true);
}
