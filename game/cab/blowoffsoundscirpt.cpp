/*
 * Cycles through a list of clips on one AudioSource. The index moves before the clip is played, so
 * from the default 0 the first call plays the second clip when there is one.
 */
#include "game/cab/blowoffsoundscirpt.h"

#include "engine/audio/audio.h"

namespace game {

void blowoffsoundscirpt::describe(mh::TypeBuilder<blowoffsoundscirpt>& t) {
  t.field("blowoffsounds", &blowoffsoundscirpt::blowoffsounds);
  t.field("i", &blowoffsoundscirpt::i);
  t.action("blowoffsoundplay", &blowoffsoundscirpt::blowoffsoundplay);
}

std::string blowoffsoundscirpt::validate() const {
  if (!gameObject().getComponent<mh::AudioSource>()) return "the object has no AudioSource to play the clips";
  return {};
}

void blowoffsoundscirpt::blowoffsoundplay() {
  int n = static_cast<int>(blowoffsounds.size());
  // An empty list has no element 0 to fall back on.
  if (n == 0) return;
  // With three clips the index runs 1, 2, 0; one past the end also returns to 0.
  if (i < n - 1)
    ++i;
  else
    i = 0;
  // A start index the scene set below 0 would otherwise walk up through negative indices.
  if (i < 0) i = 0;
  mh::AudioSource* source = gameObject().getComponent<mh::AudioSource>();
  source->clip = blowoffsounds[static_cast<size_t>(i)];
  source->play();
}

}  // namespace game
