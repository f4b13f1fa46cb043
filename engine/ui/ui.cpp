/*
 * Binds the UI components' fields and button actions to names, and turns button events into calls
 * on other objects. A press, release or click copies its call list and passes each entry to
 * runCall, which finds the target's component by class name, parses the text argument and asks the
 * engine to run the named operation. A call that can't be resolved or parsed is logged and returns
 * false, and the rest of the list still runs.
 */
#include "engine/ui/ui.h"

#include "engine/ui/ui_system.h"

namespace mh {

void Canvas::describe(TypeBuilder<Canvas>& t) {
  t.field("referenceWidth", &Canvas::referenceWidth);
  t.field("referenceHeight", &Canvas::referenceHeight);
  t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  t.field("screenMatchMode", &Canvas::screenMatchMode);
  t.field("sortOrder", &Canvas::sortOrder);
}

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
  t.field("anchorMin", &RectTransform::anchorMin);
  t.field("anchorMax", &RectTransform::anchorMax);
  t.field("pivot", &RectTransform::pivot);
  t.field("sizeDelta", &RectTransform::sizeDelta);
  t.field("portrait", &RectTransform::portrait);
  t.field("portraitAnchorMin", &RectTransform::portraitAnchorMin);
  t.field("portraitAnchorMax", &RectTransform::portraitAnchorMax);
  t.field("portraitPivot", &RectTransform::portraitPivot);
  t.field("portraitSizeDelta", &RectTransform::portraitSizeDelta);
  t.field("portraitShift", &RectTransform::portraitShift);
}

void Image::describe(TypeBuilder<Image>& t) {
  t.field("color", &Image::color);
  t.field("sprite", &Image::sprite);
  t.field("fillMethod", &Image::fillMethod);
  t.field("fillAmount", &Image::fillAmount);
  t.field("raycastTarget", &Image::raycastTarget);
}

void Text::describe(TypeBuilder<Text>& t) {
  t.field("text", &Text::text);
  t.field("fontSize", &Text::fontSize);
  t.field("color", &Text::color);
  t.field("alignment", &Text::alignment);
  t.field("bold", &Text::bold);
  t.field("bestFit", &Text::bestFit);
  t.field("minFontSize", &Text::minFontSize);
}

void Button::describe(TypeBuilder<Button>& t) {
  t.field("interactable", &Button::interactable);
  t.field("onClick", &Button::onClick);
  t.field("onPress", &Button::onPress);
  t.field("onRelease", &Button::onRelease);
  // These are the same methods the touch code calls, so a click run by name passes the same
  // interactable check as a tap.
  t.action("click", &Button::click);
  t.action("press", &Button::press);
  t.action("release", &Button::release);
}

void Button::run(const CallList& calls) {
  // Copy: a call may load a scene or change this very list.
  CallList copy = calls;
  for (const auto& c : copy) runCall(engine(), c);
}

void Button::click() {
  if (!interactable) return;
  // A click is noted only when there is something to run, and before the calls run, since they may
  // replace the scene.
  if (!onClick.empty())
    if (auto* ui = engine().findSystem<UiSystem>()) ui->noteClick();
  run(onClick);
}
void Button::press() {
  // The pressed state is set even on a button that isn't interactable; only the calls are held
  // back.
  pressed_ = true;
  if (interactable) run(onPress);
}
void Button::release() {
  pressed_ = false;
  // Interactable is read again here, so a button disabled while held clears its pressed state but
  // runs no release calls.
  if (interactable) run(onRelease);
}

void Slider::describe(TypeBuilder<Slider>& t) {
  t.field("minValue", &Slider::minValue);
  t.field("maxValue", &Slider::maxValue);
  t.field("value", &Slider::value);
  t.field("wholeNumbers", &Slider::wholeNumbers);
  t.field("interactable", &Slider::interactable);
}

// The value field is public, so only writes made through here are limited. On a 0 to 10 slider
// with wholeNumbers set, 1.7 is stored as 2.
void Slider::setValue(float v) {
  v = clamp(v, minValue, maxValue);
  if (wholeNumbers) v = std::round(v);
  value = v;
}

float Slider::normalizedValue() const {
  // An empty or reversed range reads as 0, which also avoids dividing by zero. With a range of 10
  // to 20, a value of 15 gives 0.5; the clamp covers values assigned directly to the field.
  if (maxValue <= minValue) return 0;
  return clamp01((value - minValue) / (maxValue - minValue));
}

void Scrollbar::describe(TypeBuilder<Scrollbar>& t) {
  t.field("value", &Scrollbar::value);
  t.field("size", &Scrollbar::size);
  t.field("direction", &Scrollbar::direction);
}

bool runCall(Engine& engine, const PersistentCall& call) {
  if (!call.target || call.target->destroyed()) {
    engine.log().warning("button call " + call.className + "." + call.operation + ": its target is gone");
    return false;
  }
  // SetActive acts on the object itself, so it is handled before the component lookup. Any
  // argument other than "true" or "1" deactivates the target.
  if (call.className == "GameObject" && call.operation == "SetActive") {
    call.target->setActive(call.arg == "true" || call.arg == "1");
    return true;
  }
  Component* c = call.target->getComponent(call.className);
  if (!c) {
    engine.log().warning("button call: \"" + call.target->name + "\" has no " + call.className);
    return false;
  }
  if (call.argKind.empty()) return engine.callAction(*c, call.operation);
  FieldValue arg;
  try {
    if (call.argKind == "int") {
      arg.kind = FieldKind::Int;
      // stoll and stod throw when the text doesn't start with a number or is out of range; the
      // catch below turns that into a warning and a false result.
      arg.i = std::stoll(call.arg);
    } else if (call.argKind == "float") {
      arg.kind = FieldKind::Float;
      arg.f = std::stod(call.arg);
    } else if (call.argKind == "bool") {
      arg.kind = FieldKind::Bool;
      arg.b = call.arg == "true" || call.arg == "1";
    } else {
      // Any other kind is passed on as text, unparsed.
      arg.kind = FieldKind::String;
      arg.s = call.arg;
    }
  } catch (const std::exception&) {
    engine.log().warning("button call " + call.className + "." + call.operation + ": bad argument \"" + call.arg +
                         "\"");
    return false;
  }
  return engine.callAction(*c, call.operation, &arg);
}

void registerUiComponents(Registry& r) {
  r.add<Canvas>("Canvas");
  r.add<RectTransform>("RectTransform");
  r.add<Image>("Image");
  r.add<Text>("Text");
  r.add<Button>("Button");
  r.add<Slider>("Slider");
  r.add<Scrollbar>("Scrollbar");
  r.add<RectMask>("RectMask");
}

}  // namespace mh
