// Looking components up by type on an object: final types (found by their type's tag) and
// others (found by a cast) alike, on objects made directly and on copies of templates.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"

namespace {

struct Marker : engine::Component {
  int value = 0;
};
struct Sealed final : engine::Component {
  int value = 0;
};
struct OtherSealed final : engine::Component {};
// A final type derived from a non-final component: found both as itself and as its base.
struct SealedMarker final : Marker {};

class ComponentLookup : public ::testing::Test {
 protected:
  engine::World world;
};

TEST_F(ComponentLookup, FindsComponentsOfFinalAndOtherTypesOnObjectsAndTheirCopies) {
  engine::GameObject& original = world.CreateTemplate("original");
  original.AddComponent<Marker>().value = 1;
  original.AddComponent<SealedMarker>().value = 2;
  original.AddComponent<Sealed>().value = 3;
  original.AddComponent<Sealed>().value = 4;
  engine::GameObject& copy = world.Instantiate(original);

  for (engine::GameObject* object : {&original, &copy}) {
    SCOPED_TRACE(object == &original ? "original" : "copy");
    ASSERT_NE(object->GetComponent<Sealed>(), nullptr);
    EXPECT_EQ(&object->GetComponent<Sealed>()->Owner(), object);
    EXPECT_EQ(object->GetComponent<Sealed>()->value, 3);
    std::vector<int> sealed;
    for (Sealed* s : object->GetComponents<Sealed>()) sealed.push_back(s->value);
    EXPECT_EQ(sealed, (std::vector<int>{3, 4}));
    ASSERT_NE(object->GetComponent<SealedMarker>(), nullptr);
    EXPECT_EQ(object->GetComponent<SealedMarker>()->value, 2);
    EXPECT_EQ(object->GetComponents<Marker>().size(), 2u);
    EXPECT_EQ(object->GetComponent<OtherSealed>(), nullptr);
  }
}

TEST_F(ComponentLookup, AFinalComponentBeingDestroyedIsNotFound) {
  engine::GameObject& object = world.CreateObject("o");
  Sealed& first = object.AddComponent<Sealed>();
  object.AddComponent<Sealed>().value = 2;
  world.Destroy(first);
  ASSERT_NE(object.GetComponent<Sealed>(), nullptr);
  EXPECT_EQ(object.GetComponent<Sealed>()->value, 2);
  world.Step(0.016f);
  EXPECT_EQ(object.GetComponents<Sealed>().size(), 1u);
}

}  // namespace
