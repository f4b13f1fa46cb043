#include "app/scenario.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/world_view.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/services/ad_simulation.h"
#include "engine/ui/ui.h"

namespace mh {

std::string ScenarioResult::message() const {
  if (ok) return "ok";
  return "line " + std::to_string(line) + ": " + text + ": " + seen;
}

namespace {

struct Token {
  std::string text;
  bool quoted = false;
};

bool tokenize(const std::string& line, std::vector<Token>& out, std::string& err) {
  size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    Token t;
    if (line[i] == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '\\' && i < line.size()) {
          t.text += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          t.text += c;
        }
      }
      if (!closed) {
        err = "unterminated string";
        return false;
      }
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) t.text += line[i++];
    }
    out.push_back(t);
  }
  return true;
}

// A literal whose form picks its type: 3 (int), 3.0 (float), "3" (string), true/false.
struct Literal {
  FieldKind kind = FieldKind::Int;
  long long i = 0;
  double f = 0;
  bool b = false;
  std::string s;
  std::string show() const {
    switch (kind) {
      case FieldKind::Int:
        return std::to_string(i);
      case FieldKind::Float: {
        std::ostringstream o;
        o << f;
        return o.str();
      }
      case FieldKind::Bool:
        return b ? "true" : "false";
      default:
        return "\"" + s + "\"";
    }
  }
};

bool parseLiteral(const Token& t, Literal& v) {
  if (t.quoted) {
    v.kind = FieldKind::String;
    v.s = t.text;
    return true;
  }
  if (t.text == "true" || t.text == "false") {
    v.kind = FieldKind::Bool;
    v.b = t.text == "true";
    return true;
  }
  const std::string& s = t.text;
  if (s.empty()) return false;
  char* end = nullptr;
  bool isFloat = s.find_first_of(".eE") != std::string::npos || s == "inf" || s == "nan";
  if (isFloat) {
    v.kind = FieldKind::Float;
    v.f = std::strtod(s.c_str(), &end);
  } else {
    v.kind = FieldKind::Int;
    errno = 0;
    v.i = std::strtoll(s.c_str(), &end, 10);
    if (errno == ERANGE) return false;
  }
  return end && *end == '\0';
}

bool parseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

bool parseInt(const std::string& s, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  return !s.empty() && end && *end == '\0' && errno != ERANGE;
}

// A number that goes into an int (a stored integer, a count, an index): one that does not fit
// is refused rather than wrapped into another value.
bool parseInt32(const std::string& s, long long& out) {
  return parseInt(s, out) && out >= INT32_MIN && out <= INT32_MAX;
}

enum class Op { Eq, Ne, Lt, Le, Gt, Ge };
bool parseOp(const std::string& s, Op& op) {
  if (s == "==")
    op = Op::Eq;
  else if (s == "!=")
    op = Op::Ne;
  else if (s == "<")
    op = Op::Lt;
  else if (s == "<=")
    op = Op::Le;
  else if (s == ">")
    op = Op::Gt;
  else if (s == ">=")
    op = Op::Ge;
  else
    return false;
  return true;
}

template <class T>
bool compare(T a, Op op, T b) {
  switch (op) {
    case Op::Eq:
      return a == b;
    case Op::Ne:
      return a != b;
    case Op::Lt:
      return a < b;
    case Op::Le:
      return a <= b;
    case Op::Gt:
      return a > b;
    case Op::Ge:
      return a >= b;
  }
  return false;
}

bool compareFloat(double a, Op op, double b) {
  const double eps = 1e-4;
  bool eq = std::fabs(a - b) <= eps;
  switch (op) {
    case Op::Eq:
      return eq;
    case Op::Ne:
      return !eq;
    case Op::Lt:
      return a < b && !eq;
    case Op::Le:
      return a < b || eq;
    case Op::Gt:
      return a > b && !eq;
    case Op::Ge:
      return a > b || eq;
  }
  return false;
}

std::string showFloat(double f) {
  std::ostringstream o;
  o.precision(7);
  o << f;
  return o.str();
}

// What the running lines share: the game, the scenario's folder, and the window of the log
// that `expect log` searches.
struct Session {
  HeadlessDriver& d;
  std::string baseDir;  // the scenario file's folder, with a trailing '/'
  size_t logCursor = 0;
  size_t pendingCursor = 0;

  // Moves the log window past the line the last `expect log` matched, if it matched.
  void commitLogCursor() {
    if (pendingCursor > logCursor) logCursor = pendingCursor;
    pendingCursor = 0;
  }
};

bool fail(std::string& seen, const std::string& what) {
  seen = what;
  return false;
}

// A parser's refusal with a reason: an empty runner or check.
std::nullptr_t refuse(std::string& error, const std::string& why) {
  error = why;
  return nullptr;
}

// The words of a line, or of a part of one (an expectation inside `wait until`), without
// copying them.
class Words {
 public:
  Words(const std::vector<Token>& t, const std::string& line) : t_(&t), from_(0), to_(t.size()), line_(&line) {}
  size_t size() const { return to_ - from_; }
  const std::string& operator[](size_t i) const { return token(i).text; }
  const Token& token(size_t i) const { return (*t_)[from_ + i]; }
  Words slice(size_t from, size_t to) const {
    Words w = *this;
    w.from_ = from_ + from;
    w.to_ = from_ + to;
    return w;
  }
  Words from(size_t i) const { return slice(i, size()); }
  // The words from i on, one space between them (scene names may hold spaces).
  std::string join(size_t i) const {
    std::string s;
    for (size_t k = i; k < size(); ++k) s += (k > i ? " " : "") + (*this)[k];
    return s;
  }
  const std::string& line() const { return *line_; }

 private:
  const std::vector<Token>* t_;
  size_t from_, to_;
  const std::string* line_;
};

