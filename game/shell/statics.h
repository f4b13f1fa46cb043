// Every static of the game's components as one set, for a second game run in the same process
// (a ghost's simulation): swap() exchanges this set with the live one, so what runs between
// two swaps sees only the other game's statics, and the first game finds its own untouched
// after the second swap. A fresh set is a fresh process's. The fields are kept where the game
// is put together (game/register_game.cpp), which knows every folder: a static added to a
// component belongs there too.
#pragma once

#include <memory>

namespace game {

class GameStatics {
 public:
  GameStatics();
  ~GameStatics();
  GameStatics(GameStatics&&) noexcept;
  GameStatics& operator=(GameStatics&&) noexcept;  // `statics = {}` makes a set fresh again

  void swap();

 private:
  struct Fields;
  std::unique_ptr<Fields> fields_;
};

}  // namespace game
