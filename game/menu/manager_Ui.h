// The menu scene's screen switcher and paged level grid. It sits on the menu object tagged
// "Main" beside the garage controller, which calls One_Update() every frame to scroll the
// grid; the level buttons (Myval) reach it through that tag. At creation it opens the grid
// on the page of the highest unlocked level, at its first frame it picks the first screen.
#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "game/garage/LevelGrid.h"

namespace game {

class Manager_Main;

class manager_Ui : public mh::Component, public LevelGrid {
 public:
  mh::Handle<mh::GameObject> LevelMain_Scroller;
  int no_of_grids = 1;
  float End_pos = 0;
  std::vector<mh::Handle<mh::GameObject>> circles_All;
  std::vector<mh::Handle<mh::GameObject>> AllScreens;
  int i = 0;

  static constexpr int kLevelsPerPage = 4;
  static constexpr float kPageWidth = 850;
  static constexpr float kScrollPerFrame = 90;  // per frame, not per second
  static constexpr int kScreenCount = 6;

  static void describe(mh::TypeBuilder<manager_Ui>& t);
  std::string validate() const override;

  void awake() override;
  void start() override;

  void AllScreensOff();
  void enableSS();
  void Main_Play();
  void Leve_Back();
  void backtocarselect();
  void modeUI_play();
  void Main_Play_winch();
  void Loading_();
  void Settings();
  void startgame();
  void startmygame();
  void backtostartscreen();
  void Next_();
  void Previous_();
  void One_Update() override;

  // The page that holds a stored highest level, kept inside the grid: a save that points
  // past the last page opens the last page, a negative one page 0.
  static int pageFor(int highLev, int pageCount);

 private:
  void showScreen(int index);
  void hideDots();
  // The garage controller on this object; null (and a warning) when the scene left it out.
  Manager_Main* garage();
};

}  // namespace game
