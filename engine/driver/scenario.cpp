/*
 * Plays a text scenario against a headless game, one command or expectation per line. The runner
 * splits the text into lines, tokenize splits a line into tokens, and a Session carries them out
 * through the HeadlessDriver. The run stops at the first line that fails, and the result holds its
 * number, its text and what was found instead. Expectations share one evaluator: an expect line
 * asks it once, while a wait-until line asks again after each frame until it holds or time runs
 * out. Between lines the session remembers how far log expectations have read.
 */
#include "engine/driver/scenario.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "engine/driver/world_view.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

namespace mh {

std::string ScenarioResult::message() const {
  if (ok) return "ok";
  return "line " + std::to_string(line) + ": " + text + ": " + seen;
}

namespace {

// The quotes are stripped from the text but remembered in the flag, because 3 and "3" have the
// same text and mean different types.
struct Token {
  std::string text;
  bool quoted = false;
};

// Splits at white space. A quote opens a quoted token only where a token begins: `a"b c"` gives
// the two bare tokens `a"b` and `c"`. A closing quote ends its token even with no space after it.
// On false, out holds the tokens read so far.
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
  // Tells which one of the members below counts; the others keep their defaults. It uses the
  // engine's own kinds so that it can be compared with a field's kind directly.
  FieldKind kind = FieldKind::Int;
  long long i = 0;
  double f = 0;
  bool b = false;
  std::string s;
  // Writes the value for error messages. A float goes through a stream with its default of six
  // significant digits, so 3.0 shows as 3.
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

// Quotes are looked at first, so "true" in quotes stays text. Returns false for an empty bare
// token, leftover characters, or an integer that does not fit a long long.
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
  // A dot or an exponent letter makes a float: 1000 is an Int, 1e3 a Float. A bare word with an e
  // in it, such as hello, also goes to strtod, which reads nothing, and the check at the end
  // refuses it.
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
  // The whole token must have been read: for "3x" end points at the x, and the literal is refused.
  return end && *end == '\0';
}

// Accepts finite numbers only, unlike parseLiteral: "inf" and "nan" are refused, and so is 1e99,
// which overflows a float to infinity. out is written even when the result is false.
bool parseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

// strtoll sets errno on overflow but does not clear it on success, so it is cleared first;
// otherwise an older ERANGE would refuse a good number.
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
// Leaves op unset when the text is no operator, so a caller may read op only after true.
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

// Exact comparison. Callers name T so that both sides are converted to one type first. Strings
// compare character by character, not by the number they spell: "10" is less than "9".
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

// Values within 0.0001 of each other count as equal, and the ordering operators follow that. For
// 1.00005 against 1, == and >= hold but > does not. NaN equals nothing, so only != holds for it.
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

// Seven digits hide the noise of a float widened to double: 0.1f is about 0.1000000015 and shows
// as 0.1.
std::string showFloat(double f) {
  std::ostringstream o;
  o.precision(7);
  o << f;
  return o.str();
}

// Joins the tokens with single spaces, so a name of several words needs no quotes: the tokens of
// `load New Tuning` from index 1 give "New Tuning". Runs of spaces in the line shrink to one.
std::string joinFrom(const std::vector<Token>& t, size_t from) {
  std::string s;
  for (size_t k = from; k < t.size(); ++k) s += (k > from ? " " : "") + t[k].text;
  return s;
}

// Lives for one run of a scenario. It keeps a reference to the driver, which must outlive it.
// Methods that carry out a line return false with seen filled in, and that text becomes the
// reported reason.
class Session {
 public:
  Session(HeadlessDriver& d, std::string baseDir) : d_(d), baseDir_(std::move(baseDir)) {}

