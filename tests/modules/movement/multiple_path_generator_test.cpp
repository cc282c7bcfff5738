// Chaining a course: holders and middle pieces in course order, each piece placed at the
// previous holder's end and each holder at the previous piece's end anchor.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "modules/movement/auto_path_generator.h"
#include "modules/movement/auto_zig_zag_path_generator.h"
#include "modules/movement/middle_part_anchors.h"
#include "modules/movement/movement_fixture.h"
#include "modules/movement/multiple_path_generator.h"

namespace {

// Generates whole courses in a fresh world per test and checks how their parts join. A test makes
// piece templates with Piece, passes them to Generator, calls GenerateMultiPath and then reads
// ArrangedPathPieces, where holders take the even indices and middle pieces the odd ones. Joints
// are compared in world space: a piece stands at the end point of the holder before it, and the
// next holder at that piece's end anchor. The base fixture seeds the random source before each
// test, so random draws repeat from run to run.
class MultiplePathGeneratorTest : public MovementFixture {
 protected:
  // A middle piece template that ends `length` ahead, its end anchor turned by `yaw`.
  engine::GameObject& Piece(const char* name, float length, float yaw = 0) {
    engine::GameObject& t = world.CreateTemplate(name);
    // A child of the template, so its offset and yaw count from wherever a placed piece stands:
    // with length 20, a piece at z 105 ends at z 125.
    engine::GameObject& end = world.CreateObject("End", &t.GetTransform());
    end.GetTransform().SetLocalPosition({0, 0, length});
    end.GetTransform().SetLocalEulerAngles({0, yaw, 0});
    t.AddComponent<MiddlePartAnchors>().endAnchorTransform = &end.GetTransform();
    return t;
  }
  // Only sets the course up, so a test can still change settings before GenerateMultiPath. The
  // object stands off the origin so that a course ignoring its generator's position would fail. N
  // holders take N - 1 pieces between them.
  MultiplePathGenerator& Generator(std::vector<engine::GameObject*> parts, int holders = 3) {
    engine::GameObject& o = world.CreateObject("Course");
    o.GetTransform().SetPosition({10, 0, 5});
    auto& g = o.AddComponent<MultiplePathGenerator>();
    g.amountOfPathsToGenerate = holders;
    for (auto* p : parts) g.middleParts.emplace_back(p);
    return g;
  }
  // Reads the anchor of the placed piece, not of its template. Pass middle pieces only, since the
  // component is dereferenced without a check.
  static glm::vec3 EndOf(const engine::GameObject& piece) {
    return piece.GetComponent<MiddlePartAnchors>()->EndAnchor();
  }
};

TEST_F(MultiplePathGeneratorTest, DefaultCourseIsHolderPieceHolderPieceHolder) {
  engine::GameObject& ramp = Piece("Ramp", 20);
  auto& g = Generator({&ramp});
  g.GetTransform().SetEulerAngles({0, 45, 0});  // the first path still starts along world +Z
  g.GenerateMultiPath();
  const auto& pieces = g.ArrangedPathPieces();
  const auto& holders = g.PathHolders();
  ASSERT_EQ(holders.size(), 3u);
  ASSERT_EQ(pieces.size(), 5u);
  // Holder i sits at index 2i, so three holders take 0, 2 and 4 and leave 1 and 3 to the pieces.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(holders[i]->Name(), "Path Holder " + std::to_string(i));
    EXPECT_EQ(pieces[2 * i], holders[i]);
    EXPECT_EQ(holders[i]->GetTransform().Parent(), &g.GetTransform());
    EXPECT_NE(holders[i]->GetComponent<AutoPathGenerator>(), nullptr);
  }
  for (int i : {1, 3}) {
    EXPECT_EQ(pieces[i]->Name(), "Ramp");
    EXPECT_EQ(pieces[i]->GetTransform().Parent(), &g.GetTransform());
  }

  ExpectNear(holders[0]->GetTransform().Position(), {10, 0, 5});
  // A dot product above 0.9999 allows less than one degree between the two directions.
  EXPECT_GT(glm::dot(holders[0]->GetTransform().Forward(), glm::vec3(0, 0, 1)), 0.9999f);
  for (int k = 0; k < 2; ++k) {
    auto& gen = *holders[k]->GetComponent<AutoPathGenerator>();
    ExpectNear(pieces[2 * k + 1]->GetTransform().Position(), gen.GetEndPoint());
    ExpectNear(holders[k + 1]->GetTransform().Position(), EndOf(*pieces[2 * k + 1]));
  }
  // Straight default paths: the whole course runs along +Z, 100 + 20 + 100 + 20 + 100.
  auto& last = *holders[2]->GetComponent<AutoPathGenerator>();
  ExpectNear(last.GetEndPoint(), {10, 0, 5 + 340});
}

TEST_F(MultiplePathGeneratorTest, TwoHoldersMakeOnePiece) {
  engine::GameObject& bridge = Piece("Bridge", 30);
  auto& g = Generator({&bridge}, 2);
  g.GenerateMultiPath();
  ASSERT_EQ(g.ArrangedPathPieces().size(), 3u);
  EXPECT_EQ(g.ArrangedPathPieces()[1]->Name(), "Bridge");
  // The default path is 100 long, so the second holder starts at 5 + 100 + 30 = 135.
  ExpectNear(g.PathHolders()[1]->GetTransform().Position(), {10, 0, 5 + 130});
}

