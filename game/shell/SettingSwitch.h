// A switch of the settings screen, on its button: the button's label reads "NAME: STATE"
// from the store each time the button shows, and a press steps the stored value to the next
// state (round again after the last), the label following at once. The switches differ only
// in their name, their states and who else must hear of a change at once.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

namespace game {

class SettingSwitch : public mh::Component {
 public:
  mh::Handle<mh::Text> label;  // found in the button's children when not set

  void onEnable() override;
  // The press: the next state, stored, shown.
  void step();

 protected:
  virtual std::string name() const = 0;
  virtual int states() const { return 2; }
  virtual std::string stateName(int state) const { return state != 0 ? "ON" : "OFF"; }
  // The stored state (0 .. states() - 1), and storing one.
  virtual int state() = 0;
  virtual void setState(int state) = 0;

  // A switch's description: the label and the press under the operation name its button calls.
  template <class T>
  static void describeSwitch(mh::TypeBuilder<T>& t, const char* op) {
    t.field("label", static_cast<mh::Handle<mh::Text> T::*>(&T::label)).optional();
    t.action(op, static_cast<void (T::*)()>(&T::step));
  }

 private:
  void show();
};

}  // namespace game
