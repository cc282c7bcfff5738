/*
 * Checks the item models from bare mesh to finished visual. The mesh tests hold each level to
 * rules on size, shape, colour and sharing, and the badge test ties a level to its text and
 * colour. The fixture tests build visuals under a holder and reach their parts by child name, so
 * names such as Reach, Badge and Digit are part of what is checked. Levels 0 to 6 and 7 to 13 are
 * two runs of the same seven tiers; 14 and 15 stand apart.
 */
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "content/models/item_models.h"
#include "content/models/model_kit.h"
#include "content/models/palette.h"
#include "content/model_checks.h"
#include "engine/core/engine_error.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/world_text.h"

namespace {

using content::kItemLevelCount;

TEST(ItemMeshTest, EveryLevelIsASoundCheapMeshAboutOneUnitStandingOnTheOrigin) {
  for (int level = 0; level < kItemLevelCount; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const auto mesh = content::ItemMesh(level);
    // Asserted because the lines below dereference the mesh.
    ASSERT_TRUE(mesh);
    content_test::ExpectSoundMesh(*mesh, "item mesh");
    EXPECT_GE(mesh->TriangleCount(), 150u);
    EXPECT_LE(mesh->TriangleCount(), 2200u);
    const engine::MeshBounds b = mesh->Bounds();
    const glm::vec3 size = b.Size();
    // The longest side is 1 and the origin is the middle of the base, so any level can be set on a
    // surface without an offset or scale of its own.
    EXPECT_NEAR(std::max({size.x, size.y, size.z}), 1.0f, 1e-3f);
    EXPECT_GE(std::max(size.x, size.z), 0.5f);  // not a thin sliver seen from above
    EXPECT_NEAR(b.min.y, 0.0f, 1e-4f);
    EXPECT_NEAR(b.Center().x, 0.0f, 1e-4f);
    EXPECT_NEAR(b.Center().z, 0.0f, 1e-4f);
  }
}

TEST(ItemMeshTest, NoTwoLevelsShareAShape) {
  for (int a = 0; a < kItemLevelCount; ++a)
    for (int b = a + 1; b < kItemLevelCount; ++b) {
      // Starting b at a + 1 compares each pair once. Two levels count as alike only if both the
      // vertex count and the box size agree, since either alone may match by chance. Colour is not
      // looked at, so a recoloured copy of another level fails.
      const auto ma = content::ItemMesh(a), mb = content::ItemMesh(b);
      const glm::vec3 da = ma->Bounds().Size(), db = mb->Bounds().Size();
      const bool sameCount = ma->VertexCount() == mb->VertexCount();
      const bool sameBounds = glm::length(da - db) < 0.01f;
      EXPECT_FALSE(sameCount && sameBounds) << "levels " << a << " and " << b << " look alike";
    }
}

// Share of a mesh's surface drawn in `color` (each part carries one colour).
float AreaShare(const engine::Mesh& m, const glm::vec4& color) {
  float total = 0, match = 0;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const auto a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    // The length of the cross product is twice the triangle's area; the factor cancels out in the
    // share returned.
    const float area = glm::length(glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]));
    total += area;
    // One corner stands for the whole triangle, which holds because a part has a single colour.
    if (glm::length(m.colors[a] - color) < 1e-3f) match += area;
  }
  // A mesh without any area gives 0, not a division by zero.
  return total > 0 ? match / total : 0;
}

TEST(ItemMeshTest, EachTierIsMostlyItsRampColour) {
  // Clothes and shoes of tier t wear the ramp's colour t (grey, green, blue, purple, orange,
  // red, gold) on a large part of their surface, so a merge always shows a new colour.
  for (int tier = 0; tier < 7; ++tier)
    for (int level : {tier, 7 + tier}) {
      SCOPED_TRACE("level " + std::to_string(level));
      // Tier 2, for example, checks levels 2 and 9 against the same ramp colour.
      EXPECT_GE(AreaShare(*content::ItemMesh(level), content::palette::Rarity(tier)), 0.25f);
    }
  // The last two levels are outside the ramp and are held to colours of their own.
  EXPECT_GE(AreaShare(*content::ItemMesh(14), content::palette::kElectricBlue), 0.25f);
  EXPECT_GE(AreaShare(*content::ItemMesh(15), content::palette::kOil), 0.25f);
}

TEST(ItemMeshTest, MeshesAreBuiltOnceAndShared) {
  for (int level = 0; level < kItemLevelCount; ++level) {
    // Compares the pointers, not the contents: a second call must hand out the same mesh object,
    // or each visual would carry its own copy.
    EXPECT_EQ(content::ItemMesh(level), content::ItemMesh(level));
    EXPECT_EQ(content::ItemBadgeMesh(level), content::ItemBadgeMesh(level));
  }
}

