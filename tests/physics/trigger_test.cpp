#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/mesh_collider.h"
#include "physics_fixture.h"

using namespace engine;

namespace {
// Records the trigger reactions of its object as "enter <other>" / "exit <other>" with the
// physics step's time.
std::vector<std::string>* journal = nullptr;

class TriggerProbe : public Component {
 public:
  void OnTriggerEnter(Collider& other) override { Record("enter", other); }
  void OnTriggerExit(Collider& other) override { Record("exit", other); }
  int enters = 0;

 private:
  void Record(const char* what, Collider& other) {
    if (std::string(what) == "enter") ++enters;
    EXPECT_TRUE(Time::InPhysicsStep());
    if (journal) journal->push_back(Owner().Name() + " " + what + " " + other.Owner().Name());
  }
};
}  // namespace

class TriggerTest : public PhysicsFixture {
 protected:
  void SetUp() override {
    PhysicsFixture::SetUp();
    journal = &lines;
  }
  void TearDown() override {
    journal = nullptr;
    PhysicsFixture::TearDown();
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(lines);
    return out;
  }
  std::vector<std::string> lines;

  // A change that brings an item into a trigger area and, undone, takes it out again.
  struct PlacingCase {
    const char* name;
    // Builds the item outside the area (or on a layer it ignores); returns its object.
    std::function<GameObject&()> build;
    std::function<void(GameObject& item, bool inside)> place;
    std::size_t entries = 1;  // "area enter item" lines when placed inside
  };
  // The area hears nothing before the change, `entries` entries at the step after it, nothing
  // while the item stays, and as many exits at the step after it is undone.
  void ExpectPlacedInAndOut(const PlacingCase& c) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> enters(c.entries, "area enter item"), exits(c.entries, "area exit item");
    GameObject& area = Box("area", {0, 0, 0}, glm::vec3(2), 0, true);
    area.AddComponent<TriggerProbe>();
    GameObject& item = c.build();
    StepPhysics();
    EXPECT_TRUE(Take().empty());
    c.place(item, true);
    StepPhysics();
    EXPECT_EQ(Take(), enters);
    StepPhysics(2);
    EXPECT_TRUE(Take().empty());
    c.place(item, false);
    StepPhysics();
    EXPECT_EQ(Take(), exits);
    world.Destroy(area);
    world.Destroy(item.GetTransform().Root().Owner());
    StepPhysics();
  }
};

using Lines = std::vector<std::string>;

TEST_F(TriggerTest, EntryIsReportedOnceToBothObjectsDuringThePhysicsStep) {
  GameObject& area = Box("area", {0, 0, 0}, glm::vec3(2), 0, true);
  area.AddComponent<TriggerProbe>();
  GameObject& item = Sphere("item", {5, 0, 0});
  item.AddComponent<TriggerProbe>();
  StepPhysics();
  EXPECT_TRUE(Take().empty());

  item.GetTransform().SetPosition({1.2f, 0, 0});  // sphere reaches x = 0.7 < 1: inside
  StepPhysics();
  EXPECT_EQ(Take(), (Lines{"area enter item", "item enter area"}));
  // Staying inside, and moving inside, reports nothing more.
  item.GetTransform().SetPosition({0.5f, 0, 0});
  StepPhysics(5);
  EXPECT_TRUE(Take().empty());

  item.GetTransform().SetPosition({5, 0, 0});
  StepPhysics();
  EXPECT_EQ(Take(), (Lines{"area exit item", "item exit area"}));
  StepPhysics(3);
  EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerTest, NothingIsReportedOutsideAPhysicsStep) {
  GameObject& area = Box("area", {0, 0, 0}, glm::vec3(2), 0, true);
  area.AddComponent<TriggerProbe>();
  Sphere("item", {0, 0, 0});
  // A frame too short for a physics step.
  world.Step(0.01f);
  EXPECT_TRUE(Take().empty());
  world.Step(0.01f);
  EXPECT_EQ(Take(), (Lines{"area enter item"}));
}