// A parsed line, ready to run: true when it ran and held, else `seen` says what was seen.
using Runner = std::function<bool(Session&, std::string& seen)>;
// Reads a line: its runner, or an empty one to refuse the line, with `error` saying why (left
// empty, the command's form is shown).
using Parser = Runner (*)(const Words&, std::string& error);

// An expectation's verdict; Malformed is a line that turns out unreadable only when it runs
// (a text compared with a number field), so `wait until` stops at once instead of waiting.
enum class Verdict { Holds, Fails, Malformed };
// commitLog: whether a matched `expect log` moves the log window now (an `expect` line) or
// only once the whole expectation holds (`wait until`).
using Check = std::function<Verdict(Session&, std::string& seen, bool commitLog)>;
using CheckParser = Check (*)(const Words&, std::string& error);

Verdict verdict(bool held) { return held ? Verdict::Holds : Verdict::Fails; }

// A count of frames or steps that runs: past kFrameLimit it is refused.
bool countFits(double n) { return n >= 0 && n <= static_cast<double>(kFrameLimit); }

const std::string kLimit = std::to_string(kFrameLimit);

// ---- Expectations: `expect WHAT ...` and `wait until WHAT ... within T s` -----------------

Check parseKeyCheck(const Words& e, std::string&) {
  Op op;
  Literal v;
  if (e.size() != 4 || !parseOp(e[2], op) || !parseLiteral(e.token(3), v)) return {};
  if (v.kind == FieldKind::Bool) return {};
  std::string key = e[1];
  return [key, op, v](Session& s, std::string& seen, bool) {
    PrefStore& p = s.d.prefs();
    switch (v.kind) {
      case FieldKind::Int: {
        int got = p.getInt(key);
        seen = key + " is " + std::to_string(got);
        return verdict(compare<long long>(got, op, v.i));
      }
      case FieldKind::Float: {
        float got = p.getFloat(key);
        seen = key + " is " + showFloat(got);
        return verdict(compareFloat(got, op, v.f));
      }
      default: {
        std::string got = p.getString(key);
        seen = key + " is \"" + got + "\"";
        return verdict(compare<std::string>(got, op, v.s));
      }
    }
  };
}

Check parseAbsentCheck(const Words& e, std::string&) {
  if (e.size() != 2) return {};
  std::string key = e[1];
  return [key](Session& s, std::string& seen, bool) {
    bool has = s.d.prefs().hasKey(key);
    seen = key + (has ? " is present" : " is absent");
    return verdict(!has);
  };
}

Check parseShownCheck(const Words& e, std::string&) {
  if (e.size() != 2) return {};
  bool wantShown = e[0] == "shown";
  std::string ref = e[1];
  return [wantShown, ref](Session& s, std::string& seen, bool) {
    std::string err;
    GameObject* o = s.d.resolve(ref, &err);
    if (!o) return verdict(fail(seen, err));
    bool shown = o->activeInHierarchy();
    seen = o->path() + (shown ? " is shown" : " is hidden");
    return verdict(wantShown == shown);
  };
}

Check parseTextCheck(const Words& e, std::string&) {
  if (e.size() != 4 || e[2] != "==" || !e.token(3).quoted) return {};
  std::string ref = e[1], want = e[3];
  return [ref, want](Session& s, std::string& seen, bool) {
    std::string err;
    GameObject* o = s.d.resolve(ref, &err);
    if (!o) return verdict(fail(seen, err));
    auto* txt = o->getComponent<Text>();
    if (!txt) return verdict(fail(seen, o->path() + " has no Text"));
    seen = o->path() + " shows \"" + txt->text + "\"";
    return verdict(txt->text == want);
  };
}

// "Class.field" or "Class.field[i]"
bool splitField(const std::string& s, std::string& cls, std::string& field, int& index, std::string& error) {
  auto dot = s.find('.');
  if (dot == std::string::npos) return fail(error, "expected Class.field");
  cls = s.substr(0, dot);
  field = s.substr(dot + 1);
  index = -1;
  if (auto br = field.find('['); br != std::string::npos) {
    long long k;
    if (field.back() != ']' || !parseInt32(field.substr(br + 1, field.size() - br - 2), k) || k < 0)
      return fail(error, "bad index in " + s);
    index = static_cast<int>(k);
    field = field.substr(0, br);
  }
  return true;
}

Check parseFieldCheck(const Words& e, std::string& error) {
  Op op;
  Literal v;
  if (e.size() != 4 || !parseOp(e[2], op) || !parseLiteral(e.token(3), v)) return {};
  std::string ref = e[1], cls, field;
  int index;
  if (!splitField(ref, cls, field, index, error)) return nullptr;
  return [=](Session& s, std::string& seen, bool) {
    auto malformed = [&](const std::string& form) {
      seen = "cannot parse: expect " + form;
      return Verdict::Malformed;
    };
    Component* c = s.d.component(cls);
    if (!c) return verdict(fail(seen, "no active " + cls));
    const FieldInfo* f = c->typeInfo().field(field);
    if (!f) return verdict(fail(seen, cls + " has no field " + field));
    FieldValue fv = f->get(*c);
    double gotNum = 0;
    std::string gotStr;
    bool numeric = true;
    switch (f->kind) {
      case FieldKind::Int:
        gotNum = static_cast<double>(fv.i);
        break;
      case FieldKind::Float:
        gotNum = fv.f;
        break;
      case FieldKind::Bool:
        gotNum = fv.b ? 1 : 0;
        break;
      case FieldKind::String:
        numeric = false;
        gotStr = fv.s;
        break;
      case FieldKind::IntList:
      case FieldKind::FloatList:
      case FieldKind::BoolList:
        if (index < 0 || static_cast<size_t>(index) >= fv.nums.size())
          return verdict(fail(seen, ref + " has " + std::to_string(fv.nums.size()) + " entries"));
        gotNum = fv.nums[static_cast<size_t>(index)];
        break;
      case FieldKind::StringList:
        if (index < 0 || static_cast<size_t>(index) >= fv.strs.size())
          return verdict(fail(seen, ref + " has " + std::to_string(fv.strs.size()) + " entries"));
        numeric = false;
        gotStr = fv.strs[static_cast<size_t>(index)];
        break;
      default:
        return verdict(fail(seen, ref + " is not a number, flag or text"));
    }
    if (!numeric) {
      if (v.kind != FieldKind::String) return malformed("field Class.field OP \"T\" for a text field");
      seen = ref + " is \"" + gotStr + "\"";
      return verdict(compare<std::string>(gotStr, op, v.s));
    }
    if (v.kind == FieldKind::String) return malformed("field Class.field OP V with a number for a number field");
    seen = ref + " is " + (f->kind == FieldKind::Bool ? (gotNum != 0 ? "true" : "false") : showFloat(gotNum));
    double want = v.kind == FieldKind::Float  ? v.f
                  : v.kind == FieldKind::Bool ? (v.b ? 1 : 0)
                                              : static_cast<double>(v.i);
    if (v.kind == FieldKind::Float || f->kind == FieldKind::Float || f->kind == FieldKind::FloatList)
      return verdict(compareFloat(gotNum, op, want));
    return verdict(compare<double>(gotNum, op, want));
  };
}

