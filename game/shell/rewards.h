// What an earned rewarded video grants. The ad layer shows the videos and, when a network
// reports a reward, grants through this table; the screens that offer videos fill it in when
// their classes are registered: the garage a grant for each reward tag ("Main"), the training
// car list its video count ("New Tuning"). So the ad layer names none of the screens, and a new
// offer is a new row here rather than a new case in the ad layer.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace game {

class Rewards {
 public:
  // Runs the grant on the scene controller it belongs to; false when that controller has gone
  // (its published instance is cleared when its scene goes) and nothing was granted.
  using Grant = bool (*)();
  struct Tagged {
    std::string tag;
    Grant grant;
  };

  // The reward tags in the order they are compared, each with its grant. Filling it again
  // (every registry made registers the garage) replaces the table with the same one.
  static void setTagged(std::vector<Tagged> table) { tagged_() = std::move(table); }
  static const std::vector<Tagged>& tagged() { return tagged_(); }
  // The training car list's video count; null until the training ground registers.
  static void setTrainingVideo(Grant g) { trainingVideo_() = g; }
  static Grant trainingVideo() { return trainingVideo_(); }

 private:
  static std::vector<Tagged>& tagged_() {
    static std::vector<Tagged> t;
    return t;
  }
  static Grant& trainingVideo_() {
    static Grant g = nullptr;
    return g;
  }
};

}  // namespace game
