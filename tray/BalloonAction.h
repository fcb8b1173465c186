// What a click on the balloon shown now does. Every balloon sets it (most to
// None); a click, a hide or a time-out clears it.
#pragma once

namespace tesselin {

enum class BalloonAction { None = 0, InstallUpdate = 1, OpenMenu = 2 };

class PendingBalloonAction {
 public:
  void BalloonShown(BalloonAction action) { action_ = action; }
  // The action of the clicked balloon; nothing is pending afterwards.
  BalloonAction TakeOnClick() {
    const BalloonAction action = action_;
    action_ = BalloonAction::None;
    return action;
  }
  void BalloonGone() { action_ = BalloonAction::None; }
  BalloonAction Pending() const { return action_; }

 private:
  BalloonAction action_ = BalloonAction::None;
};

}  // namespace tesselin