  // Runs one line; false with `seen` set when it fails or cannot be parsed.
  bool run(const std::vector<Token>& t, const std::string& line, std::string& seen) {
    // The caller must pass at least one token.
    const std::string& cmd = t[0].text;
    // n counts the command word too: need(2) means one argument, and that is the number the
    // message gives.
    auto need = [&](size_t n) {
      if (t.size() != n) {
        seen = "cannot parse: expected " + std::to_string(n - 1) + " arguments";
        return false;
      }
      return true;
    };
    if (cmd == "launch") {
      if (!need(1)) return false;
      std::string err;
      if (!d_.launch(&err)) return fail(seen, "launch failed: " + err);
      return true;
    }
    if (cmd == "restart") {
      if (!need(1)) return false;
      std::string err;
      if (!d_.restart(&err)) return fail(seen, "restart failed: " + err);
      // Puts the log window back at the first line, so that expectations can match what was logged
      // during the restart itself.
      logCursor_ = 0;
      return true;
    }
    if (cmd == "load") {
      // Scene names may hold spaces ("New Tuning").
      if (t.size() < 2) return fail(seen, "cannot parse: load NAME");
      std::string name = joinFrom(t, 1);
      std::string err;
      if (!d_.load(name, &err)) return fail(seen, "scene " + name + " not loaded: " + err);
      return true;
    }
    if (cmd == "open") {
      // A scene file outside the build (a test scene), relative to the scenario's folder.
      if (!need(2)) return false;
      std::string path = t[1].text;
      // baseDir_ ends with a slash or is empty, so it can be put straight in front: from
      // tests/scenarios/a.scn, `open x.scene` reads tests/scenarios/x.scene. An absolute path is
      // used as it stands.
      if (!path.empty() && path[0] != '/') path = baseDir_ + path;
      std::ifstream in(path, std::ios::binary);
      if (!in) return fail(seen, "cannot read " + path);
      std::stringstream ss;
      ss << in.rdbuf();
      std::string err;
      if (!d_.loadText(path, ss.str(), &err)) return fail(seen, err);
      return true;
    }
    if (cmd == "frametime") {
      float s;
      // The order of these tests matters: need(2) guards t[1], and parseFloat sets s before it is
      // compared. Zero is refused because a wait-until line divides by the frame time.
      if (!need(2) || !parseFloat(t[1].text, s) || s <= 0) return fail(seen, "cannot parse: frametime SECONDS");
      d_.setFrameTime(s);
      return true;
    }
    if (cmd == "set") return runSet(t, seen);
    if (cmd == "call") return runCall(t, line, seen);
    if (cmd == "click" || cmd == "press" || cmd == "release") {
      if (!need(2)) return false;
      std::string err;
      GameObject* o = d_.resolve(t[1].text, &err);
      if (!o) return fail(seen, err);
      auto* b = o->getComponent<Button>();
      if (!b) return fail(seen, o->path() + " has no Button");
      // The button's methods are called directly below, with no pointer event, so visibility has
      // to be checked here: a scenario cannot press what is not shown.
      if (!o->activeInHierarchy()) return fail(seen, o->path() + " is hidden");
      if (cmd == "click")
        b->click();
      else if (cmd == "press")
        b->press();
      else
        b->release();
      return true;
    }
    if (cmd == "tap") {
      // The word "world" together with three numbers picks a point in the scene; otherwise exactly
      // two numbers are expected, which go to tap as they are.
      if (t.size() == 5 && t[1].text == "world") {
        float x, y, z;
        if (!parseFloat(t[2].text, x) || !parseFloat(t[3].text, y) || !parseFloat(t[4].text, z))
          return fail(seen, "cannot parse: tap world X Y Z");
        std::string err;
        if (!d_.tapWorld({x, y, z}, &err)) return fail(seen, err);
        return true;
      }
      float x, y;
      if (t.size() != 3 || !parseFloat(t[1].text, x) || !parseFloat(t[2].text, y))
        return fail(seen, "cannot parse: tap X Y");
      d_.tap(x, y);
      return true;
    }
    if (cmd == "touch") {
      long long id;
      float x, y;
      // The id is limited to 32 bits because it is cast to int for the input system.
      if (t.size() != 5 || !parseInt32(t[2].text, id) || !parseFloat(t[3].text, x) || !parseFloat(t[4].text, y))
        return fail(seen, "cannot parse: touch began|moved|ended ID X Y");
      TouchPhase ph;
      if (t[1].text == "began")
        ph = TouchPhase::Began;
      else if (t[1].text == "moved")
        ph = TouchPhase::Moved;
      else if (t[1].text == "ended")
        ph = TouchPhase::Ended;
      else
        return fail(seen, "cannot parse: touch began|moved|ended ID X Y");
      Input& in = d_.engine().system<Input>();
      in.queueTouch(static_cast<int>(id), ph, {x, y});
      // Touch 0 also moves and presses pointer button 0, so code that listens to the pointer sees
      // the first finger as well. Other ids are queued as touches alone.
      if (id == 0) {
        if (ph == TouchPhase::Began)
          in.queuePointer(0, true, {x, y});
        else if (ph == TouchPhase::Ended)
          in.queuePointer(0, false, {x, y});
        else
          in.queuePointerMove({x, y});
      }
      return true;
    }
    if (cmd == "drive") {
      float v;
      if (!need(3) || !parseFloat(t[2].text, v))
        return fail(seen, "cannot parse: drive throttle|brake|steer|handbrake V");
      const std::string& w = t[1].text;
      // Checked before the call so that a misspelled control is reported as a parse error that
      // lists the valid names.
      if (w != "throttle" && w != "brake" && w != "steer" && w != "handbrake")
        return fail(seen, "cannot parse: drive throttle|brake|steer|handbrake V");
      std::string err;
      if (!driveInput(d_.engine(), w, v, &err)) return fail(seen, err);
      return true;
    }
    if (cmd == "place") {
      std::string err;
      if (t.size() < 3) return fail(seen, "cannot parse: place REF X Y Z | place REF at REF2");
      GameObject* o = d_.resolve(t[1].text, &err);
      if (!o) return fail(seen, err);
      Vec3 p;
      if (t.size() == 4 && t[2].text == "at") {
        GameObject* o2 = d_.resolve(t[3].text, &err);
        if (!o2) return fail(seen, err);
        // The position is read once, now; the placed object does not follow REF2 if that moves
        // later.
        p = o2->transform().position();
      } else if (t.size() == 5) {
        if (!parseFloat(t[2].text, p.x) || !parseFloat(t[3].text, p.y) || !parseFloat(t[4].text, p.z))
          return fail(seen, "cannot parse: place REF X Y Z");
      } else {
        return fail(seen, "cannot parse: place REF X Y Z | place REF at REF2");
      }
      if (!placeObject(d_.engine(), *o, p, &err)) return fail(seen, err);
      return true;
    }
    if (cmd == "key" || cmd == "button") {
      if (!need(3) || (t[1].text != "down" && t[1].text != "up"))
        return fail(seen, "cannot parse: " + cmd + " down|up NAME");
      Input& in = d_.engine().system<Input>();
      if (cmd == "key")
        in.queueKey(t[2].text, t[1].text == "down");
      else
        in.queueButton(t[2].text, t[1].text == "down");
      return true;
    }
    if (cmd == "axis") {
      float v;
      if (!need(3) || !parseFloat(t[2].text, v)) return fail(seen, "cannot parse: axis NAME V");
      d_.engine().system<Input>().setAxis(t[1].text, v);
      return true;
    }
    if (cmd == "wait") return runWait(t, seen);
    if (cmd == "expect") {
      std::vector<Token> e(t.begin() + 1, t.end());
      bool parseOk = true;
      // A malformed expectation also returns false with its reason in seen, so parseOk needs no
      // check here. The last argument lets a matched log line move the log window at once, since
      // the line is evaluated just once.
      bool held = evaluate(e, seen, parseOk, true);
      return held;
    }
    if (cmd == "screenshot") {
      if (!need(2)) return false;
      std::string err;
      if (!takeScreenshot(d_.engine(), t[1].text, &err)) return fail(seen, err);
      return true;
    }
    return fail(seen, "cannot parse: unknown command \"" + cmd + "\"");
  }

