// The steering value a scene's controller keeps while it mirrors the truck's own steering
// buttons (-1 full left, 0 centre, 1 full right; its ramp stops a little past each end). The
// level's and the training ground's controllers both keep one; the driver figure in the cab
// shows it without knowing either controller.
#pragma once

namespace game {

class DriverSteering {
 public:
  virtual float driverSteering() const = 0;

 protected:
  ~DriverSteering() = default;
};

}  // namespace game
