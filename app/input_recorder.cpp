/*
 * Turns applied input into scenario text. The input system's observer adds touch, key and button
 * lines to the current frame's buffer; endFrame adds changed axes and moves the buffer to the
 * finished lines, after a wait covering the frames since the last input.
 */
#include "app/input_recorder.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace mh {

InputRecorder::InputRecorder(Engine& engine) : engine_(engine), input_(&engine.system<Input>()) {
  // Axes already held at the start are the baseline, so only later changes are written.
  axes_ = input_->heldAxes();
  input_->setObserver([this](const std::vector<Input::Event>& events) { applied(events); });
}

InputRecorder::~InputRecorder() { stop(); }

void InputRecorder::stop() {
  if (input_) input_->setObserver({});
  // Null marks the recorder as stopped, so the destructor's second call leaves the input system
  // alone.
  input_ = nullptr;
}

std::string InputRecorder::number(float v) {
  char buf[48];
  // 0.5 is written as "0.50", while 0.125 fails at two decimals ("0.12" or "0.13") and becomes
  // "0.1250".
  for (int digits : {2, 4, 9}) {
    std::snprintf(buf, sizeof buf, "%.*f", digits, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  // Very small values lose digits even at nine decimals; nine significant digits bring back any
  // finite float.
  if (std::strtof(buf, nullptr) != v) std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  std::string s = buf;
  if (s == "-0.00") s = "0.00";
  return s;
}

namespace {

bool oneWord(const std::string& s) { return !s.empty() && s.find_first_of(" \t#") == std::string::npos; }

const char* phaseWord(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began:
      return "began";
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      return "moved";
    default:
      return "ended";
  }
}

}  // namespace

void InputRecorder::applied(const std::vector<Input::Event>& events) {
  // A finger's moves within one frame add up to its last position: only that one is kept.
  std::map<int, size_t> lastMove;
  // Later moves overwrite earlier ones, leaving each finger's last index.
  for (size_t i = 0; i < events.size(); ++i)
    if (events[i].kind == Input::Event::TouchEv && events[i].phase == TouchPhase::Moved) lastMove[events[i].id] = i;
  for (size_t i = 0; i < events.size(); ++i) {
    const Input::Event& e = events[i];
    switch (e.kind) {
      case Input::Event::TouchEv:
        if (e.phase == TouchPhase::Moved && lastMove[e.id] != i) break;
        frameLines_ += std::string("touch ") + phaseWord(e.phase) + " " + std::to_string(e.id) + " " + number(e.pos.x) +
                       " " + number(e.pos.y) + "\n";
        break;
      case Input::Event::KeyEv:
        if (oneWord(e.name)) frameLines_ += std::string("key ") + (e.down ? "down " : "up ") + e.name + "\n";
        break;
      case Input::Event::ButtonEv:
        if (oneWord(e.name)) frameLines_ += std::string("button ") + (e.down ? "down " : "up ") + e.name + "\n";
        break;
      default:
        // Finger 0's touch lines press and lift pointer button 0 as the window does; pointer
        // moves and the wheel drive nothing in a level.
        break;
    }
  }
}

void InputRecorder::endFrame() {
  if (input_) {
    for (const auto& [name, v] : input_->heldAxes()) {
      auto it = axes_.find(name);
      if ((it == axes_.end() || it->second != v) && oneWord(name))
        frameLines_ += "axis " + name + " " + number(v) + "\n";
    }
    axes_ = input_->heldAxes();
  }
  // With input in frames 1 and 4, frame 4 first writes "wait 3 frames": frame 1 counts too,
  // because the counter goes up after its lines are stored.
  if (!frameLines_.empty()) {
    if (pendingWait_ > 0) lines_ += "wait " + std::to_string(pendingWait_) + " frames\n";
    pendingWait_ = 0;
    lines_ += frameLines_;
    frameLines_.clear();
  }
  ++pendingWait_;
  ++frames_;
}

std::string InputRecorder::text() const {
  std::string out = lines_ + frameLines_;
  if (pendingWait_ > 0) out += "wait " + std::to_string(pendingWait_) + " frames\n";
  return out;
}

}  // namespace mh
