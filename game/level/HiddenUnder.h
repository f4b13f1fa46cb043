// Keeps an object hidden while any of a list of panels shows, and shows it again when they
// have all gone. The level's winch hints sit under it: a "USE WINCH" line or a pointing hand
// left over from the drive would otherwise read through the dimmed level-complete or
// level-failed card as if it were an instruction for that card. Its children keep their own
// shown and hidden states meanwhile, so the tutorial goes on where it was after a continue.
#pragma once

#include <vector>

#include "engine/core/engine.h"

namespace game {

class HiddenUnder : public mh::Component {
 public:
  mh::Handle<mh::GameObject> target;
  std::vector<mh::Handle<mh::GameObject>> panels;

  static void describe(mh::TypeBuilder<HiddenUnder>& t);
  std::string validate() const override;
  void lateUpdate() override;

  // Whether any of the panels is shown now.
  bool covered() const;
};

}  // namespace game
