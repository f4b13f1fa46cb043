/*
 * Turns the UI's running click count into tap sounds and keeps one looping music voice in step
 * with its volume field. Both components remember what they last handled and call the audio system
 * only on a change.
 */
#include "game/cab/MenuSounds.h"

#include "engine/audio/audio.h"
#include "engine/ui/ui_system.h"

namespace game {

void UiTapSound::describe(mh::TypeBuilder<UiTapSound>& t) {
  t.field("clip", &UiTapSound::clip);
  t.field("volume", &UiTapSound::volume);
}

void UiTapSound::onEnable() {
  // Starting from the current count keeps clicks made before enabling silent.
  if (auto* ui = engine().findSystem<mh::UiSystem>()) seen_ = ui->clicks();
}

void UiTapSound::update() {
  auto* ui = engine().findSystem<mh::UiSystem>();
  if (!ui || ui->clicks() == seen_) return;
  seen_ = ui->clicks();  // several clicks in one frame make one tap
  engine().system<mh::AudioSystem>().play(clip, mh::clamp01(volume), 1, false);
}

void MusicPlayer::describe(mh::TypeBuilder<MusicPlayer>& t) {
  t.field("clip", &MusicPlayer::clip);
  t.field("volume", &MusicPlayer::volume);
}

void MusicPlayer::onEnable() {
  voice_ = engine().system<mh::AudioSystem>().play(clip, mh::clamp01(volume), 1, true);
  applied_ = mh::clamp01(volume);
}

void MusicPlayer::update() {
  float v = mh::clamp01(volume);
  // A negative voice_ means there is no voice to adjust.
  if (voice_ < 0 || v == applied_) return;
  engine().system<mh::AudioSystem>().setVolume(voice_, v);
  applied_ = v;
}

void MusicPlayer::onDisable() {
  if (voice_ >= 0) engine().system<mh::AudioSystem>().stop(voice_);
  // Forgetting the voice keeps a second disable from stopping it again.
  voice_ = -1;
}

bool MusicPlayer::playing() const { return engine().system<mh::AudioSystem>().playing(voice_); }

}  // namespace game