TEST_F(MultiplePathGeneratorTest, RebuildingLeavesOnlyTheNewCourse) {
  engine::GameObject& ramp = Piece("Ramp", 20);
  auto& g = Generator({&ramp});
  g.GenerateMultiPath();
  // Copied by value because the second GenerateMultiPath replaces the list. The copied handles
  // still reach the old pieces until the frame ends, then test false.
  const auto old = g.ArrangedPathPieces();
  g.GenerateMultiPath();
  for (const auto& piece : old) EXPECT_FALSE(piece->ActiveInHierarchy()) << "out of the scene at once";
  EXPECT_EQ(g.PathHolders()[0]->Name(), "Path Holder 0") << "numbering restarts";
  world.Step(kFrame);
  for (const auto& piece : old) EXPECT_FALSE(piece) << "destroyed by the end of the frame";
  // Three holders and two pieces, counted after the step that destroys the old five.
  EXPECT_EQ(g.GetTransform().ChildCount(), 5u);
}

TEST_F(MultiplePathGeneratorTest, ATurnedEndAnchorTurnsTheRestOfTheCourse) {
  // A yaw of 90 turns +Z into +X. The corner ends at z 5 + 100 + 10 = 115, and the second path
  // runs from there to x 110.
  engine::GameObject& corner = Piece("Corner", 10, 90);
  auto& g = Generator({&corner}, 2);
  g.GenerateMultiPath();
  const engine::GameObject& second = *g.PathHolders()[1];
  EXPECT_GT(glm::dot(second.GetTransform().Forward(), glm::vec3(1, 0, 0)), 0.9999f);
  auto& gen = *second.GetComponent<AutoPathGenerator>();
  ExpectNear(gen.GetEndPoint(), second.GetTransform().Position() + glm::vec3(100, 0, 0));
}

TEST_F(MultiplePathGeneratorTest, PiecesAreDrawnAtRandomFromTheList) {
  engine::GameObject& a = Piece("A", 10);
  engine::GameObject& b = Piece("B", 10);
  auto& g = Generator({&a, &b}, 12);
  g.GenerateMultiPath();
  int as = 0, bs = 0;
  for (std::size_t i = 1; i < g.ArrangedPathPieces().size(); i += 2)
    (g.ArrangedPathPieces()[i]->Name() == "A" ? as : bs)++;
  // Every name other than A is counted as B, so this sum checks the number of pieces, one fewer
  // than the 12 holders; the two checks below show that both templates were drawn.
  EXPECT_EQ(as + bs, 11);
  EXPECT_GT(as, 0);
  EXPECT_GT(bs, 0);
}

TEST_F(MultiplePathGeneratorTest, HolderTemplateGivesEveryPathItsSettings) {
  engine::GameObject& ramp = Piece("Ramp", 20);
  engine::GameObject& holder = world.CreateTemplate("Holder");
  auto& settings = holder.AddComponent<AutoPathGenerator>();
  settings.pathLength = 60;
  settings.xRandomness = 4;
  settings.roadWidth = 7;
  auto& g = Generator({&ramp}, 2);
  g.pathHolderTemplate = &holder;
  g.GenerateMultiPath();
  for (const auto& h : g.PathHolders()) {
    // rfind with position 0 is a starts-with test: the copies are renamed from Holder to their
    // numbered names.
    EXPECT_EQ(h->Name().rfind("Path Holder ", 0), 0u);
    auto& gen = *h->GetComponent<AutoPathGenerator>();
    EXPECT_FLOAT_EQ(gen.pathLength, 60.0f);
    // LastPoints are in the holder's own space, so the last z is 60 for both holders although the
    // second stands further along the course.
    EXPECT_FLOAT_EQ(gen.LastPoints().back().z, 60.0f);
    EXPECT_FLOAT_EQ(h->GetComponent<engine::RoadMeshBuilder>()->roadWidth, 7.0f);
    EXPECT_EQ(h->GetComponents<engine::PathComponent>().size(), 1u);
  }
  // Sideways offsets move the end off the straight line, so the joint is compared with the
  // generator's own end point instead of fixed numbers.
  ExpectNear(g.ArrangedPathPieces()[1]->GetTransform().Position(),
             g.PathHolders()[0]->GetComponent<AutoPathGenerator>()->GetEndPoint());
}

TEST_F(MultiplePathGeneratorTest, ZigZagHoldersChainAtTheirPathsEnd) {
  engine::GameObject& ramp = Piece("Ramp", 20);
  auto& g = Generator({&ramp}, 2);
  g.useZigZagPath = true;
  g.GenerateMultiPath();
  const auto& first = *g.PathHolders()[0];
  ASSERT_NE(first.GetComponent<AutoZigZagPathGenerator>(), nullptr);
  const auto& path = *first.GetComponent<engine::PathComponent>();
  // The zig-zag's end is taken at the measured length, because rounded corners make the path
  // shorter than the 100 its four legs of 25 add up to.
  ExpectNear(g.ArrangedPathPieces()[1]->GetTransform().Position(), path.GetPointAtDistance(path.Length()));
}

}  // namespace
