#include "game/shell/AutoLoadMenuScene.h"

#include "engine/prefs/prefs_system.h"
#include "game/shell/progress.h"

namespace game {

void AutoLoadMenuScene::start() {
  mh::PrefStore& p = mh::prefs(engine());
  p.setInt("SharkLevelPopup", 0);
  p.setInt("RatePopup", 0);
  if (!p.hasKey("SceneLoadCount"))
    p.setInt("SceneLoadCount", 1);
  else
    p.setInt("SceneLoadCount", addCapped(p.getInt("SceneLoadCount"), 1));
  startRoutine(LoadMenuScene(10.0f));
}

mh::Routine AutoLoadMenuScene::LoadMenuScene(float waitTime) {
  co_await mh::waitSeconds(waitTime);
  engine().loadScene("Main");
}

}  // namespace game
