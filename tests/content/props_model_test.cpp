/*
 * Builds props, board pieces and room decor into a World and measures what comes out: mesh bounds,
 * vertex colours, materials and named child transforms. No frame is stepped, so the checks see the
 * models just as the builders leave them. Builders are handed a null parent, and parts are then
 * reached by name through Transform::Find. Where a mesh should be shared or distinct, the tests
 * compare pointers rather than vertices.
 */
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/model_checks.h"
#include "content/models/model_kit.h"
#include "content/models/props_model.h"
#include "engine/core/engine_error.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

namespace {

// The highest point of `object`'s own mesh in world space.
float WorldTop(const engine::GameObject& object) {
  const auto* r = object.GetComponent<engine::MeshRenderer>();
  // Starts below any real vertex, so the first one replaces it; a mesh without vertices returns
  // -1e9.
  float top = -1e9f;
  // Transforms the vertices themselves instead of the corners of the bounds, because a corner of a
  // rotated box can lie higher than the mesh does.
  for (const glm::vec3& p : r->mesh->positions) top = std::max(top, object.GetTransform().TransformPoint(p).y);
  return top;
}

TEST(TrashBinTest, LidTurnsOpenAboutItsBackHinge) {
  engine::World world;
  content::TrashBinModel bin = content::BuildTrashBin(world, nullptr);
  ASSERT_NE(bin.lid, nullptr);
  EXPECT_EQ(bin.lid->Name(), "Lid");
  EXPECT_EQ(bin.lid->GetTransform().Parent(), &bin.root->GetTransform());
  const engine::Transform* body = bin.root->GetTransform().Find("Body");
  ASSERT_NE(body, nullptr);
  // The rim is measured from the body's mesh, so the lid checks follow the bin's proportions
  // instead of a fixed height.
  const float rim = WorldTop(body->Owner());
  // Closed, the lid rests on the rim; the hinge is at the back.
  EXPECT_NEAR(bin.lid->GetTransform().Position().y, rim, 0.05f);
  EXPECT_GT(bin.lid->GetTransform().Position().z, 0.3f);
  // Must be read before the lid is turned, since WorldTop uses the current transform.
  const float closedTop = WorldTop(*bin.lid);
  // A turn of 100 degrees takes the lid just past upright. The closed lid lies flat from its
  // hinge, so its depth becomes height, and that has to add more than 0.4.
  bin.lid->GetTransform().SetLocalEulerAngles({100, 0, 0});
  EXPECT_GT(WorldTop(*bin.lid), closedTop + 0.4f);
  EXPECT_NEAR(bin.lid->GetTransform().Position().y, rim, 0.05f);  // the hinge does not move
}

TEST(BoardTest, PlatformTopAndTilesLineUp) {
  engine::World world;
  engine::GameObject& platform = content::BuildBoardPlatform(world, nullptr, {4.4f, 4.4f});
  const auto* r = platform.GetComponent<engine::MeshRenderer>();
  // Bounds are in the mesh's own space. The platform's surface is at y = 0 and a tile spans 0 to
  // kCellTileTop, so a tile placed at the platform's height stands on it without an offset.
  EXPECT_NEAR(r->mesh->Bounds().max.y, 0.0f, 1e-4f);
  // A lower bound only: the platform may reach past the area asked for, but not fall short of it.
  EXPECT_GE(r->mesh->Bounds().Size().x, 4.4f);
  engine::GameObject& a = content::BuildCellTile(world, nullptr, 0);
  engine::GameObject& b = content::BuildCellTile(world, nullptr, 1);
  engine::GameObject& c = content::BuildCellTile(world, nullptr, 2);
  const auto meshOf = [](engine::GameObject& o) { return o.GetComponent<engine::MeshRenderer>()->mesh; };
  EXPECT_NEAR(meshOf(a)->Bounds().max.y, content::kCellTileTop, 1e-4f);
  EXPECT_NEAR(meshOf(a)->Bounds().min.y, 0.0f, 1e-4f);
  EXPECT_NEAR(meshOf(a)->Bounds().Size().x, 1.3f, 1e-4f);
  EXPECT_NE(meshOf(a), meshOf(b));  // alternating tones
  // Indices 0 and 2 must give the same mesh object, not merely equal vertices, so the builder has
  // to reuse meshes.
  EXPECT_EQ(meshOf(a), meshOf(c));
  // The third tile is left out because it shares its mesh with the first.
  for (engine::GameObject* o : {&platform, &a, &b})
    for (engine::MeshRenderer* m : content_test::RenderersUnder(*o))
      if (!m->material->transparent) content_test::ExpectSoundMesh(*m->mesh, o->Name());
}

TEST(DropAreaMarkerTest, MarkersAreTranslucentAndLieOrStandAsTheirArea) {
  engine::World world;
  for (auto kind : {content::DropAreaKind::Shoes, content::DropAreaKind::Clothes}) {
    engine::GameObject& marker = content::BuildDropAreaMarker(world, nullptr, kind, 0.6f);
    const auto renderers = content_test::RenderersUnder(marker);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(renderers.empty());
    for (engine::MeshRenderer* r : renderers) EXPECT_TRUE(r->material->transparent);
    // The ring's axis: up for the shoes (flat on the belt), towards the camera for clothes.
    const engine::Transform* ring = marker.GetTransform().Find("Ring");
    ASSERT_NE(ring, nullptr);
    // Up() is the ring's local Y axis in world space. The sign is ignored, so the ring may face
    // either way, and 0.99 allows a tilt of about 8 degrees.
    const glm::vec3 axis = ring->Up();
    if (kind == content::DropAreaKind::Shoes) EXPECT_GT(std::abs(axis.y), 0.99f);
    else EXPECT_GT(std::abs(axis.z), 0.99f);
  }
}

TEST(RoomThemeTest, FourDistinctThemesAndNoOther) {
  std::set<std::string> names;
  for (int i = 0; i < content::kRoomThemeCount; ++i) {
    const content::RoomTheme t = content::LevelRoomTheme(i);
    names.insert(t.name);
    for (int j = 0; j < i; ++j) {
      const content::RoomTheme u = content::LevelRoomTheme(j);
      // Adds two colour distances, so two themes may share a floor tone or a wall tone as long as
      // the other differs enough. With j below i, each pair is compared once.
      EXPECT_GT(glm::length(t.floorA - u.floorA) + glm::length(t.wallTop - u.wallTop), 0.05f) << i << " vs " << j;
    }
  }
  // The set drops duplicates, so a size of 4 pins both the number of themes and the uniqueness of
  // their names.
  EXPECT_EQ(names.size(), 4u);
  EXPECT_THROW(content::LevelRoomTheme(4), engine::EngineError);
  EXPECT_THROW(content::LevelRoomTheme(-1), engine::EngineError);
}

// gtest constructs a new fixture for each test, so decor built by one test is not in the world of
// the next. Within a test, the decors of successive themes pile up in the same world.
class LevelDecorTest : public ::testing::Test {
 protected:
  engine::World world;
  // Left at its defaults and given to builders and checks alike, so limits such as backZ move with
  // the layout.
  content::RoomLayout layout;

