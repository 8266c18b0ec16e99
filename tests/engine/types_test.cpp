/*
 * Runs a probe component through the type registry: fields are loaded from JSON, bad values
 * reported, references remapped on copy, values dumped back to JSON and a registration replaced.
 * SetUp registers the types, looks up the probe's TypeInfo and fills a FakeContext with assets and
 * objects; Load then hands a field name, a JSON value and that context to LoadField. The fixture's
 * own assets and objects double as expected values, so many checks compare addresses. Registration
 * has to come before the lookups, which would otherwise give null.
 */
#include "engine/types.h"

#include <cstddef>
#include <functional>
#include <map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/common/test_runtime.h"

namespace {

using engine::FieldError;
using engine::TypeRegistry;
using nlohmann::json;
using ::testing::HasSubstr;

enum class TypesMode { Single, Burst, Auto };

// Holds no data. It gives typed references something to look for: target_ carries one and plain_
// does not, which makes "Plain" a valid object but a bad value for a marker field.
struct TypesMarker : engine::Component {};

struct TypesWeapon : engine::Component {
  int ammo = 0;
};

struct TypesAmmo : engine::Record {
  int rounds = 0;
};
// A second record type, so that an asset which exists but has the wrong type can be offered to a
// TypesAmmo field.
struct TypesOther : engine::Record {};

// Has a member for each kind of value under test, and inherits ammo so that loading, copying and
// dumping also have to reach a field of a base type.
struct TypesProbe : TypesWeapon {
  int i = 0;
  // Takes a number from 0 to 4294967295 or a string with a 0x prefix, and is dumped in the string
  // form.
  std::uint32_t mask = 0;
  float f = 0;
  double d = 0;
  bool b = false;
  std::string s;
  TypesMode mode = TypesMode::Single;
  engine::Color color;
  engine::Vec2 v2{0};
  engine::Vec3 v3{0};
  engine::Vec4 v4{0};
  engine::Quat q{1, 0, 0, 0};
  std::vector<int> ints;
  std::vector<engine::Vec3> points;
  std::vector<bool> flags;
  // Asset pointers are borrowed and may be null. A copy shares the asset, unlike the Ref members
  // below, which can be redirected to copied objects.
  const engine::Sprite* sprite = nullptr;
  const TypesAmmo* ammoRecord = nullptr;
  engine::Ref<engine::GameObject> target;
  engine::Ref<TypesMarker> marker;
  std::vector<engine::Ref<engine::GameObject>> targets;
};

// Runs from SetUp, so a name may already be registered by an earlier test in the same process.
// Registering it again refills the existing entry instead of adding a second one.
void RegisterTypes() {
  auto& r = TypeRegistry::Get();
  // These strings are what JSON must contain and what a dump writes. The error for an unknown name
  // lists them in this order.
  r.Enum<TypesMode>({{"Single", TypesMode::Single}, {"Burst", TypesMode::Burst}, {"Auto", TypesMode::Auto}});
  r.Component<TypesMarker>("TypesMarker");
  r.Component<TypesWeapon>("TypesWeapon").Field("ammo", &TypesWeapon::ammo);
  r.Record<TypesAmmo>("TypesAmmo").Field("rounds", &TypesAmmo::rounds);
  r.Record<TypesOther>("TypesOther");
  // Base brings in ammo, which is not listed here, and puts it after the probe's own fields.
  r.Component<TypesProbe>("TypesProbe")
      .Field("i", &TypesProbe::i)
      .Field("mask", &TypesProbe::mask)
      .Field("f", &TypesProbe::f)
      .Field("d", &TypesProbe::d)
      .Field("b", &TypesProbe::b)
      .Field("s", &TypesProbe::s)
      .Field("mode", &TypesProbe::mode)
      .Field("color", &TypesProbe::color)
      .Field("v2", &TypesProbe::v2)
      .Field("v3", &TypesProbe::v3)
      .Field("v4", &TypesProbe::v4)
      .Field("q", &TypesProbe::q)
      .Field("ints", &TypesProbe::ints)
      .Field("points", &TypesProbe::points)
      .Field("flags", &TypesProbe::flags)
      .Field("sprite", &TypesProbe::sprite)
      .Field("ammoRecord", &TypesProbe::ammoRecord)
      .Field("target", &TypesProbe::target)
      .Field("marker", &TypesProbe::marker)
      .Field("targets", &TypesProbe::targets)
      .Base<TypesWeapon>();
}

// Serves a few assets and named objects without a content folder.
class FakeContext : public engine::FieldContext {
 public:
  // The kind is part of the key, so a path filed as a record is not found when a sprite is asked
  // for. The pointers refer to fixture members and own nothing.
  std::map<std::pair<engine::AssetKind, std::string>, const engine::Asset*> assets;
  // The transparent comparator lets find take a string_view without building a string first.
  std::map<std::string, engine::GameObject*, std::less<>> objects;