TEST_F(TriggerTest, TwoSolidCollidersNeverMakeAPairAndSameObjectCollidersAreIgnored) {
  GameObject& a = Box("a", {0, 0, 0});
  a.AddComponent<TriggerProbe>();
  a.AddComponent<SphereCollider>().SetTrigger(true);  // trigger on the same object
  GameObject& b = Box("b", {0.5f, 0, 0});
  b.AddComponent<TriggerProbe>();
  StepPhysics();
  // Only a's trigger sphere with b's box (a's box and b's box are both solid).
  EXPECT_EQ(Take(), (Lines{"a enter b", "b enter a"}));
  EXPECT_EQ(PhysicsWorld::Get().TouchingPairCount(), 1u);
}

TEST_F(TriggerTest, DisablingDeactivatingOrDestroyingEndsThePair) {
  GameObject& area = Box("area", {0, 0, 0}, glm::vec3(2), 0, true);
  area.AddComponent<TriggerProbe>();
  GameObject& item = Sphere("item", {0, 0, 0});
  item.AddComponent<TriggerProbe>();
  StepPhysics();
  Take();

  item.GetComponent<SphereCollider>()->SetEnabled(false);
  StepPhysics();
  // The item's object is still active: both sides hear of the exit.
  EXPECT_EQ(Take(), (Lines{"area exit item", "item exit area"}));
  item.GetComponent<SphereCollider>()->SetEnabled(true);
  StepPhysics();
  EXPECT_EQ(Take(), (Lines{"area enter item", "item enter area"}));

  item.SetActive(false);  // its components are inactive now: only the area hears
  StepPhysics();
  EXPECT_EQ(Take(), (Lines{"area exit item"}));
  item.SetActive(true);
  StepPhysics();
  EXPECT_EQ(Take(), (Lines{"area enter item", "item enter area"}));

  world.Destroy(item);
  world.Step(0.01f);  // destroyed at the end of this frame, no physics step in it
  StepPhysics();
  EXPECT_TRUE(Take().empty());  // nothing is said about a collider that no longer exists
  EXPECT_EQ(PhysicsWorld::Get().CandidatePairCount(), 0u);
}

// The footstep pattern: a trigger that turns solid on entry and back into a trigger later
// reports a new entry only after it is a trigger again.
TEST_F(TriggerTest, TurningATriggerSolidAndBackReportsANewEntryOnlyThen) {
  GameObject& mill = Box("mill", {0, 0, 0}, glm::vec3(4, 1, 4));
  mill.SetTag("Mill");
  GameObject& foot = Sphere("foot", {0, 0.6f, 0}, 0.2f, 0, true);
  auto& probe = foot.AddComponent<TriggerProbe>();
  StepPhysics();
  EXPECT_EQ(probe.enters, 1);
  foot.GetComponent<SphereCollider>()->SetTrigger(false);
  StepPhysics(3);
  EXPECT_EQ(Take(), (Lines{"foot enter mill", "foot exit mill"}));
  foot.GetComponent<SphereCollider>()->SetTrigger(true);
  StepPhysics();
  EXPECT_EQ(Take(), (Lines{"foot enter mill"}));
  EXPECT_EQ(probe.enters, 2);
}

TEST_F(TriggerTest, IgnoredLayerPairsDoNotTouch) {
  GameObject& area = Box("area", {0, 0, 0}, glm::vec3(2), 8, true);
  area.AddComponent<TriggerProbe>();
  Sphere("item", {0, 0, 0}, 0.5f, 9);
  Physics::SetLayersCollide(8, 9, false);
  StepPhysics();
  EXPECT_TRUE(Take().empty());
  Physics::SetLayersCollide(8, 9, true);
  StepPhysics();
  EXPECT_EQ(Take(), (Lines{"area enter item"}));
  Physics::SetLayersCollide(9, 8, false);
  StepPhysics();
  EXPECT_EQ(Take(), (Lines{"area exit item"}));
}

TEST_F(TriggerTest, ExitsComeBeforeEntriesInEnableOrder) {
  GameObject& left = Box("left", {-2, 0, 0}, glm::vec3(2), 0, true);
  left.AddComponent<TriggerProbe>();
  GameObject& right = Box("right", {2, 0, 0}, glm::vec3(2), 0, true);
  right.AddComponent<TriggerProbe>();
  GameObject& a = Sphere("a", {-2, 0, 0}, 0.3f);
  Sphere("b", {2, 0, 0}, 0.3f);
  StepPhysics();
  EXPECT_EQ(Take(), (Lines{"left enter a", "right enter b"}));
  a.GetTransform().SetPosition({2, 0, 0.5f});  // from left to right in one step
  StepPhysics();
  EXPECT_EQ(Take(), (Lines{"left exit a", "right enter a"}));
}

