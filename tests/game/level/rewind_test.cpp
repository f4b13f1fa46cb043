// Rewind in the shipped level scene: going back five seconds and driving the same inputs
// again ends in the same truck pose bit for bit (winch anchored, cable wrapped, countdown
// running), and the ring of keyframes stops growing once it holds its ten seconds.
#include "game/level/Rewind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "app/headless_driver.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/game_options.h"
#include "game/level/Timer_Script.h"
#include "game/register_game.h"
#include "game/shell/keys.h"
#include "game/winch/Winch.h"
#include "game/winch/WinchUI.h"

namespace {

struct Level {
  mh::HeadlessDriver d{game::hooks()};
  game::Rewind* rewind = nullptr;
  mh::VehicleController* truck = nullptr;

  explicit Level(int number) {
    d.prefs().setInt(game::keys::CurLev.text, number);
    d.prefs().setInt(game::keys::HighLev.text, number);
    std::string error;
    EXPECT_TRUE(d.load("Game", &error)) << error;
    rewind = d.engine().findObjectOfType<game::Rewind>();
    truck = d.engine().findObjectOfType<mh::VehicleController>();
  }
  // The inputs are a function of the level's own step count, which a rewind takes back:
  // after it, the same steps get the same inputs.
  void driveUntil(int step) {
    while (rewind->levelSteps < step) {
      int s = rewind->levelSteps;
      truck->setScriptInput("throttle", (s / 90) % 4 == 3 ? 0.3f : 1.0f);
      truck->setScriptInput("steer", 0.4f * std::sin(static_cast<float>(s) * 0.02f));
      d.frames(1);
    }
  }
  std::vector<float> pose() const {
    std::vector<float> p;
    auto add = [&](const mh::Transform& t) {
      mh::Vec3 v = t.position();
      mh::Quat q = t.rotation();
      p.insert(p.end(), {v.x, v.y, v.z, q.x, q.y, q.z, q.w});
    };
    add(truck->transform());
    for (const auto& w : truck->wheels) add(w->transform());
    p.push_back(truck->speed);
    return p;
  }
};

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(Rewind, FiveSecondsBackAndTheSameInputsEndInTheSamePoseBitForBitWithTheWinchPulling) {
  Level lv(12);  // Cliff Step: the winch pulls the truck up a face
  ASSERT_NE(lv.rewind, nullptr);
  ASSERT_NE(lv.truck, nullptr);
  lv.d.frames(60);
  ASSERT_TRUE(lv.d.call("InputManager_", "tutorialoff"));
  ASSERT_TRUE(game::WinchUI::wu);
  game::WinchUI::wu->winchcheck();
  ASSERT_TRUE(lv.d.tapWorld({-4, 10, 24.5f}));
  auto* winch = lv.d.engine().findObjectOfType<game::Winch>();
  ASSERT_NE(winch, nullptr);
  ASSERT_TRUE(winch->anchored());
  auto* clock = lv.d.engine().findObjectOfType<game::Timer_Script>();
  ASSERT_NE(clock, nullptr) << "level 12 has a countdown";

  lv.driveUntil(900);
  std::vector<float> first = lv.pose();
  float clockSec = clock->Sec_, clockSteps = clock->Milli_;
  int cableFirst = winch->arrSize;
  lv.rewind->rewindNow();
  EXPECT_EQ(lv.rewind->rewinds, 1);
  EXPECT_LE(lv.rewind->levelSteps, 900 - 300 + 1);
  EXPECT_GE(lv.rewind->levelSteps, 900 - 300 - 60) << "went back further than it had to";
  EXPECT_TRUE(winch->anchored());
  lv.driveUntil(900);
  EXPECT_TRUE(sameBits(lv.pose(), first)) << "the replay went another way";
  EXPECT_EQ(clock->Sec_, clockSec);
  EXPECT_EQ(clock->Milli_, clockSteps);
  EXPECT_EQ(winch->arrSize, cableFirst);
}

// The winch a rewind puts back is the winch as it was at the keyframe: every field it
// describes (as a copy by reflection sees it) and its whole cable list.
TEST(Rewind, ARewoundWinchEqualsTheWinchAtTheSavedMoment) {
  Level lv(12);
  lv.d.frames(60);
  ASSERT_TRUE(lv.d.call("InputManager_", "tutorialoff"));
  game::WinchUI::wu->winchcheck();
  ASSERT_TRUE(lv.d.tapWorld({-4, 10, 24.5f}));
  auto* winch = lv.d.engine().findObjectOfType<game::Winch>();
  ASSERT_TRUE(winch && winch->anchored());
  const mh::TypeInfo& type = lv.d.engine().registry().of<game::Winch>();
  struct Seen {
    std::vector<mh::FieldValue> fields;
    std::vector<mh::Vec3> cable;
  };
  auto look = [&] {
    Seen s;
    for (const mh::FieldInfo& f : type.fields) s.fields.push_back(f.get(*winch));
    s.cable = winch->posLst;
    return s;
  };
  std::map<int, Seen> seen;  // by the level step the frame ended on
  while (lv.rewind->levelSteps < 900) {
    int step = lv.rewind->levelSteps;
    lv.truck->setScriptInput("throttle", (step / 90) % 4 == 3 ? 0.3f : 1.0f);
    lv.d.frames(1);
    if (lv.rewind->levelSteps >= 450) seen[lv.rewind->levelSteps] = look();
  }
  const Seen before = look();
  lv.rewind->rewindNow();
  ASSERT_EQ(lv.rewind->rewinds, 1);
  ASSERT_TRUE(seen.count(lv.rewind->levelSteps)) << "rewound to step " << lv.rewind->levelSteps;
  const Seen& then = seen.at(lv.rewind->levelSteps);
  const Seen now = look();
  EXPECT_NE(before.cable, then.cable) << "the cable did not move between the keyframe and the rewind";
  EXPECT_EQ(now.cable, then.cable);
  for (size_t k = 0; k < type.fields.size(); ++k) {
    SCOPED_TRACE(type.fields[k].name);
    const mh::FieldValue &a = now.fields[k], &b = then.fields[k];
    EXPECT_EQ(a.b, b.b);
    EXPECT_EQ(a.i, b.i);
    EXPECT_EQ(a.f, b.f);
    EXPECT_EQ(a.s, b.s);
    EXPECT_EQ(a.v, b.v);
    EXPECT_EQ(a.nums, b.nums);
    EXPECT_EQ(a.objects, b.objects);
  }
}

// Armed, then anchored after the newest keyframe: the rewind lets that cable go and leaves the
// winch armed as the keyframe had it, so a new tap anchors and reels in.
TEST(Rewind, ARewindOverAnAnchoringLetsTheCableGoAndKeepsTheWinchArmed) {
  Level lv(12);
  lv.d.frames(60);
  ASSERT_TRUE(lv.d.call("InputManager_", "tutorialoff"));
  ASSERT_TRUE(game::WinchUI::wu);
  game::WinchUI::wu->winchcheck();
  lv.truck->setScriptInput("handbrake", 1);
  lv.d.frames(90);  // keyframes of the armed winch, no cable out
  auto* winch = lv.d.engine().findObjectOfType<game::Winch>();
  ASSERT_TRUE(winch && winch->AccelerateWinch && !winch->anchored());
  ASSERT_TRUE(lv.d.tapWorld({-4, 10, 24.5f}));
  ASSERT_TRUE(winch->anchored());
  lv.d.frames(10);
  lv.rewind->backSeconds = 0.1f;
  lv.rewind->rewindNow();
  lv.d.frames(1);
  EXPECT_FALSE(winch->anchored()) << "the cable anchored after the keyframe stays out";
  EXPECT_TRUE(game::WinchUI::wu->check);
  EXPECT_TRUE(winch->AccelerateWinch) << "the WINCH button is on but its motor was stopped";
  lv.truck->setScriptInput("handbrake", -1);
  lv.truck->setScriptInput("throttle", 1);
  ASSERT_TRUE(lv.d.tapWorld({-4, 10, 24.5f}));
  ASSERT_TRUE(winch->anchored()) << "a new tap did not anchor";
  float y = lv.truck->transform().position().y;
  lv.d.seconds(4);
  EXPECT_GT(lv.truck->transform().position().y, y + 2) << "the winch did not pull the truck up the face";
}

TEST(Rewind, TheRingStopsGrowingAtTenSecondsAndSwitchedOffKeepsNothing) {
  Level lv(5);
  ASSERT_NE(lv.rewind, nullptr);
  lv.driveUntil(60 * 12);
  int full = lv.rewind->keyframes();
  size_t at12 = lv.rewind->bytes();
  EXPECT_EQ(full, 21);  // ten seconds of half-second keyframes and the newest
  lv.driveUntil(60 * 40);
  EXPECT_EQ(lv.rewind->keyframes(), full);
  EXPECT_LE(lv.rewind->bytes(), at12 + at12 / 10) << "the ring keeps growing";
  std::printf("rewind ring: %zu bytes for 10 s, %zu bytes per second of history\n", lv.rewind->bytes(),
              lv.rewind->bytes() / 10);

  Level off(5);
  off.d.prefs().setInt(game::keys::rewind.text, 0);
  off.driveUntil(60 * 5);
  EXPECT_EQ(off.rewind->keyframes(), 0);
  off.rewind->RewindBack();
  off.d.frames(1);
  EXPECT_EQ(off.rewind->rewinds, 0);
}

}  // namespace
