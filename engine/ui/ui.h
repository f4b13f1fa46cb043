// The UI's components as plain data: rectangles anchored to the screen, panels and images
// (with a fill amount), text labels, sliders, scroll bars and buttons whose click, press and
// release call components' operations by name. Headless scenes carry them; the renderer
// draws them and the UI system routes touches to them.
//
// Layout: a Canvas root fixes a reference resolution; every UI object under it has a
// RectTransform whose anchors (fractions of the parent's rectangle), pivot and size place
// it, and whose transform's local position (x, y in reference pixels) offsets it from the
// anchor point, so moving the transform moves the rectangle.
#pragma once

#include <string>

#include "engine/core/engine.h"

namespace mh {

class Canvas : public Component {
 public:
  float referenceWidth = 1280;
  float referenceHeight = 720;
  // 0 scales with the screen's width, 1 with its height, between blends (log scale).
  float matchWidthOrHeight = 0.5f;
  // "blend": the scale above; "expand": the whole reference rectangle fits the screen (a
  // landscape layout on a portrait phone shrinks instead of spilling over the edges);
  // "shrink": the reference rectangle covers the screen; "orient": as "expand" with the
  // reference rectangle turned to the screen's orientation, so a 1280 x 720 canvas lays out
  // a 720 x 1280 portrait screen at scale 1 and text keeps its size whichever way the phone
  // is held (the rectangles say where things go in portrait: RectTransform::portrait).
  std::string screenMatchMode = "blend";
  int sortOrder = 0;
  static void describe(TypeBuilder<Canvas>& t);
};

class RectTransform : public Component {
 public:
  Vec3 anchorMin{0.5f, 0.5f, 0};
  Vec3 anchorMax{0.5f, 0.5f, 0};
  Vec3 pivot{0.5f, 0.5f, 0};
  Vec3 sizeDelta{100, 100, 0};  // size in reference pixels beyond the anchors' span
  // A second placement for screens taller than wide: with `portrait` set, those screens use
  // the portrait anchors, pivot and size, and the offset is the transform's local position
  // plus `portraitShift` (so a component that moves the transform still moves the rectangle).
  bool portrait = false;
  Vec3 portraitAnchorMin{0.5f, 0.5f, 0};
  Vec3 portraitAnchorMax{0.5f, 0.5f, 0};
  Vec3 portraitPivot{0.5f, 0.5f, 0};
  Vec3 portraitSizeDelta{100, 100, 0};
  Vec3 portraitShift{0, 0, 0};
  static void describe(TypeBuilder<RectTransform>& t);
};

class Image : public Component {
 public:
  Color color{1, 1, 1, 1};
  std::string sprite;               // a named look: "", "round", "arrow_left", "pedal" ...
  std::string fillMethod = "none";  // "none", "horizontal", "vertical", "radial"
  float fillAmount = 1;
  bool raycastTarget = true;
  static void describe(TypeBuilder<Image>& t);
};

class Text : public Component {
 public:
  std::string text;
  int fontSize = 28;
  Color color{1, 1, 1, 1};
  std::string alignment = "center";  // "left", "center", "right"
  bool bold = false;
  // Shrinks the text until its wrapped lines fit the rectangle, down to minFontSize (in the
  // same units as fontSize).
  bool bestFit = true;
  int minFontSize = 14;
  static void describe(TypeBuilder<Text>& t);
};

// Press, release and click call the listed operations. Click fires on a release over the
// button that was pressed; press and release fire whatever the finger does in between.
class Button : public Component {
 public:
  bool interactable = true;
  CallList onClick;
  CallList onPress;
  CallList onRelease;
  static void describe(TypeBuilder<Button>& t);
  // Run the lists now (the UI system on touches; the headless driver on `click`).
  void click();
  void press();
  void release();
  bool pressed() const { return pressed_; }

 private:
  bool pressed_ = false;
  void run(const CallList& calls);
};

class Slider : public Component {
 public:
  float minValue = 0;
  float maxValue = 1;
  float value = 0;
  bool wholeNumbers = false;
  bool interactable = true;
  static void describe(TypeBuilder<Slider>& t);
  void setValue(float v);
  float normalizedValue() const;
};

// Its children show, and take touches, only inside its rectangle: a scrolling strip's
// viewport (the level grid shows one page of its strip).
class RectMask : public Component {
 public:
  static void describe(TypeBuilder<RectMask>&) {}
};

class Scrollbar : public Component {
 public:
  float value = 0;  // 0..1
  float size = 0.2f;
  std::string direction = "vertical";  // "vertical" or "horizontal"
  static void describe(TypeBuilder<Scrollbar>& t);
};

// Runs one persistent call: the target's component of that class, the operation by name.
bool runCall(Engine& engine, const PersistentCall& call);

void registerUiComponents(Registry& r);

}  // namespace mh
