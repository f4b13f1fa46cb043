/*
 * Runs the game by hand, without a window. The host is made in the constructor and replaced whole
 * by a restart, so an engine, store, object or component taken from it earlier is no longer valid
 * afterwards. Touches are queued in the input system and the methods that run frames let them take
 * effect, each frame lasting the current frame time. Objects, fields and operations are found by
 * name through the components' type information, and a failure comes back as false or null with
 * its reason in the optional error.
 */
#include "app/headless_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/world_view.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_system.h"
#include "engine/services/services.h"

namespace mh {

namespace {

// An index of a reference: digits only, so "[2x]" or "#-1" is refused rather than read as
// another entry.
bool parseIndex(const std::string& s, int& out) {
  // Nine digits at most, so the largest value is 999999999: it fits a 32-bit int and std::stoi has
  // nothing to throw on.
  if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::stoi(s);
  return true;
}

}  // namespace

HeadlessDriver::HeadlessDriver(AppOptions options) : options_(std::move(options)) {
  if (options_.prefsPath.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mudhaul-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable copy that ends in a null byte.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (char* d = mkdtemp(buf.data())) {
      tempDir_ = d;
      // The path goes into the driver's own options, so every host made later opens the same file
      // and a restart finds what was saved. If no folder could be made, the path stays empty and
      // the store is kept in memory.
      options_.prefsPath = tempDir_ + "/prefs.db";
    }
  }
  makeHost();
}

HeadlessDriver::~HeadlessDriver() {
  // The order matters: the host commits its store as it goes, so it must end before the folder
  // holding that file is removed, and before the statics its game may still use are reset.
  host_.reset();
  if (options_.resetStatics) options_.resetStatics();
  if (!tempDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
  }
}

void HeadlessDriver::makeHost() {
  host_ = std::make_unique<GameHost>(options_);
  // Tests and scenarios never start a browser; the log line of openUrl says what would open.
  services(host_->engine()).setUrlOpener([](const std::string&, std::string&) { return true; });
  // Runs for each host, the one after a restart included, so whatever the hook attaches is
  // attached again.
  if (options_.onHostMade) options_.onHostMade(*host_);
}

PrefStore& HeadlessDriver::prefs() { return mh::prefs(engine()); }

bool HeadlessDriver::launch(std::string* error) { return host_->launch(error); }

bool HeadlessDriver::restart(std::string* error) {
  host_.reset();  // the store's last frame is committed as the engine goes
  if (options_.resetStatics) options_.resetStatics();
  makeHost();
  return launch(error);
}

bool HeadlessDriver::load(const std::string& name, std::string* error) {
  // The request is carried out by the frame below; the scene's name afterwards tells whether it
  // succeeded.
  engine().loadScene(name);
  engine().frame(frameTime_);
  if (engine().sceneName() != name) {
    if (error) *error = engine().lastSceneError().empty() ? "scene not loaded" : engine().lastSceneError();
    return false;
  }
  return true;
}

bool HeadlessDriver::loadText(const std::string& name, const std::string& json, std::string* error,
                              const std::string& label) {
  return host_->loadSceneText(name, json, label.empty() ? name : label, error);
}

void HeadlessDriver::frames(long long n) {
  for (long long i = 0; i < n; ++i) engine().frame(frameTime_);
}

bool HeadlessDriver::steps(long long n) {
  long long target = engine().time().fixedStepCount() + n;
  // Time scale 0 runs no steps; give up rather than spin forever.
  long long budget = n * 100 + 600;
  // A frame may run no step or several, so the count of steps is watched, not the frames. For n =
  // 10 the budget is 1600 frames.
  while (engine().time().fixedStepCount() < target) {
    if (budget-- <= 0) return false;
    engine().frame(frameTime_);
  }
  return true;
}

double HeadlessDriver::framesFor(float t) const {
  // The small allowance keeps 0.5 s at 1/60 s from rounding up to 31 frames.
  return std::ceil(t / frameTime_ - 1e-4f);
}

void HeadlessDriver::seconds(float t) {
  double n = framesFor(t);
  // Clamped while still a double, because converting an infinite or oversized one to an integer is
  // undefined. A negative or NaN count fails the comparison and runs no frames.
  frames(n > 0 ? static_cast<long long>(std::min(n, static_cast<double>(kFrameLimit))) : 0);
}

void HeadlessDriver::tap(float x, float y) {
  Input& in = engine().system<Input>();
  // The press and the release need a frame each, so a tap moves the game on by two frames. Touch
  // and pointer are both queued, for code that listens to either.
  in.queueTouch(0, TouchPhase::Began, {x, y});
  in.queuePointer(0, true, {x, y});
  engine().frame(frameTime_);
  in.queueTouch(0, TouchPhase::Ended, {x, y});
  in.queuePointer(0, false, {x, y});
  engine().frame(frameTime_);
}

bool HeadlessDriver::tapWorld(Vec3 p, std::string* error) {
  Vec2 screen;
  if (!worldToScreen(engine(), p, screen, error)) return false;
  tap(screen.x, screen.y);
  return true;
}

Component* HeadlessDriver::component(const std::string& className) { return engine().findComponentByClass(className); }

bool HeadlessDriver::call(const std::string& className, const std::string& operation, const FieldValue* arg,
                          std::string* error) {
  Component* c = component(className);
  if (!c) {
    if (error) *error = "no active " + className;
    return false;
  }
  const ActionInfo* a = c->typeInfo().action(operation);
  if (!a) {
    if (error) *error = className + " has no operation " + operation;
    return false;
  }
  // True when exactly one side has an argument: the operation wants one and none was given, or the
  // other way round.
  if ((a->arg == ArgKind::None) != (arg == nullptr)) {
    if (error) *error = className + "." + operation + (arg ? " takes no argument" : " takes an argument");
    return false;
  }
  FieldValue converted;
  if (arg) {
    converted = *arg;
    // One literal serves int, float and bool operations alike.
    if (a->arg == ArgKind::Float && arg->kind == FieldKind::Int) converted.f = static_cast<double>(arg->i);
    // The fraction is cut off, not rounded: 2.7 becomes 2.
    if (a->arg == ArgKind::Int && arg->kind == FieldKind::Float) converted.i = static_cast<long long>(arg->f);
    if (a->arg == ArgKind::Bool) converted.b = arg->kind == FieldKind::Bool ? arg->b : arg->i != 0;
    if (a->arg == ArgKind::String && arg->kind != FieldKind::String) {
      if (error) *error = className + "." + operation + " takes a string";
      return false;
    }
  }
  a->call(*c, arg ? &converted : nullptr);
  return true;
}

// Finds a starting object first, then walks the remaining steps from it. "Truck.wheels[2]/Hub#0"
// starts at entry 2 of the field wheels on the first active Truck, goes to its child Hub, then to
// that child's first child.
GameObject* HeadlessDriver::resolve(const std::string& ref, std::string* error) {
  auto fail = [&](const std::string& why) -> GameObject* {
    if (error) *error = why;
    return nullptr;
  };
  if (ref.empty()) return fail("empty reference");
  size_t pos = 0;
  GameObject* cur = nullptr;
  if (ref[0] == '/') {
    // A path from a scene root; it may still end in #K steps.
    size_t hash = ref.find('#');
    std::string path = ref.substr(0, hash);
    cur = engine().findPath(path);
    if (!cur) return fail("no object at " + path);
    // For "/A/B#1" the path is "/A/B" and pos stays on the '#', where the walk below takes over.
    pos = hash == std::string::npos ? ref.size() : hash;
  } else {
    size_t end = ref.find_first_of("/#");
    std::string head = ref.substr(0, end);
    pos = end == std::string::npos ? ref.size() : end;
    std::string cls = head, field;
    // -1 means no index was written. A list requires one; a single reference accepts none or [0].
    int index = -1;
    if (auto dot = head.find('.'); dot != std::string::npos) {
      cls = head.substr(0, dot);
      field = head.substr(dot + 1);
      if (auto br = field.find('['); br != std::string::npos) {
        // The length leaves out both brackets: in "items[12]" the '[' is at 5 and the size is 9,
        // so 9 - 5 - 2 = 2 characters are read.
        if (field.back() != ']' || !parseIndex(field.substr(br + 1, field.size() - br - 2), index))
          return fail("bad index in " + head);
        field = field.substr(0, br);
      }
    }
    Component* c = component(cls);
    if (!c) return fail("no active " + cls);
    if (field.empty()) {
      cur = &c->gameObject();
    } else {
      const FieldInfo* f = c->typeInfo().field(field);
      if (!f) return fail(cls + " has no field " + field);
      if (!isReferenceKind(f->kind)) return fail(cls + "." + field + " holds no objects");
      FieldValue v = f->get(*c);
      bool list = f->kind == FieldKind::ObjectList || f->kind == FieldKind::ComponentList;
      if (list && index < 0) return fail(cls + "." + field + " is a list: give an index");
      // The cast is sound only after the check above, which turns away a list without an index.
      size_t i = list ? static_cast<size_t>(index) : 0;
      if (index >= 0 && !list && index != 0) return fail(cls + "." + field + " is not a list");
      if (i >= v.objects.size())
        return fail(cls + "." + field + " has " + std::to_string(v.objects.size()) + " entries");
      cur = v.objects[i];
      // An entry can exist and still hold no object, which is reported apart from an index past
      // the end.
      if (!cur) return fail(cls + "." + field + (list ? "[" + std::to_string(i) + "]" : "") + " is empty");
    }
  }
  // On each pass pos is at a separator, and the step's text runs to the next one. "/Hub#0" gives
  // '/' with "Hub", then '#' with "0". A child with either character in its name can therefore be
  // reached only by index.
  while (pos < ref.size()) {
    char kind = ref[pos];
    size_t next = ref.find_first_of("/#", pos + 1);
    std::string part = ref.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
    pos = next == std::string::npos ? ref.size() : next;
    if (kind == '/') {
      GameObject* ch = cur->transform().find(part);
      if (!ch) return fail(cur->path() + " has no child " + part);
      cur = ch;
    } else {
      int k = -1;
      if (!parseIndex(part, k)) return fail("bad child index #" + part);
      // Only the upper end needs checking, since parseIndex accepts no minus sign.
      if (k >= cur->transform().childCount())
        return fail(cur->path() + " has " + std::to_string(cur->transform().childCount()) + " children");
      cur = &cur->transform().child(k);
    }
  }
  return cur;
}

}  // namespace mh