TEST(ItemMeshTest, LevelsWithoutAModelAreRefused) {
  // One below the first level, one past the last, and one far outside.
  for (int level : {-1, 16, 1000}) {
    EXPECT_THROW(content::ItemMesh(level), engine::EngineError);
    EXPECT_THROW(content::ItemBadgeText(level), engine::EngineError);
    engine::World world;
    EXPECT_THROW(content::BuildItemVisual(world, level, nullptr), engine::EngineError);
  }
}

TEST(ItemBadgeTest, ShowsTheTierWithinTheKind) {
  // The digit is the tier within its run plus one, so it starts again at level 7: level 10 is 10 -
  // 7 + 1 = 4 with ramp index 3.
  const struct {
    int level;
    const char* text;
    int rampIndex;  // -1: not on the ramp
  } cases[] = {
      {0, "1", 0},  {3, "4", 3},   {6, "7", 6},  {7, "1", 0}, {10, "4", 3},
      {13, "7", 6}, {14, "+", -1}, {15, "!", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    EXPECT_EQ(content::ItemBadgeText(c.level), c.text);
    if (c.rampIndex >= 0) {
      const glm::vec4 color = content::ItemBadgeColor(c.level);
      EXPECT_EQ(color, content::palette::Rarity(c.rampIndex));
    }
  }
  // The two levels off the ramp have no colour fixed here; they only have to be told apart.
  EXPECT_NE(content::ItemBadgeColor(14), content::ItemBadgeColor(15));
}

// GoogleTest makes a new fixture for each test, so each starts with an empty world. The world must
// be declared before the holder, because members are initialized in order of declaration and the
// holder is created in that world.
class ItemVisualTest : public ::testing::Test {
 protected:
  engine::World world;
  engine::GameObject* holder = &world.CreateObject("ItemHolder");
};

TEST_F(ItemVisualTest, EachVisualHasItsModelPickBoxShadowAndReadableBadge) {
  for (int level = 0; level < kItemLevelCount; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    // The visuals of earlier levels stay under the holder while the loop runs, so the checks
    // search from this visual and not from the holder.
    engine::GameObject& v = content::BuildItemVisual(world, level, &holder->GetTransform());
    EXPECT_EQ(v.GetTransform().Parent(), &holder->GetTransform());
    EXPECT_EQ(v.GetTransform().LocalScale(), glm::vec3(1));
    auto* renderer = v.GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->mesh, content::ItemMesh(level));

    // The model's own triangles pick it; the reach box holds the model, is at least 0.9 wide
    // and reaches no deeper or higher than the model (so it never stands out above it).
    auto* shape = v.GetComponent<engine::MeshCollider>();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->TriangleCount(), renderer->mesh->TriangleCount());
    ASSERT_NE(shape->Shape(), nullptr);
    // The pick shape reads the model's own arrays: no copy of them per visual.
    EXPECT_EQ(shape->Vertices().data(), renderer->mesh->positions.data());
    EXPECT_EQ(shape->Indices().data(), renderer->mesh->indices.data());
    // The reach box sits on a child object, which lets it have a layer different from the model's;
    // the layers test below relies on that.
    engine::Transform* reach = v.GetTransform().Find("Reach");
    ASSERT_NE(reach, nullptr);
    auto* pick = reach->Owner().GetComponent<engine::BoxCollider>();
    ASSERT_NE(pick, nullptr);
    const engine::MeshBounds b = renderer->mesh->Bounds();
    // Turns centre and size into two corners, so the box can be compared with the mesh bounds; the
    // 1e-4 slack absorbs float rounding.
    const glm::vec3 lo = pick->Center() - pick->Size() * 0.5f, hi = pick->Center() + pick->Size() * 0.5f;
    EXPECT_TRUE(glm::all(glm::lessThanEqual(lo, b.min + 1e-4f)) && glm::all(glm::greaterThanEqual(hi, b.max - 1e-4f)));
    // Only the width may exceed the model: one 0.5 wide still gets a box of at least 0.9, while
    // height and depth equal the model's.
    EXPECT_GE(pick->Size().x, 0.9f);
    EXPECT_NEAR(pick->Size().y, b.Size().y, 1e-4f);
    EXPECT_NEAR(pick->Size().z, b.Size().z, 1e-4f);

    engine::Transform* shadow = v.GetTransform().Find("Shadow");
    ASSERT_NE(shadow, nullptr);
    auto* shadowRenderer = shadow->Owner().GetComponent<engine::MeshRenderer>();
    ASSERT_NE(shadowRenderer, nullptr);
    EXPECT_TRUE(shadowRenderer->material->transparent);
    EXPECT_LT(shadowRenderer->material->color.a, 0.6f);
    // The holder stands at the world origin, so a world height near 0 means the shadow lies at the
    // model's base.
    EXPECT_NEAR(shadow->Position().y, 0.0f, 0.01f);

    engine::Transform* badge = v.GetTransform().Find("Badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->Owner().GetComponent<engine::MeshRenderer>()->mesh, content::ItemBadgeMesh(level));
    engine::Transform* digit = badge->Find("Digit");
    ASSERT_NE(digit, nullptr);
    auto* text = digit->Owner().GetComponent<engine::WorldText>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, content::ItemBadgeText(level));
    EXPECT_TRUE(text->billboard);
    EXPECT_GT(text->outlineWidth, 0.0f);
    // In front of the model (towards the camera), so the model never hides it.
    EXPECT_LT(badge->LocalPosition().z, b.min.z);

    // Comparing two truth values checks both directions: level 14 must have the glow and no other
    // level may.
    EXPECT_EQ(v.GetTransform().Find("Glow") != nullptr, level == 14);
  }
}