TEST_F(TriggerTest, TriggersAgainstMeshesCapsulesAndMovers) {
  GameObject& ramp = world.CreateObject("ramp");
  ramp.AddComponent<MeshCollider>().SetMesh({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3});
  GameObject& probe = Sphere("probe", {0, 0.4f, 0}, 0.5f, 0, true);
  probe.AddComponent<TriggerProbe>();
  GameObject& runner = world.CreateObject("runner");
  runner.GetTransform().SetPosition({3, 1, 0});
  runner.AddComponent<CharacterMover>();
  GameObject& gate = world.CreateObject("gate");
  gate.GetTransform().SetPosition({3, 1, 3});
  auto& gc = gate.AddComponent<CapsuleCollider>();
  gc.SetDirection(0);
  gc.SetTrigger(true);
  gate.AddComponent<TriggerProbe>();
  StepPhysics();
  EXPECT_EQ(Take(), (Lines{"probe enter ramp"}));
  runner.GetComponent<CharacterMover>()->Move({0, 0, 2.2f});  // capsules now 0.8 apart
  StepPhysics();
  EXPECT_EQ(Take(), (Lines{"gate enter runner"}));
}

TEST_F(TriggerTest, AHandlerMayDestroyOrDisableDuringDelivery) {
  struct Destroyer : Component {
    void OnTriggerEnter(Collider& other) override { GetWorld().Destroy(other.Owner()); }
  };
  struct Disabler : Component {
    void OnTriggerEnter(Collider& other) override { other.SetEnabled(false); }
  };
  GameObject& bin = Box("bin", {0, 0, 0}, glm::vec3(2), 0, true);
  bin.AddComponent<Destroyer>();
  bin.AddComponent<TriggerProbe>();
  Sphere("junk", {0, 0, 0});
  GameObject& gate = Box("gate", {10, 0, 0}, glm::vec3(2), 0, true);
  gate.AddComponent<Disabler>();
  GameObject& ball = Sphere("ball", {10, 0, 0});
  ball.AddComponent<TriggerProbe>();
  StepPhysics();
  // The ball's own probe still hears of the entry after the gate disabled its collider
  // (the collider exists), and the exit follows next step.
  EXPECT_EQ(Take(), (Lines{"bin enter junk", "ball enter gate"}));
  StepPhysics();
  EXPECT_EQ(Take(), (Lines{"ball exit gate"}));
  EXPECT_EQ(world.FindObject("junk"), nullptr);
}

// Movements smaller than the broad phase's margin still decide entry and exit exactly.
TEST_F(TriggerTest, SmallMovesAcrossTheBoundaryAreSeen) {
  GameObject& area = Box("area", {0, 0, 0}, glm::vec3(2), 0, true);  // face at x = 1
  area.AddComponent<TriggerProbe>();
  GameObject& item = Sphere("item", {1.55f, 0, 0}, 0.5f);  // 0.05 outside
  StepPhysics();
  EXPECT_TRUE(Take().empty());
  item.GetTransform().SetPosition({1.45f, 0, 0});
  StepPhysics();
  EXPECT_EQ(Take(), (Lines{"area enter item"}));
  item.GetTransform().SetPosition({1.52f, 0, 0});
  StepPhysics();
  EXPECT_EQ(Take(), (Lines{"area exit item"}));
  item.GetTransform().SetPosition({1.5f, 0, 0});  // exactly touching counts
  StepPhysics();
  EXPECT_EQ(Take(), (Lines{"area enter item"}));
}

