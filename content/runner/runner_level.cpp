/*
 * Each tick first counts a change of the follower's path, then advances a state machine that only
 * moves forward. Leaving Waiting stores the money total, which the finish subtracts to show what
 * the run earned. Finished ends by loading scene 0.
 */
#include "content/runner/runner_level.h"

#include <cmath>
#include <string>

#include "content/models/runner_animation.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/pointer_input.h"

namespace content {

bool RunnerLevel::PressedThisFrame() {
  for (const engine::Touch& t : engine::PointerInput::Touches())
    if (t.pressedThisFrame) return true;
  return false;
}

void RunnerLevel::OnTick() {
  if (follower && follower->CurrentPath() != lastSeen_) {
    lastSeen_ = follower->CurrentPath();
    ++pathChanges_;
  }
  switch (state_) {
    case State::Waiting:
      if (!PressedThisFrame()) return;
      state_ = State::Running;
      if (money) moneyAtStart_ = money->CurrentMoney();
      if (startPanel) startPanel->SetActive(false);
      player->OnStart();
      return;
    case State::Running:
      if (!lastPath || follower->CurrentPath() != lastPath.Get()) return;
      // Distance is measured on the current path, hence the last-path test before it. The margin
      // lets a path 40 long finish from 39.95 on.
      if (follower->Distance() < lastPath->Length() - 0.05f) return;
      state_ = State::Finished;
      finishedAt_ = engine::Time::Elapsed();
      player->OnWin();
      if (earnedText && money)
        earnedText->text = "+" + std::to_string(static_cast<long>(std::lround(money->CurrentMoney() - moneyAtStart_)));
      if (finishPanel) finishPanel->SetActive(true);
      if (finishEffect) finishEffect->Play();
      if (finishSound) finishSound->SetActive(true);
      if (runnerAnimator) runnerAnimator->SetFloat(RunnerAnimation::kBlend, 0);
      return;
    case State::Finished:
      // With a restartDelay of 1, a press 0.4 seconds after the finish does nothing.
      if (engine::Time::Elapsed() - finishedAt_ >= restartDelay && PressedThisFrame()) Owner().GetWorld().LoadScene(0);
      return;
  }
}

}  // namespace content