Check parseSceneCheck(const Words& e, std::string&) {
  if (e.size() < 2) return {};
  std::string name = e.join(1);
  return [name](Session& s, std::string& seen, bool) {
    seen = "scene is \"" + s.d.engine().sceneName() + "\"";
    return verdict(s.d.engine().sceneName() == name);
  };
}

Check parseLogCheck(const Words& e, std::string&) {
  if (e.size() != 2 || !e.token(1).quoted) return {};
  std::string want = e[1];
  return [want](Session& s, std::string& seen, bool commitLog) {
    // The window starts after the line the previous `expect log` matched, so lines logged
    // in one frame can be checked one after another, in order.
    const auto& lines = s.d.log().lines();
    bool found = false;
    std::string last;
    for (size_t i = std::min(s.logCursor, lines.size()); i < lines.size(); ++i) {
      last = lines[i].text;
      if (lines[i].text == want) {
        found = true;
        s.pendingCursor = i + 1;
        break;
      }
    }
    seen = found ? "logged"
                 : (last.empty() ? "no log line since the previous expect log" : "last log line \"" + last + "\"");
    if (commitLog) s.commitLogCursor();
    return verdict(found);
  };
}

// `ad UNIT`: an ad of that unit id or placement is on screen; `ad none`: no ad is.
Check parseAdCheck(const Words& e, std::string&) {
  if (e.size() != 2) return {};
  std::string want = e[1];
  return [want](Session& s, std::string& seen, bool) {
    const AdShow* now = adNetworks(s.d.engine()).current();
    seen = now ? "the ad on screen is " + now->unit : "no ad is on screen";
    return verdict(want == "none" ? now == nullptr : now && now->unit == want);
  };
}

// A number the game reads out, compared as `WORD OP V`: what it is and how it is shown.
struct Reading {
  float (*read)(Session& s);
  std::string (*show)(float got);
};

// `volume OP V`: the listener's master volume, which scales every sound.
constexpr Reading kVolume{[](Session& s) { return listenerVolume(s.d.engine()); },
                          [](float got) { return "the listener's volume is " + showFloat(got); }};
// `time OP S`: the game's (scaled) time since it started, the time a level's clock runs on;
// a solution shows with it how long its drive took.
constexpr Reading kGameTime{[](Session& s) { return s.d.engine().time().time(); },
                            [](float got) { return "the game's time is " + showFloat(got) + " s"; }};

template <const Reading& R>
Check parseReadingCheck(const Words& e, std::string&) {
  Op op;
  Literal v;
  if (e.size() != 3 || !parseOp(e[1], op) || !parseLiteral(e.token(2), v)) return {};
  if (v.kind != FieldKind::Float && v.kind != FieldKind::Int) return {};
  double want = v.kind == FieldKind::Float ? v.f : static_cast<double>(v.i);
  return [op, want](Session& s, std::string& seen, bool) {
    float got = R.read(s);
    seen = R.show(got);
    return verdict(compareFloat(got, op, want));
  };
}

// `played "CLIP"`: the clip is among the last sounds started.
Check parsePlayedCheck(const Words& e, std::string&) {
  if (e.size() != 2 || !e.token(1).quoted) return {};
  std::string want = e[1];
  return [want](Session& s, std::string& seen, bool) {
    const auto& started = s.d.engine().system<AudioSystem>().started();
    bool found = false;
    for (const std::string& c : started) found = found || c == want;
    seen = started.empty() ? "no sound started" : "last sound started \"" + started.back() + "\"";
    return verdict(found);
  };
}

// `distance REF REF2 OP V`: metres between the two objects' world positions (a truck and
// the winch point it was pulled to, a towed car and its drop-off).
Check parseDistanceCheck(const Words& e, std::string&) {
  Op op;
  Literal v;
  if (e.size() != 5 || !parseOp(e[3], op) || !parseLiteral(e.token(4), v)) return {};
  if (v.kind != FieldKind::Float && v.kind != FieldKind::Int) return {};
  double want = v.kind == FieldKind::Float ? v.f : static_cast<double>(v.i);
  std::string a = e[1], b = e[2];
  return [a, b, op, want](Session& s, std::string& seen, bool) {
    std::string err;
    GameObject* oa = s.d.resolve(a, &err);
    if (!oa) return verdict(fail(seen, err));
    GameObject* ob = s.d.resolve(b, &err);
    if (!ob) return verdict(fail(seen, err));
    float got = distance(oa->transform().position(), ob->transform().position());
    seen = oa->path() + " is " + showFloat(got) + " m from " + ob->path();
    return verdict(compareFloat(got, op, want));
  };
}