// A collider is re-read when anything that places it changes, not only its own position.
TEST_F(TriggerTest, ChangesThatPlaceAColliderWithoutMovingItAreSeen) {
  const PlacingCase cases[] = {
      {"its parent moves",
       [&]() -> GameObject& {
         GameObject& holder = world.CreateObject("holder");
         holder.GetTransform().SetPosition({5, 0, 0});
         GameObject& item = Sphere("item", {5, 0, 0});
         item.GetTransform().SetParent(&holder.GetTransform());
         return item;
       },
       [](GameObject& item, bool inside) { item.GetTransform().Parent()->SetPosition({inside ? 0.0f : 5.0f, 0, 0}); }},
      {"its parent shrinks",
       [&]() -> GameObject& {
         GameObject& holder = world.CreateObject("holder");
         GameObject& item = Sphere("item", {4, 0, 0});
         item.GetTransform().SetParent(&holder.GetTransform());
         return item;
       },
       [](GameObject& item, bool inside) { item.GetTransform().Parent()->SetLocalScale(glm::vec3(inside ? 0.25f : 1)); }},
      {"its layer changes",
       [&]() -> GameObject& {
         Physics::SetLayersCollide(0, 9, false);
         return Sphere("item", {0, 0, 0}, 0.5f, 9);
       },
       [](GameObject& item, bool inside) { item.SetLayer(inside ? 0 : 9); }},
      {"its radius grows",
       [&]() -> GameObject& { return Sphere("item", {2, 0, 0}); },
       [](GameObject& item, bool inside) { item.GetComponent<SphereCollider>()->SetRadius(inside ? 1.5f : 0.5f); }},
  };
  for (const PlacingCase& c : cases) {
    ExpectPlacedInAndOut(c);
    Physics::SetLayersCollide(0, 9, true);
  }
}

// Only colliders whose transforms report a change are re-read: the reports must reach every
// collider that a change places, however the colliders share or hang under transforms.
TEST_F(TriggerTest, EveryColliderThatAChangePlacesIsReread) {
  auto moveRoot = [](GameObject& item, bool inside) {
    item.GetTransform().Root().SetPosition({inside ? 0.0f : 5.0f, 0, 0});
  };
  // An item of three colliders at x = 5 (all on one transform), the one at `off` disabled.
  auto threeWithOneOff = [&](int off) -> GameObject& {
    GameObject& item = Sphere("item", {5, 0, 0});
    item.AddComponent<BoxCollider>().SetSize(glm::vec3(0.5f));
    item.AddComponent<CapsuleCollider>();
    Collider* colliders[] = {item.GetComponent<SphereCollider>(), item.GetComponent<BoxCollider>(),
                             item.GetComponent<CapsuleCollider>()};
    if (off >= 0) colliders[off]->SetEnabled(false);
    return item;
  };
  const PlacingCase cases[] = {
      {"its grandparent moves",
       [&]() -> GameObject& {
         GameObject& top = world.CreateObject("top");
         GameObject& holder = world.CreateObject("holder", &top.GetTransform());
         GameObject& item = Sphere("item", {5, 0, 0});
         item.GetTransform().SetParent(&holder.GetTransform());
         top.GetTransform().SetPosition({5, 0, 0});  // the item now at x = 10
         return item;
       },
       [](GameObject& item, bool inside) { item.GetTransform().Root().SetPosition({inside ? -5.0f : 5.0f, 0, 0}); },
       1},
      {"it is reparented under a holder that then moves",
       [&]() -> GameObject& { return Sphere("item", {5, 0, 0}); },
       [&](GameObject& item, bool inside) {
         if (inside) {
           GameObject& holder = world.CreateObject("holder");
           item.GetTransform().SetParent(&holder.GetTransform());
           holder.GetTransform().SetPosition({-5, 0, 0});
         } else {
           item.GetTransform().SetParent(nullptr);
           item.GetTransform().SetPosition({5, 0, 0});
         }
       },
       1},
      {"its parent moves after another system read both poses",
       [&]() -> GameObject& {
         GameObject& holder = world.CreateObject("holder");
         GameObject& item = Sphere("item", {5, 0, 0});
         item.GetTransform().SetParent(&holder.GetTransform());
         return item;
       },
       [](GameObject& item, bool inside) {
         Transform& holder = *item.GetTransform().Parent();
         holder.SetPosition({inside ? 2.5f : 0.0f, 0, 0});
         holder.LocalToWorld();  // the parent is read, the item still stale
         holder.SetPosition({inside ? -5.0f : 0.0f, 0, 0});
       },
       1},
      {"it is disabled, moved and enabled again within a frame",
       [&]() -> GameObject& { return Sphere("item", {5, 0, 0}); },
       [](GameObject& item, bool inside) {
         auto& c = *item.GetComponent<SphereCollider>();
         c.SetEnabled(false);
         item.GetTransform().SetPosition({inside ? 0.0f : 5.0f, 0, 0});
         c.SetEnabled(true);
       },
       1},
      {"it has three colliders", [&]() -> GameObject& { return threeWithOneOff(-1); }, moveRoot, 3},
      {"the first of its three colliders is disabled", [&]() -> GameObject& { return threeWithOneOff(0); },
       moveRoot, 2},
      {"the middle one of its three colliders is disabled", [&]() -> GameObject& { return threeWithOneOff(1); },
       moveRoot, 2},
      {"the last of its three colliders is disabled", [&]() -> GameObject& { return threeWithOneOff(2); },
       moveRoot, 2},
      {"its box grows to reach the area",
       [&]() -> GameObject& { return Box("item", {3, 0, 0}); },
       [](GameObject& item, bool inside) { item.GetComponent<BoxCollider>()->SetSize(glm::vec3(inside ? 5.0f : 1.0f)); },
       1},
      {"its sphere's centre is moved onto the area",
       [&]() -> GameObject& { return Sphere("item", {5, 0, 0}); },
       [](GameObject& item, bool inside) {
         item.GetComponent<SphereCollider>()->SetCenter({inside ? -5.0f : 0.0f, 0, 0});
       },
       1},
  };
  for (const PlacingCase& c : cases) ExpectPlacedInAndOut(c);
}