  // Props (the decor's children other than the room), as name and local position.
  std::vector<std::pair<std::string, glm::vec3>> Props(engine::GameObject& decor) {
    std::vector<std::pair<std::string, glm::vec3>> out;
    for (engine::Transform* child : decor.GetTransform().Children())
      if (child->Owner().Name() != "Room") out.emplace_back(child->Owner().Name(), child->LocalPosition());
    return out;
  }
};

TEST_F(LevelDecorTest, EachThemeBuildsARoomAndADifferentSetOfProps) {
  std::vector<std::vector<std::pair<std::string, glm::vec3>>> sets;
  for (int theme = 0; theme < content::kRoomThemeCount; ++theme) {
    SCOPED_TRACE("theme " + std::to_string(theme));
    engine::GameObject& decor = content::BuildLevelDecor(world, nullptr, theme, layout);
    const engine::Transform* room = decor.GetTransform().Find("Room");
    ASSERT_NE(room, nullptr);
    for (const char* part : {"Floor", "Wall", "Skirting", "Window"}) EXPECT_NE(room->Find(part), nullptr) << part;
    const auto props = Props(decor);
    EXPECT_GE(props.size(), 3u);
    // Compares names and positions in child order, so the same props placed elsewhere count as a
    // different set.
    for (const auto& earlier : sets) EXPECT_NE(props, earlier);
    sets.push_back(props);
    // Picks parts by the identity of the shared vertex-lit material; parts with another material
    // skip the mesh check.
    for (engine::MeshRenderer* r : content_test::RenderersUnder(decor))
      if (r->material == content::ModelKit::VertexLit()) content_test::ExpectSoundMesh(*r->mesh, r->Owner().Name());
  }
}

TEST_F(LevelDecorTest, PropsStayClearOfTheBoardAndTheTreadmill) {
  // The middle of the room (the board in front, the treadmill behind it) is kept free: a
  // prop stands out at the sides or hangs on the back wall.
  for (int theme = 0; theme < content::kRoomThemeCount; ++theme) {
    engine::GameObject& decor = content::BuildLevelDecor(world, nullptr, theme, layout);
    for (const auto& [name, at] : Props(decor)) {
      const bool aside = std::abs(at.x) >= 2.8f;
      // Judges the prop's origin, not its extent. At x = 1 and z = backZ - 0.1, a prop at y = 2.2
      // passes as hung on the wall, while one at y = 1 fails.
      const bool onWall = at.z >= layout.backZ - 0.2f && at.y >= 2.0f;
      EXPECT_TRUE(aside || onWall) << "theme " << theme << " " << name << " at x " << at.x << " z " << at.z;
    }
  }
}

TEST_F(LevelDecorTest, WallRisesFromCreamToSky) {
  const content::RoomTheme theme = content::LevelRoomTheme(0);
  engine::GameObject& room = content::BuildRoomBackdrop(world, nullptr, theme, layout);
  const engine::Transform* wall = room.GetTransform().Find("Wall");
  ASSERT_NE(wall, nullptr);
  const auto* r = wall->Owner().GetComponent<engine::MeshRenderer>();
  const engine::Mesh& mesh = *r->mesh;
  ASSERT_EQ(mesh.colors.size(), mesh.positions.size());
  // Vertex colours by height on the wall: cream at the foot, sky at the top, never darker
  // than both on the way (an ease between the two).
  float lowest = 1e9f, highest = -1e9f;
  glm::vec4 bottom(0), top(0);
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    // The wall is turned to face the camera, so a vertex's local y is not its height. The w of 1
    // makes the matrix apply the wall's position too.
    const float y = (wall->LocalToWorld() * glm::vec4(mesh.positions[i], 1)).y;
    // The first vertex satisfies both this test and the next, so the zero colours are replaced at
    // once if the mesh has vertices. On equal heights the earlier vertex is kept.
    if (y < lowest) lowest = y, bottom = mesh.colors[i];
    if (y > highest) highest = y, top = mesh.colors[i];
    EXPECT_GE(mesh.colors[i].b, std::min(theme.wallBottom.b, theme.wallTop.b) - 1e-4f);
  }
  EXPECT_LT(glm::length(bottom - theme.wallBottom), 0.01f);
  EXPECT_LT(glm::length(top - theme.wallTop), 0.01f);
  EXPECT_NEAR(highest - lowest, layout.wallHeight, 1e-3f);
  // The wall faces the camera (-Z) and stands at the back.
  EXPECT_LT(wall->Up().z, -0.99f);
  EXPECT_NEAR(wall->Position().z, layout.backZ, 1e-4f);
}