  // A miss gives null rather than an exception. The caller turns that into an error such as "no
  // sprite at 'UI/Missing'", since it knows which field was being loaded.
  const engine::Asset* LoadAsset(engine::AssetKind kind, std::string_view path) override {
    auto it = assets.find({kind, std::string(path)});
    return it == assets.end() ? nullptr : it->second;
  }
  engine::GameObject* ResolveObject(std::string_view path) override {
    auto it = objects.find(path);
    // The location is left empty because the resolver does not know the field. The tests still
    // expect "target" in it, so the loading code has to fill it in as the error passes through.
    if (it == objects.end()) throw FieldError("", "no object at path '" + std::string(path) + "'");
    return it->second;
  }
};

class TypesTest : public korvadine::test::RuntimeTest {
 protected:
  void SetUp() override {
    // The base set-up goes first because the objects below are created through rt().
    RuntimeTest::SetUp();
    RegisterTypes();
    info_ = TypeRegistry::Get().Find("TypesProbe");
    // A fatal failure here makes the framework skip the test body, so the tests can use info_
    // without checking it.
    ASSERT_NE(info_, nullptr);
    // Matches the key used in ctx_ below: a dump writes the path of the sprite, and the round-trip
    // test loads that path again.
    icon_.path = "UI/Icon";
    ammo_.path = "Data/Ammo";
    // Set by hand because no content loader creates these records. The type is what tells a
    // TypesAmmo from a TypesOther when a record field is loaded.
    ammo_.type = TypeRegistry::Get().Find("TypesAmmo");
    other_.path = "Data/Other";
    other_.type = TypeRegistry::Get().Find("TypesOther");
    ctx_.assets[{engine::AssetKind::Sprite, "UI/Icon"}] = &icon_;
    ctx_.assets[{engine::AssetKind::Record, "Data/Ammo"}] = &ammo_;
    ctx_.assets[{engine::AssetKind::Record, "Data/Other"}] = &other_;
    target_ = rt().CreateGameObject("Target");
    markerOnTarget_ = target_->AddComponent<TypesMarker>();
    plain_ = rt().CreateGameObject("Plain");
    ctx_.objects["Target"] = target_;
    ctx_.objects["Plain"] = plain_;
  }

  // Lets a FieldError through to the caller, so the same helper serves the tests that expect
  // success and the one that expects errors.
  void Load(TypesProbe& p, const std::string& field, const json& value) {
    info_->LoadField(info_->Self(p), field, value, ctx_);
  }

