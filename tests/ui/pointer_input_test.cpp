/*
 * Checks the per-world stream of pointer events and the touch driver that feeds it. Press, Move,
 * Release and Cancel only queue an event; the next world step applies the queue in order, updates
 * the touches and calls the subscribers. The static queries such as TouchCount() and FindTouch()
 * read the current world, so their answers change when a frame runs or another world takes over. A
 * touch that ends stays visible for the frame in which it ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/touch_driver.h"

using namespace engine;

// The stream is per world: a fresh world starts with no touches and no queue.
TEST(PointerInputStream, EventsApplyInOrderAtTheNextFrameAndUpdateTouches) {
  World world;
  PointerInput& input = PointerInput::Of(world);
  input.Press(3, {10, 20});
  EXPECT_EQ(PointerInput::TouchCount(), 0);  // queued until the frame's input step
  EXPECT_EQ(input.PendingCount(), 1u);
  world.Step(0.016f);
  ASSERT_EQ(PointerInput::TouchCount(), 1);
  const Touch* t = PointerInput::FindTouch(3);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->phase, TouchPhase::Pressed);
  EXPECT_TRUE(t->pressedThisFrame);
  EXPECT_EQ(t->position, glm::vec2(10, 20));
  EXPECT_TRUE(PointerInput::AnyPressed());

  world.Step(0.016f);
  // No event arrived in this frame, so the pressed touch turns to Holding.
  EXPECT_EQ(PointerInput::FindTouch(3)->phase, TouchPhase::Holding);
  input.Move(3, {15, 20});
  input.Move(3, {18, 24});
  world.Step(0.016f);
  t = PointerInput::FindTouch(3);
  EXPECT_EQ(t->phase, TouchPhase::Moving);
  // Sum of both moves: (5, 0) to reach (15, 20), then (3, 4) to reach (18, 24). The events
  // themselves stay separate.
  EXPECT_EQ(t->movement, glm::vec2(8, 4));
  EXPECT_EQ(input.FrameEvents().size(), 2u);

  input.Release(3);  // where it is
  world.Step(0.016f);
  t = PointerInput::FindTouch(3);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->phase, TouchPhase::Released);
  EXPECT_EQ(t->position, glm::vec2(18, 24));
  EXPECT_FALSE(PointerInput::AnyPressed());
  EXPECT_EQ(PointerInput::Position(), glm::vec2(18, 24));
  world.Step(0.016f);
  EXPECT_EQ(PointerInput::TouchCount(), 0);
  EXPECT_EQ(PointerInput::Position(), glm::vec2(18, 24));  // the last known position stays
}

TEST(PointerInputStream, InconsistentEventsAreDropped) {
  World world;
  PointerInput& input = PointerInput::Of(world);
  input.Move(1, {5, 5});     // not down
  input.Release(1, {5, 5});  // not down
  input.Cancel(2);           // not down
  input.Press(1, {0, 0});
  input.Press(1, {4, 0});  // already down: a move
  world.Step(0.016f);
  // The three events before the press leave no trace; the second press arrives as a move.
  ASSERT_EQ(input.FrameEvents().size(), 2u);
  EXPECT_EQ(input.FrameEvents()[0].kind, PointerInput::Kind::Press);
  EXPECT_EQ(input.FrameEvents()[1].kind, PointerInput::Kind::Move);
  EXPECT_EQ(PointerInput::FindTouch(1)->position, glm::vec2(4, 0));
}

TEST(PointerInputStream, ATapWithinOneFrameShowsBothEdgesAndEveryEventIsDelivered) {
  World world;
  PointerInput& input = PointerInput::Of(world);
  std::vector<std::string> seen;
  input.OnPointerEvent.Subscribe([&](const PointerInput::Event& e) {
    // Position() is the position of the event being delivered.
    seen.push_back(std::to_string(static_cast<int>(e.kind)) + "@" + std::to_string(int(PointerInput::Position().x)));
  });
  // All three go into one frame, so the touch is pressed and released at once: both flags are set
  // and the phase shows the later of the two.
  input.Press(0, {100, 1});
  input.Move(0, {110, 1});
  input.Release(0, {120, 1});
  world.Step(0.016f);
  EXPECT_EQ(seen, (std::vector<std::string>{"0@100", "1@110", "2@120"}));
  const Touch* t = PointerInput::FindTouch(0);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->pressedThisFrame);
  EXPECT_TRUE(t->releasedThisFrame);
  EXPECT_EQ(t->phase, TouchPhase::Released);
}

TEST(PointerInputStream, FingersAreIndependentAndWorldsDoNotShareState) {
  World world;
  PointerInput& input = PointerInput::Of(world);
  input.Press(0, {1, 1});
  input.Press(7, {9, 9});
  world.Step(0.016f);
  input.Cancel(0);
  world.Step(0.016f);
  EXPECT_EQ(PointerInput::FindTouch(0)->phase, TouchPhase::Cancelled);
  EXPECT_EQ(PointerInput::FindTouch(7)->phase, TouchPhase::Holding);
  {
    // The newest world answers the static queries until it is destroyed; then the first one does
    // again.
    World other;
    EXPECT_EQ(PointerInput::TouchCount(), 0);
  }
  // The cancelled touch still counts, because no frame of this world has run since.
  EXPECT_EQ(PointerInput::TouchCount(), 2);
}

TEST(TouchDriverTest, DragsInEqualStepsOneFramePerAction) {
  World world;
  TouchDriver driver(world);
  std::vector<PointerInput::Event> events;
  std::vector<int64_t> frames;
  PointerInput::Of(world).OnPointerEvent.Subscribe([&](const PointerInput::Event& e) {
    events.push_back(e);
    frames.push_back(Time::FrameCount());
  });
  driver.Swipe({0, 0}, {100, 50}, 4);
  ASSERT_EQ(events.size(), 6u);  // press, 4 moves, release
  EXPECT_EQ(events[0].kind, PointerInput::Kind::Press);
  // Equal steps of (25, 12.5): the press is event 0, so event 2 is the second move.
  EXPECT_EQ(events[2].position, glm::vec2(50, 25));
  EXPECT_EQ(events[4].position, glm::vec2(100, 50));
  EXPECT_EQ(events[5].kind, PointerInput::Kind::Release);
  EXPECT_EQ(events[5].position, glm::vec2(100, 50));
  // Six events on six consecutive frames: the release does not share the last move's frame.
  for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i], frames[i - 1] + 1);
  EXPECT_FALSE(driver.IsDown());
}