TEST_F(ItemVisualTest, AllSixteenVisualsAreMadeHiddenInLevelOrderAndFilledWhenFirstShown) {
  // Two different numbers, so a part put on the wrong layer shows up below.
  const content::ItemVisualLayers layers{5, 6};
  const auto visuals = content::BuildItemVisuals(world, &holder->GetTransform(), layers);
  ASSERT_EQ(visuals.size(), 16u);
  EXPECT_EQ(holder->GetTransform().ChildCount(), 16u);
  for (int level = 0; level < kItemLevelCount; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    EXPECT_FALSE(visuals[level]->ActiveSelf());
    // Names are padded to two digits: Item09, then Item10.
    EXPECT_EQ(visuals[level]->Name(), (level < 10 ? "Item0" : "Item") + std::to_string(level));
    EXPECT_EQ(visuals[level]->Layer(), layers.model);
    EXPECT_EQ(visuals[level]->GetTransform().LocalPosition(), glm::vec3(0));
    // Nothing of the model is made while it is hidden.
    EXPECT_EQ(visuals[level]->GetComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_EQ(visuals[level]->GetTransform().ChildCount(), 0u);
  }
  // Showing one makes it whole at once, on the layers asked for; the others stay out of
  // every query.
  visuals[9]->SetActive(true);
  // No tick runs between showing the visual and this check, so the parts must be made inside
  // SetActive itself.
  ASSERT_NE(visuals[9]->GetComponent<engine::MeshRenderer>(), nullptr);
  EXPECT_EQ(visuals[9]->GetComponent<engine::MeshRenderer>()->mesh, content::ItemMesh(9));
  ASSERT_NE(visuals[9]->GetComponent<engine::MeshCollider>(), nullptr);
  EXPECT_EQ(visuals[9]->GetTransform().Find("Reach")->Owner().Layer(), layers.reach);
  EXPECT_EQ(visuals[9]->GetTransform().Find("Badge")->Owner().Layer(), layers.model);
  const auto texts = world.FindComponents<engine::WorldText>();
  // A single text in the whole world shows that the fifteen hidden visuals have made none. Level 9
  // is the third tier of the second run, hence the 3.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, "3");
  EXPECT_EQ(visuals[8]->GetComponent<engine::MeshRenderer>(), nullptr);
  // Hidden and shown again, it is made once.
  const std::size_t children = visuals[9]->GetTransform().ChildCount();
  visuals[9]->SetActive(false);
  visuals[9]->SetActive(true);
  // If showing it again built the parts anew, the child count would grow and a second renderer
  // would appear.
  EXPECT_EQ(visuals[9]->GetTransform().ChildCount(), children);
  EXPECT_EQ(visuals[9]->GetComponents<engine::MeshRenderer>().size(), 1u);
}

TEST_F(ItemVisualTest, AllItemsOfABoardShareOneMaterialTheirMeshesAndPickShapes) {
  engine::GameObject& other = world.CreateObject("OtherCell");
  const auto a = content::BuildItemVisuals(world, &holder->GetTransform());
  const auto b = content::BuildItemVisuals(world, &other.GetTransform());
  for (const auto* visuals : {&a, &b})
    for (engine::GameObject* v : *visuals) v->SetActive(true);
  for (int level = 0; level < kItemLevelCount; ++level) {
    auto* ra = a[level]->GetComponent<engine::MeshRenderer>();
    auto* rb = b[level]->GetComponent<engine::MeshRenderer>();
    // Equality here is of pointers: two cells showing the same level must use one mesh and one
    // material, not equal copies.
    EXPECT_EQ(ra->mesh, rb->mesh);
    EXPECT_EQ(ra->material, content::ModelKit::VertexLit());
    EXPECT_EQ(rb->material, ra->material);
    // One triangle tree per level, not one per cell: the board holds every level in every cell.
    EXPECT_EQ(a[level]->GetComponent<engine::MeshCollider>()->Shape(),
              b[level]->GetComponent<engine::MeshCollider>()->Shape());
    auto badge = [&](engine::GameObject* v) {
      return v->GetTransform().Find("Badge")->Owner().GetComponent<engine::MeshCollider>()->Shape();
    };
    // Checked first because two missing shapes would compare equal and let the next line pass.
    ASSERT_NE(badge(a[level]), nullptr);
    EXPECT_EQ(badge(a[level]), badge(b[level]));
  }
}

}  // namespace
