#include "game/cab/soundSettingsScript.h"

#include <cmath>

#include "engine/audio/audio.h"
#include "game/cab/Audioenable.h"
#include "game/shell/progress.h"

namespace game {

void soundSettingsScript::describe(mh::TypeBuilder<soundSettingsScript>& t) {
  t.field("volumeslider", &soundSettingsScript::volumeslider);
}

void soundSettingsScript::start() {
  // A stored value that is no number would make the slider (and then the store) NaN for good:
  // the slider shows what the listener hears instead.
  float stored = Progress(engine()).get(keys::Soundvolume);
  volumeslider->setValue(std::isnan(stored) ? Audioenable::listenerVolumeFromStore(engine()) : stored);
}

void soundSettingsScript::update() {
  Progress p(engine());
  p.set(keys::Soundvolume, volumeslider->value);
  mh::setListenerVolume(engine(), Audioenable::listenerVolumeFromStore(engine()));
}

}  // namespace game
