/*
 * Checks the treadmill model that content::BuildTreadmillModel puts in a world: its four level
 * looks, the running belt and the oil belt. The levels after the first and the oil belt's picture
 * are made lazily, so one test builds a bare model and watches that happen, while the fixture's
 * tests start from a model whose levels and oil belt have been built by hand. They then read
 * meshes, materials and texels straight from the scene objects. GoogleTest makes a new fixture for
 * each test, so a scrolled belt in one test cannot affect another.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "content/model_checks.h"
#include "content/models/lazy_model.h"
#include "content/models/model_kit.h"
#include "content/models/treadmill_model.h"
#include "engine/core/engine_error.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace {

using content::TreadmillSize;

class TreadmillTest : public ::testing::Test {
 protected:
  // Every level made, as if each had been shown once.
  static content::TreadmillModel Whole(engine::World& world) {
    content::TreadmillModel mill = content::BuildTreadmillModel(world);
    // Calling Build directly, rather than SetActive, fills the hidden levels but leaves them
    // hidden, which the ActiveSelf checks below rely on. A level without a LazyModel is passed
    // over.
    for (engine::GameObject* part : mill.levels)
      if (auto* lazy = part->GetComponent<content::LazyModel>()) lazy->Build();
    mill.oilBelt.object->GetComponent<content::LazyModel>()->Build();
    return mill;
  }
  // Must stay declared before mill: members are initialised in this order, and Whole fills this
  // world with the objects mill points to.
  engine::World world;
  content::TreadmillModel mill = Whole(world);
};

TEST(TreadmillLevels, TheHiddenLevelsAreMadeWhenFirstShown) {
  engine::World world;
  const content::TreadmillModel mill = content::BuildTreadmillModel(world);
  EXPECT_FALSE(content_test::RenderersUnder(*mill.levels[0]).empty());
  for (int level = 1; level < 4; ++level) EXPECT_EQ(mill.levels[level]->GetTransform().ChildCount(), 0u);
  mill.levels[0]->SetActive(false);
  // Showing level 2 must build that level alone, so level 1 is checked again afterwards and must
  // still be empty.
  mill.levels[2]->SetActive(true);
  EXPECT_EQ(content_test::RenderersUnder(*mill.levels[2]).size(), 3u);  // frame, lights, shadow
  EXPECT_EQ(mill.levels[1]->GetTransform().ChildCount(), 0u);
  // The oil belt's picture is painted when the belt first shows.
  EXPECT_FALSE(mill.oilBelt.material->texture);
  mill.oilBelt.object->SetActive(true);
  EXPECT_TRUE(mill.oilBelt.material->texture);
}

TEST_F(TreadmillTest, FourLevelsWithOnlyTheFirstShown) {
  ASSERT_EQ(mill.levels.size(), 4u);
  for (int level = 0; level < 4; ++level) {
    EXPECT_EQ(mill.levels[level]->ActiveSelf(), level == 0);
    EXPECT_EQ(mill.levels[level]->Name(), "Treadmill" + std::to_string(level));
    EXPECT_EQ(mill.levels[level]->GetTransform().Parent(), &mill.root->GetTransform());
    EXPECT_EQ(mill.levels[level]->GetTransform().LocalScale(), glm::vec3(1));
  }
  // Valid levels are 0 to 3; the first number past either end must throw.
  EXPECT_THROW(content::BuildTreadmillLevel(world, 4, nullptr), engine::EngineError);
  EXPECT_THROW(content::BuildTreadmillLevel(world, -1, nullptr), engine::EngineError);
}

TEST_F(TreadmillTest, LevelsGetFancierAndNoTwoLookAlike) {
  std::set<std::size_t> triangles;
  std::size_t previous = 0;
  for (int level = 0; level < 4; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    std::size_t count = 0;
    for (engine::MeshRenderer* r : content_test::RenderersUnder(*mill.levels[level])) {
      // Transparent parts count neither towards the triangle total nor in the mesh check.
      if (r->material->transparent) continue;
      content_test::ExpectSoundMesh(*r->mesh, r->Owner().Name());
      count += r->mesh->TriangleCount();
    }
    // As previous starts at 0, level 0 too must have at least one opaque triangle.
    EXPECT_GT(count, previous);  // each level adds parts
    EXPECT_LT(count, 6000u);
    previous = count;
    triangles.insert(count);
  }
  EXPECT_EQ(triangles.size(), 4u);
  // The side lights (an unlit part) come with level 2: more of them than the screen alone.
  auto unlitTriangles = [&](int level) {
    std::size_t n = 0;
    for (engine::MeshRenderer* r : content_test::RenderersUnder(*mill.levels[level]))
      if (r->material == content::ModelKit::VertexUnlit()) n += r->mesh->TriangleCount();
    return n;
  };
  // The margin is strict: if level 1 had 20 unlit triangles, level 2 would need at least 33.
  EXPECT_GT(unlitTriangles(2), unlitTriangles(1) + 12);
  EXPECT_GT(unlitTriangles(3), unlitTriangles(2));
}

TEST_F(TreadmillTest, NothingStandsWhereTheRunnerRuns) {
  // The space over the belt from its back end to just before the console, runner high.
  const glm::vec3 lo(-TreadmillSize::kBeltWidth * 0.5f + 0.01f, TreadmillSize::kBeltTop + 0.002f,
                     -TreadmillSize::kBeltLength * 0.5f + 0.05f);
  // The box is drawn in by 0.01 at each side and starts 0.002 above the belt. With the strict
  // comparisons below, vertices on the belt's surface or along its side edges are not counted as
  // obstacles.
  const glm::vec3 hi(TreadmillSize::kBeltWidth * 0.5f - 0.01f, TreadmillSize::kBeltTop + 2.5f, 0.9f);
  for (int level = 0; level < 4; ++level)
    for (engine::MeshRenderer* r : content_test::RenderersUnder(*mill.levels[level])) {
      if (r->material->transparent) continue;
      int inside = 0;
      for (const glm::vec3& p : r->mesh->positions)
        if (glm::all(glm::greaterThan(p, lo)) && glm::all(glm::lessThan(p, hi))) ++inside;
      EXPECT_EQ(inside, 0) << "level " << level << " " << r->Owner().Name();
    }
}

TEST_F(TreadmillTest, BeltsLieOnTheDeckEachWithItsOwnTexturedMaterial) {
  for (const content::BeltModel* belt : {&mill.runningBelt, &mill.oilBelt}) {
    // The ASSERT checks end the test before a missing object, material or renderer is
    // dereferenced.
    ASSERT_NE(belt->object, nullptr);
    ASSERT_TRUE(belt->material);
    auto* renderer = belt->object->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->material, belt->material);
    // True for the oil belt only because the fixture has run its Build; before that its texture is
    // unset.
    EXPECT_TRUE(belt->material->texture);
    EXPECT_FALSE(belt->material->transparent);
    EXPECT_NEAR(belt->object->GetTransform().Position().y, TreadmillSize::kBeltTop, 1e-5f);
    const glm::vec3 size = renderer->mesh->Bounds().Size();
    EXPECT_NEAR(size.x, TreadmillSize::kBeltWidth, 1e-4f);
    EXPECT_NEAR(size.z, TreadmillSize::kBeltLength, 1e-4f);
  }
  EXPECT_EQ(mill.runningBelt.object->Name(), "RunningBelt");
  EXPECT_EQ(mill.oilBelt.object->Name(), "OilBelt");
  EXPECT_TRUE(mill.runningBelt.object->ActiveSelf());
  EXPECT_FALSE(mill.oilBelt.object->ActiveSelf());
}

TEST_F(TreadmillTest, TheTwoBeltsShareNothingSoEachScrollsAlone) {
  EXPECT_NE(mill.runningBelt.material, mill.oilBelt.material);
  EXPECT_NE(mill.runningBelt.material->texture, mill.oilBelt.material->texture);
  // No other renderer in the world draws with either belt material.
  int users = 0;
  // The oil belt is hidden here, so reaching two users also depends on RenderersUnder returning
  // renderers of inactive objects.
  for (engine::MeshRenderer* r : content_test::RenderersUnder(*mill.root))
    if (r->material == mill.runningBelt.material || r->material == mill.oilBelt.material) ++users;
  EXPECT_EQ(users, 2);
  mill.runningBelt.material->SetTextureOffset(engine::Material::kMainTexture, {0, 0.7f});
  EXPECT_EQ(mill.oilBelt.material->GetTextureOffset(engine::Material::kMainTexture), glm::vec2(0));
  // A second treadmill (a reloaded scene) gets fresh materials.
  content::TreadmillModel other = content::BuildTreadmillModel(world);
  EXPECT_NE(other.runningBelt.material, mill.runningBelt.material);
  // A material shared between treadmills would still carry the 0.7 offset set above.
  EXPECT_EQ(other.runningBelt.material->GetTextureOffset(engine::Material::kMainTexture), glm::vec2(0));
}

TEST_F(TreadmillTest, OilBeltIsDarkInTheMiddleWithHazardStripesAtTheEdges) {
  const engine::Texture& t = *mill.oilBelt.material->texture;
  int yellowEdge = 0, edge = 0;
  float middleLight = 0;
  int middle = 0;
  for (int y = 0; y < t.Height(); ++y)
    for (int x = 0; x < t.Width(); ++x) {
      const glm::vec4 c = t.Texel(x, y);
      // Takes the texel's centre as a fraction of the width: in a texture 100 wide, x = 11 gives
      // 0.115 and counts as edge, while x = 12 gives 0.125 and does not.
      const float u = (x + 0.5f) / t.Width();
      // The bands from 0.12 to 0.25 and from 0.75 to 0.88 belong to neither group, so the change
      // from stripes to dark belt may fall anywhere in them.
      if (u < 0.12f || u > 0.88f) {
        ++edge;
        if (c.r > 0.8f && c.g > 0.6f && c.b < 0.3f) ++yellowEdge;
      } else if (u > 0.25f && u < 0.75f) {
        middleLight += (c.r + c.g + c.b) / 3;
        ++middle;
      }
    }
  // With 100 edge texels, from 26 to 74 of them must be yellow.
  EXPECT_GT(yellowEdge, edge / 4);
  EXPECT_LT(yellowEdge, edge * 3 / 4);  // stripes, not a solid band
  // If no middle texel were sampled, this would be 0/0, a NaN, and the comparison would fail
  // rather than pass.
  EXPECT_LT(middleLight / middle, 0.3f);
}

}  // namespace