// `height REF OP V`: metres from the object's world position down to the ground under it
// (the first collider on the "groundlayer" layer straight below): how high a truck's body
// rides over the ground, whatever the ground's own height there.
Check parseHeightCheck(const Words& e, std::string&) {
  Op op;
  Literal v;
  if (e.size() != 4 || !parseOp(e[2], op) || !parseLiteral(e.token(3), v)) return {};
  if (v.kind != FieldKind::Float && v.kind != FieldKind::Int) return {};
  double want = v.kind == FieldKind::Float ? v.f : static_cast<double>(v.i);
  std::string ref = e[1];
  return [ref, op, want](Session& s, std::string& seen, bool) {
    std::string err;
    GameObject* o = s.d.resolve(ref, &err);
    if (!o) return verdict(fail(seen, err));
    Engine& engine = s.d.engine();
    int layer = engine.layers().find("groundlayer");
    RaycastHit hit;
    Vec3 from = o->transform().position();
    if (layer < 0 ||
        !engine.system<PhysicsWorld>().raycast(from, Vec3{0, -1, 0}, 1000, hit, 1u << static_cast<unsigned>(layer)))
      return verdict(fail(seen, "no ground under " + o->path()));
    seen = o->path() + " is " + showFloat(hit.distance) + " m over the ground";
    return verdict(compareFloat(hit.distance, op, want));
  };
}

struct Expectation {
  const char* word;
  const char* form;  // after `expect `: shown in --help and when a line cannot be parsed
  CheckParser parse;
};

// The expectations, after `expect` (and `expect not`, and inside `wait until`). To add one,
// write a CheckParser (it reads the words from WHAT on and returns the check, or an empty
// one to refuse them), add its row here and its line to docs/scenarios.md.
const Expectation kExpectations[] = {
    {"key", "key KEY OP V", parseKeyCheck},
    {"absent", "absent KEY", parseAbsentCheck},
    {"shown", "shown REF", parseShownCheck},
    {"hidden", "hidden REF", parseShownCheck},
    {"text", "text REF == \"T\"", parseTextCheck},
    {"field", "field Class.field OP V", parseFieldCheck},
    {"scene", "scene NAME", parseSceneCheck},
    {"log", "log \"T\"", parseLogCheck},
    {"ad", "ad UNIT|PLACEMENT|none", parseAdCheck},
    {"volume", "volume OP V", parseReadingCheck<kVolume>},
    {"played", "played \"CLIP\"", parsePlayedCheck},
    {"time", "time OP S", parseReadingCheck<kGameTime>},
    {"distance", "distance REF REF2 OP V", parseDistanceCheck},
    {"height", "height REF OP V", parseHeightCheck},
};

std::string expectationWords() {
  std::string s;
  for (const auto& x : kExpectations) s += std::string(x.word) + "|";
  return s + "not ...";
}

// An expectation with any number of leading `not`s. They are counted rather than parsed one
// inside the other, so a long run of them costs neither stack nor copies.
Check parseExpectation(const Words& w, std::string& error) {
  size_t nots = 0;
  while (nots < w.size() && w[nots] == "not") ++nots;
  Words e = w.from(nots);
  if (e.size() == 0) return refuse(error, "empty expectation");
  for (const auto& x : kExpectations) {
    if (e[0] != x.word) continue;
    Check check = x.parse(e, error);
    if (!check) {
      if (error.empty()) error = std::string("expect ") + x.form;
      return {};
    }
    if (nots % 2 == 0) return check;
    return [check](Session& s, std::string& seen, bool commitLog) {
      std::string inner;
      Verdict v = check(s, inner, commitLog);
      if (v == Verdict::Malformed) {
        seen = inner;
        return v;
      }
      seen = v == Verdict::Holds ? "it holds: " + inner : inner;
      return v == Verdict::Holds ? Verdict::Fails : Verdict::Holds;
    };
  }
  error = "expect " + expectationWords();
  return {};
}

// ---- Commands --------------------------------------------------------------------------

Runner parseLaunch(const Words& w, std::string&) {
  if (w.size() != 1) return {};
  return [](Session& s, std::string& seen) {
    std::string err;
    return s.d.launch(&err) || fail(seen, "launch failed: " + err);
  };
}

Runner parseRestart(const Words& w, std::string&) {
  if (w.size() != 1) return {};
  return [](Session& s, std::string& seen) {
    std::string err;
    if (!s.d.restart(&err)) return fail(seen, "restart failed: " + err);
    s.logCursor = 0;
    return true;
  };
}

Runner parseLoad(const Words& w, std::string&) {
  // Scene names may hold spaces ("New Tuning").
  if (w.size() < 2) return {};
  std::string name = w.join(1);
  return [name](Session& s, std::string& seen) {
    std::string err;
    return s.d.load(name, &err) || fail(seen, "scene " + name + " not loaded: " + err);
  };
}

