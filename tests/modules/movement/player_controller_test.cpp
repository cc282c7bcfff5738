// The player controller in the money module's fixture scene: starting and stopping its
// movement, the warning without one, its input subscriptions, and one unit of money a frame.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "modules/movement/character_controller_move.h"
#include "modules/movement/input_base.h"
#include "modules/movement/player/player.h"
#include "modules/movement/player/player_animation_controller.h"
#include "modules/movement/player/player_controller.h"
#include "modules/money_fixture.h"

namespace {

using Main::Scripts::GamePlay::Player::Player;
using Main::Scripts::GamePlay::Player::PlayerAnimationController;
using Main::Scripts::GamePlay::Player::PlayerController;

// Puts a player into the money scene, calls its start, win and lose handlers directly and watches
// the movement, the money and the input subscriptions. Tests that read the money manager call Load
// first, and then advance frames, each of which pays one unit. The InputBase notifications are
// shared by all listeners, so handler counts are compared with a count taken beforehand instead of
// fixed numbers.
class PlayerControllerTest : public modules_test::MoneyScene {
 protected:
  // The controller is fetched and not added, because adding Player brings it along. Without
  // movement, move stays null, so only tests that pass true may use it.
  PlayerController& MakePlayer(bool withMovement) {
    engine::GameObject& o = world.CreateObject("Player");
    o.GetTransform().SetPosition({0, 0, 5});
    if (withMovement) {
      move = &o.AddComponent<CharacterControllerMove>();
      move->playerModel = &world.CreateObject("Model", &o.GetTransform());
    }
    o.AddComponent<Player>();
    return *o.GetComponent<PlayerController>();
  }
  CharacterControllerMove* move = nullptr;
};

TEST_F(PlayerControllerTest, PlayerBringsItsControllerAndAnimationController) {
  PlayerController& c = MakePlayer(true);
  EXPECT_NE(c.Owner().GetComponent<PlayerAnimationController>(), nullptr);
  EXPECT_EQ(c.Owner().GetComponents<PlayerController>().size(), 1u);
}

TEST_F(PlayerControllerTest, StartWinAndLoseDriveTheMovement) {
  Load();
  PlayerController& c = MakePlayer(true);
  c.OnStart();
  EXPECT_TRUE(move->ShouldMoveNow());
  c.OnWin();
  EXPECT_FALSE(move->ShouldMoveNow());
  // Stopped: a press no longer moves the character, while the money still comes every frame.
  const float before = manager->CurrentMoney();
  // Raised directly, without a touch: after the win this press must leave the player at its
  // starting position.
  InputBase::OnInputPressed();
  Frames(10);
  EXPECT_EQ(move->GetTransform().Position(), glm::vec3(0, 0, 5));
  // Ten frames at one unit each; stopping the movement does not stop the pay.
  EXPECT_FLOAT_EQ(manager->CurrentMoney(), before + 10);
  // Started again first, because after the win the movement is already stopped and the check on
  // OnLose would pass without OnLose doing anything.
  c.OnStart();
  c.OnLose();
  EXPECT_FALSE(move->ShouldMoveNow());
}

TEST_F(PlayerControllerTest, WithoutAMovementEachCallWarnsOnce) {
  PlayerController& c = MakePlayer(false);
  engine::LogCapture log;
  c.OnStart();
  c.OnWin();
  c.OnLose();
  // Three calls give three warnings: the message is logged for each call, not once per controller.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "You did not implement FiberMove!"), 3);
}

TEST_F(PlayerControllerTest, PaysOneUnitAFrameWithAFlyingAmount) {
  Load();
  PlayerController& c = MakePlayer(true);
  (void)c;
  Frames(1);  // the first-frame call; its tick pays
  EXPECT_FLOAT_EQ(manager->CurrentMoney(), 1.0f);
  // The frame above paid the first unit, and these 59 bring the total to 60.
  Frames(59);
  EXPECT_FLOAT_EQ(manager->CurrentMoney(), 60.0f) << "60 units a second at 60 frames per second";
  EXPECT_FALSE(Floating().empty());
  EXPECT_EQ(Floating().front()->GetComponent<engine::TextLabel>()->text, "1");
  // The stored value has kept up with the manager although the test asks for no save.
  EXPECT_EQ(engine::SettingsStore::GetFloat("MONEY"), 60.0f);
}

TEST_F(PlayerControllerTest, DisablingRemovesTheInputHandlersAndEnablingAddsThemOnce) {
  PlayerController& c = MakePlayer(true);
  // Taken with the controller enabled, so one less means that only its own handler went. The count
  // also serves for released and drag, which relies on every listener here subscribing to all
  // three.
  const std::size_t listeners = InputBase::OnInputPressed.HandlerCount();
  c.SetEnabled(false);
  EXPECT_EQ(InputBase::OnInputPressed.HandlerCount(), listeners - 1);
  EXPECT_EQ(InputBase::OnInputReleased.HandlerCount(), listeners - 1);
  EXPECT_EQ(InputBase::OnInputDrag.HandlerCount(), listeners - 1);
  InputBase::OnInputPressed();
  // The press was raised while the controller was disabled, so it must leave no trace.
  EXPECT_FALSE(c.IsPressed());
  c.SetEnabled(true);
  // Back to the first count and not above it: enabling does not subscribe a second time.
  EXPECT_EQ(InputBase::OnInputPressed.HandlerCount(), listeners);
  InputBase::OnInputPressed();
  EXPECT_TRUE(c.IsPressed());
  InputBase::OnInputReleased();
  EXPECT_FALSE(c.IsPressed());
}

}  // namespace
