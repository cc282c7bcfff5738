/*
 * Builds the runner as a tree of objects whose names and rest positions come from RunnerRig, which
 * is how the animation clips find what they move. Mesh functions merge coloured primitives into
 * one mesh per body part, modelled around the joint it hangs from. Those meshes, and the clothes
 * and shoes of each tier, are cached in function statics, so several runners share them.
 * BuildRunner works from the root outwards: anchors, joints, clothes on the torso, shoes on the
 * ankles, and last the animation controller. Tier 0 is filled at once, while higher tiers start
 * hidden and get their meshes through LazyModel.
 */
#include "content/models/runner_model.h"

#include <array>
#include <memory>
#include <string>

#include "content/models/active_twin.h"
#include "content/models/clothes_models.h"
#include "content/models/lazy_model.h"
#include "content/models/model_kit.h"
#include "content/models/model_shapes.h"
#include "content/models/palette.h"
#include "content/models/runner_animation.h"
#include "content/models/runner_rig.h"
#include "content/models/shoe_models.h"
#include "engine/render/mesh_combiner.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"

namespace content {
namespace {

using engine::Mesh;
using engine::MeshCombiner;
using engine::Primitives;
using Rig = RunnerRig;
using glm::vec3;
using glm::vec4;
using MeshPtr = std::shared_ptr<Mesh>;

Mesh Sphere(float r, int segments = 14, int rings = 10) { return Primitives::Sphere(r, segments, rings); }

// The origin is the neck joint. The skull has radius 0.3 and its centre 0.3 up, so it spans y = 0
// to 0.6 and nods about its lowest point.
Mesh HeadMesh() {
  MeshCombiner c;
  const vec3 centre(0, 0.3f, 0.02f);
  constexpr float r = 0.3f;
  c.Add(Primitives::Cylinder(0.085f, 0.16f, 12), vec3(0, 0.02f, 0), vec3(0), vec3(1), palette::kSkinShade);
  c.Add(Sphere(r, 18, 14), centre, vec3(0), vec3(1), palette::kSkin);
  // Ears sit 0.29 out from the centre, just inside the 0.3 skull, so their inner halves sink in
  // and leave no gap.
  for (float s : {-1.0f, 1.0f})
    c.Add(Sphere(0.06f, 10, 6), centre + vec3(s * 0.29f, -0.02f, -0.02f), vec3(0), vec3(0.6f, 1, 1), palette::kSkin);
  // Hair: a cap over the top and back, a tuft in front, a sporty headband.
  c.Add(Sphere(r * 1.05f, 18, 12), centre + vec3(0, 0.07f, -0.04f), vec3(-12, 0, 0), vec3(1.0f, 0.8f, 1.0f),
        palette::kHair);
  c.Add(Sphere(0.12f, 12, 8), centre + vec3(0.07f, 0.24f, 0.17f), vec3(0, 0, 20), vec3(1.3f, 0.7f, 1), palette::kHair);
  // At 0.1 above the centre the skull's cross-section has radius sqrt(0.09 - 0.01) = 0.283. A ring
  // of radius 0.3 with a 0.035 tube therefore bites into the head and still stands out from it.
  c.Add(Primitives::Torus(r * 1.0f, 0.035f, 24, 6), centre + vec3(0, 0.1f, 0), vec3(-14, 0, 0), vec3(1),
        palette::Rgb(0.96f, 0.42f, 0.38f));
  // Face on the +Z side: big eyes with glints, cheeks, a small nose and a smile.
  for (float s : {-1.0f, 1.0f}) {
    // Flattened to half depth, an eye reaches z = 0.275 + 0.0225 = 0.2975, where the skull's
    // surface at x = 0.1 is at about 0.283. It shows as a shallow bulge; moving it back by 0.02
    // would bury it.
    c.Add(Sphere(0.045f, 10, 8), centre + vec3(s * 0.1f, 0.0f, 0.275f), vec3(0), vec3(0.85f, 1.25f, 0.5f), palette::kNavy);
    // The -0.012 is not multiplied by the side, so both glints shift the same way, as if lit by
    // one light: x = -0.112 and 0.088.
    c.Add(Sphere(0.014f, 6, 4), centre + vec3(s * 0.1f - 0.012f, 0.025f, 0.295f), vec3(0), vec3(1), palette::kOffWhite);
    c.Add(Sphere(0.045f, 10, 6), centre + vec3(s * 0.17f, -0.08f, 0.235f), vec3(0), vec3(1, 0.6f, 0.35f),
          palette::kCheek);
  }
  c.Add(Sphere(0.03f, 8, 6), centre + vec3(0, -0.05f, 0.3f), vec3(0), vec3(1), palette::kSkinShade);
  // The arc is centred on 270 degrees, the bottom of the circle once it is turned upright, so the
  // ends curl up into a smile.
  c.Add(ModelShapes::TorusArc(0.055f, 0.012f, 205, 335, 8, 4), centre + vec3(0, -0.08f, 0.285f), vec3(-90, 0, 0),
        vec3(1), palette::kNavy);
  return c.Build();
}

Mesh HipsMesh() {
  MeshCombiner c;
  c.Add(Primitives::RoundedBox({0.44f, 0.22f, 0.3f}, 0.09f, 2), vec3(0, -0.03f, 0), vec3(0), vec3(1), palette::kShorts);
  // The waistband is 0.01 wider and deeper than the shorts, which keeps its faces 0.005 outside
  // theirs instead of coinciding and flickering.
  c.Add(Primitives::RoundedBox({0.45f, 0.05f, 0.31f}, 0.02f, 1), vec3(0, 0.07f, 0), vec3(0), vec3(1),
        palette::Shade(palette::kShorts, 0.75f));
  return c.Build();
}

// Hangs down from the hip joint. The -0.15 is half of the 0.3 between leg and shin in
// RunnerRig::kJoints, written by hand here, so a change to that rest position has to be repeated
// in this mesh.
Mesh ThighMesh() {
  MeshCombiner c;
  c.Add(Primitives::Capsule(0.085f, 0.34f, 12, 6), vec3(0, -0.15f, 0), vec3(0), vec3(1), palette::kSkin);
  // The trouser leg belongs to the thigh, not the hips, so it swings with the leg. Radii grow
  // outwards, 0.085 skin, 0.105 cloth, 0.108 trim, so each layer covers the one below.
  c.Add(Primitives::Cylinder(0.105f, 0.17f, 12), vec3(0, -0.06f, 0), vec3(0), vec3(1), palette::kShorts);
  c.Add(Primitives::Cylinder(0.108f, 0.025f, 12), vec3(0, -0.14f, 0), vec3(0), vec3(1), palette::kOffWhite);
  return c.Build();
}

Mesh ShinMesh() {
  MeshCombiner c;
  c.Add(Primitives::Capsule(0.075f, 0.33f, 12, 6), vec3(0, -0.15f, 0), vec3(0), vec3(1), palette::kSkin);
  return c.Build();
}

Mesh UpperArmMesh() {
  MeshCombiner c;
  // The capsule is 0.06 longer than the bone and centred on its middle, so it overshoots shoulder
  // and elbow equally and a bent arm shows no gap.
  c.Add(Primitives::Capsule(Rig::kArmRadius, Rig::kUpperArm + 0.06f, 12, 6), vec3(0, -Rig::kUpperArm * 0.5f, 0),
        vec3(0), vec3(1), palette::kSkin);
  return c.Build();
}

Mesh ForearmMesh() {
  MeshCombiner c;
  c.Add(Primitives::Capsule(Rig::kArmRadius * 0.92f, Rig::kForearm + 0.04f, 12, 6),
        vec3(0, -Rig::kForearm * 0.5f, 0), vec3(0), vec3(1), palette::kSkin);
  // The hand is part of this mesh because the rig has no wrist joint; it sits 0.22 + 0.04 = 0.26
  // below the elbow.
  c.Add(Sphere(0.09f, 12, 8), vec3(0, -Rig::kForearm - 0.04f, 0), vec3(0), vec3(0.9f, 1, 1), palette::kSkin);
  return c.Build();
}

// One limb mesh serves both sides, which works because the limbs are symmetrical in x. A detail
// added to one side of a limb would appear on the same side of both.
struct RunnerMeshes {
  MeshPtr head = ModelKit::Share(HeadMesh());
  MeshPtr hips = ModelKit::Share(HipsMesh());
  MeshPtr thigh = ModelKit::Share(ThighMesh());
  MeshPtr shin = ModelKit::Share(ShinMesh());
  MeshPtr upperArm = ModelKit::Share(UpperArmMesh());
  MeshPtr forearm = ModelKit::Share(ForearmMesh());
};

// The static is constructed on the first call and lives until the program ends, so later runners
// reuse the same meshes.
const RunnerMeshes& Meshes() {
  static const RunnerMeshes meshes;
  return meshes;
}

// One clothes tier's pieces, made the first time the tier is worn and shared from then on.
struct ClothesMeshes {
  // The two fore pieces stay null for a tier without long sleeves.
  MeshPtr torso, leftSleeve, rightSleeve, leftFore, rightFore;
};

// `t` indexes the cache directly and must lie in 0..kTiers-1. The returned reference stays valid
// because the array never moves.
const ClothesMeshes& Clothes(int t) {
  static std::array<ClothesMeshes, ClothesModels::kTiers> cache;
  ClothesMeshes& m = cache[static_cast<std::size_t>(t)];
  // The torso doubles as the "already made" mark, so each tier needs one, even if its sleeves are
  // short.
  if (!m.torso) {
    // The clothes are modelled facing -Z (the viewer); the runner faces +Z.
    MeshCombiner c;
    c.Add(ClothesModels::Torso(t, Rig::kTorsoSize), vec3(0, Rig::kTorsoHem, 0), vec3(0, 180, 0));
    m.torso = ModelKit::Share(c.Build());
    m.leftSleeve = ModelKit::Share(ClothesModels::UpperSleeve(t, -1, Rig::kArmRadius, Rig::kUpperArm));
    m.rightSleeve = ModelKit::Share(ClothesModels::UpperSleeve(t, 1, Rig::kArmRadius, Rig::kUpperArm));
    if (ClothesModels::HasLongSleeves(t)) {
      m.leftFore = ModelKit::Share(ClothesModels::ForeSleeve(t, -1, Rig::kArmRadius, Rig::kForearm));
      m.rightFore = ModelKit::Share(ClothesModels::ForeSleeve(t, 1, Rig::kArmRadius, Rig::kForearm));
    }
  }
  return m;
}

// Like Clothes, this needs `t` within 0..kTiers-1: ShoeModels::Shoe clamps its tier, but the index
// here does not.
const MeshPtr& ShoeMesh(int t) {
  static std::array<MeshPtr, ShoeModels::kTiers> cache;
  MeshPtr& mesh = cache[static_cast<std::size_t>(t)];
  if (!mesh) mesh = ModelKit::Share(ShoeModels::Shoe(t, true));
  return mesh;
}

engine::GameObject& Empty(engine::World& world, const char* name, engine::Transform& parent, const vec3& at) {
  engine::GameObject& o = world.CreateObject(name, &parent);
  o.GetTransform().SetLocalPosition(at);
  return o;
}

// The objects of clothes tier `t` under `piece` (the torso's child named after the tier): the
// sleeves at the shoulders (and elbows). They exist from the start, models or not, so the
// clips that swing them find them.
void ClothesJoints(engine::GameObject& piece, int t) {
  engine::World& world = piece.GetWorld();
  // The left elbow's rest position serves both arms, as both forearms rest at (0, -0.26, 0). If
  // the rig ever gave them different offsets, the right side would need its own.
  const vec3 elbow = Rig::kJoints[Rig::kLeftForearm].rest;
  // The piece sits on the Torso joint with no offset and scale 1, so the arm's rest position on
  // the torso, (-0.31, 0.43, 0), is also right for the sleeve.
  engine::GameObject& left = Empty(world, Rig::kLeftSleeve, piece.GetTransform(), Rig::kJoints[Rig::kLeftArm].rest);
  engine::GameObject& right = Empty(world, Rig::kRightSleeve, piece.GetTransform(), Rig::kJoints[Rig::kRightArm].rest);
  if (ClothesModels::HasLongSleeves(t)) {
    Empty(world, Rig::kLeftForeSleeve, left.GetTransform(), elbow);
    Empty(world, Rig::kRightForeSleeve, right.GetTransform(), elbow);
  }
}

// Clothes tier `t`'s models on the objects ClothesJoints made.
void FillClothes(engine::GameObject& piece, int t) {
  const ClothesMeshes& m = Clothes(t);
  // Skips a null mesh, which is how short-sleeved tiers pass through the forearm calls below.
  const auto wear = [](engine::Transform* part, const MeshPtr& mesh) {
    if (part && mesh) part->Owner().AddComponent<engine::MeshRenderer>(mesh, ModelKit::VertexLit());
  };
  engine::Transform* left = piece.GetTransform().Find(Rig::kLeftSleeve);
  engine::Transform* right = piece.GetTransform().Find(Rig::kRightSleeve);
  wear(&piece.GetTransform(), m.torso);
  wear(left, m.leftSleeve);
  wear(right, m.rightSleeve);
  // The forearm sleeve is a child of the upper sleeve, not of the piece, so it is looked up from
  // there.
  wear(left ? left->Find(Rig::kLeftForeSleeve) : nullptr, m.leftFore);
  wear(right ? right->Find(Rig::kRightForeSleeve) : nullptr, m.rightFore);
}

// An object at `at` under `parent`, showing its parts now (`shown`) or, hidden, when it is
// first shown.
engine::GameObject& Piece(engine::World& world, const std::string& name, engine::Transform* parent, bool shown,
                          const vec3& at, const vec3& scale, LazyModel::Builder fill) {
  engine::GameObject& o = world.CreateObject(name, parent);
  o.GetTransform().SetLocalPosition(at);
  o.GetTransform().SetLocalScale(scale);
  if (shown) {
    fill(o);
  } else {
    // Hidden before LazyModel is attached, so the component never joins an active object.
    o.SetActive(false);
    o.AddComponent<LazyModel>(std::move(fill));
  }
  return o;
}

// `parent` must be the object of the table's parent joint. This is not checked, and a wrong one
// would leave the object at a path other than info.path, where the clips look for it. A null mesh
// gives a bare joint, as for the body, torso and ankles.
engine::GameObject& Joint(engine::World& world, int joint, engine::GameObject& parent, const MeshPtr& mesh) {
  const Rig::JointInfo& info = Rig::kJoints[joint];
  if (mesh) return ModelKit::MeshObject(world, info.name, &parent.GetTransform(), mesh, ModelKit::VertexLit(), info.rest);
  engine::GameObject& o = world.CreateObject(info.name, &parent.GetTransform());
  o.GetTransform().SetLocalPosition(info.rest);
  return o;
}

engine::GameObject& Anchor(engine::World& world, const char* name, engine::GameObject& parent, const vec3& at) {
  engine::GameObject& o = world.CreateObject(name, &parent.GetTransform());
  o.GetTransform().SetLocalPosition(at);
  return o;
}

}  // namespace

RunnerModel BuildRunner(engine::World& world, engine::Transform* parent) {
  const RunnerMeshes& m = Meshes();
  RunnerModel r;
  r.root = &world.CreateObject("Runner", parent);
  engine::GameObject& root = *r.root;
  ModelKit::Shadow(world, &root.GetTransform(), 0.42f, vec3(0, 0, 0.08f), {1.0f, 1.35f});
  r.leftFoot = &Anchor(world, Rig::kLeftFoot, root, Rig::kJoints[Rig::kLeftLeg].rest + vec3(0, 0.86f, 0.16f));
  r.rightFoot = &Anchor(world, Rig::kRightFoot, root, Rig::kJoints[Rig::kRightLeg].rest + vec3(0, 0.86f, 0.16f));
  // The head joint rests at 0.86 + 0.06 + 0.5 = 1.42 and the skull reaches 0.6 above it, to 2.02,
  // so the number floats about 0.4 clear of the head.
  r.speedAnchor = &Anchor(world, "SpeedAnchor", root, vec3(0, 2.45f, 0));
  r.shoesAnchor = &Anchor(world, "ShoesAnchor", root, vec3(0, 0.2f, 0.12f));
  r.clothesAnchor = &Anchor(world, "ClothesAnchor", root, vec3(0, 1.2f, 0));

  r.body = &Joint(world, Rig::kBody, root, nullptr);
  // Hips is a plain mesh under the bare Body joint and has no entry in kJoints.
  ModelKit::MeshObject(world, "Hips", &r.body->GetTransform(), m.hips, ModelKit::VertexLit());
  r.torso = &Joint(world, Rig::kTorso, *r.body, nullptr);
  r.head = &Joint(world, Rig::kHead, *r.torso, m.head);
  engine::GameObject& leftArm = Joint(world, Rig::kLeftArm, *r.torso, m.upperArm);
  Joint(world, Rig::kLeftForearm, leftArm, m.forearm);
  engine::GameObject& rightArm = Joint(world, Rig::kRightArm, *r.torso, m.upperArm);
  Joint(world, Rig::kRightForearm, rightArm, m.forearm);

  // Kept for the shoe loop below: index 0 is the left ankle, 1 the right.
  engine::GameObject* ankles[2] = {};
  const int legs[2][3] = {{Rig::kLeftLeg, Rig::kLeftShin, Rig::kLeftAnkle}, {Rig::kRightLeg, Rig::kRightShin, Rig::kRightAnkle}};
  for (int side = 0; side < 2; ++side) {
    engine::GameObject& thigh = Joint(world, legs[side][0], *r.body, m.thigh);
    engine::GameObject& shin = Joint(world, legs[side][1], thigh, m.shin);
    ankles[side] = &Joint(world, legs[side][2], shin, nullptr);
  }

  // Clothes and shoes: the first tier is worn from the start; the others are made when the
  // runner first wears them.
  for (int t = 0; t < ClothesModels::kTiers; ++t) {
    engine::GameObject& piece = Piece(world, Rig::ClothesName(t), &r.torso->GetTransform(), t == 0, vec3(0), vec3(1),
                                      [t](engine::GameObject& o) {
                                        ClothesJoints(o, t);
                                        FillClothes(o, t);
                                      });
    if (t > 0) ClothesJoints(piece, t);
    // Pushed in tier order, so the index in the list is the clothes level.
    r.clothes.push_back(&piece);
  }

  // Shoes: the listed model on the left foot, its twin on the right.
  const vec3 shoeScale(Rig::kShoeScale);
  for (int t = 0; t < ShoeModels::kTiers; ++t) {
    // Captures `t` by value because a hidden tier keeps its builder long after the loop has ended.
    // Both feet use it and get the same cached mesh, not a mirrored one.
    const auto fill = [t](engine::GameObject& shoe) {
      shoe.AddComponent<engine::MeshRenderer>(ShoeMesh(t), ModelKit::VertexLit());
    };
    // The twin is made first because the left shoe's ActiveTwin needs a reference to it. The ankle
    // rests 0.86 - 0.08 - 0.3 - 0.3 = 0.18 above the ground and the offset lowers the shoe by
    // 0.18. The shoe's sole is at its own y = 0, so scaling by 1.3 leaves it on the ground.
    engine::GameObject& twin =
        Piece(world, Rig::ShoesName(t, true), &ankles[1]->GetTransform(), t == 0, Rig::kShoeOffset, shoeScale, fill);
    engine::GameObject& shoe =
        Piece(world, Rig::ShoesName(t, false), &ankles[0]->GetTransform(), t == 0, Rig::kShoeOffset, shoeScale, fill);
    shoe.AddComponent<ActiveTwin>(twin);
    // Only the left shoe is listed; callers switch that one and leave the right to ActiveTwin.
    r.shoes.push_back(&shoe);
  }

  // Added last, when the joints, foot objects and sleeves that the clips address by name are
  // already in place.
  r.animator = &root.AddComponent<engine::AnimationController>(RunnerAnimation::Graph());
  return r;
}

}  // namespace content