// One step in which an old pair ends, an old pair starts touching and two new pairs start,
// one of them with a collider that took over the slot of a disabled one: entries still come
// in enable order (not in the order the pairs were found, nor in slot order).
TEST_F(TriggerTest, OldAndNewPairsReportInEnableOrder) {
  Box("a1", {0, 0, 0}, glm::vec3(2), 0, true).AddComponent<TriggerProbe>();
  Box("a2", {10, 0, 0}, glm::vec3(2), 0, true).AddComponent<TriggerProbe>();
  Box("a3", {20, 0, 0}, glm::vec3(2), 0, true).AddComponent<TriggerProbe>();
  GameObject& i1 = Sphere("i1", {0, 0, 0});
  GameObject& spare = Sphere("spare", {100, 0, 0});
  GameObject& i2 = Sphere("i2", {21.55f, 0, 0});  // just outside a3, within the broad phase's margin
  StepPhysics();
  EXPECT_EQ(Take(), (Lines{"a1 enter i1"}));
  EXPECT_EQ(PhysicsWorld::Get().CandidatePairCount(), 2u);

  spare.GetComponent<SphereCollider>()->SetEnabled(false);  // frees a slot below i2's
  Sphere("i3", {20, 0, 0});                                 // enabled last, takes that slot
  i2.GetTransform().SetPosition({21.45f, 0, 0});            // now touching a3
  i1.GetTransform().SetPosition({10, 0, 0});                // from a1 to a2
  StepPhysics();
  EXPECT_EQ(Take(), (Lines{"a1 exit i1", "a2 enter i1", "a3 enter i2", "a3 enter i3"}));
  StepPhysics(2);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(PhysicsWorld::Get().CandidatePairCount(), 3u);
  EXPECT_EQ(PhysicsWorld::Get().TouchingPairCount(), 3u);
}

namespace {
// Reacts through an override it inherits.
class InheritedProbe : public TriggerProbe {};
// Reacts through an override it keeps private.
class PrivateProbe : public Component {
  void OnTriggerEnter(Collider& other) override {
    if (journal) journal->push_back(Owner().Name() + " enter " + other.Owner().Name());
  }
};
}  // namespace