 private:
  HeadlessDriver& d_;
  std::string baseDir_;  // the scenario file's folder, with a trailing '/'
  // Index of the first log line that the next log expectation may match.
  size_t logCursor_ = 0;
  // One past a matched log line that has not been committed yet; 0 means there is none.
  size_t pendingCursor_ = 0;

  // Returns false so that callers can set the reason and leave in one statement.
  static bool fail(std::string& seen, const std::string& what) {
    seen = what;
    return false;
  }

  // The written form must fit the named type: numbers stand bare and strings are quoted, so `set
  // int KEY "3"` and `set string KEY 3` are both refused rather than converted.
  bool runSet(const std::vector<Token>& t, std::string& seen) {
    if (t.size() >= 2 && t[1].text == "field") {
      if (t.size() != 4) return fail(seen, "cannot parse: set field Class.field V");
      Literal v;
      if (!parseLiteral(t[3], v)) return fail(seen, "cannot parse: bad value " + t[3].text);
      return setField(t[2].text, v, seen);
    }
    if (t.size() != 4) return fail(seen, "cannot parse: set int|float|string KEY V");
    const std::string& type = t[1].text;
    const std::string& key = t[2].text;
    if (type == "int") {
      long long v;
      if (t[3].quoted || !parseInt32(t[3].text, v)) return fail(seen, "cannot parse: not a 32-bit integer");
      d_.prefs().setInt(key, static_cast<int>(v));
    } else if (type == "float") {
      float v;
      if (t[3].quoted || !parseFloat(t[3].text, v)) return fail(seen, "cannot parse: not a number");
      d_.prefs().setFloat(key, v);
    } else if (type == "string") {
      if (!t[3].quoted) return fail(seen, "cannot parse: a string value is quoted");
      d_.prefs().setString(key, t[3].text);
    } else {
      return fail(seen, "cannot parse: set int|float|string KEY V");
    }
    return true;
  }

