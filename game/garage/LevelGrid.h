// What the garage controller needs of the menu controller that shares its object: the level
// grid's scroll step, which the garage runs once a frame. The menu builds on the garage (its
// screens call the garage's operations), so the garage knows the menu only as this.
#pragma once

namespace game {

class LevelGrid {
 public:
  virtual void One_Update() = 0;

 protected:
  ~LevelGrid() = default;
};

}  // namespace game
