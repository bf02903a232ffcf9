#pragma once
// Something placed from an animated part (a tool held by a bone): an Animator tells it each time
// it has written its parts' pose, so it follows the pose of this frame whatever the scene order.
namespace wt {

class PoseFollower {
 public:
  virtual void followPose() = 0;

 protected:
  ~PoseFollower() = default;
};

}  // namespace wt
