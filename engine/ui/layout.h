// Where the UI sits on the screen: the pixel rectangle of every object under a Canvas, from
// the canvas's reference resolution, the rectangle transforms' anchors, pivots and sizes,
// and the screen size. The renderer draws from it and the UI system hit-tests with it, so
// what is drawn is what takes the touch. Pure functions of the scene: nothing is cached
// between frames, so a moved or resized rectangle is seen at once.
#pragma once

#include <vector>

#include "engine/ui/ui.h"

namespace mh {

// A rectangle in screen pixels, origin bottom-left.
struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  bool operator==(const UiRect&) const = default;
};

// How many screen pixels one reference pixel of the canvas is: the width ratio, the height
// ratio, or between them on a log scale by matchWidthOrHeight.
float canvasScale(const Canvas& canvas, Vec2 screen);

// The root-most Canvas above (or on) the object, or null when it is not UI.
Canvas* canvasOf(const GameObject& obj);

// The object's rectangle in screen pixels; false when it is not under a Canvas. An object
// without a RectTransform fills its parent. Inactive objects have a rectangle too (layout
// does not care about visibility; drawing and hit-testing do).
bool screenRect(const GameObject& obj, Vec2 screen, UiRect& out);

// One visible UI object, in drawing order.
struct UiElement {
  GameObject* object = nullptr;
  UiRect rect;
  float scale = 1;  // screen pixels per local unit: font sizes are in those units
  int canvasOrder = 0;
  bool masked = false;  // under a RectMask: drawn and touched only inside `clip`
  UiRect clip;
};

// Every active object under an active Canvas, back to front: canvases by sortOrder (ties in
// scene order), inside a canvas parents before children, siblings in order.
std::vector<UiElement> collectUi(const Engine& engine, Vec2 screen);

// Whether the element stops a touch: an image marked as a raycast target, or any object
// carrying an enabled button, slider or scroll bar.
bool blocksTouches(const GameObject& obj);

// The control a touch at the point reaches: the topmost blocking element's nearest button
// (itself or an ancestor inside its canvas), when that button is enabled and interactable;
// null when the point is over nothing, or over a blocker that belongs to no usable button.
Button* buttonAt(const std::vector<UiElement>& elements, Vec2 point);
// The same for the topmost element when it belongs to a slider or a scroll bar.
Component* dragControlAt(const std::vector<UiElement>& elements, Vec2 point, UiRect* rect);
// Whether a touch at the point lands on the UI: some shown element there stops touches (a
// button, a slider, an image marked as a raycast target), usable or not. Such a touch is not
// a touch on the 3D view behind.
bool onUi(const std::vector<UiElement>& elements, Vec2 point);
bool onUi(const Engine& engine, Vec2 screen, Vec2 point);

}  // namespace mh