  const engine::TypeInfo* info_ = nullptr;
  engine::Sprite icon_;
  TypesAmmo ammo_;
  TypesOther other_;
  FakeContext ctx_;
  // The objects and the marker belong to the runtime; the fixture just keeps their addresses for
  // comparison.
  engine::GameObject* target_ = nullptr;
  engine::GameObject* plain_ = nullptr;
  TypesMarker* markerOnTarget_ = nullptr;
};

TEST_F(TypesTest, EveryFieldKindLoadsFromJson) {
  struct Case {
    const char* field;
    json value;
    std::function<void(const TypesProbe&)> verify;
  };
  // The values sit on the edges of what is accepted: hex digits in either case, 4294967295 as the
  // largest mask, whole numbers for a float, and null for assets and references.
  const std::vector<Case> cases = {
      {"i", -12, [](const TypesProbe& p) { EXPECT_EQ(p.i, -12); }},
      {"mask", "0xD067B3EB", [](const TypesProbe& p) { EXPECT_EQ(p.mask, 0xD067B3EBu); }},
      {"mask", "0x9527bfeb", [](const TypesProbe& p) { EXPECT_EQ(p.mask, 0x9527BFEBu); }},
      {"mask", 4294967295LL, [](const TypesProbe& p) { EXPECT_EQ(p.mask, 0xFFFFFFFFu); }},
      {"mask", 0, [](const TypesProbe& p) { EXPECT_EQ(p.mask, 0u); }},
      {"f", 1.5, [](const TypesProbe& p) { EXPECT_FLOAT_EQ(p.f, 1.5f); }},
      {"f", 3, [](const TypesProbe& p) { EXPECT_FLOAT_EQ(p.f, 3.0f); }},
      {"d", 0.125, [](const TypesProbe& p) { EXPECT_DOUBLE_EQ(p.d, 0.125); }},
      {"b", true, [](const TypesProbe& p) { EXPECT_TRUE(p.b); }},
      {"s", "hello", [](const TypesProbe& p) { EXPECT_EQ(p.s, "hello"); }},
      {"mode", "Burst", [](const TypesProbe& p) { EXPECT_EQ(p.mode, TypesMode::Burst); }},
      {"color", "#FF000080",
       [](const TypesProbe& p) {
         // The last pair of digits is alpha: 0x80 is 128, and 128 / 255 is about 0.502, so
         // comparing with 0.5 would fail.
         EXPECT_EQ(p.color, (engine::Color{1, 0, 0, 128 / 255.0f}));
       }},
      {"color", "00FF00",
       [](const TypesProbe& p) {
         // Both the '#' and the alpha digits may be left out; alpha then becomes 1.
         EXPECT_EQ(p.color, (engine::Color{0, 1, 0, 1}));
       }},
      {"color", json::array({0, 0, 0.5}),
       [](const TypesProbe& p) {
         EXPECT_EQ(p.color, (engine::Color{0, 0, 0.5f, 1}));
       }},
      {"color", json::array({1, 1, 1, 0}), [](const TypesProbe& p) { EXPECT_EQ(p.color.a, 0.0f); }},
      {"v2", json::array({1, 2}), [](const TypesProbe& p) { EXPECT_EQ(p.v2, engine::Vec2(1, 2)); }},
      {"v3", json::array({1, 2, 3}), [](const TypesProbe& p) { EXPECT_EQ(p.v3, engine::Vec3(1, 2, 3)); }},
      {"v4", json::array({1, 2, 3, 4}), [](const TypesProbe& p) { EXPECT_EQ(p.v4, engine::Vec4(1, 2, 3, 4)); }},
      // [x, y, z, w]: a half turn about Y.
      {"q", json::array({0, 1, 0, 0}),
       [](const TypesProbe& p) {
         // With y = 1 and w = 0 the angle is 2 * acos(0) = 180 degrees, so forward, which points
         // along +z, ends up at z = -1.
         const engine::Vec3 f = p.q * engine::kForward;
         EXPECT_NEAR(f.z, -1, 1e-5);
       }},
      // Euler degrees: yaw 90 turns forward into right.
      {"q", json::array({0, 90, 0}),
       [](const TypesProbe& p) {
         // The length of the array picks the meaning: three numbers are Euler angles, four are a
         // quaternion. The cosine of 90 degrees is not exactly 0 in floating point, hence the
         // tolerance.
         const engine::Vec3 f = p.q * engine::kForward;
         EXPECT_NEAR(f.x, 1, 1e-5);
         EXPECT_NEAR(f.z, 0, 1e-5);
       }},
      {"ints", json::array({3, 1, 2}),
       [](const TypesProbe& p) {
         EXPECT_EQ(p.ints, (std::vector<int>{3, 1, 2}));
       }},
      {"points", json::array({json::array({1, 0, 0}), json::array({0, 0, 2})}),
       [](const TypesProbe& p) {
         // Guards the index below. A failure leaves just this lambda, and the loop goes on to the
         // next case.
         ASSERT_EQ(p.points.size(), 2u);
         EXPECT_EQ(p.points[1], engine::Vec3(0, 0, 2));
       }},
      {"flags", json::array({true, false}),
       [](const TypesProbe& p) {
         // std::vector<bool> packs its elements into bits and has no real bool& to hand out, so it
         // needs a case apart from the other lists.
         EXPECT_EQ(p.flags, (std::vector<bool>{true, false}));
       }},
      {"sprite", "UI/Icon", [this](const TypesProbe& p) { EXPECT_EQ(p.sprite, &icon_); }},
      {"sprite", nullptr, [](const TypesProbe& p) { EXPECT_EQ(p.sprite, nullptr); }},
      {"ammoRecord", "Data/Ammo", [this](const TypesProbe& p) { EXPECT_EQ(p.ammoRecord, &ammo_); }},
      {"target", "Target", [this](const TypesProbe& p) { EXPECT_EQ(p.target.get(), target_); }},
      {"target", nullptr, [](const TypesProbe& p) { EXPECT_FALSE(p.target); }},
      {"marker", "Target", [this](const TypesProbe& p) { EXPECT_EQ(p.marker.get(), markerOnTarget_); }},
      {"targets", json::array({"Plain", nullptr, "Target"}),
       [this](const TypesProbe& p) {
         // A null inside a list keeps its place as an empty reference, so the entries after it do
         // not shift.
         ASSERT_EQ(p.targets.size(), 3u);
         EXPECT_EQ(p.targets[0].get(), plain_);
         EXPECT_FALSE(p.targets[1]);
         EXPECT_EQ(p.targets[2].get(), target_);
       }},
      {"ammo", 30, [](const TypesProbe& p) { EXPECT_EQ(p.ammo, 30); }},  // from the registered base
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
    TypesProbe p;
    p.target = plain_;  // so that null is seen to clear it
    p.sprite = &icon_;
    // A case that throws ends the whole test, because verify would then be looking at a field that
    // was not loaded.
    ASSERT_NO_THROW(Load(p, c.field, c.value));
    c.verify(p);
  }
}

TEST_F(TypesTest, BadValuesNameTheFieldAndTheReason) {
  struct Case {
    const char* field;
    json value;
    // The path to the faulty part, with indexes for nested values: a bad second number in the
    // second point is "points[1][1]". An array of the wrong length is reported on the field
    // itself.
    const char* where;
    const char* message;
  };
  // Several values are just out of range: 4294967296 is one more than 32 bits can hold, and
  // "0x1FFFFFFFF" needs 33 bits. A mask string needs its 0x, whereas a colour may omit its '#'. A
  // quaternion of zeros has no length to normalise by, so it describes no rotation.
  const std::vector<Case> cases = {
      {"i", "12", "i", "expected an integer, got string \"12\""},
      {"i", 3.5, "i", "expected an integer, got number 3.5"},
      {"i", 10000000000LL, "i", "does not fit an int"},
      {"mask", -1, "mask", "expected an integer from 0 to 4294967295"},
      {"mask", 4294967296LL, "mask", "expected an integer from 0 to 4294967295"},
      {"mask", "0x1FFFFFFFF", "mask", "or a hex string"},
      {"mask", "D067B3EB", "mask", "or a hex string"},
      {"mask", "0x", "mask", "or a hex string"},
      {"mask", 1.5, "mask", "or a hex string"},
      {"f", true, "f", "expected a number, got boolean"},
      {"s", 5, "s", "expected a string"},
      {"ints", json::array({1, "x", 3}), "ints[1]", "expected an integer"},
      {"v3", json::array({1, 2}), "v3", "expected an array of 3 numbers"},
      {"points", json::array({json::array({1, 0, 0}), json::array({0, "a", 0})}), "points[1][1]", "expected a number"},
      {"color", "#GG0000", "color", "not hexadecimal"},
      {"color", "#FFF", "color", "expected #RRGGBB"},
      {"color", json::array({2, 0, 0}), "color[0]", "outside 0..1"},
      {"mode", "Sideways", "mode", "unknown enumerator 'Sideways' (expected one of Single, Burst, Auto)"},
      {"mode", 1, "mode", "expected an enumerator name"},
      {"q", json::array({0, 0, 0, 0}), "q", "must not be zero"},
      {"q", json::array({0, 0}), "q", "Euler angles"},
      {"sprite", "UI/Missing", "sprite", "no sprite at 'UI/Missing'"},
      {"sprite", 5, "sprite", "expected a resource path or null"},
      {"ammoRecord", "Data/Other", "ammoRecord", "'Data/Other' is a TypesOther record, not a TypesAmmo"},
      {"target", "Nowhere", "target", "no object at path 'Nowhere'"},
      {"target", 1, "target", "expected a reference path or null"},
      {"marker", "Plain", "marker", "'Plain' has no TypesMarker component"},
      {"targets", json::array({nullptr, 3}), "targets[1]", "expected a reference path"},
      {"nosuch", 1, "nosuch", "unknown field of TypesProbe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
    TypesProbe p;
    // Another kind of exception is not caught here and fails the test, so a raw JSON library error
    // does not pass for a FieldError.
    try {
      Load(p, c.field, c.value);
      ADD_FAILURE() << "no error";
    } catch (const FieldError& e) {
      EXPECT_EQ(e.where, c.where);
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

TEST_F(TypesTest, CopyRemapsReferencesIntoTheCopyAndKeepsOthers) {
  TypesProbe src;
  src.ammo = 7;  // base field
  src.ints = {1, 2};
  src.sprite = &icon_;
  src.target = target_;
  src.marker = markerOnTarget_;
  src.targets = {target_, plain_, nullptr};

  engine::GameObject* targetCopy = rt().CreateGameObject("TargetCopy");
  auto* markerCopy = targetCopy->AddComponent<TypesMarker>();
  // Objects and components have separate entries: target follows the first pair and marker the
  // second. plain_ is absent on purpose.
  const engine::ObjectRemap remap{{target_, targetCopy}, {markerOnTarget_, markerCopy}};

  TypesProbe dst;
  // The destination comes first.
  info_->CopyFields(info_->Self(dst), info_->Self(src), remap);
  EXPECT_EQ(dst.ammo, 7);
  EXPECT_EQ(dst.ints, src.ints);
  EXPECT_EQ(dst.sprite, &icon_);
  EXPECT_EQ(dst.target.get(), targetCopy);
  EXPECT_EQ(dst.marker.get(), markerCopy);
  ASSERT_EQ(dst.targets.size(), 3u);
  EXPECT_EQ(dst.targets[0].get(), targetCopy);
  EXPECT_EQ(dst.targets[1].get(), plain_);  // outside the copied tree: kept
  EXPECT_FALSE(dst.targets[2]);
}

TEST_F(TypesTest, DumpWritesLoadableValuesAndNamesReferences) {
  // Added to a real object, unlike the probes that the other tests create on the stack. The second
  // dump below shows that a probe without an object can be dumped as well.
  TypesProbe& p = *plain_->AddComponent<TypesProbe>();
  // A braced list whose items are all pairs starting with a string becomes a JSON object; lists
  // such as {1, 2, 3} become arrays.
  const json values = {{"i", 4},          {"f", 0.5},       {"mask", "0xD067B3EB"}, {"b", true},
                       {"s", "x"},        {"mode", "Auto"}, {"color", "#FF000080"}, {"v3", {1, 2, 3}},
                       {"q", {0, 90, 0}}, {"ints", {5, 6}}, {"sprite", "UI/Icon"},  {"ammo", 9}};
  for (auto it = values.begin(); it != values.end(); ++it) Load(p, it.key(), *it);
  p.target = target_;
  p.marker = markerOnTarget_;
  p.SetEnabled(false);

  const json dump = engine::DumpComponent(p);
  EXPECT_EQ(dump["type"], "TypesProbe");
  EXPECT_EQ(dump["enabled"], false);
  const json& fields = dump["fields"];
  EXPECT_EQ(fields["mode"], "Auto");
  EXPECT_EQ(fields["mask"], "0xD067B3EB");
  EXPECT_EQ(fields["color"], "#FF000080");
  EXPECT_EQ(fields["sprite"], "UI/Icon");
  EXPECT_EQ(fields["ammo"], 9);
  EXPECT_EQ(fields["target"], "Target");
  // A component reference is written as the object's name plus the type. That text is for reading
  // and is not a path in ctx_, so references are left out of the round trip.
  EXPECT_EQ(fields["marker"], "Target (TypesMarker)");
  // An unset pointer is written as null rather than omitted.
  EXPECT_TRUE(fields["ammoRecord"].is_null());

  // Every non-reference value reads back as itself.
  TypesProbe again;
  for (const char* name : {"i", "mask", "f", "b", "s", "mode", "color", "v3", "q", "ints", "sprite", "ammo"}) {
    Load(again, name, fields[name]);
  }
  // Copied by value, because the dump is a temporary and a reference into it would dangle after
  // this statement.
  const json second = engine::DumpComponent(again)["fields"];
  // The rotation is left out here and compared with a tolerance below, since loading it again may
  // change the last digits.
  for (const char* name : {"i", "mask", "f", "b", "s", "mode", "color", "v3", "ints", "sprite", "ammo"}) {
    EXPECT_EQ(second[name], fields[name]) << name;
  }
  // Four components, although the rotation was loaded from three Euler angles: the dump writes the
  // stored quaternion.
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(second["q"][k].get<float>(), fields["q"][k].get<float>(), 1e-6) << k;
}

TEST_F(TypesTest, RegistryLooksUpByNameAndTypeAndReplacesInPlace) {
  struct Temp : engine::Component {
    int a = 0;
    int b = 0;
  };
  auto& r = TypeRegistry::Get();
  r.Component<Temp>("TypesTemp").Field("a", &Temp::a);
  const engine::TypeInfo* first = r.Find("TypesTemp");
  ASSERT_NE(first, nullptr);
  // Both lookups lead to the same TypeInfo, so it makes no difference whether code starts from a
  // name or a C++ type.
  EXPECT_EQ(r.Find(std::type_index(typeid(Temp))), first);
  EXPECT_EQ(r.Find("TypesNoSuchType"), nullptr);

  // The second registration replaces the field list instead of extending it, so "a" is gone and
  // just "b" remains, even when read through the old pointer.
  r.Component<Temp>("TypesTemp").Field("b", &Temp::b);
  EXPECT_EQ(r.Find("TypesTemp"), first);  // pointers held by parsed content stay valid
  EXPECT_EQ(first->FindField("a"), nullptr);
  EXPECT_NE(first->FindField("b"), nullptr);

  // Base fields come after the type's own, each once.
  EXPECT_EQ(info_->FieldNames().back(), "ammo");
  // The factory returns a base pointer; the dynamic_cast shows that the object behind it really is
  // a Temp.
  auto component = first->newComponent();
  EXPECT_NE(dynamic_cast<Temp*>(component.get()), nullptr);
}

}  // namespace
