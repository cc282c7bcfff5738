/*
 * Checks that handles to objects and components turn absent once their target is destroyed or its
 * world is gone, that an engine error thrown in a tick is logged while the rest of the frame runs
 * on, and that copying an object redirects its inner references to the copy. Holder supplies the
 * failing tick by dereferencing its handle, so a destroyed target makes it throw. Rig carries
 * handles, a list of handles and plain values for the copy tests to compare on both sides. Destroy
 * takes effect at the end of a World::Step, hence the step between destroying and checking.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "trace_component.h"

using engine::GameObject;
using engine::Handle;
using engine::World;

namespace {

struct Holder : engine::Component {
  Handle<GameObject> target;
  int ticks = 0;
  void OnTick() override {
    // Counted before the access that may throw, so a failing tick counts as well.
    ++ticks;
    target->SetName("touched");  // checked access: throws when the target is gone
  }
};

TEST(Handle, TestsAbsentAfterDestructionAndNeverMatchesAReusedSlot) {
  World world;
  Handle<GameObject> never;
  EXPECT_FALSE(never);
  EXPECT_EQ(never.Get(), nullptr);
  auto& a = world.CreateObject("a");
  Handle<GameObject> handle(a);
  EXPECT_EQ(handle.Get(), &a);
  world.Destroy(a);
  // Destroy has only asked for the removal; the end of this step carries it out, and until then
  // the handle would still find the object.
  world.Step(0.016f);
  EXPECT_FALSE(handle);
  // The freed slot is reused by the next object; the old handle must not see it.
  auto& b = world.CreateObject("b");
  EXPECT_FALSE(handle);
  EXPECT_EQ(Handle<GameObject>(b).Get(), &b);
  // Arrow access throws on an absent target, where Get() gives null and leaves the check to the
  // caller.
  EXPECT_THROW(handle->Name(), engine::EngineError);
}

TEST(Handle, StaysAbsentAfterItsWorldIsGone) {
  Handle<GameObject> handle;
  {
    World world;
    handle = &world.CreateObject("a");
    EXPECT_TRUE(handle);
  }
  // A second world with an object of its own gives the old handle something it could mistake for
  // its lost target.
  World next;
  next.CreateObject("b");
  EXPECT_FALSE(handle);
}

TEST(Handle, ComponentHandlesConvertAndDowncast) {
  World world;
  auto& t = world.CreateObject("a").AddComponent<testing_support::TraceComponent>();
  Handle<testing_support::TraceComponent> derived(t);
  // Going to the base type is implicit; going back needs As, which checks the real type.
  Handle<engine::Component> base = derived;
  EXPECT_EQ(base.Get(), &t);
  EXPECT_EQ(base.As<testing_support::TraceComponent>().Get(), &t);
  // The component is no Holder, so As yields an absent handle instead of a wrongly typed pointer.
  EXPECT_EQ(base.As<Holder>().Get(), nullptr);
}

TEST(ErrorBarrier, AbsentReferenceLogsOneErrorNamingObjectAndComponentAndTheGameGoesOn) {
  World world;
  auto& victim = world.CreateObject("victim");
  auto& holder = world.CreateObject("holder").AddComponent<Holder>();
  holder.target = &victim;
  auto& bystander = world.CreateObject("bystander").AddComponent<testing_support::TraceComponent>("b");
  world.Step(0.016f);
  EXPECT_EQ(victim.Name(), "touched");
  world.Destroy(victim);
  // The victim is still there while the holder ticks in this step and goes at its end. The first
  // throwing tick therefore falls in the following step, after the log capture has begun.
  world.Step(0.016f);

  engine::LogCapture log;
  testing_support::Trace().clear();
  world.Step(0.016f);
  // Fatal on failure, because the checks below index the first line.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
  EXPECT_NE(log.Lines()[0].text.find("\"holder\""), std::string::npos) << log.Lines()[0].text;
  EXPECT_NE(log.Lines()[0].text.find("Holder.OnTick"), std::string::npos) << log.Lines()[0].text;
  EXPECT_NE(log.Lines()[0].text.find("absent reference"), std::string::npos) << log.Lines()[0].text;
  // Others still run, and so does the faulty component on the next frame.
  EXPECT_EQ(testing_support::Trace(), (std::vector<std::string>{"b:tick", "b:late"}));
  world.Step(0.016f);
  // Two ticks with the victim present and two that threw: 4 in four steps, so an error does not
  // switch the component off.
  EXPECT_EQ(holder.ticks, 4);
  (void)bystander;
}

TEST(ErrorBarrier, IndexPastAListIsAnEngineError) {
  std::vector<int> list{1, 2};
  EXPECT_EQ(engine::At(list, 1), 2);
  // Index 2 equals the size of the list, so it is the first one out of range; index 1 above is the
  // last valid one.
  EXPECT_THROW(engine::At(list, 2, "prices"), engine::EngineError);
  try {
    engine::At(list, 5, "prices");
  } catch (const engine::EngineError& e) {
    EXPECT_NE(std::string(e.what()).find("prices"), std::string::npos);
  }
}

// A template: a root with a child, a component that refers into the template (remapped in
// the copy) and out of it (kept), with plain field values.
struct Rig : engine::Component {
  Handle<GameObject> inside;
  Handle<GameObject> outside;
  // Refers to a component, not an object, so the copy has to redirect component handles too.
  Handle<Rig> self;
  std::vector<Handle<engine::Transform>> parts;
  int level = 0;
  std::string label;
  // Counts OnCreate calls, but is copied like the other fields, so a copy goes on from its
  // source's count.
  int created = 0;
  void OnCreate() override { ++created; }
};

TEST(TemplateCopy, DeepCopiesObjectsComponentsAndRemapsInnerReferences) {
  World world;
  auto& outsider = world.CreateObject("outsider");
  auto& tmpl = world.CreateTemplate("rig");
  // Parenting to the template's transform is what makes the arm part of the template and of its
  // copies.
  auto& arm = world.CreateObject("arm", &tmpl.GetTransform());
  arm.GetTransform().SetLocalPosition({1, 2, 3});
  arm.SetTag("Limb");
  arm.SetLayer(7);
  auto& rig = tmpl.AddComponent<Rig>();
  rig.inside = &arm;
  rig.outside = &outsider;
  rig.self = &rig;
  // Handles inside a vector need remapping like single ones; the second entry points back at the
  // root itself.
  rig.parts = {&arm.GetTransform(), &tmpl.GetTransform()};
  rig.level = 4;
  rig.label = "left";
  EXPECT_EQ(rig.created, 0);  // templates run no hooks

  GameObject& copy = world.Instantiate(tmpl);
  Rig* copied = copy.GetComponent<Rig>();
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copy.GetTransform().ChildCount(), 1u);
  GameObject& copiedArm = copy.GetTransform().Child(0).Owner();
  EXPECT_FALSE(copy.IsTemplate());
  EXPECT_TRUE(copy.ActiveInHierarchy());
  // The template's count was 0 and the copy ran its creation hook once, giving 1.
  EXPECT_EQ(copied->created, 1);
  EXPECT_EQ(copied->level, 4);
  EXPECT_EQ(copied->label, "left");
  EXPECT_EQ(copied->inside.Get(), &copiedArm);
  EXPECT_EQ(copied->outside.Get(), &outsider);
  EXPECT_EQ(copied->self.Get(), copied);
  ASSERT_EQ(copied->parts.size(), 2u);
  EXPECT_EQ(copied->parts[0].Get(), &copiedArm.GetTransform());
  EXPECT_EQ(copied->parts[1].Get(), &copy.GetTransform());
  EXPECT_EQ(copiedArm.Tag(), "Limb");
  EXPECT_EQ(copiedArm.Layer(), 7);
  EXPECT_EQ(copiedArm.GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
  // The original is untouched.
  EXPECT_EQ(rig.inside.Get(), &arm);
  EXPECT_EQ(rig.self.Get(), &rig);
}

TEST(TemplateCopy, CopyOfAnInactiveObjectStaysUncreatedUntilActivated) {
  World world;
  auto& original = world.CreateObject("orig");
  // The object is active, so creation runs inside this add and the count is already 1 when the
  // copy is made. The copy starts at 1 as well and reaches 2 on activation.
  auto& rig = original.AddComponent<Rig>();
  original.SetActive(false);
  auto& copy = world.Instantiate(original, {5, 0, 0}, glm::quat(1, 0, 0, 0));
  // The count is a field value and is copied; creation must not run yet.
  EXPECT_EQ(copy.GetComponent<Rig>()->created, rig.created);
  EXPECT_EQ(copy.GetTransform().Position(), glm::vec3(5, 0, 0));
  copy.SetActive(true);
  EXPECT_EQ(copy.GetComponent<Rig>()->created, rig.created + 1);
}

TEST(TemplateCopy, AFilledTemplateMakesItsContentOnItsFirstCopyOnly) {
  World world;
  int fills = 0;
  auto& tmpl = world.CreateTemplate("room", [&fills](GameObject& root) {
    ++fills;
    auto& lamp = root.GetWorld().CreateObject("lamp", &root.GetTransform());
    lamp.GetTransform().SetLocalPosition({0, 2, 0});
    // Needs the Rig to be on the root by the time of the first copy, since GetComponent gives null
    // for a missing component.
    root.GetComponent<Rig>()->inside = &lamp;
  });
  tmpl.AddComponent<Rig>().level = 3;  // put on the root before the fill runs
  // Taken when the root exists but its content does not, so the later difference covers just what
  // the first copy brought in.
  const std::size_t before = world.ObjectCount();
  EXPECT_EQ(fills, 0);
  EXPECT_EQ(tmpl.GetTransform().ChildCount(), 0u);

  GameObject& first = world.Instantiate(tmpl, {4, 0, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(fills, 1);
  ASSERT_EQ(first.GetTransform().ChildCount(), 1u);
  GameObject& lamp = first.GetTransform().Child(0).Owner();
  EXPECT_FALSE(lamp.IsTemplate());
  // The copy's root stands at (4, 0, 0) without rotation and the lamp sits at (0, 2, 0) below it,
  // which adds up to (4, 2, 0).
  EXPECT_EQ(lamp.GetTransform().Position(), glm::vec3(4, 2, 0));
  EXPECT_EQ(first.GetComponent<Rig>()->inside.Get(), &lamp);  // handles into the fill remap too
  EXPECT_EQ(first.GetComponent<Rig>()->level, 3);
  EXPECT_TRUE(tmpl.GetTransform().Child(0).Owner().IsTemplate());
  EXPECT_EQ(world.ObjectCount(), before + 3);  // the template's lamp, the copy and its lamp

  GameObject& second = world.Instantiate(tmpl);
  EXPECT_EQ(fills, 1);
  EXPECT_EQ(second.GetTransform().ChildCount(), 1u);
  world.FillTemplate(tmpl);  // filled already: nothing
  EXPECT_EQ(fills, 1);
}

TEST(TemplateCopy, AFillThatThrowsRunsOnceAndTheCopyFails) {
  World world;
  int fills = 0;
  auto& tmpl = world.CreateTemplate("broken", [&fills](GameObject&) {
    ++fills;
    throw std::runtime_error("no room");
  });
  // The fill's own exception reaches the caller of Instantiate, and the fill still counts as done:
  // the next copy does not run it again.
  EXPECT_THROW(world.Instantiate(tmpl), std::runtime_error);
  GameObject& copy = world.Instantiate(tmpl);  // the template as far as its fill got: empty
  EXPECT_EQ(fills, 1);
  EXPECT_EQ(copy.GetTransform().ChildCount(), 0u);
}

}  // namespace
