#include "content/models/runner_animation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "content/models/clothes_models.h"
#include "content/models/runner_rig.h"
#include "engine/core/transform.h"

namespace content {
namespace {

using Rig = RunnerRig;
using glm::vec3;
constexpr float kPi = 3.14159265358979f;
constexpr float kTau = 2 * kPi;

// One pose of the whole figure: the pelvis position and every joint's local Euler angles.
struct Pose {
  vec3 body = Rig::kJoints[Rig::kBody].rest;
  std::array<vec3, Rig::kJointCount> euler{};
};

Pose Lerp(const Pose& a, const Pose& b, float t) {
  Pose out;
  out.body = a.body + (b.body - a.body) * t;
  for (int j = 0; j < Rig::kJointCount; ++j) out.euler[j] = a.euler[j] + (b.euler[j] - a.euler[j]) * t;
  return out;
}

// Forward kinematics in the root's space.
glm::mat4 JointMatrix(int joint, const Pose& pose) {
  const Rig::JointInfo& info = Rig::kJoints[joint];
  const vec3 position = joint == Rig::kBody ? pose.body : info.rest;
  const glm::mat4 local =
      glm::translate(glm::mat4(1), position) * glm::mat4_cast(engine::EulerToQuat(pose.euler[joint]));
  return info.parent < 0 ? local : JointMatrix(info.parent, pose) * local;
}

vec3 PointOn(int joint, const Pose& pose, const vec3& local) {
  return vec3(JointMatrix(joint, pose) * glm::vec4(local, 1));
}

float SoleLowest(int ankle, const Pose& pose) {
  return std::min({PointOn(ankle, pose, Rig::kHeel).y, PointOn(ankle, pose, Rig::kSole).y,
                   PointOn(ankle, pose, Rig::kToe).y});
}

// How one running gait looks; the angles are in degrees (a positive X turn swings a hanging
// limb backwards and tips the upper body forwards).
struct RunStyle {
  const char* name;
  float period;      // seconds per cycle (two steps)
  float hip;         // thigh swing amplitude
  float hipBias;     // extra forward reach of the thighs
  float knee;        // knee bend at the top of the swing
  float stanceKnee;  // knee give while the foot carries the weight
  float arm;         // shoulder swing amplitude
  float elbow;       // elbow bend
  float lean;        // forward lean of the torso
  float twist;       // torso turn against the hips
  float flight;      // how high the body floats between steps
  float stance;      // share of the cycle a foot carries the weight
};

constexpr RunStyle kJogStyle{"Jog", 0.72f, 24, 4, 70, 14, 30, 78, 6, 7, 0.025f, 0.42f};
constexpr RunStyle kSprintStyle{"Sprint", 0.5f, 38, 8, 90, 18, 52, 86, 13, 10, 0.05f, 0.34f};
constexpr RunStyle kDashStyle{"Dash", 0.38f, 44, 10, 100, 18, 60, 90, 17, 11, 0.06f, 0.31f};
constexpr RunStyle kBoostStyle{"Boost", 0.34f, 46, 12, 105, 16, 78, 95, 24, 13, 0.07f, 0.3f};

// The joints of one cycle position p (0..1): the left foot lands at 0, the right at 0.5.
Pose RunPose(const RunStyle& s, float p) {
  Pose pose;
  constexpr float kBodyPitch = 2;
  auto leg = [&](int hip, int knee, int ankle, float q) {
    q -= std::floor(q);
    const float thigh = -s.hip * std::cos(kTau * q) - s.hipBias;
    // The shoe's pitch on the ground (positive: toe down). While the foot carries the weight
    // it stays flat on the belt and rolls onto the toe only at the end; through the swing it
    // tips toe-down a little, so the big sole never turns up to face the camera.
    float bend, footPitch;
    if (q < s.stance) {
      const float u = q / s.stance;
      bend = 8 + s.stanceKnee * std::sin(kPi * u);
      footPitch = -2 + 12 * u * u * u;
    } else {
      const float u = (q - s.stance) / (1 - s.stance);
      bend = 8 + s.knee * std::pow(std::sin(kPi * std::pow(u, 0.8f)), 1.2f);
      footPitch = 10 - 12 * u + 40 * std::sin(kPi * u) * (1 - u);
    }
    pose.euler[hip].x = thigh;
    pose.euler[knee].x = bend;
    pose.euler[ankle].x = footPitch - (kBodyPitch + thigh + bend);
  };
  leg(Rig::kLeftLeg, Rig::kLeftShin, Rig::kLeftAnkle, p);
  leg(Rig::kRightLeg, Rig::kRightShin, Rig::kRightAnkle, p + 0.5f);
  const float c = std::cos(kTau * p), sn = std::sin(kTau * p);
  // Arms against the legs: the left arm is back while the left foot is forward.
  pose.euler[Rig::kLeftArm] = {s.arm * c - 8, 0, -8};
  pose.euler[Rig::kRightArm] = {-s.arm * c - 8, 0, 8};
  pose.euler[Rig::kLeftForearm] = {-(s.elbow + 12 * sn), 0, 0};
  pose.euler[Rig::kRightForearm] = {-(s.elbow - 12 * sn), 0, 0};
  pose.euler[Rig::kTorso] = {s.lean, -s.twist * c, 0};
  pose.euler[Rig::kBody] = {kBodyPitch, s.twist * 0.5f * c, 0};
  pose.euler[Rig::kHead] = {-s.lean * 0.6f + 2 * std::sin(2 * kTau * p), s.twist * 0.6f * c, 0};
  return pose;
}

struct Sample {
  float time;
  Pose pose;
};

// One cycle of a gait with the pelvis height set so the foot that carries the weight stays
// on the ground (y = 0) and the body floats a little between steps.
std::vector<Sample> RunCycle(const RunStyle& s) {
  constexpr int kSamples = 24;
  std::vector<Pose> poses(kSamples);
  std::vector<float> lift(kSamples, 0);
  std::vector<bool> grounded(kSamples, false);
  for (int i = 0; i < kSamples; ++i) {
    const float p = static_cast<float>(i) / kSamples;
    poses[i] = RunPose(s, p);
    const bool left = p < s.stance;
    const bool right = p >= 0.5f && p < 0.5f + s.stance;
    if (left || right) {
      lift[i] = -SoleLowest(left ? Rig::kLeftAnkle : Rig::kRightAnkle, poses[i]);
      grounded[i] = true;
    }
  }
  // Between stances: from the last grounded height to the next one, with a hop on top.
  for (int i = 0; i < kSamples; ++i) {
    if (grounded[i]) continue;
    int before = i, after = i, back = 0, ahead = 0;
    while (!grounded[before]) before = (before + kSamples - 1) % kSamples, ++back;
    while (!grounded[after]) after = (after + 1) % kSamples, ++ahead;
    const float u = static_cast<float>(back) / (back + ahead);
    lift[i] = lift[before] + (lift[after] - lift[before]) * u + s.flight * std::sin(kPi * u);
  }
  std::vector<Sample> samples;
  for (int i = 0; i <= kSamples; ++i) {
    Pose pose = poses[i % kSamples];
    pose.body.y += lift[i % kSamples];
    samples.push_back({s.period * i / kSamples, pose});
  }
  return samples;
}

// The fall: key poses eased into one another, sampled densely so the foot objects (worked
// out from the joints) stay on the feet.
std::vector<Sample> FallSamples() {
  struct Key {
    float time;
    Pose pose;
  };
  auto pose = [](vec3 body, float bodyPitch, float leftHip, float rightHip, float leftKnee, float rightKnee,
                 float shoulder, float armOut, float elbow, float headPitch, float headRoll) {
    Pose p;
    p.body = body;
    p.euler[Rig::kBody] = {bodyPitch, 0, 0};
    p.euler[Rig::kLeftLeg] = {leftHip, 0, -4};
    p.euler[Rig::kRightLeg] = {rightHip, 0, 4};
    p.euler[Rig::kLeftShin] = {leftKnee, 0, 0};
    p.euler[Rig::kRightShin] = {rightKnee, 0, 0};
    p.euler[Rig::kLeftAnkle] = {-10, 0, 0};
    p.euler[Rig::kRightAnkle] = {-10, 0, 0};
    p.euler[Rig::kLeftArm] = {shoulder, 0, -armOut};
    p.euler[Rig::kRightArm] = {shoulder, 0, armOut};
    p.euler[Rig::kLeftForearm] = {elbow, 0, 0};
    p.euler[Rig::kRightForearm] = {elbow, 0, 0};
    p.euler[Rig::kHead] = {headPitch, 0, headRoll};
    return p;
  };
  const vec3 stand = Rig::kJoints[Rig::kBody].rest;
  const std::vector<Key> keys = {
      {0.0f, pose(stand, 4, -20, 20, 20, 40, 0, 8, -70, -3, 0)},
      // The front foot shoots forward on the slick belt; arms fly up.
      {0.14f, pose(stand + vec3(0, -0.03f, -0.02f), -14, -62, -8, 4, 30, -95, 25, -25, 8, 0)},
      // Airborne, tipping over backwards.
      {0.32f, pose({0, 0.66f, -0.12f}, -55, -75, -60, 10, 20, -150, 40, -15, 18, 0)},
      // Lands on the back.
      {0.5f, pose({0, 0.22f, -0.28f}, -92, -58, -48, 20, 30, -95, 75, -10, 25, 0)},
      {0.62f, pose({0, 0.3f, -0.3f}, -84, -48, -38, 26, 34, -85, 78, -15, 22, 6)},
      {0.78f, pose({0, 0.22f, -0.3f}, -90, -44, -32, 30, 40, -80, 80, -20, 25, 10)},
      // Lies dazed.
      {1.3f, pose({0, 0.22f, -0.3f}, -90, -40, -28, 26, 48, -78, 82, -24, 24, 16)},
  };
  constexpr int kSamples = 40;
  std::vector<Sample> samples;
  const float end = keys.back().time;
  for (int i = 0; i <= kSamples; ++i) {
    const float t = end * i / kSamples;
    std::size_t k = 0;
    while (k + 2 < keys.size() && keys[k + 1].time <= t) ++k;
    const float u = std::clamp((t - keys[k].time) / (keys[k + 1].time - keys[k].time), 0.0f, 1.0f);
    const float eased = u * u * (3 - 2 * u);
    samples.push_back({t, Lerp(keys[k].pose, keys[k + 1].pose, eased)});
  }
  return samples;
}

std::shared_ptr<engine::AnimationClip> BuildClip(const std::string& name, bool looping,
                                                 const std::vector<Sample>& samples) {
  auto clip = std::make_shared<engine::AnimationClip>(name, looping);
  auto keys = [&](auto value) {
    std::vector<engine::Keyframe> out;
    out.reserve(samples.size());
    for (const Sample& s : samples) out.push_back({s.time, value(s.pose)});
    return out;
  };
  for (int j = 0; j < Rig::kJointCount; ++j)
    clip->AddTrack(Rig::kJoints[j].path, engine::AnimatedProperty::LocalEulerAngles,
                   keys([j](const Pose& p) { return p.euler[j]; }));
  clip->AddTrack(Rig::kJoints[Rig::kBody].path, engine::AnimatedProperty::LocalPosition,
                 keys([](const Pose& p) { return p.body; }));
  // Every clothes model's sleeves move with the arms they cover.
  for (int tier = 0; tier < ClothesModels::kTiers; ++tier) {
    const std::string clothes = std::string(Rig::kJoints[Rig::kTorso].path) + "/" + Rig::ClothesName(tier) + "/";
    const struct {
      const char* sleeve;
      const char* foreSleeve;
      int arm, forearm;
    } sides[] = {{Rig::kLeftSleeve, Rig::kLeftForeSleeve, Rig::kLeftArm, Rig::kLeftForearm},
                 {Rig::kRightSleeve, Rig::kRightForeSleeve, Rig::kRightArm, Rig::kRightForearm}};
    for (const auto& side : sides) {
      const std::string sleeve = clothes + side.sleeve;
      const int arm = side.arm, forearm = side.forearm;
      clip->AddTrack(sleeve, engine::AnimatedProperty::LocalEulerAngles,
                     keys([arm](const Pose& p) { return p.euler[arm]; }));
      if (ClothesModels::HasLongSleeves(tier))
        clip->AddTrack(sleeve + "/" + side.foreSleeve, engine::AnimatedProperty::LocalEulerAngles,
                       keys([forearm](const Pose& p) { return p.euler[forearm]; }));
    }
  }
  // The foot objects ride on the middle of each sole.
  const vec3 lift(0, Rig::kFootObjectLift, 0);
  clip->AddTrack(Rig::kLeftFoot, engine::AnimatedProperty::LocalPosition,
                 keys([&](const Pose& p) { return PointOn(Rig::kLeftAnkle, p, Rig::kSole) + lift; }));
  clip->AddTrack(Rig::kRightFoot, engine::AnimatedProperty::LocalPosition,
                 keys([&](const Pose& p) { return PointOn(Rig::kRightAnkle, p, Rig::kSole) + lift; }));
  clip->SetLength(samples.back().time);
  return clip;
}

std::shared_ptr<engine::AnimationClip> RunClip(const RunStyle& style) {
  auto clip = BuildClip(style.name, true, RunCycle(style));
  clip->AddEvent(0, RunnerAnimation::kLeftFootstep);
  clip->AddEvent(style.period * 0.5f, RunnerAnimation::kRightFootstep);
  return clip;
}

}  // namespace

std::shared_ptr<const engine::AnimationClip> RunnerAnimation::Jog() {
  static const std::shared_ptr<const engine::AnimationClip> clip = RunClip(kJogStyle);
  return clip;
}

std::shared_ptr<const engine::AnimationClip> RunnerAnimation::Sprint() {
  static const std::shared_ptr<const engine::AnimationClip> clip = RunClip(kSprintStyle);
  return clip;
}

std::shared_ptr<const engine::AnimationClip> RunnerAnimation::Dash() {
  static const std::shared_ptr<const engine::AnimationClip> clip = RunClip(kDashStyle);
  return clip;
}

std::shared_ptr<const engine::AnimationClip> RunnerAnimation::Boost() {
  static const std::shared_ptr<const engine::AnimationClip> clip = RunClip(kBoostStyle);
  return clip;
}

std::shared_ptr<const engine::AnimationClip> RunnerAnimation::Fall() {
  static const std::shared_ptr<const engine::AnimationClip> clip = BuildClip("Fall", false, FallSamples());
  return clip;
}

std::shared_ptr<const engine::AnimationGraph> RunnerAnimation::Graph() {
  static const std::shared_ptr<const engine::AnimationGraph> graph = [] {
    auto g = std::make_shared<engine::AnimationGraph>();
    g->AddFloat(kBlend, 0);
    g->AddBlendState(kRun, kBlend, {{0, Jog()}, {kSprintBlend, Sprint()}, {kDashBlend, Dash()}});
    g->AddState(kBoost, Boost());
    g->AddState(kFall, Fall());
    g->SetDefaultState(kRun);
    return g;
  }();
  return graph;
}

}  // namespace content
