// Drops and picks on the shipped scene land on what the player sees, on 9:16, 9:19.5 and 3:4.
// What is drawn under a screen point is found from the drawn meshes themselves: the test
// gives every shown mesh of the runner (or of the board's items, badges included) a probe
// collider of its own triangles on a layer the game never uses, and the nearest probe hit
// under the point is the part the eye sees there. The game's answer comes through its own
// ray picks (runner areas, in the drop order) or a real press (items).
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/shipped_scene.h"
#include "engine/physics/camera.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_renderer.h"
#include "game/board/element.h"
#include "game/board/game_controller.h"
#include "game/board/grid.h"

namespace {

using e2e::ShippedScene;
using engine::SettingsStore;

constexpr int kProbeLayer = 30;
constexpr int kCellLayer = 9, kShoesLayer = 10, kClothesLayer = 11, kTrashLayer = 13;

struct Aspect {
  const char* name;
  int width, height;
};
const Aspect kAspects[] = {{"9:16", 540, 960}, {"9:19.5", 390, 844}, {"3:4", 768, 1024}};

bool Under(const engine::Transform& t, const char* name) {
  for (const engine::Transform* p = &t; p; p = p->Parent())
    if (p->Owner().Name() == name) return true;
  return false;
}

// Gives every drawn mesh under `root` a probe collider (on an object of its own, so the
// game's colliders stay as they are) and returns the probes' owners.
std::vector<engine::GameObject*> AddProbes(engine::World& world, engine::Transform& root) {
  std::vector<engine::GameObject*> probes;
  std::vector<engine::Transform*> stack{&root};
  while (!stack.empty()) {
    engine::Transform* t = stack.back();
    stack.pop_back();
    if (!t->Owner().ActiveInHierarchy()) continue;
    for (std::size_t i = 0; i < t->ChildCount(); ++i) stack.push_back(&t->Child(i));
    auto* renderer = t->Owner().GetComponent<engine::MeshRenderer>();
    if (!renderer || !renderer->mesh || !renderer->ShouldDraw() || renderer->material->transparent) continue;
    engine::GameObject& probe = world.CreateObject("Probe", t);
    probe.SetLayer(kProbeLayer);
    auto& shape = probe.AddComponent<engine::MeshCollider>();
    shape.SetMesh(renderer->mesh->positions, renderer->mesh->indices);
    shape.SetTrigger(true);
    probes.push_back(&probe);
  }
  return probes;
}

engine::GameObject* DrawnAt(const glm::vec2& screen) {
  engine::RaycastHit hit;
  const engine::Ray ray = engine::Camera::Main()->ScreenPointToRay(screen);
  if (!engine::PhysicsWorld::Get().Raycast(ray, hit, 200, engine::LayerMask::Of(kProbeLayer))) return nullptr;
  return hit.object->GetTransform().Parent() ? &hit.object->GetTransform().Parent()->Owner() : nullptr;
}

// What a drop at `screen` hits first, in the game's drop order.
int DropLayerAt(const glm::vec2& screen) {
  const engine::Ray ray = engine::Camera::Main()->ScreenPointToRay(screen);
  for (int layer : {kCellLayer, kShoesLayer, kClothesLayer, kTrashLayer}) {
    engine::RaycastHit hit;
    if (engine::PhysicsWorld::Get().Raycast(ray, hit, 100, engine::LayerMask::Of(layer))) return layer;
  }
  return -1;
}

TEST(DropTargets, EveryVisibleBodyPartTakesItsOwnKind) {
  for (const Aspect& aspect : kAspects) {
    SCOPED_TRACE(aspect.name);
    ShippedScene s(5);
    engine::Screen::SetSize(aspect.width, aspect.height);
    s.Load();
    engine::Transform& runner = s.Runner().GetTransform();
    int shoesPoints = 0, clothesPoints = 0, shoesWrong = 0, clothesWrong = 0, headWrong = 0;
    // Three moments of the stride.
    for (int moment = 0; moment < 3; ++moment) {
      s.Frames(11);
      const std::vector<engine::GameObject*> probes = AddProbes(s.world, runner);
      const glm::vec2 feet = ShippedScene::ScreenOf(runner.Position());
      const glm::vec2 head = ShippedScene::ScreenOf(runner.Position() + glm::vec3(0, 2.4f, 0));
      const float halfWidth = std::abs(feet.y - head.y) * 0.5f;
      int wrong = 0;
      std::string firstWrong;
      for (float y = std::min(feet.y, head.y) - 4; y <= std::max(feet.y, head.y) + 4; y += 2)
        for (float x = feet.x - halfWidth; x <= feet.x + halfWidth; x += 2) {
          engine::GameObject* part = DrawnAt({x, y});
          if (!part) continue;
          const engine::Transform& t = part->GetTransform();
          const bool shoes = Under(t, "LeftShin") || Under(t, "RightShin");
          const bool clothes = Under(t, "Torso") && !Under(t, "Head");
          const bool head = Under(t, "Head");
          const int got = DropLayerAt({x, y});
          const bool ok = shoes ? got == kShoesLayer : clothes ? got == kClothesLayer : !head || got != kShoesLayer;
          shoesPoints += shoes;
          clothesPoints += clothes;
          if (!ok) (shoes ? shoesWrong : clothes ? clothesWrong : headWrong) += 1;
          if (!ok && wrong++ == 0)
            firstWrong = part->Name() + " at " + std::to_string(x) + "," + std::to_string(y) + " took layer " +
                         std::to_string(got);
        }
      if (wrong) std::printf("%s, moment %d: %d points off, the first %s\n", aspect.name, moment, wrong, firstWrong.c_str());
      for (engine::GameObject* p : probes) s.world.Destroy(*p);
      s.Frames(1);
    }
    // The scan saw both kinds, many points each, and every visible shoe and clothes point
    // took its own kind.
    EXPECT_GT(shoesPoints, 100);
    EXPECT_GT(clothesPoints, 300);
    EXPECT_EQ(shoesWrong, 0) << "of " << shoesPoints << " shoe points";
    EXPECT_EQ(clothesWrong, 0) << "of " << clothesPoints << " clothes points";
    EXPECT_EQ(headWrong, 0) << "a head point took the shoes";
    std::printf("%s: shoes %d/%d off, clothes %d/%d off\n", aspect.name, shoesWrong, shoesPoints, clothesWrong, clothesPoints);
  }
}

Element* ItemAbove(engine::GameObject* part) {
  for (engine::Transform* t = part ? &part->GetTransform() : nullptr; t; t = t->Parent())
    if (Element* e = t->Owner().GetComponent<Element>()) return e;
  return nullptr;
}

TEST(PickTargets, ThePressedItemIsTheOneDrawnUnderTheFinger) {
  // Tall and short pieces in every row, so fronts overlap the backs on the screen.
  const int levels[9] = {14, 3, 10, 5, 12, 14, 2, 11, 15};
  for (const Aspect& aspect : kAspects) {
    SCOPED_TRACE(aspect.name);
    ShippedScene s(5);
    engine::Screen::SetSize(aspect.width, aspect.height);
    for (int c = 0; c < 9; ++c) {
      SettingsStore::SetInt(Grid::GridKey(c), levels[c]);
      SettingsStore::SetInt(Grid::EmptyKey(c), 0);
    }
    SettingsStore::SetInt("Add", 5);
    SettingsStore::SetInt("Income", 10);
    SettingsStore::SetInt("Next", 1000);
    s.Load();
    s.Tap({ShippedScene::ScreenCentre().x, 4});  // tap to play, below the shop
    s.Seconds(0.5);
    std::vector<engine::GameObject*> probes;
    for (int c = 0; c < 9; ++c)
      for (engine::GameObject* p : AddProbes(s.world, s.Item(c).GetTransform())) probes.push_back(p);
    int pressed = 0, wrong = 0;
    std::string firstWrong;
    for (int c = 0; c < 9; ++c) {
      // A grid of points over the shown model's projected box.
      const engine::GameObject& model = *s.Item(c).visuals[levels[c]];
      const auto* renderer = model.GetComponent<engine::MeshRenderer>();
      const engine::MeshBounds b = renderer->mesh->Bounds();
      glm::vec2 lo(1e9f), hi(-1e9f);
      for (int k = 0; k < 8; ++k) {
        const glm::vec3 corner((k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y, (k & 4) ? b.max.z : b.min.z);
        const glm::vec2 p = ShippedScene::ScreenOf(glm::vec3(model.GetTransform().LocalToWorld() * glm::vec4(corner, 1)));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
      for (int i = 1; i < 6; ++i)
        for (int j = 1; j < 6; ++j) {
          const glm::vec2 at = lo + (hi - lo) * glm::vec2(i / 6.0f, j / 6.0f);
          Element* drawn = ItemAbove(DrawnAt(at));
          if (!drawn) continue;  // between the model's parts: nothing drawn here
          s.Press(at);
          Element* picked = GameController::Instance().element.Get();
          ++pressed;
          if (picked != drawn && wrong++ == 0)
            firstWrong = "at " + std::to_string(at.x) + "," + std::to_string(at.y) + " item " +
                         std::to_string(drawn->gridNumber) + " is drawn, " +
                         (picked ? "item " + std::to_string(picked->gridNumber) : std::string("nothing")) + " picked";
          s.touch.Cancel();
          s.Frames(24);  // home again
        }
    }
    EXPECT_GT(pressed, 9 * 12);
    EXPECT_EQ(wrong, 0) << wrong << " of " << pressed << ", the first " << firstWrong;
    // Cancelled presses moved nothing.
    for (int c = 0; c < 9; ++c) EXPECT_EQ(SettingsStore::GetInt(Grid::GridKey(c)), levels[c]) << "cell " << c;
  }
}

TEST(HeldItem, StaysAboveTheBoardAtASensibleSizeWhereverTheFingerGoes) {
  for (const Aspect& aspect : kAspects) {
    SCOPED_TRACE(aspect.name);
    ShippedScene s(5);
    engine::Screen::SetSize(aspect.width, aspect.height);
    SettingsStore::SetInt(Grid::GridKey(7), 3);
    SettingsStore::SetInt(Grid::EmptyKey(7), 0);
    SettingsStore::SetInt("Add", 5);
    SettingsStore::SetInt("Income", 10);
    SettingsStore::SetInt("Next", 1000);
    s.Load();
    s.Tap({ShippedScene::ScreenCentre().x, 4});
    s.Seconds(0.5);
    const Element& item = s.Item(7);
    const float home = item.GetTransform().Position().y;
    const float homeDistance =
        glm::length(item.GetTransform().Position() - engine::Camera::Main()->GetTransform().Position());
    s.Press(s.ItemOnScreen(7));
    ASSERT_EQ(GameController::Instance().element.Get(), &item);
    const engine::Transform* shadow = item.visuals[3]->GetTransform().Find("Shadow");
    ASSERT_NE(shadow, nullptr);
    // A sweep over the whole screen, row by row, the finger never lifted.
    const float w = static_cast<float>(aspect.width), h = static_cast<float>(aspect.height);
    float lowest = 1e9f, nearest = 1e9f;
    for (int row = 0; row <= 8; ++row)
      for (int column = 0; column <= 6; ++column) {
        s.DragTo({w * column / 6, h * row / 8}, 2);
        s.Frames(8);
        const glm::vec3 at = item.GetTransform().Position();
        lowest = std::min(lowest, at.y);
        nearest = std::min(nearest, glm::length(at - engine::Camera::Main()->GetTransform().Position()));
        EXPECT_NEAR(shadow->Position().y, home, 0.02f) << "the shadow stays on the board";
      }
    // Never below the board's top surface (the items' floor), never nearer the camera than
    // two thirds of its home distance (so never huge).
    EXPECT_GT(lowest, home + 0.3f);
    EXPECT_GT(nearest, homeDistance * 0.66f);
    s.touch.Cancel();
    s.Seconds(0.5);
  }
}

}  // namespace
