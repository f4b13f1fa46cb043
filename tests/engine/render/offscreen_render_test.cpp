// Offscreen pictures checked against what the scene says should be where: meshes in view,
// the UI's panels, fills and text, and the rule that the renderer leaves the scene alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/lighting.h"
#include "engine/render/looks.h"
#include "engine/render/particles.h"
#include "engine/render/window_app.h"
#include "render_test_support.h"

namespace mh {
namespace {

using test::countPixels;
using test::reddish;
using test::RenderWorld;

TEST(OffscreenRender, BoxesAppearWhereTheViewPutsThem) {
  struct Case {
    const char* name;
    Vec3 pos;
    Vec2 redAt;  // a pixel that must be red (x, y from the bottom of 320x180)
    Vec2 skyAt;  // and one that must not
  };
  // With no camera the view is at (0, 1, -10) looking along +Z, 60 degrees tall.
  const Case cases[] = {
      {"in the middle", {0, 1, 0}, {160, 90}, {10, 170}},
      {"to the right (+X)", {3, 1, 0}, {207, 90}, {113, 90}},
      {"to the left (-X)", {-3, 1, 0}, {113, 90}, {207, 90}},
      {"above (+Y)", {0, 3.5f, 0}, {160, 140}, {160, 40}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    RenderWorld w;
    w.box("Box", k.pos, {2, 2, 2}, {0.9f, 0.05f, 0.05f});
    RgbaImage img = w.shot();
    ASSERT_EQ(img.width, 320);
    EXPECT_TRUE(reddish(img.at(static_cast<int>(k.redAt.x), static_cast<int>(k.redAt.y))));
    EXPECT_FALSE(reddish(img.at(static_cast<int>(k.skyAt.x), static_cast<int>(k.skyAt.y))));
  }
}

// Each pattern is a shader of its own: one that fails to build draws nothing at all.
TEST(OffscreenRender, EveryTexturePatternDraws) {
  for (const char* texture : {"", "checker", "stripes", "mud", "tread", "ground", "water"}) {
    SCOPED_TRACE(texture);
    RenderWorld w;
    w.box("Box", {0, 1, 0}, {4, 4, 4}, {0.9f, 0.05f, 0.05f}).getComponent<Shape>()->texture = texture;
    RgbaImage img = w.shot();
    // The sky and the fog are light blue-grey; a pattern over a red box leaves it redder than
    // blue, or dark where it stripes it.
    int box = countPixels(img, {140, 70, 40, 40}, [](Color c) { return c.r > c.b + 0.03f || c.b < 0.45f; });
    EXPECT_GT(box, 1200);
  }
}

// The ground pattern on a shape scaled unevenly is lit as any other: its face towards the
// view neither glares white (a normal two long, from a thin box) nor goes dark.
TEST(OffscreenRender, ScaledShapesWithTheGroundPatternAreLitAsOthers) {
  auto middle = [](const char* texture) {
    RenderWorld w;
    w.box("Slab", {0, 1, 0}, {4, 4, 0.5f}, {0.9f, 0.05f, 0.05f}).getComponent<Shape>()->texture = texture;
    return w.shot().at(160, 90);
  };
  Color plain = middle(""), ground = middle("ground");
  EXPECT_TRUE(reddish(ground));
  // The ground's grain makes it up to about a third lighter or darker than the plain box.
  EXPECT_GT(ground.r, plain.r * 0.6f);
  EXPECT_LT(ground.r, plain.r * 1.4f);
}

// Each kind of particle is drawn by a shader of its own, in a draw of its own: each must
// show in its place, colour and shape. The square is 19 pixels across: 4 pixels from the
// middle a puff or a spark still shows (they fade to their rims), 7 pixels out is outside a
// confetti chip's strip above and below, and outside a clod's lower lump but inside its
// upper one; the corners are bare.
TEST(OffscreenRender, EveryParticleKindDrawsInItsPlaceAndShape) {
  RenderWorld bare;
  RgbaImage sky = bare.shot();
  struct Kind {
    const char* name;
    float glow;
    Color color;
    bool (*looks)(Color);
    std::vector<std::pair<int, int>> drawn, left;  // pixel offsets from the middle
  };
  const std::vector<std::pair<int, int>> corners = {{-7, -7}, {-7, 7}, {7, -7}, {7, 7}};
  const Kind kinds[] = {
      {"puff", 0, {0.9f, 0.1f, 0.1f, 1}, [](Color c) { return reddish(c); }, {{0, 4}, {0, -4}, {4, 0}}, corners},
      // A spark's core glows brighter than its colour.
      {"spark",
       1,
       {0.1f, 0.9f, 0.1f, 1},
       [](Color c) { return c.g > 0.9f && c.r > 0.2f && c.b > 0.2f; },
       {{0, 4}},
       corners},
      {"confetti",
       2,
       {0.1f, 0.1f, 0.9f, 1},
       [](Color c) { return c.b > 0.8f && c.r < 0.2f && c.g < 0.2f; },
       {{7, 0}, {-7, 0}},
       {{0, 7}, {0, -7}}},
      {"clod",
       3,
       {0.9f, 0.8f, 0.1f, 1},
       [](Color c) { return c.r > 0.8f && c.g > 0.7f && c.b < 0.2f; },
       {{0, 7}},
       {{0, -7}}},
  };
  RenderWorld w;
  auto middle = [](int i) { return static_cast<float>(2 * i - 3); };  // metres across
  for (int i = 0; i < 4; ++i) {
    Particle p;
    p.position = {middle(i), 1, 0};
    p.velocity = {};
    p.gravity = 0;
    p.life = 10;
    p.size0 = p.size1 = 1.2f;
    p.c0 = p.c1 = kinds[i].color;
    p.glow = kinds[i].glow;
    ASSERT_TRUE(w.renderer->particles().pool().emit(p));
  }
  RgbaImage img = w.shot();
  for (int i = 0; i < 4; ++i) {
    const Kind& k = kinds[i];
    SCOPED_TRACE(k.name);
    // 3 m to the side is 47 pixels at 10 m.
    int x = 160 + static_cast<int>(std::lround(middle(i) * 47.0f / 3.0f)), y = 90;
    EXPECT_TRUE(k.looks(img.at(x, y)));
    for (auto [dx, dy] : k.drawn) EXPECT_FALSE(test::near(img.at(x + dx, y + dy), sky.at(x + dx, y + dy), 0.1f));
    for (auto [dx, dy] : k.left) EXPECT_TRUE(test::near(img.at(x + dx, y + dy), sky.at(x + dx, y + dy), 0.02f));
  }
}

// The lit shaders are built for the number of head lamps shining (none by day): one and two
// trucks at night light a wall ahead of them, which the same night without lamps leaves dark.
TEST(OffscreenRender, HeadLampsLightTheWallAheadAtNight) {
  for (int trucks : {1, 2}) {
    SCOPED_TRACE(trucks);
    auto picture = [trucks](float headlamps) {
      RenderWorld w;
      auto* night = w.engine.createObject("Night").addComponent<SceneLighting>();
      night->sunColor = {0.05f, 0.05f, 0.08f, 1};
      night->ambientSky = night->ambientGround = {0.08f, 0.08f, 0.1f, 1};
      night->headlamps = headlamps;
      w.box("Wall", {0, 1, 8}, {30, 12, 1}, {0.8f, 0.8f, 0.8f});
      for (int i = 0; i < trucks; ++i) {
        GameObject& t = w.engine.createObject("Truck");
        t.transform().setPosition({static_cast<float>(i) * 3.0f - (trucks - 1) * 1.5f, -0.5f, 0});
        t.addComponent<TruckLook>();
      }
      return w.shot();
    };
    RgbaImage dark = picture(0), lit = picture(1);
    int brighter = 0;
    for (int y = 0; y < 180; ++y)
      for (int x = 0; x < 320; ++x) brighter += lit.at(x, y).r > dark.at(x, y).r + 0.1f ? 1 : 0;
    EXPECT_GT(brighter, 1500);
  }
}

// The sky is shaded at the corners of a grid and the sun's disc is a square of its own put
// where the sun is: looking straight at the sun (high in the south-west, as the renderer
// lights the world) shows a white disc in the middle of the picture that fades out within
// a few degrees, and none when the scene's lighting turns the sun's glow off.
TEST(OffscreenRender, TheSunsDiscShowsWhereTheSunIs) {
  auto picture = [](float glow) {
    RenderWorld w;
    w.engine.createObject("Light").addComponent<SceneLighting>()->sunGlow = glow;
    GameObject& cam = w.engine.createObject("Camera");
    cam.addComponent<Camera>()->isMain = true;
    cam.transform().setRotation(Quat::lookRotation(Vec3{-0.45f, 0.82f, -0.36f}.normalized()));
    return w.shot();
  };
  RgbaImage sun = picture(1), none = picture(0);
  auto white = [](Color c) { return c.r > 0.97f && c.g > 0.95f && c.b > 0.9f; };
  EXPECT_TRUE(white(sun.at(160, 90)));
  EXPECT_FALSE(white(none.at(160, 90)));
  // A disc, round and small: white near the middle all round, no longer at a tenth of the
  // picture's width out (the glow around it goes on further).
  for (auto [dx, dy] : {std::pair{3, 0}, {-3, 0}, {0, 3}, {0, -3}}) EXPECT_TRUE(white(sun.at(160 + dx, 90 + dy)));
  for (auto [dx, dy] : {std::pair{32, 0}, {-32, 0}, {0, 32}, {0, -32}}) EXPECT_FALSE(white(sun.at(160 + dx, 90 + dy)));
}

// With nothing see-through, each pixel is shaded once: a box before a wall is drawn first,
// so the wall behind it fails the depth test before shading, and the sky fills only what
// neither covers. Both boxes are in one draw, nearest first whatever order the scene has
// (by the nearest point of a sphere around each: the wall is kept small enough that its
// sphere does not reach in front of the box).
TEST(OffscreenRender, NearThingsFirstShadeEachPixelOnce) {
  for (bool wallFirst : {true, false}) {
    SCOPED_TRACE(wallFirst);
    RenderWorld w;
    if (w.renderer->dialect() == GlDialect::Es) GTEST_SKIP() << "OpenGL ES counts no fragments";
    Vec3 wall{0, 1, 6}, box{0, 1, -2};
    w.box(wallFirst ? "Wall" : "Box", wallFirst ? wall : box, wallFirst ? Vec3{6, 4, 0.2f} : Vec3{2, 2, 2},
          {0.2f, 0.5f, 0.2f});
    w.box(wallFirst ? "Box" : "Wall", wallFirst ? box : wall, wallFirst ? Vec3{2, 2, 2} : Vec3{6, 4, 0.2f},
          {0.2f, 0.5f, 0.2f});
    w.renderer->settings().countFragments = true;
    w.shot();
    EXPECT_EQ(w.renderer->lastStats().fragments, 320 * 180);
  }
}

TEST(OffscreenRender, HiddenObjectsDrawNothing) {
  RenderWorld bare;
  bare.box("Box", {0, 1, 0}, {2, 2, 2}, {0.1f, 0.1f, 0.9f});
  RgbaImage before = bare.shot();

  RenderWorld w;
  w.box("Box", {0, 1, 0}, {2, 2, 2}, {0.1f, 0.1f, 0.9f});
  GameObject& panel = w.panel("Panel", {100, 50, 120, 80});
  panel.addComponent<Image>()->color = {1, 1, 0, 1};
  GameObject& label = w.panel("Label", {0, 0, 120, 80}, &panel);
  label.addComponent<Text>()->text = "HIDDEN";
  GameObject& crate = w.box("Crate", {0, 1, -3}, {1, 1, 1}, {1, 1, 0});
  panel.setActive(false);
  crate.setActive(false);
  RgbaImage hidden = w.shot();
  EXPECT_EQ(hidden.pixels, before.pixels);

  panel.setActive(true);
  RgbaImage shown = w.shot();
  auto yellow = [](Color c) { return c.r > 0.9f && c.g > 0.9f && c.b < 0.1f; };
  // All of it yellow but for the label's letters.
  EXPECT_GT(countPixels(shown, {100, 50, 120, 80}, yellow), 120 * 80 * 8 / 10);
  EXPECT_EQ(countPixels(shown, {0, 0, 100, 180}, yellow), 0);
}

TEST(OffscreenRender, FilledImagesCoverTheirShareOfTheRectangle) {
  struct Case {
    const char* method;
    float amount;
    UiRect covered;  // a part of the 200x100 rectangle at (60, 40) that must be covered
    UiRect bare;     // and one that must not
  };
  const Case cases[] = {
      {"horizontal", 0.5f, {62, 42, 96, 96}, {162, 42, 96, 96}},
      {"horizontal", 0.25f, {62, 42, 46, 96}, {112, 42, 146, 96}},
      {"vertical", 0.5f, {62, 42, 196, 46}, {62, 92, 196, 46}},
      {"radial", 0.25f, {162, 92, 96, 46}, {62, 42, 96, 96}},  // from the top, clockwise
      {"none", 0.1f, {62, 42, 196, 96}, {0, 0, 50, 30}},       // no fill method: all of it
      {"horizontal", 0.0f, {0, 0, 0, 0}, {62, 42, 196, 96}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.method) + " " + std::to_string(k.amount));
    RenderWorld w;
    GameObject& bar = w.panel("Bar", {60, 40, 200, 100});
    auto* im = bar.addComponent<Image>();
    im->color = {0, 1, 0, 1};
    im->fillMethod = k.method;
    im->fillAmount = k.amount;
    RgbaImage img = w.shot();
    auto green = [](Color c) { return c.g > 0.9f && c.r < 0.1f && c.b < 0.1f; };
    int area = static_cast<int>(k.covered.w * k.covered.h);
    EXPECT_EQ(countPixels(img, k.covered, green), area);
    EXPECT_EQ(countPixels(img, k.bare, green), 0);
  }
}

// The drawn icons are cut from their square: each covers the parts of its picture and leaves
// its holes and the rest of the square bare (the padlock's shackle loop and keyhole, the
// house's door, the gap of the restart arrow's ring). Points are in a 100 x 100 image.
TEST(OffscreenRender, IconsCoverTheirShapeAndLeaveTheirHolesBare) {
  struct Case {
    const char* sprite;
    std::vector<Vec2> covered, bare;
  };
  const Case cases[] = {
      {"lock", {{25, 25}, {75, 25}, {32, 62}}, {{50, 59}, {50, 39}, {5, 95}}},
      {"tick", {{41, 29}, {70, 60}}, {{80, 20}, {10, 90}, {50, 90}}},
      {"home", {{30, 30}, {50, 70}}, {{50, 22}, {5, 95}, {95, 95}}},
      {"restart", {{20, 50}, {50, 20}, {80, 50}}, {{50, 50}, {71, 71}}},
      {"panel", {{50, 50}, {3, 50}}, {{1, 1}, {99, 99}}},
      {"no such look", {{50, 50}}, {{0, 0}}},  // an unknown name is a rounded rectangle
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.sprite);
    RenderWorld w;
    w.panel("Back", {0, 0, 320, 180}).addComponent<Image>()->color = {0, 0, 0, 1};
    GameObject& o = w.panel("Icon", {110, 40, 100, 100});
    auto* im = o.addComponent<Image>();
    im->color = {0, 1, 0, 1};
    im->sprite = k.sprite;
    RgbaImage img = w.shot();
    auto at = [&](Vec2 p) { return img.at(110 + static_cast<int>(p.x), 40 + static_cast<int>(p.y)); };
    for (Vec2 p : k.covered) {
      Color c = at(p);
      EXPECT_TRUE(c.g > 0.7f && c.r < 0.2f && c.b < 0.2f) << p.x << "," << p.y << " g " << c.g;
    }
    for (Vec2 p : k.bare) EXPECT_LT(at(p).g, 0.1f) << p.x << "," << p.y;
  }
}

TEST(OffscreenRender, TextDrawsInsideItsRectangle) {
  RenderWorld w;
  w.panel("Back", {0, 0, 320, 180}).addComponent<Image>()->color = {0, 0, 0, 1};
  const UiRect box{40, 60, 240, 60};
  GameObject& label = w.panel("Label", box);
  auto* t = label.addComponent<Text>();
  t->text = "Level 12";
  t->fontSize = 32;
  t->color = {1, 1, 1, 1};
  RgbaImage img = w.shot();
  auto lit = [](Color c) { return c.r > 0.5f; };
  int inside = countPixels(img, box, lit);
  EXPECT_GT(inside, 300);                                  // strokes of eight glyphs
  EXPECT_LT(inside, static_cast<int>(box.w * box.h) / 2);  // and not a filled block
  int total = countPixels(img, {0, 0, 320, 180}, lit);
  EXPECT_EQ(total, inside);

  // Each alignment keeps the text in its box, on its own side of it.
  auto litIn = [&](const RgbaImage& im, UiRect r) { return countPixels(im, r, lit); };
  t->alignment = "left";
  RgbaImage left = w.shot();
  t->alignment = "right";
  RgbaImage right = w.shot();
  EXPECT_GT(litIn(left, {40, 60, 60, 60}), 0);
  EXPECT_EQ(litIn(left, {220, 60, 60, 60}), 0);
  EXPECT_GT(litIn(right, {220, 60, 60, 60}), 0);
  EXPECT_EQ(litIn(right, {40, 60, 60, 60}), 0);
}

TEST(OffscreenRender, PressedAndDisabledButtonsAreTinted) {
  RenderWorld w;
  GameObject& b = w.panel("Button", {100, 50, 120, 80});
  b.addComponent<Image>()->color = {1, 1, 1, 1};
  auto* button = b.addComponent<Button>();
  Color idle = w.shot().at(160, 90);
  button->press();
  Color held = w.shot().at(160, 90);
  button->release();
  button->interactable = false;
  Color off = w.shot().at(160, 90);
  EXPECT_GT(idle.r, held.r + 0.1f);
  EXPECT_GT(idle.r, off.r + 0.1f);
}

// Every described field and the transform of every object, as text.
std::string dumpScene(Engine& e) {
  std::ostringstream out;
  e.forEachObject([&](GameObject& o) {
    Vec3 p = o.transform().localPosition(), s = o.transform().localScale();
    Quat q = o.transform().localRotation();
    out << o.path() << " " << o.activeSelf() << " " << p.x << "," << p.y << "," << p.z << " " << q.x << "," << q.y
        << "," << q.z << "," << q.w << " " << s.x << "," << s.y << "," << s.z << "\n";
    for (const auto& c : o.components()) {
      out << "  " << c->className() << " " << c->enabled();
      for (const auto& f : c->typeInfo().fields) {
        FieldValue v = f.get(*c);
        out << " " << f.name << "=" << v.b << "/" << v.i << "/" << v.f << "/" << v.s << "/" << v.v.x << "," << v.v.y
            << "," << v.v.z << "/" << v.c.r << "," << v.c.g << "," << v.c.b << "," << v.c.a;
        for (double d : v.nums) out << ";" << d;
        for (const auto& str : v.strs) out << ";" << str;
      }
      out << "\n";
    }
  });
  return out.str();
}

TEST(OffscreenRender, RenderingLeavesTheSceneAsItWas) {
  RenderWorld w;
  GameObject& truck = w.box("Truck", {0, 1, 0}, {2, 1, 4}, {0.8f, 0.3f, 0.1f});
  truck.transform().setEulerAngles({0, 30, 5});
  auto* wheel = truck.addComponent<Shape>();
  wheel->kind = "cylinder";
  wheel->texture = "tread";
  wheel->textureOffset = {0.25f, 0, 0};
  GameObject& bar = w.panel("Bar", {10, 10, 100, 20});
  auto* im = bar.addComponent<Image>();
  im->fillMethod = "radial";
  im->fillAmount = 0.3f;
  auto* t = w.panel("Label", {10, 40, 200, 40}).addComponent<Text>();
  t->text = "a label long enough to wrap onto a second line";
  auto* s = w.panel("Slider", {10, 90, 200, 20}).addComponent<Slider>();
  s->value = 0.4f;
  w.panel("Scroll", {250, 10, 20, 150}).addComponent<Scrollbar>()->value = 0.7f;
  GameObject& button = w.panel("Button", {120, 120, 80, 40});
  button.addComponent<Image>();
  button.addComponent<Button>();

  std::string before = dumpScene(w.engine);
  uint64_t version = truck.transform().version();
  w.shot();
  w.engine.frame(1.0f / 60);  // the render phase with no window draws nothing, changes nothing
  w.shot();
  EXPECT_EQ(dumpScene(w.engine), before);
  EXPECT_EQ(truck.transform().version(), version);
}

TEST(OffscreenRender, PngFileHoldsThePicture) {
  RenderWorld w;
  w.box("Box", {0, 1, 0}, {2, 2, 2}, {0.9f, 0.05f, 0.05f});
  std::string file = testing::TempDir() + "/mudhaul_render_test.png";
  std::string err;
  ASSERT_TRUE(renderToPng(w.engine, 320, 180, file, &err)) << err;
  FILE* f = std::fopen(file.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char sig[8] = {};
  EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
  std::fclose(f);
  const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  EXPECT_EQ(std::memcmp(sig, png, 8), 0);
  std::remove(file.c_str());

  EXPECT_FALSE(renderToPng(w.engine, 0, 180, file, &err));
  EXPECT_NE(err.find("out of range"), std::string::npos);
  EXPECT_FALSE(renderToPng(w.engine, 320, 180, "/nonexistent-dir/x.png", &err));
}

}  // namespace
}  // namespace mh