Runner parseOpen(const Words& w, std::string&) {
  // A scene file outside the build (a test scene), relative to the scenario's folder.
  if (w.size() != 2) return {};
  std::string file = w[1];
  return [file](Session& s, std::string& seen) {
    std::string path = !file.empty() && file[0] != '/' ? s.baseDir + file : file;
    std::ifstream in(path, std::ios::binary);
    if (!in || std::filesystem::is_directory(path)) return fail(seen, "cannot read " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string err;
    return s.d.loadText(path, ss.str(), &err, path) || fail(seen, err);
  };
}

Runner parseFrametime(const Words& w, std::string&) {
  float t;
  if (w.size() != 2 || !parseFloat(w[1], t) || t <= 0) return {};
  return [t](Session& s, std::string&) {
    s.d.setFrameTime(t);
    return true;
  };
}

Runner parseSet(const Words& w, std::string& error) {
  if (w.size() >= 2 && w[1] == "field") {
    if (w.size() != 4) return refuse(error, "set field Class.field V");
    Literal v;
    if (!parseLiteral(w.token(3), v)) return refuse(error, "bad value " + w[3]);
    std::string ref = w[2], cls, field;
    int index;
    if (!splitField(ref, cls, field, index, error)) return nullptr;
    return [=](Session& s, std::string& seen) {
      Component* c = s.d.component(cls);
      if (!c) return fail(seen, "no active " + cls);
      const FieldInfo* f = c->typeInfo().field(field);
      if (!f) return fail(seen, cls + " has no field " + field);
      FieldValue fv = f->get(*c);
      auto num = [&]() {
        return v.kind == FieldKind::Float ? v.f : static_cast<double>(v.kind == FieldKind::Bool ? v.b : v.i);
      };
      bool isNum = v.kind != FieldKind::String;
      // An int field (or entry) takes only what an int holds; anything else would wrap.
      bool intKind = f->kind == FieldKind::Int || f->kind == FieldKind::IntList;
      if (isNum && intKind && !(num() >= INT32_MIN && num() <= INT32_MAX))
        return fail(seen, cls + "." + field + " is an int: " + v.show() + " is out of its range");
      switch (f->kind) {
        case FieldKind::Int:
          if (!isNum) return fail(seen, "expected a number");
          fv.i = static_cast<long long>(num());
          break;
        case FieldKind::Float:
          if (!isNum) return fail(seen, "expected a number");
          fv.f = num();
          break;
        case FieldKind::Bool:
          if (!isNum) return fail(seen, "expected true or false");
          fv.b = num() != 0;
          break;
        case FieldKind::String:
          if (isNum) return fail(seen, "expected a quoted string");
          fv.s = v.s;
          break;
        case FieldKind::IntList:
        case FieldKind::FloatList:
        case FieldKind::BoolList:
          if (!isNum) return fail(seen, "expected a number");
          if (index < 0 || static_cast<size_t>(index) >= fv.nums.size())
            return fail(seen, cls + "." + field + " has " + std::to_string(fv.nums.size()) + " entries");
          fv.nums[static_cast<size_t>(index)] = num();
          break;
        case FieldKind::StringList:
          if (isNum) return fail(seen, "expected a quoted string");
          if (index < 0 || static_cast<size_t>(index) >= fv.strs.size())
            return fail(seen, cls + "." + field + " has " + std::to_string(fv.strs.size()) + " entries");
          fv.strs[static_cast<size_t>(index)] = v.s;
          break;
        default:
          return fail(seen, cls + "." + field + " is not a number, flag or text");
      }
      if ((f->kind == FieldKind::Int || f->kind == FieldKind::Float || f->kind == FieldKind::Bool ||
           f->kind == FieldKind::String) &&
          index >= 0)
        return fail(seen, cls + "." + field + " is not a list");
      std::string err = f->set(*c, fv);
      return err.empty() || fail(seen, err);
    };
  }
  if (w.size() != 4) return {};
  const std::string& type = w[1];
  std::string key = w[2];
  const Token& value = w.token(3);
  if (type == "int") {
    long long v;
    if (value.quoted || !parseInt32(value.text, v)) return refuse(error, "not a 32-bit integer");
    return [key, v](Session& s, std::string&) {
      s.d.prefs().setInt(key, static_cast<int>(v));
      return true;
    };
  }
  if (type == "float") {
    float v;
    if (value.quoted || !parseFloat(value.text, v)) return refuse(error, "not a number");
    return [key, v](Session& s, std::string&) {
      s.d.prefs().setFloat(key, v);
      return true;
    };
  }
  if (type == "string") {
    if (!value.quoted) return refuse(error, "a string value is quoted");
    std::string v = value.text;
    return [key, v](Session& s, std::string&) {
      s.d.prefs().setString(key, v);
      return true;
    };
  }
  return {};
}

Runner parseCall(const Words& w, std::string& error) {
  if (w.size() < 2) return {};
  // The argument is read from the line itself, not from the words: those split a quoted
  // text at its spaces and keep the backslashes of the part outside the quotes.
  const std::string& line = w.line();
  std::string s = line.substr(line.find(w[0]) + w[0].size());
  s.erase(0, s.find_first_not_of(" \t"));
  std::string argText;
  bool argQuoted = false;
  auto open = s.find('(');
  std::string head = s.substr(0, open);
  if (open != std::string::npos) {
    std::string rest = s.substr(open + 1);
    if (rest.empty() || rest.back() != ')') return refuse(error, "missing ) in call");
    argText = rest.substr(0, rest.size() - 1);
    if (!argText.empty() && argText.front() == '"') {
      std::vector<Token> arg;
      std::string err;
      if (!tokenize(argText, arg, err) || arg.size() != 1 || !arg[0].quoted)
        return refuse(error, "bad argument " + argText);
      argQuoted = true;
      argText = arg[0].text;
    }
  } else if (w.size() != 2) {
    return {};
  }
  auto dot = head.find('.');
  if (dot == std::string::npos) return {};
  std::string cls = head.substr(0, dot), op = head.substr(dot + 1);
  if (open == std::string::npos) {
    return [cls, op](Session& s, std::string& seen) {
      std::string err;
      return s.d.call(cls, op, nullptr, &err) || fail(seen, err);
    };
  }
  Literal lit;
  if (!parseLiteral(Token{argText, argQuoted}, lit)) return refuse(error, "bad argument " + argText);
  FieldValue fv;
  fv.kind = lit.kind;
  fv.i = lit.i;
  fv.f = lit.f;
  fv.b = lit.b;
  fv.s = lit.s;
  return [cls, op, fv](Session& s, std::string& seen) {
    std::string err;
    return s.d.call(cls, op, &fv, &err) || fail(seen, err);
  };
}

// click, press and release: a shown button's events.
Runner parseButtonEvent(const Words& w, std::string&) {
  if (w.size() != 2) return {};
  std::string word = w[0], ref = w[1];
  return [word, ref](Session& s, std::string& seen) {
    std::string err;
    GameObject* o = s.d.resolve(ref, &err);
    if (!o) return fail(seen, err);
    auto* b = o->getComponent<Button>();
    if (!b) return fail(seen, o->path() + " has no Button");
    if (!o->activeInHierarchy()) return fail(seen, o->path() + " is hidden");
    if (word == "click")
      b->click();
    else if (word == "press")
      b->press();
    else
      b->release();
    return true;
  };
}

Runner parseTap(const Words& w, std::string&) {
  if (w.size() == 5 && w[1] == "world") {
    Vec3 p;
    if (!parseFloat(w[2], p.x) || !parseFloat(w[3], p.y) || !parseFloat(w[4], p.z)) return {};
    return [p](Session& s, std::string& seen) {
      std::string err;
      return s.d.tapWorld(p, &err) || fail(seen, err);
    };
  }
  float x, y;
  if (w.size() != 3 || !parseFloat(w[1], x) || !parseFloat(w[2], y)) return {};
  return [x, y](Session& s, std::string&) {
    s.d.tap(x, y);
    return true;
  };
}

Runner parseTouch(const Words& w, std::string&) {
  long long id;
  Vec2 p;
  Vec3 world;
  // "touch PHASE ID world X Y Z": at the screen point where the main camera sees that point
  // when the line runs.
  bool atWorld = w.size() == 7 && w[3] == "world";
  if (atWorld) {
    if (!parseInt32(w[2], id) || !parseFloat(w[4], world.x) || !parseFloat(w[5], world.y) || !parseFloat(w[6], world.z))
      return {};
  } else if (w.size() != 5 || !parseInt32(w[2], id) || !parseFloat(w[3], p.x) || !parseFloat(w[4], p.y)) {
    return {};
  }
  TouchPhase ph;
  if (w[1] == "began")
    ph = TouchPhase::Began;
  else if (w[1] == "moved")
    ph = TouchPhase::Moved;
  else if (w[1] == "ended")
    ph = TouchPhase::Ended;
  else
    return {};
  return [id, ph, p, atWorld, world](Session& s, std::string& seen) mutable {
    std::string err;
    if (atWorld && !worldToScreen(s.d.engine(), world, p, &err)) return fail(seen, err);
    Input& in = s.d.engine().system<Input>();
    in.queueTouch(static_cast<int>(id), ph, p);
    if (id == 0) {
      if (ph == TouchPhase::Began)
        in.queuePointer(0, true, p);
      else if (ph == TouchPhase::Ended)
        in.queuePointer(0, false, p);
      else
        in.queuePointerMove(p);
    }
    return true;
  };
}

Runner parseDrive(const Words& w, std::string&) {
  float v;
  if (w.size() != 3 || !parseFloat(w[2], v)) return {};
  std::string channel = w[1];
  if (channel != "throttle" && channel != "brake" && channel != "steer" && channel != "handbrake") return {};
  return [channel, v](Session& s, std::string& seen) {
    std::string err;
    return driveInput(s.d.engine(), channel, v, &err) || fail(seen, err);
  };
}

Runner parsePlace(const Words& w, std::string&) {
  std::string ref = w.size() > 1 ? w[1] : std::string();
  if (w.size() == 4 && w[2] == "at") {
    std::string to = w[3];
    return [ref, to](Session& s, std::string& seen) {
      std::string err;
      GameObject* o = s.d.resolve(ref, &err);
      if (!o) return fail(seen, err);
      GameObject* o2 = s.d.resolve(to, &err);
      if (!o2) return fail(seen, err);
      return placeObject(s.d.engine(), *o, o2->transform().position(), &err) || fail(seen, err);
    };
  }
  Vec3 p;
  if (w.size() != 5 || !parseFloat(w[2], p.x) || !parseFloat(w[3], p.y) || !parseFloat(w[4], p.z)) return {};
  return [ref, p](Session& s, std::string& seen) {
    std::string err;
    GameObject* o = s.d.resolve(ref, &err);
    if (!o) return fail(seen, err);
    return placeObject(s.d.engine(), *o, p, &err) || fail(seen, err);
  };
}

// spin: sets a body's spin, radians per second about the world axes.
Runner parseSpin(const Words& w, std::string&) {
  Vec3 v;
  if (w.size() != 5 || !parseFloat(w[2], v.x) || !parseFloat(w[3], v.y) || !parseFloat(w[4], v.z)) return {};
  std::string ref = w[1];
  return [ref, v](Session& s, std::string& seen) {
    std::string err;
    GameObject* o = s.d.resolve(ref, &err);
    if (!o) return fail(seen, err);
    return spinObject(s.d.engine(), *o, v, &err) || fail(seen, err);
  };
}

// aim: turns an object (a camera, for a picture) to face a world point, its up kept up.
Runner parseAim(const Words& w, std::string&) {
  Vec3 p;
  if (w.size() != 5 || !parseFloat(w[2], p.x) || !parseFloat(w[3], p.y) || !parseFloat(w[4], p.z)) return {};
  std::string ref = w[1];
  return [ref, p](Session& s, std::string& seen) {
    std::string err;
    GameObject* o = s.d.resolve(ref, &err);
    if (!o) return fail(seen, err);
    if (distance(o->transform().position(), p) < 1e-4f) return fail(seen, ref + " is at that point already");
    o->transform().lookAt(p);
    return true;
  };
}

// key and button: a keyboard key or a named input button, down or up.
Runner parseKeyOrButton(const Words& w, std::string&) {
  if (w.size() != 3 || (w[1] != "down" && w[1] != "up")) return {};
  bool key = w[0] == "key", down = w[1] == "down";
  std::string name = w[2];
  return [key, down, name](Session& s, std::string&) {
    Input& in = s.d.engine().system<Input>();
    if (key)
      in.queueKey(name, down);
    else
      in.queueButton(name, down);
    return true;
  };
}

Runner parseAxis(const Words& w, std::string&) {
  float v;
  if (w.size() != 3 || !parseFloat(w[2], v)) return {};
  std::string name = w[1];
  return [name, v](Session& s, std::string&) {
    s.d.engine().system<Input>().setAxis(name, v);
    return true;
  };
}

// Frames that `T s` lasts at the current frame time, or false with `seen` set when the count
// is past the limit (a huge T, or a tiny frame time).
bool framesWithin(Session& s, float t, const std::string& shown, long long& frames, std::string& seen) {
  double n = s.d.framesFor(t);
  if (!(n <= static_cast<double>(kFrameLimit)))
    return fail(seen, shown + " s is " + showFloat(n) + " frames at frame time " + showFloat(s.d.frameTime()) +
                          ": more than " + kLimit);
  frames = n > 0 ? static_cast<long long>(n) : 0;
  return true;
}

Runner parseWait(const Words& w, std::string& error) {
  if (w.size() == 3) {
    const std::string& unit = w[2];
    if (unit == "frames" || unit == "frame" || unit == "steps" || unit == "step") {
      bool frames = unit[0] == 'f';
      long long n;
      if (!parseInt32(w[1], n) || n < 0) return refuse(error, frames ? "wait N frames" : "wait N steps");
      if (!countFits(static_cast<double>(n)))
        return refuse(error, "wait " + w[1] + " " + unit + ": more than " + kLimit);
      if (frames) {
        return [n](Session& s, std::string&) {
          s.d.frames(n);
          return true;
        };
      }
      return [n](Session& s, std::string& seen) {
        return s.d.steps(n) ||
               fail(seen, "physics steps do not run (time scale " + showFloat(s.d.engine().time().timeScale()) + ")");
      };
    }
    if (unit == "s") {
      float t;
      if (!parseFloat(w[1], t) || t < 0) return refuse(error, "wait T s");
      std::string shown = w[1];
      return [t, shown](Session& s, std::string& seen) {
        long long n;
        if (!framesWithin(s, t, shown, n, seen)) return false;
        s.d.frames(n);
        return true;
      };
    }
  }
  size_t n = w.size();
  if (n >= 6 && w[1] == "until" && w[n - 1] == "s" && w[n - 3] == "within") {
    float limit;
    if (!parseFloat(w[n - 2], limit) || limit < 0) return refuse(error, "within T s");
    Check check = parseExpectation(w.slice(2, n - 3), error);
    if (!check) return {};
    std::string shown = w[n - 2];
    return [check, limit, shown](Session& s, std::string& seen) {
      long long maxFrames;
      if (!framesWithin(s, limit, shown, maxFrames, seen)) return false;
      for (long long f = 0;; ++f) {
        std::string now;
        Verdict v = check(s, now, false);
        if (v == Verdict::Holds) {
          s.commitLogCursor();
          return true;
        }
        if (v == Verdict::Malformed) return fail(seen, now);
        if (f >= maxFrames) {
          s.commitLogCursor();
          return fail(seen, "not within " + shown + " s: " + now);
        }
        s.d.frames(1);
      }
    };
  }
  return {};
}

Runner parseExpect(const Words& w, std::string& error) {
  Check check = parseExpectation(w.from(1), error);
  if (!check) return {};
  return [check](Session& s, std::string& seen) { return check(s, seen, true) == Verdict::Holds; };
}

Runner parseScreenshot(const Words& w, std::string&) {
  if (w.size() != 2) return {};
  std::string file = w[1];
  return [file](Session& s, std::string& seen) {
    std::string err;
    return takeScreenshot(s.d.engine(), file, &err) || fail(seen, err);
  };
}

// The simulated ad networks (engine/services/ad_simulation.h), for edge cases: fills, a
// failing load, a network that is never ready, how shows end, repeated answers. What a line
// sets holds until the game restarts.
Runner parseAds(const Words& w, std::string& error) {
  using Fn = std::function<bool(AdSimulation&, std::string&)>;
  Fn fn;
  if (w.size() == 4 && w[1] == "fill") {
    float v;
    if (!parseFloat(w[3], v) || v < 0 || v > 1) return refuse(error, "a fill is a number from 0 to 1");
    std::string unit = w[2];
    fn = [unit, v](AdSimulation& a, std::string&) {
      a.setFill(unit, v);
      return true;
    };
  } else if (w.size() == 5 && w[1] == "fail" && w[2] == "next" && w[3] == "load" && w.token(4).quoted) {
    std::string message = w[4];
    fn = [message](AdSimulation& a, std::string&) {
      a.failNextLoad(message);
      return true;
    };
  } else if (w.size() == 3 && (w[1] == "never" || w[1] == "always") && w[2] == "ready") {
    bool never = w[1] == "never";
    fn = [never](AdSimulation& a, std::string&) {
      a.setNeverReady(never);
      return true;
    };
  } else if (w.size() == 3 && (w[1] == "viewer" || w[1] == "show")) {
    Viewer v;
    if (!parseViewer(w[2], v)) return refuse(error, "finish, skip, close or never");
    if (w[1] == "viewer")
      fn = [v](AdSimulation& a, std::string&) {
        a.setViewer(v);
        return true;
      };
    else
      fn = [v](AdSimulation& a, std::string& seen) { return a.endCurrentShow(v) || fail(seen, "no ad is on screen"); };
  } else if (w.size() == 3 && w[1] == "repeat" && (w[2] == "on" || w[2] == "off")) {
    bool on = w[2] == "on";
    fn = [on](AdSimulation& a, std::string&) {
      a.setRepeatAnswers(on);
      return true;
    };
  } else {
    return {};
  }
  return [fn](Session& s, std::string& seen) { return fn(adNetworks(s.d.engine()).simulation(), seen); };
}

struct Command {
  const char* word;
  const char* form;  // shown in --help and when a line cannot be parsed
  Parser parse;
};

// The scenario's commands, by a line's first word. A row's parser reads the whole line
// (no game needed, so a scenario is checked before any of it runs) and returns the runner
// that does the line on the game. To add a command:
//   1. write `Runner parseWord(const Words& w, std::string& error)`: check the words (w[0] is
//      the command), return {} to refuse the line (set `error` for a reason more telling than
//      the form), and return a lambda capturing what it parsed: it gets the Session (the
//      driver is s.d) and sets `seen` when it fails;
//   2. add its row here, with the form a person writes;
//   3. add its line to the table in docs/scenarios.md.
// A new expectation (`expect WHAT ...`) goes into kExpectations instead.
const Command kCommands[] = {
    {"launch", "launch", parseLaunch},
    {"restart", "restart", parseRestart},
    {"load", "load NAME", parseLoad},
    {"open", "open FILE", parseOpen},
    {"frametime", "frametime SECONDS", parseFrametime},
    {"set", "set int|float|string KEY V | set field Class.field V", parseSet},
    {"call", "call Class.op | call Class.op(ARG)", parseCall},
    {"click", "click REF", parseButtonEvent},
    {"press", "press REF", parseButtonEvent},
    {"release", "release REF", parseButtonEvent},
    {"tap", "tap X Y | tap world X Y Z", parseTap},
    {"touch", "touch began|moved|ended ID X Y | touch began|moved|ended ID world X Y Z", parseTouch},
    {"drive", "drive throttle|brake|steer|handbrake V", parseDrive},
    {"place", "place REF X Y Z | place REF at REF2", parsePlace},
    {"aim", "aim REF X Y Z", parseAim},
    {"spin", "spin REF X Y Z", parseSpin},
    {"key", "key down|up NAME", parseKeyOrButton},
    {"button", "button down|up NAME", parseKeyOrButton},
    {"axis", "axis NAME V", parseAxis},
    {"wait", "wait N frames | N steps | T s | until EXPECTATION within T s", parseWait},
    {"expect", "expect [not] EXPECTATION", parseExpect},
    {"screenshot", "screenshot FILE", parseScreenshot},
    {"ads",
     "ads fill UNIT|PLACEMENT|* V | ads fail next load \"MESSAGE\" | ads never|always ready | "
     "ads viewer|show finish|skip|close|never | ads repeat on|off",
     parseAds},
};

struct ParsedLine {
  int number;
  std::string text;
  Runner run;
};

// Parses every line; false with the failing line in `res` at the first that cannot be read.
bool parseLines(const std::string& text, std::vector<ParsedLine>& out, ScenarioResult& res) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::string trimmed = line.substr(first);
    while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back()))) trimmed.pop_back();
    std::vector<Token> tokens;
    std::string error;
    Runner run;
    bool read = tokenize(trimmed, tokens, error);
    if (read && tokens.empty()) continue;  // only blanks that are not spaces or tabs
    if (read) {
      Words w(tokens, trimmed);
      const Command* cmd = nullptr;
      for (const auto& c : kCommands)
        if (!cmd && w[0] == c.word) cmd = &c;
      if (!cmd) {
        error = "unknown command \"" + w[0] + "\"";
      } else {
        run = cmd->parse(w, error);
        if (!run && error.empty()) error = cmd->form;
      }
    }
    if (!run) {
      res.ok = false;
      res.line = number;
      res.text = trimmed;
      res.seen = "cannot parse: " + error;
      return false;
    }
    out.push_back({number, std::move(trimmed), std::move(run)});
  }
  return true;
}

}  // namespace

