// The coin label: every frame the text on its object shows the stored coin total.
#pragma once

#include "engine/core/engine.h"

namespace game {

class TotalCoinScript : public mh::Component {
 public:
  static void describe(mh::TypeBuilder<TotalCoinScript>& t);
  std::string validate() const override;
  void update() override;
};

}  // namespace game
