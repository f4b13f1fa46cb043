/*
 * Keeps a level button's finished mark in step with the stored highest level.
 */
#include "game/menu/LevelDoneMark.h"

#include "game/shell/progress.h"

namespace game {

void LevelDoneMark::describe(mh::TypeBuilder<LevelDoneMark>& t) {
  t.field("level", &LevelDoneMark::level);
  t.field("mark", &LevelDoneMark::mark);
}

std::string LevelDoneMark::validate() const {
  if (!mark) return "mark: the finished mark is not set";
  return {};
}

void LevelDoneMark::update() {
  // Strictly above: with HighLev 5, level 4 is marked and 5 is not.
  bool done = Progress(engine()).get(keys::HighLev) > level;
  if (mark->activeSelf() != done) mark->setActive(done);
}

}  // namespace game