std::string scenarioHelp() {
  std::string s;
  for (const auto& c : kCommands) s += std::string("  ") + c.form + "\n";
  s += "  where EXPECTATION is one of:\n";
  for (const auto& x : kExpectations) s += std::string("    ") + x.form + "\n";
  return s;
}

ScenarioResult parseScenario(const std::string& text) {
  ScenarioResult res;
  std::vector<ParsedLine> lines;
  parseLines(text, lines, res);
  return res;
}

ScenarioResult ScenarioRunner::runOn(HeadlessDriver& driver, const std::string& text) {
  ScenarioResult res;
  std::vector<ParsedLine> lines;
  if (!parseLines(text, lines, res)) return res;
  Session s{driver, baseDir_};
  for (const ParsedLine& l : lines) {
    std::string seen;
    if (!l.run(s, seen)) {
      res.ok = false;
      res.line = l.number;
      res.text = l.text;
      res.seen = seen;
      return res;
    }
    ++res.linesRun;
  }
  return res;
}

ScenarioResult ScenarioRunner::runText(const std::string& text) {
  HeadlessDriver d(options_);
  return runOn(d, text);
}

bool ScenarioRunner::readFile(const std::string& path, std::string& text, ScenarioResult& r) {
  r.ok = false;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    r.seen = path + " is a folder, not a scenario file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    r.seen = "cannot read " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  auto slash = path.rfind('/');
  baseDir_ = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  r.ok = true;
  return true;
}

ScenarioResult ScenarioRunner::runFile(const std::string& path) {
  ScenarioResult r;
  std::string text;
  if (!readFile(path, text, r)) return r;
  return runText(text);
}

ScenarioResult ScenarioRunner::runFileOn(HeadlessDriver& driver, const std::string& path) {
  ScenarioResult r;
  std::string text;
  if (!readFile(path, text, r)) return r;
  return runOn(driver, text);
}

int reportScenario(const std::string& file, const ScenarioResult& r, bool passLine) {
  if (!r.ok) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), r.line ? r.message().c_str() : r.seen.c_str());
    return 1;
  }
  if (passLine) std::printf("%s: %d lines passed, 0 failed\n", file.c_str(), r.linesRun);
  return 0;
}

}  // namespace mh
