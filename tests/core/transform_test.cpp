#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <cstring>
#include <utility>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"

using engine::World;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, EulerAnglesRoundTrip) {
  const glm::vec3 cases[] = {{0, 0, 0},   {30, 0, 0},   {0, 45, 0},    {0, 0, 60},  {10, 20, 30},
                             {350, 5, 1}, {80, 170, 260}, {300, 270, 90}, {45, 315, 180}};
  for (const glm::vec3& e : cases) {
    glm::vec3 back = engine::QuatToEuler(engine::EulerToQuat(e));
    // Compare the rotations, then the angles themselves (none of these is at gimbal lock).
    glm::quat a = engine::EulerToQuat(e), b = engine::EulerToQuat(back);
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    ExpectNear(back, e, 2e-3f);
  }
}

TEST(Transform, HandednessAndRotationOrder) {
  // Left-handed, Y up: +90 about Y turns forward (+Z) to the right (+X).
  ExpectNear(engine::EulerToQuat({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
  // +90 about X tips forward down to -Y.
  ExpectNear(engine::EulerToQuat({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
  // Z is applied first, then X, then Y: (0,90,90) sends +X first to +Y (Z), Y keeps it.
  ExpectNear(engine::EulerToQuat({0, 90, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
  ExpectNear(engine::EulerToQuat({90, 90, 0}) * glm::vec3(0, 1, 0), {1, 0, 0});
}

TEST(Transform, WorldAndLocalFormsFollowTheParent) {
  World world;
  auto& parent = world.CreateObject("parent");
  auto& child = world.CreateObject("child", &parent.GetTransform());
  auto& pt = parent.GetTransform();
  auto& ct = child.GetTransform();
  pt.SetPosition({10, 0, 0});
  pt.SetEulerAngles({0, 90, 0});
  pt.SetLocalScale({2, 2, 2});
  ct.SetLocalPosition({0, 0, 1});
  ExpectNear(ct.Position(), {12, 0, 0});
  ExpectNear(ct.Forward(), {1, 0, 0});
  ExpectNear(ct.LossyScale(), {2, 2, 2});
  ct.SetPosition({10, 4, 0});
  ExpectNear(ct.LocalPosition(), {0, 2, 0});
  ExpectNear(pt.InverseTransformPoint(pt.TransformPoint({1, 2, 3})), {1, 2, 3});
  // Moving the parent moves the child (cached world matrices are invalidated).
  pt.SetPosition({0, 0, 0});
  ExpectNear(ct.Position(), {0, 4, 0});
}

TEST(Transform, ReparentingKeepsTheWorldPoseAndRefusesCycles) {
  World world;
  auto& a = world.CreateObject("a");
  auto& b = world.CreateObject("b");
  a.GetTransform().SetPosition({1, 2, 3});
  a.GetTransform().SetEulerAngles({0, 45, 0});
  b.GetTransform().SetPosition({5, 0, 0});
  b.GetTransform().SetEulerAngles({0, 90, 0});
  a.GetTransform().SetParent(&b.GetTransform());
  ExpectNear(a.GetTransform().Position(), {1, 2, 3});
  ExpectNear(a.GetTransform().EulerAngles(), {0, 45, 0}, 1e-3f);
  EXPECT_EQ(b.GetTransform().Find("a"), &a.GetTransform());
  EXPECT_THROW(b.GetTransform().SetParent(&a.GetTransform()), engine::EngineError);
  a.GetTransform().SetParent(nullptr, false);
  EXPECT_EQ(b.GetTransform().ChildCount(), 0u);
}

TEST(Transform, ReparentingUnderAnInactiveParentDeactivates) {
  World world;
  auto& a = world.CreateObject("a");
  auto& hidden = world.CreateObject("hidden");
  hidden.SetActive(false);
  a.GetTransform().SetParent(&hidden.GetTransform());
  EXPECT_TRUE(a.ActiveSelf());
  EXPECT_FALSE(a.ActiveInHierarchy());
}

namespace {
// Records what it is told as "<token> pose" / "<token> layer".
class RecordingObserver : public engine::TransformObserver {
 public:
  void PoseChanged(int token) override { heard.push_back(std::to_string(token) + " pose"); }
  void LayerChanged(int token) override { heard.push_back(std::to_string(token) + " layer"); }
  std::vector<std::string> heard;
};
}  // namespace

// An observer hears once when its transform's pose goes stale (by its own change, an
// ancestor's or a reparent), again only after the pose has been read, and every layer set.
TEST(Transform, ObserversHearWhenTheirPoseGoesStaleAndWhenTheLayerIsSet) {
  World world;
  auto& root = world.CreateObject("root");
  auto& mid = world.CreateObject("mid", &root.GetTransform());
  auto& leaf = world.CreateObject("leaf", &mid.GetTransform());
  auto& other = world.CreateObject("other");
  RecordingObserver observer;
  mid.GetTransform().SetObserver(&observer, 1);
  leaf.GetTransform().SetObserver(&observer, 2);
  using Heard = std::vector<std::string>;
  struct Case {
    const char* change;
    std::function<void()> apply;
    Heard heard;
  };
  const Case cases[] = {
      {"leaf moves", [&] { leaf.GetTransform().SetLocalPosition({1, 0, 0}); }, {"2 pose"}},
      {"root turns", [&] { root.GetTransform().SetLocalEulerAngles({0, 30, 0}); }, {"1 pose", "2 pose"}},
      {"root scales", [&] { root.GetTransform().SetLocalScale({2, 2, 2}); }, {"1 pose", "2 pose"}},
      {"mid moves twice", [&] {
         mid.GetTransform().SetPosition({1, 0, 0});
         mid.GetTransform().SetPosition({2, 0, 0});
       }, {"1 pose", "2 pose"}},
      {"mid moved, read, moved", [&] {
         mid.GetTransform().SetPosition({3, 0, 0});
         mid.GetTransform().LocalToWorld();  // the leaf stays stale
         mid.GetTransform().SetPosition({4, 0, 0});
       }, {"1 pose", "2 pose", "1 pose"}},
      {"leaf's layer, set twice", [&] {
         leaf.SetLayer(5);
         leaf.SetLayer(5);
       }, {"2 layer", "2 layer"}},
      {"leaf reparented", [&] { leaf.GetTransform().SetParent(&other.GetTransform()); }, {"2 pose"}},
      {"other moves", [&] { other.GetTransform().SetPosition({0, 1, 0}); }, {"2 pose"}},
      {"mid moves without the leaf", [&] { mid.GetTransform().SetPosition({5, 0, 0}); }, {"1 pose"}},
      {"nothing", [] {}, {}},
  };
  for (const Case& c : cases) {
    for (auto* o : {&root, &mid, &leaf, &other}) o->GetTransform().LocalToWorld();  // every pose read
    observer.heard.clear();
    c.apply();
    EXPECT_EQ(observer.heard, c.heard) << c.change;
  }
  leaf.GetTransform().SetObserver(nullptr, -1);
  observer.heard.clear();
  leaf.GetTransform().LocalToWorld();
  leaf.GetTransform().SetPosition({9, 9, 9});
  EXPECT_TRUE(observer.heard.empty());
}

TEST(Transform, LookAtFacesTheTarget) {
  World world;
  auto& a = world.CreateObject("a");
  a.GetTransform().SetPosition({0, 0, 0});
  a.GetTransform().LookAt({3, 0, 3});
  ExpectNear(a.GetTransform().Forward(), glm::normalize(glm::vec3(3, 0, 3)));
  ExpectNear(a.GetTransform().Up(), {0, 1, 0});
}

}  // namespace

// The world pose is exactly (to the bit, signed zeros included) the product glm gives for
// parent * translate * rotate * scale: every build composes poses the same way, so replays
// and state hashes agree across them.
TEST(Transform, WorldPoseIsExactlyTheProductOfItsParts) {
  struct Pose {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
  };
  const Pose poses[] = {
      {{0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}},
      {{-0.0f, 3.5f, -0.0f}, {1, -0.0f, 0, -0.0f}, {1, 1, 1}},
      {{1e-7f, -2.25f, 1e6f}, glm::normalize(glm::quat(0.3f, -0.1f, 0.9f, 0.2f)), {2, 0.5f, 3}},
      {{-4, 0, 7}, glm::normalize(glm::quat(-0.7f, 0.7f, 0.0f, -0.1f)), {-1, 1, -0.0f}},
      {{0.1f, 0.2f, 0.3f}, engine::EulerToQuat({10, 20, 30}), {1e-3f, 1e3f, 1}},
  };
  auto compose = [](const Pose& p) {
    return glm::translate(glm::mat4(1), p.position) * glm::mat4_cast(glm::normalize(p.rotation)) *
           glm::scale(glm::mat4(1), p.scale);
  };
  World world;
  for (const Pose& outer : poses)
    for (const Pose& inner : poses) {
      engine::Transform& parent = world.CreateObject("parent").GetTransform();
      engine::Transform& child = world.CreateObject("child", &parent).GetTransform();
      for (auto [t, p] : {std::pair{&parent, outer}, std::pair{&child, inner}}) {
        t->SetLocalPosition(p.position);
        t->SetLocalRotation(p.rotation);
        t->SetLocalScale(p.scale);
      }
      const glm::mat4 expectParent = compose(outer), expectChild = expectParent * compose(inner);
      EXPECT_EQ(std::memcmp(&parent.LocalToWorld(), &expectParent, sizeof(glm::mat4)), 0);
      EXPECT_EQ(std::memcmp(&child.LocalToWorld(), &expectChild, sizeof(glm::mat4)), 0);
    }
}