TEST_F(LevelDecorTest, FloorIsACheckerOfTwoUnitTilesInTheThemesTones) {
  const content::RoomTheme theme = content::LevelRoomTheme(1);
  engine::GameObject& room = content::BuildRoomBackdrop(world, nullptr, theme, layout);
  const engine::Transform* floor = room.GetTransform().Find("Floor");
  ASSERT_NE(floor, nullptr);
  const engine::Mesh& mesh = *floor->Owner().GetComponent<engine::MeshRenderer>()->mesh;
  content_test::ExpectSoundMesh(mesh, "Floor");
  const engine::MeshBounds b = mesh.Bounds();
  EXPECT_NEAR(b.Size().x, layout.width, 1e-3f);
  EXPECT_NEAR(b.Size().z, layout.backZ - layout.frontZ, 1e-3f);
  // Each triangle lies in one tile and carries its tone; neighbouring tiles alternate.
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    // The centroid lies strictly inside a tile, whereas the corners sit on tile borders and could
    // round to either side.
    glm::vec3 centre(0);
    for (int k = 0; k < 3; ++k) centre += mesh.positions[mesh.indices[t + k]] / 3.0f;
    // Tiles are counted from the floor's minimum corner. A centroid 2.7 along x and 0.7 along z
    // from it gives column 1, row 0; the sum is odd, so floorB is expected.
    const int column = int(std::floor((centre.x - b.min.x) / 2)), row = int(std::floor((centre.z - b.min.z) / 2));
    const glm::vec4 want = (column + row) % 2 == 0 ? theme.floorA : theme.floorB;
    // Exact equality means tones are not blended across a border, so neighbouring tiles of
    // different tone cannot share vertices.
    for (int k = 0; k < 3; ++k) ASSERT_EQ(mesh.colors[mesh.indices[t + k]], want) << "triangle " << t / 3;
  }
}

TEST(PropVariantTest, VariantsDifferAndWrapAround) {
  engine::World world;
  using Builder = engine::GameObject& (*)(engine::World&, engine::Transform*, int);
  const Builder builders[] = {content::BuildPlant, content::BuildTrafficCone, content::BuildPoster,
                              content::BuildDumbbells};
  for (Builder build : builders) {
    // Raw addresses are enough here: the built objects stay in the world and keep their meshes
    // alive, so an address is not reused.
    std::set<const engine::Mesh*> meshes;
    for (int v = 0; v < 3; ++v) {
      engine::GameObject& o = build(world, nullptr, v);
      const auto* r = o.GetComponent<engine::MeshRenderer>();
      content_test::ExpectSoundMesh(*r->mesh, o.Name());
      meshes.insert(r->mesh.get());
    }
    EXPECT_EQ(meshes.size(), 3u);
    // Variant 3 must return the very mesh of variant 0, so the builder has to wrap its index and
    // also keep built meshes for reuse.
    EXPECT_EQ(build(world, nullptr, 3).GetComponent<engine::MeshRenderer>()->mesh.get(),
              build(world, nullptr, 0).GetComponent<engine::MeshRenderer>()->mesh.get());
  }
}

}  // namespace