  // "Class.field" or "Class.field[i]"
  bool splitField(const std::string& s, std::string& cls, std::string& field, int& index, std::string& seen) {
    auto dot = s.find('.');
    if (dot == std::string::npos) return fail(seen, "cannot parse: expected Class.field");
    cls = s.substr(0, dot);
    field = s.substr(dot + 1);
    // -1 stands for a reference without brackets; callers use it to tell a whole field from a list
    // entry.
    index = -1;
    if (auto br = field.find('['); br != std::string::npos) {
      long long k;
      // For "gears[2]" the bracket is at 5 and the size is 8, so one character from position 6 is
      // read: "2". Testing for the closing bracket first keeps that length from going below zero.
      if (field.back() != ']' || !parseInt32(field.substr(br + 1, field.size() - br - 2), k) || k < 0)
        return fail(seen, "cannot parse: bad index in " + s);
      index = static_cast<int>(k);
      field = field.substr(0, br);
    }
    return true;
  }

  // Reads the field's whole value, changes one part of that copy and writes it back, which is how
  // a single list entry can be set. All checks come before the write, so a refused line leaves the
  // field as it was.
  bool setField(const std::string& ref, const Literal& v, std::string& seen) {
    std::string cls, field;
    int index;
    if (!splitField(ref, cls, field, index, seen)) return false;
    Component* c = d_.component(cls);
    if (!c) return fail(seen, "no active " + cls);
    const FieldInfo* f = c->typeInfo().field(field);
    if (!f) return fail(seen, cls + " has no field " + field);
    FieldValue fv = f->get(*c);
    // Gives a number or flag literal as a double, with true as 1 and false as 0. It has no meaning
    // for a string, so the cases below test isNum first.
    auto num = [&]() {
      return v.kind == FieldKind::Float ? v.f : static_cast<double>(v.kind == FieldKind::Bool ? v.b : v.i);
    };
    bool isNum = v.kind != FieldKind::String;
    // An int field (or entry) takes only what an int holds; anything else would wrap.
    bool intKind = f->kind == FieldKind::Int || f->kind == FieldKind::IntList;
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused as well.
    if (isNum && intKind && !(num() >= INT32_MIN && num() <= INT32_MAX))
      return fail(seen, cls + "." + field + " is an int: " + v.show() + " is out of its range");
    switch (f->kind) {
      case FieldKind::Int:
        if (!isNum) return fail(seen, "expected a number");
        // A fraction is cut off toward zero: 2.7 stores 2 and -2.7 stores -2.
        fv.i = static_cast<long long>(num());
        break;
      case FieldKind::Float:
        if (!isNum) return fail(seen, "expected a number");
        fv.f = num();
        break;
      case FieldKind::Bool:
        if (!isNum) return fail(seen, "expected true or false");
        // Any number but 0 sets the flag, so 1 works as well as true.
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
        // An entry can be replaced but not added: with three entries, index 3 is refused, and so
        // is a list named without an index. The test for a negative index must come before the
        // cast to an unsigned type.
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
    // An index on a single value is refused here; until now only the local copy has changed.
    if ((f->kind == FieldKind::Int || f->kind == FieldKind::Float || f->kind == FieldKind::Bool ||
         f->kind == FieldKind::String) &&
        index >= 0)
      return fail(seen, cls + "." + field + " is not a list");
    // An empty string means the value was accepted; otherwise it holds the reason.
    std::string err = f->set(*c, fv);
    if (!err.empty()) return fail(seen, err);
    return true;
  }

  bool runCall(const std::vector<Token>& t, const std::string& line, std::string& seen) {
    if (t.size() < 2) return fail(seen, "cannot parse: call Class.op or call Class.op(ARG)");
    // The argument is read from the line itself, not from the tokens: those split a quoted
    // text at its spaces and keep the backslashes of the part outside the quotes.
    std::string s = line.substr(line.find(t[0].text) + t[0].text.size());
    s.erase(0, s.find_first_not_of(" \t"));
    std::string argText;
    bool argQuoted = false;
    // The first parenthesis ends the operation's name, and the last character of the line must
    // close the argument, so a quoted text may hold parentheses: `call Shop.buy("big (red)")`
    // passes "big (red)".
    auto open = s.find('(');
    std::string head = s.substr(0, open);
    if (open != std::string::npos) {
      std::string rest = s.substr(open + 1);
      if (rest.size() >= 1 && rest.back() == ')') {
        argText = rest.substr(0, rest.size() - 1);
      } else {
        return fail(seen, "cannot parse: missing ) in call");
      }
      if (!argText.empty() && argText.front() == '"') {
        std::vector<Token> arg;
        std::string err;
        // The argument must be one quoted token and nothing more: `"a" b` gives two tokens and is
        // refused. tokenize also resolves the backslashes.
        if (!tokenize(argText, arg, err) || arg.size() != 1 || !arg[0].quoted)
          return fail(seen, "cannot parse: bad argument " + argText);
        argQuoted = true;
        argText = arg[0].text;
      }
    } else if (t.size() != 2) {
      return fail(seen, "cannot parse: call Class.op or call Class.op(ARG)");
    }
    auto dot = head.find('.');
    if (dot == std::string::npos) return fail(seen, "cannot parse: call Class.op");
    std::string cls = head.substr(0, dot), op = head.substr(dot + 1);
    std::string err;
    // Without parentheses the operation gets a null argument. Empty parentheses are not the same:
    // they give an empty literal, which parseLiteral refuses.
    if (open == std::string::npos) {
      if (!d_.call(cls, op, nullptr, &err)) return fail(seen, err);
      return true;
    }
    Literal lit;
    // Keeping the quoted flag makes ("3") arrive as a string and (3) as an int.
    Token tok{argText, argQuoted};
    if (!parseLiteral(tok, lit)) return fail(seen, "cannot parse: bad argument " + argText);
    FieldValue fv;
    fv.kind = lit.kind;
    fv.i = lit.i;
    fv.f = lit.f;
    fv.b = lit.b;
    fv.s = lit.s;
    if (!d_.call(cls, op, &fv, &err)) return fail(seen, err);
    return true;
  }

  // The plain forms have exactly three tokens. The until form has at least six, because its
  // expectation needs one or more tokens of its own.
  bool runWait(const std::vector<Token>& t, std::string& seen) {
    if (t.size() == 3) {
      if (t[2].text == "frames" || t[2].text == "frame") {
        long long n;
        if (!parseInt32(t[1].text, n) || n < 0) return fail(seen, "cannot parse: wait N frames");
        d_.frames(static_cast<int>(n));
        return true;
      }
      if (t[2].text == "steps" || t[2].text == "step") {
        long long n;
        if (!parseInt32(t[1].text, n) || n < 0) return fail(seen, "cannot parse: wait N steps");
        // Waiting for physics steps would have no end while none run, for example at time scale 0;
        // the driver then returns false and the line fails.
        if (!d_.steps(n))
          return fail(seen, "physics steps do not run (time scale " + showFloat(d_.engine().time().timeScale()) + ")");
        return true;
      }
      if (t[2].text == "s") {
        float s;
        if (!parseFloat(t[1].text, s) || s < 0) return fail(seen, "cannot parse: wait T s");
        d_.seconds(s);
        return true;
      }
    }
    // Recognized from its end, because the expectation in the middle varies in length: the last
    // three tokens are `within T s`, and what lies between them and `until` is evaluated.
    if (t.size() >= 6 && t[1].text == "until" && t[t.size() - 1].text == "s" && t[t.size() - 3].text == "within") {
      float limit;
      if (!parseFloat(t[t.size() - 2].text, limit) || limit < 0) return fail(seen, "cannot parse: within T s");
      std::vector<Token> e(t.begin() + 2, t.end() - 3);
      // Rounds up to whole frames. The small subtraction keeps rounding error from adding one: a
      // quotient of 60.000004 gives 60 frames, not 61.
      int maxFrames = static_cast<int>(std::ceil(limit / d_.frameTime() - 1e-4f));
      // The expectation is tested before any frame runs, so `within 0 s` checks the present state
      // only. With a limit of 60 frames there are up to 61 tests.
      for (int f = 0;; ++f) {
        bool parseOk = true;
        std::string s;
        // Evaluated without moving the log window, so that each test searches from the same
        // starting line. The window moves once, when the wait is over.
        if (evaluate(e, s, parseOk, false)) {
          commitLogCursor();
          return true;
        }
        // A malformed expectation can never come true, so it fails at once instead of using up the
        // time limit.
        if (!parseOk) return fail(seen, s);
        if (f >= maxFrames) {
          commitLogCursor();
          return fail(seen, "not within " + t[t.size() - 2].text + " s: " + s);
        }
        d_.frames(1);
      }
    }
    return fail(seen, "cannot parse: wait N frames | N steps | T s | until ... within T s");
  }

  // Moves the log window past the line the last `expect log` matched, if it matched.
  void commitLogCursor() {
    // The window only moves forward. Clearing the pending position keeps an old match from being
    // committed again by a later expectation.
    if (pendingCursor_ > logCursor_) logCursor_ = pendingCursor_;
    pendingCursor_ = 0;
  }

  // Evaluates an expectation; `seen` tells what was there. parseOk false: a malformed line.
  bool evaluate(const std::vector<Token>& e, std::string& seen, bool& parseOk, bool commitLog) {
    if (e.empty()) {
      parseOk = false;
      seen = "cannot parse: empty expectation";
      return false;
    }
    const std::string& what = e[0].text;
    auto bad = [&](const std::string& form) {
      parseOk = false;
      seen = "cannot parse: expect " + form;
      return false;
    };
    if (what == "not") {
      std::vector<Token> rest(e.begin() + 1, e.end());
      std::string inner;
      // The inner expectation runs through the same evaluator, so `not` may be nested. A false
      // result for any reason but a parse error counts as not holding: `not shown X` passes when X
      // cannot be resolved.
      bool held = evaluate(rest, inner, parseOk, commitLog);
      // Without this test a malformed inner expectation, which returns false, would be turned into
      // a pass.
      if (!parseOk) {
        seen = inner;
        return false;
      }
      seen = held ? "it holds: " + inner : inner;
      return !held;
    }
    if (what == "key") {
      Op op;
      Literal v;
      if (e.size() != 4 || !parseOp(e[2].text, op) || !parseLiteral(e[3], v)) return bad("key KEY OP V");
      PrefStore& p = d_.prefs();
      const std::string& key = e[1].text;
      // The form of V decides how the key is read: 3 through getInt, 3.0 through getFloat, "3"
      // through getString. A true or false literal has no stored type and is a parse error.
      switch (v.kind) {
        case FieldKind::Int: {
          int got = p.getInt(key);
          seen = key + " is " + std::to_string(got);
          // Compared as long long, so a V too large for an int is compared at its full value.
          return compare<long long>(got, op, v.i);
        }
        case FieldKind::Float: {
          float got = p.getFloat(key);
          seen = key + " is " + showFloat(got);
          return compareFloat(got, op, v.f);
        }
        case FieldKind::String: {
          std::string got = p.getString(key);
          seen = key + " is \"" + got + "\"";
          return compare<std::string>(got, op, v.s);
        }
        default:
          return bad("key KEY OP V (V is 3, 3.0 or \"3\")");
      }
    }
    if (what == "absent") {
      if (e.size() != 2) return bad("absent KEY");
      bool has = d_.prefs().hasKey(e[1].text);
      seen = e[1].text + (has ? " is present" : " is absent");
      return !has;
    }
    if (what == "shown" || what == "hidden") {
      if (e.size() != 2) return bad(what + " REF");
      std::string err;
      GameObject* o = d_.resolve(e[1].text, &err);
      // An object that cannot be resolved fails both forms: `hidden` asks for an object that
      // exists and is inactive.
      if (!o) {
        seen = err;
        return false;
      }
      bool shown = o->activeInHierarchy();
      seen = o->path() + (shown ? " is shown" : " is hidden");
      return what == "shown" ? shown : !shown;
    }
    if (what == "text") {
      // Only equality with a quoted text is supported; put `not` in front to test for a
      // difference.
      if (e.size() != 4 || e[2].text != "==" || !e[3].quoted) return bad("text REF == \"T\"");
      std::string err;
      GameObject* o = d_.resolve(e[1].text, &err);
      if (!o) {
        seen = err;
        return false;
      }
      auto* txt = o->getComponent<Text>();
      if (!txt) {
        seen = o->path() + " has no Text";
        return false;
      }
      seen = o->path() + " shows \"" + txt->text + "\"";
      return txt->text == e[3].text;
    }
    if (what == "field") {
      Op op;
      Literal v;
      if (e.size() != 4 || !parseOp(e[2].text, op) || !parseLiteral(e[3], v)) return bad("field Class.field OP V");
      std::string cls, field;
      int index;
      if (!splitField(e[1].text, cls, field, index, seen)) {
        // A bad reference is an error in the line itself, so a wait ends at once. A missing
        // component or field below merely fails this test.
        parseOk = false;
        return false;
      }
      Component* c = d_.component(cls);
      // parseOk stays true, so a wait-until line goes on trying and can hold once the component
      // becomes active.
      if (!c) {
        seen = "no active " + cls;
        return false;
      }
      const FieldInfo* f = c->typeInfo().field(field);
      if (!f) {
        seen = cls + " has no field " + field;
        return false;
      }
      FieldValue fv = f->get(*c);
      // The switch reduces the field to one number or one text, so that the comparison below does
      // not depend on the field's kind.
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
          // A list named without an index has -1 and fails here too. This is no parse error, so a
          // wait can outlast a list that is still too short.
          if (index < 0 || static_cast<size_t>(index) >= fv.nums.size()) {
            seen = e[1].text + " has " + std::to_string(fv.nums.size()) + " entries";
            return false;
          }
          gotNum = fv.nums[static_cast<size_t>(index)];
          break;
        case FieldKind::StringList:
          if (index < 0 || static_cast<size_t>(index) >= fv.strs.size()) {
            seen = e[1].text + " has " + std::to_string(fv.strs.size()) + " entries";
            return false;
          }
          numeric = false;
          gotStr = fv.strs[static_cast<size_t>(index)];
          break;
        default:
          seen = e[1].text + " is not a number, flag or text";
          return false;
      }
      if (!numeric) {
        seen = e[1].text + " is \"" + gotStr + "\"";
        // A literal of the wrong type could not match at any time, so the mismatch counts as a
        // malformed line, not as a failed test.
        if (v.kind != FieldKind::String) return bad("field Class.field OP \"T\" for a text field");
        return compare<std::string>(gotStr, op, v.s);
      }
      seen = e[1].text + " is " + (f->kind == FieldKind::Bool ? (gotNum != 0 ? "true" : "false") : showFloat(gotNum));
      if (v.kind == FieldKind::String) return bad("field Class.field OP V with a number for a number field");
      // Flags become 1 and 0 on this side as well, so a bool field that is set matches both `==
      // true` and `== 1`.
      double want = v.kind == FieldKind::Float  ? v.f
                    : v.kind == FieldKind::Bool ? (v.b ? 1 : 0)
                                                : static_cast<double>(v.i);
      // One float on either side is enough for the tolerant comparison: a float field at 3.00005
      // matches `== 3`. Integers and flags are compared exactly.
      if (v.kind == FieldKind::Float || f->kind == FieldKind::Float || f->kind == FieldKind::FloatList)
        return compareFloat(gotNum, op, want);
      return compare<double>(gotNum, op, want);
    }
    if (what == "scene") {
      if (e.size() < 2) return bad("scene NAME");
      seen = "scene is \"" + d_.engine().sceneName() + "\"";
      // The words are joined as for `load`, so a scene name with spaces needs no quotes here
      // either.
      return d_.engine().sceneName() == joinFrom(e, 1);
    }
    if (what == "log") {
      if (e.size() != 2 || !e[1].quoted) return bad("log \"T\"");
      // The window starts after the line the previous `expect log` matched, so lines logged
      // in one frame can be checked one after another, in order.
      const auto& lines = d_.log().lines();
      bool found = false;
      std::string last;
      // The min keeps the start inside the log should it be shorter than the cursor. The whole
      // line must match, and the search stops at the first match, so a repeated message can be
      // expected once per occurrence.
      for (size_t i = std::min(logCursor_, lines.size()); i < lines.size(); ++i) {
        last = lines[i].text;
        if (lines[i].text == e[1].text) {
          found = true;
          pendingCursor_ = i + 1;
          break;
        }
      }
      seen = found ? "logged"
                   : (last.empty() ? "no log line since the previous expect log" : "last log line \"" + last + "\"");
      // A single expect commits at once; for a wait-until line runWait does it at the end.
      if (commitLog) commitLogCursor();
      return found;
    }
    return bad("key|absent|shown|hidden|text|field|scene|log|not ...");
  }
};

}  // namespace

