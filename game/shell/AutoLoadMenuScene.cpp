/*
 * Counts the launch in the stored progress, clears two popup keys and hands over to the menu.
 */
#include "game/shell/AutoLoadMenuScene.h"

#include "game/shell/progress.h"

namespace game {

void AutoLoadMenuScene::start() {
  Progress p(engine());
  p.set(keys::SharkLevelPopup, 0);
  p.set(keys::RatePopup, 0);
  // The first launch stores 1; the next finds the key and stores 2.
  if (!p.has(keys::SceneLoadCount))
    p.set(keys::SceneLoadCount, 1);
  else
    p.set(keys::SceneLoadCount, addCapped(p.get(keys::SceneLoadCount), 1));
  startRoutine(LoadMenuScene(10.0f));
}

mh::Routine AutoLoadMenuScene::LoadMenuScene(float waitTime) {
  co_await mh::waitSeconds(waitTime);
  engine().loadScene("Main");
}

}  // namespace game
