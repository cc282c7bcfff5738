// The runner's skeleton: joint names, where each joint sits on its parent, and the points of
// the feet, shared by the model that builds the objects and the clips that move them. The
// runner faces +Z, stands on y = 0 (the belt top), about 2 units tall with a big head and
// big shoes. Joints: Body (pelvis) > Hips, LeftLeg > LeftShin > LeftAnkle, the same on the
// right, Torso > Head, LeftArm > LeftForearm, RightArm > RightForearm.
#pragma once

#include <array>
#include <string>

#include <glm/vec3.hpp>

namespace content {

class RunnerRig {
 public:
  enum Joint {
    kBody,
    kTorso,
    kHead,
    kLeftArm,
    kLeftForearm,
    kRightArm,
    kRightForearm,
    kLeftLeg,
    kLeftShin,
    kLeftAnkle,
    kRightLeg,
    kRightShin,
    kRightAnkle,
    kJointCount
  };

  struct JointInfo {
    const char* name;
    const char* path;  // from the runner's root object
    int parent;        // -1: the root
    glm::vec3 rest;    // local position on the parent
  };

  static constexpr std::array<JointInfo, kJointCount> kJoints = {{
      {"Body", "Body", -1, {0, 0.86f, 0}},
      {"Torso", "Body/Torso", kBody, {0, 0.06f, 0}},
      {"Head", "Body/Torso/Head", kTorso, {0, 0.5f, 0}},
      {"LeftArm", "Body/Torso/LeftArm", kTorso, {-0.31f, 0.43f, 0}},
      {"LeftForearm", "Body/Torso/LeftArm/LeftForearm", kLeftArm, {0, -0.26f, 0}},
      {"RightArm", "Body/Torso/RightArm", kTorso, {0.31f, 0.43f, 0}},
      {"RightForearm", "Body/Torso/RightArm/RightForearm", kRightArm, {0, -0.26f, 0}},
      {"LeftLeg", "Body/LeftLeg", kBody, {-0.12f, -0.08f, 0}},
      {"LeftShin", "Body/LeftLeg/LeftShin", kLeftLeg, {0, -0.3f, 0}},
      {"LeftAnkle", "Body/LeftLeg/LeftShin/LeftAnkle", kLeftShin, {0, -0.3f, 0}},
      {"RightLeg", "Body/RightLeg", kBody, {0.12f, -0.08f, 0}},
      {"RightShin", "Body/RightLeg/RightShin", kRightLeg, {0, -0.3f, 0}},
      {"RightAnkle", "Body/RightLeg/RightShin/RightAnkle", kRightShin, {0, -0.3f, 0}},
  }};

  // Limbs.
  static constexpr float kArmRadius = 0.07f;
  static constexpr float kUpperArm = 0.26f;
  static constexpr float kForearm = 0.22f;
  // Torso piece (the clothes) size, and where its hem sits on the Torso joint.
  static constexpr glm::vec3 kTorsoSize{0.52f, 0.5f, 0.34f};
  static constexpr float kTorsoHem = -0.03f;

  // Shoes are drawn this much larger than the board's shoe (big shoes) and placed so the
  // sole is on the ground when the leg is straight.
  static constexpr float kShoeScale = 1.3f;
  static constexpr glm::vec3 kShoeOffset{0, -0.18f, 0.156f};  // on the ankle
  // Sole points on the ankle: heel, middle, toe (y on the sole).
  static constexpr glm::vec3 kHeel{0, -0.18f, -0.17f};
  static constexpr glm::vec3 kSole{0, -0.18f, 0.156f};
  static constexpr glm::vec3 kToe{0, -0.18f, 0.48f};
  // The foot objects (trigger carriers) follow the middle of the sole, this high above it.
  static constexpr float kFootObjectLift = 0.08f;

  // Names of the objects the game reaches.
  static constexpr const char* kLeftFoot = "LeftFoot";
  static constexpr const char* kRightFoot = "RightFoot";
  static constexpr const char* kLeftSleeve = "LeftSleeve";
  static constexpr const char* kRightSleeve = "RightSleeve";
  static constexpr const char* kLeftForeSleeve = "LeftForeSleeve";
  static constexpr const char* kRightForeSleeve = "RightForeSleeve";
  // The clothes model of `tier` under the Torso ("Clothes0".."Clothes6"); the shoes model of
  // `tier` under the left ankle ("Shoes0".."Shoes6") and its twin under the right ("Shoes0R"...).
  static std::string ClothesName(int tier) { return "Clothes" + std::to_string(tier); }
  static std::string ShoesName(int tier, bool right) { return "Shoes" + std::to_string(tier) + (right ? "R" : ""); }
};

}  // namespace content