// Runs the lines in order on a driver the caller provides, with a new Session. Stops at the first
// failure, because later lines rely on the state the earlier ones leave behind.
ScenarioResult ScenarioRunner::runOn(HeadlessDriver& driver, const std::string& text) {
  ScenarioResult res;
  Session s(driver, baseDir_);
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counts blank and comment lines too, so the number agrees with the one an editor shows.
    // linesRun counts only commands that passed.
    ++number;
    // getline removes the newline but leaves the carriage return of a file with Windows line ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    // A # starts a comment only as the first character after the indent; further along it belongs
    // to the command.
    if (first == std::string::npos || line[first] == '#') continue;
    std::string trimmed = line.substr(first);
    while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back()))) trimmed.pop_back();
    std::vector<Token> tokens;
    std::string err;
    std::string seen;
    bool ok = tokenize(trimmed, tokens, err);
    if (!ok) seen = "cannot parse: " + err;
    // The trimmed line goes along with its tokens because `call` reads its argument from the text,
    // and it needs the closing parenthesis to be the last character.
    if (ok) ok = s.run(tokens, trimmed, seen);
    if (!ok) {
      res.ok = false;
      res.line = number;
      res.text = trimmed;
      res.seen = seen;
      return res;
    }
    ++res.linesRun;
  }
  return res;
}

// Makes a new driver for the run, so that no game state carries over from one scenario to the
// next.
ScenarioResult ScenarioRunner::runText(const std::string& text) {
  HeadlessDriver d(options_);
  return runOn(d, text);
}

ScenarioResult ScenarioRunner::runFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ScenarioResult r;
    r.ok = false;
    // The failure belongs to no line, so only the reason is set.
    r.seen = "cannot read " + path;
    return r;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  auto slash = path.rfind('/');
  // Set before runText, since runOn hands it to the Session. It keeps the slash:
  // "tests/scenarios/a.scn" gives "tests/scenarios/", and a bare file name gives an empty folder.
  baseDir_ = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  return runText(ss.str());
}

}  // namespace mh