// Objects whose components react are told, whichever way the reaction came to them; objects
// without such components are passed over, which no case here may notice.
TEST_F(TriggerTest, EveryObjectThatCanReactHearsHoweverItCameToReact) {
  struct Case {
    const char* name;
    std::function<void()> build;  // leaves "item" outside "area" (at x = 5)
    std::function<void()> act;    // runs before the item is moved into the area
    Lines expected;
  };
  auto plainPair = [&] {
    Box("area", {0, 0, 0}, glm::vec3(2), 0, true);
    Sphere("item", {5, 0, 0});
  };
  const Case cases[] = {
      {"an inherited override", [&] { plainPair(); world.FindObject("item")->AddComponent<InheritedProbe>(); }, [] {},
       {"item enter area"}},
      {"a private override", [&] { plainPair(); world.FindObject("area")->AddComponent<PrivateProbe>(); }, [] {},
       {"area enter item"}},
      {"a copy of a template",
       [&] {
         Box("area", {0, 0, 0}, glm::vec3(2), 0, true);
         GameObject& shape = world.CreateTemplate("item");
         shape.AddComponent<SphereCollider>();
         shape.AddComponent<TriggerProbe>();
         world.Instantiate(shape, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0)).SetName("item");
       },
       [] {}, {"item enter area"}},
      {"a component added after the pair was last reported",
       [&] {
         plainPair();
         world.FindObject("item")->GetTransform().SetPosition({0, 0, 0});
         StepPhysics();  // entry, heard by nobody
         world.FindObject("item")->GetTransform().SetPosition({5, 0, 0});
         StepPhysics();  // exit, heard by nobody
       },
       [&] { world.FindObject("area")->AddComponent<TriggerProbe>(); }, {"area enter item"}},
      {"its only reacting component destroyed and another added",
       [&] {
         plainPair();
         world.FindObject("area")->AddComponent<TriggerProbe>();
         StepPhysics();
       },
       [&] {
         world.Destroy(*world.FindObject("area")->GetComponent<TriggerProbe>());
         world.Step(0.01f);  // destroyed at the end of this frame
         world.FindObject("area")->AddComponent<PrivateProbe>();
       },
       {"area enter item"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (GameObject* o : {world.FindObject("area"), world.FindObject("item")})
      if (o) world.Destroy(*o);
    world.Step(0.01f);
    c.build();
    StepPhysics();
    c.act();
    Take();
    world.FindObject("item")->GetTransform().SetPosition({0, 0, 0});
    StepPhysics();
    EXPECT_EQ(Take(), c.expected);
  }
}

// A hook that gives a component which reacts to a later object of the same step's delivery
// makes that object hear the rest of the step, as if it had reacted from the start.
TEST_F(TriggerTest, AReactingComponentAddedDuringDeliveryHearsTheRestOfTheStep) {
  struct Giver : Component {
    void OnTriggerEnter(Collider&) override { GetWorld().FindObject("late")->AddComponent<TriggerProbe>(); }
  };
  Box("giver", {0, 0, 0}, glm::vec3(2), 0, true).AddComponent<Giver>();
  Sphere("first", {0, 0, 0});
  Box("area", {10, 0, 0}, glm::vec3(2), 0, true);
  Sphere("late", {10, 0, 0});  // enabled after the giver's pair: delivered after it
  StepPhysics();
  EXPECT_EQ(Take(), (Lines{"late enter area"}));
}

// Across many pairs, with only some objects listening: each step's exits come first, then
// its entries, each in enable order, and the pairs between objects that do not listen leave
// no gap or shuffle in between (old pairs ending, new pairs found in the same step).
TEST_F(TriggerTest, ManyPairsReportInEnableOrderWhenOnlySomeObjectsListen) {
  constexpr int kCount = 9;
  std::vector<GameObject*> items;
  for (int k = 0; k < kCount; ++k) {
    GameObject& area = Box("a" + std::to_string(k), {10.0f * k, 0, 0}, glm::vec3(2), 0, true);
    if (k % 3 == 0) area.AddComponent<TriggerProbe>();
  }
  for (int k = 0; k < kCount; ++k) {
    GameObject& item = Sphere("i" + std::to_string(k), {10.0f * k, 0, 0}, 0.3f);
    if (k % 3 == 1) item.AddComponent<TriggerProbe>();
    items.push_back(&item);
  }
  StepPhysics();
  EXPECT_EQ(Take(), (Lines{"a0 enter i0", "i1 enter a1", "a3 enter i3", "i4 enter a4", "a6 enter i6", "i7 enter a7"}));

  // Every item but the middle one moves to the area at the mirrored place.
  for (int k = 0; k < kCount; ++k)
    if (k != kCount / 2) items[k]->GetTransform().SetPosition({10.0f * (kCount - 1 - k), 0, 0});
  StepPhysics();
  EXPECT_EQ(Take(), (Lines{"a0 exit i0", "i1 exit a1", "a3 exit i3", "a6 exit i6", "i7 exit a7",  // exits
                           "a0 enter i8", "i7 enter a1", "a3 enter i5", "a6 enter i2", "i1 enter a7"}));
  StepPhysics();
  EXPECT_TRUE(Take().empty());
}
