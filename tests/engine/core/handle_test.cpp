// Handles to scene objects and components: present while the target lives, absent once it
// is freed, even when its slot already holds a newer object, and safe after the engine.
#include "engine/core/handle.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/scene/scene_loader.h"

namespace mh {
namespace {

class Pointer : public Component {
 public:
  Handle<GameObject> target;
  Handle<Pointer> peer;
  std::vector<Handle<GameObject>> many;
  static void describe(TypeBuilder<Pointer>& t) {
    t.field("target", &Pointer::target).optional();
    t.field("peer", &Pointer::peer).optional();
    t.field("many", &Pointer::many).optional();
  }
};

TEST(Handle, ReadsAbsentOnceItsTargetIsFreedNotBefore) {
  Engine e;
  GameObject& a = e.createObject("A");
  auto* pa = a.addComponent<Pointer>();
  GameObject& b = e.createObject("B");
  Handle<GameObject> toA = &a;
  Handle<Pointer> toPa = pa;
  Handle<Component> asBase = toPa;
  Handle<GameObject> toB = &b;
  EXPECT_TRUE(toA && toPa && asBase);
  EXPECT_EQ(toA, &a);
  EXPECT_EQ(toA.get(), &a);
  EXPECT_EQ(&*toPa, pa);

  const SlotId slotOfA = a.slotId();
  e.destroy(*pa);
  e.destroy(a);
  // Destroys wait for the end of the frame: until then the targets are still there.
  EXPECT_EQ(toA.get(), &a);
  e.frame(1.0f / 60);
  EXPECT_FALSE(toA);
  EXPECT_FALSE(toPa);
  EXPECT_FALSE(asBase);
  EXPECT_EQ(toA, nullptr);
  EXPECT_TRUE(toA.gone());
  EXPECT_FALSE(Handle<GameObject>().gone());
  EXPECT_EQ(toB.get(), &b) << "a neighbour is untouched";

  // The freed slots are reused by the next objects; the old handles stay absent.
  GameObject& c = e.createObject("C");
  auto* pc = c.addComponent<Pointer>();
  ASSERT_EQ(c.slotId().index, slotOfA.index) << "the freed slot is reused first";
  EXPECT_NE(c.slotId().gen, slotOfA.gen);
  EXPECT_FALSE(toA);
  EXPECT_FALSE(toPa);
  EXPECT_EQ(Handle<GameObject>(&c).get(), &c);
  EXPECT_EQ(Handle<Pointer>(pc).get(), pc);
  EXPECT_NE(toA, Handle<GameObject>(&c));
}

TEST(Handle, AComponentDestroyedAloneLeavesItsObject) {
  Engine e;
  GameObject& a = e.createObject("A");
  auto* p = a.addComponent<Pointer>();
  Handle<Pointer> toP = p;
  Handle<GameObject> toA = &a;
  e.destroy(*p);
  e.frame(1.0f / 60);
  EXPECT_FALSE(toP);
  EXPECT_EQ(toA.get(), &a);
}

TEST(Handle, FieldsOfAKeptRootIntoTheOldSceneReadAbsentAfterALoad) {
  Engine e;
  e.registry().add<Pointer>("Pointer");
  std::string err;
  ASSERT_TRUE(loadSceneText(e, "Old", R"({"objects": [
    {"name": "Keep", "keep": true, "components": [{"type": "Pointer", "fields":
      {"target": "/Old", "peer": "/Old", "many": ["/Old", "/Keep"]}}]},
    {"name": "Old", "components": [{"type": "Pointer"}]}]})",
                            &err))
      << err;
  auto* kept = e.findPath("/Keep")->getComponent<Pointer>();
  ASSERT_TRUE(kept->target && kept->peer);
  ASSERT_TRUE(loadSceneText(e, "New", R"({"objects": [{"name": "Fresh"}]})", &err)) << err;
  EXPECT_FALSE(kept->target);
  EXPECT_FALSE(kept->peer);
  ASSERT_EQ(kept->many.size(), 2u);
  EXPECT_FALSE(kept->many[0]);
  EXPECT_EQ(kept->many[1], e.findPath("/Keep"));
  // What scenarios and copies read through the field: an absent reference, not the freed object.
  for (const char* name : {"target", "peer"}) {
    FieldValue v = kept->typeInfo().field(name)->get(*kept);
    ASSERT_EQ(v.objects.size(), 1u);
    EXPECT_EQ(v.objects[0], nullptr) << name;
  }
  GameObject& copy = e.instantiate(*e.findPath("/Keep"));
  EXPECT_FALSE(copy.getComponent<Pointer>()->target);
}

TEST(Handle, OutlivingTheEngineIsSafe) {
  Handle<GameObject> kept;
  Handle<Pointer> keptComponent;
  {
    Engine e;
    GameObject& o = e.createObject("O");
    kept = &o;
    keptComponent = o.addComponent<Pointer>();
    ASSERT_TRUE(kept && keptComponent);
  }
  EXPECT_FALSE(kept);
  EXPECT_FALSE(keptComponent);
  EXPECT_EQ(kept.get(), nullptr);
}

TEST(HandleDeathTest, UsingAnAbsentReferenceStopsWithAClearMessage) {
  Handle<GameObject> none;
  EXPECT_DEATH((void)none->name, "use of an absent reference");
}

}  // namespace
}  // namespace mh
