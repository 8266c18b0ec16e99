/*
 * Checks that JSON templates become object trees, that live objects can be copied, and that scene
 * files follow the same reference rules. Set-up registers two component types by name and writes a
 * soldier template, which the tests instantiate, nest in other templates, override and copy. The
 * gun component records what its fields held when Awake ran, which shows that values and
 * references are filled in first. The failure tests compare whole messages and count live objects,
 * so a failed build must leave nothing behind.
 */
#include "engine/template.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/types.h"
#include "tests/common/test_runtime.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Template;
using engine::Vec3;
using ::testing::HasSubstr;

// The default of 100 differs from the 50 the template gives the root, so a value that was read can
// be told from one left alone.
struct TplHealth : engine::Component {
  int hp = 100;
};

// Notes what it saw when Awake and OnEnable ran.
struct TplGun : engine::Component {
  // These five fields are filled from a file. An object or component reference is written there as
  // a path, and the sprite as a resource name.
  int damage = 0;
  Ref<GameObject> muzzle;
  Ref<GameObject> owner;
  Ref<TplHealth> health;
  const engine::Sprite* icon = nullptr;

  // Starts at -1, a value no template here uses, so a gun that never woke differs from one that
  // woke with damage 0.
  int damageAtAwake = -1;
  bool muzzleAtAwake = false;
  int awakes = 0;
  int enables = 0;
  void Awake() override {
    ++awakes;
    damageAtAwake = damage;
    muzzleAtAwake = static_cast<bool>(muzzle);
  }
  void OnEnable() override { ++enables; }
};

// Deliberately left out of the registry so that copying an object that carries it has to fail.
struct TplUnlisted : engine::Component {};

// The soldier of the examples: a gun aiming from Body/Muzzle, owned by the root.
constexpr const char* kSoldier = R"({
  "name": "Soldier", "tag": "Enemy", "layer": 9, "static": true,
  "transform": {"position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
  "components": [
    {"type": "TplGun", "fields": {"damage": 12, "muzzle": "Body/Muzzle", "owner": "", "health": "Body", "icon": "UI/Icon"}},
    {"type": "TplHealth", "enabled": false, "fields": {"hp": 50}}
  ],
  "children": [{"name": "Body", "components": [{"type": "TplHealth"}],
                "children": [{"name": "Muzzle", "active": false, "transform": {"position": [0, 0, 1]}}]}]
})";

class TemplateTest : public korvadine::test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    auto& r = engine::TypeRegistry::Get();
    r.Component<TplHealth>("TplHealth").Field("hp", &TplHealth::hp);
    // The strings are the keys a template may use under "fields"; a key that is not registered is
    // rejected when the file is parsed. The counters and the AtAwake values are not listed, so a
    // file cannot set them.
    r.Component<TplGun>("TplGun")
        .Field("damage", &TplGun::damage)
        .Field("muzzle", &TplGun::muzzle)
        .Field("owner", &TplGun::owner)
        .Field("health", &TplGun::health)
        .Field("icon", &TplGun::icon);
    // Resources are asked for without the suffix: "UI/Icon" loaded as a sprite is read from
    // UI/Icon.sprite.json, and a template name maps to .template.json in the same way.
    Put("UI/Icon.sprite.json", R"({"width": 8, "height": 8})");
    Put("Enemy/Soldier.template.json", kSoldier);
  }
  // A missing template comes back as null; turning that into an exception lets the tests use the
  // result without checking it. A file that exists but is broken throws from the inner Load
  // already.
  const Template& Load(std::string_view path) {
    const Template* t = rt().resources().Load<Template>(path);
    if (!t) throw std::runtime_error("no template " + std::string(path));
    return *t;
  }
  // The path starts below the given object and does not include its own name. Inactive objects are
  // found too, which the tests need because Muzzle is inactive. Gives null when nothing is at the
  // path.
  static GameObject* Child(GameObject* from, std::string_view path) {
    engine::Transform* t = from->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
};

TEST_F(TemplateTest, InstantiateBuildsTheTreeWithFieldsAndReferencesBeforeAwake) {
  GameObject* root = rt().Instantiate(Load("Enemy/Soldier"));

  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "Soldier");
  EXPECT_EQ(root->tag(), "Enemy");
  EXPECT_EQ(root->layer(), 9);
  EXPECT_TRUE(root->isStatic());
  EXPECT_EQ(root->scene(), &rt().activeScene());
  EXPECT_EQ(root->transform().localPosition(), Vec3(0, 1, 0));
  EXPECT_EQ(root->transform().localScale(), Vec3(2, 2, 2));
  // A yaw of 90 degrees turns forward from +z to +x. The check allows a small error because the
  // angle goes through a rotation.
  EXPECT_NEAR(root->transform().forward().x, 1, 1e-5);

  GameObject* body = Child(root, "Body");
  GameObject* muzzle = Child(root, "Body/Muzzle");
  ASSERT_NE(muzzle, nullptr);
  EXPECT_FALSE(muzzle->activeSelf());
  EXPECT_EQ(muzzle->transform().localPosition(), Vec3(0, 0, 1));

  auto* gun = root->GetComponent<TplGun>();
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->damage, 12);
  EXPECT_EQ(gun->muzzle.get(), muzzle);
  // An empty path means the root of the template itself.
  EXPECT_EQ(gun->owner.get(), root);
  // The path names an object, but the field wants a component, so the reference resolves to the
  // TplHealth found on Body and not to the one on the root.
  EXPECT_EQ(gun->health.get(), body->GetComponent<TplHealth>());
  // Comparing pointers shows that the gun holds the very sprite that the resources hand out for
  // this name.
  EXPECT_EQ(gun->icon, rt().resources().Load<engine::Sprite>("UI/Icon"));
  // Awake ran before Instantiate returned, with the fields already set.
  EXPECT_EQ(gun->awakes, 1);
  EXPECT_EQ(gun->enables, 1);
  EXPECT_EQ(gun->damageAtAwake, 12);
  EXPECT_TRUE(gun->muzzleAtAwake);

  auto* ownHealth = root->GetComponent<TplHealth>();
  EXPECT_EQ(ownHealth->hp, 50);
  EXPECT_FALSE(ownHealth->enabled());
  EXPECT_EQ(body->GetComponent<TplHealth>()->hp, 100);

  // Each instance is its own tree.
  GameObject* second = rt().Instantiate(Load("Enemy/Soldier"));
  // The reference must lead into the second tree; one resolved once and shared between instances
  // would still point into the first.
  EXPECT_EQ(second->GetComponent<TplGun>()->muzzle.get(), Child(second, "Body/Muzzle"));
}

TEST_F(TemplateTest, InstantiateUnderAParentOrAtAWorldPose) {
  GameObject* holder = rt().CreateGameObject("Holder");
  // The holder is moved but not turned or scaled, so world positions below are simple sums: (10,
  // 0, 0) plus the authored (0, 1, 0) gives (10, 1, 0).
  holder->transform().SetPosition({10, 0, 0});

  GameObject* local = rt().Instantiate(Load("Enemy/Soldier"), &holder->transform());
  EXPECT_EQ(local->transform().parent(), &holder->transform());
  EXPECT_EQ(local->transform().position(), Vec3(10, 1, 0));  // the authored pose is local

  const engine::Quat yaw = engine::QuatFromEuler({0, 180, 0});
  // Here the pose is given in world space and replaces the authored one, although a parent is
  // passed as well. The object must end up at (3, 4, 5), not at (13, 4, 5), and a yaw of 180
  // degrees makes it face -z.
  GameObject* placed = rt().Instantiate(Load("Enemy/Soldier"), Vec3(3, 4, 5), yaw, &holder->transform());
  EXPECT_NEAR(glm::distance(placed->transform().position(), Vec3(3, 4, 5)), 0, 1e-5);
  EXPECT_NEAR(placed->transform().forward().z, -1, 1e-5);
  EXPECT_EQ(placed->transform().parent(), &holder->transform());
}

TEST_F(TemplateTest, InactiveTemplateWakesOnlyWhenActivated) {
  Put("Idle.template.json", R"({"active": false, "components": [{"type": "TplGun", "fields": {"damage": 3}}]})");
  GameObject* root = rt().Instantiate(Load("Idle"));
  EXPECT_EQ(root->name(), "Idle");  // named after the file when the template gives no name
  auto* gun = root->GetComponent<TplGun>();
  // The component exists and its fields are set, but Awake is held back until the object becomes
  // active.
  EXPECT_EQ(gun->awakes, 0);
  root->SetActive(true);
  EXPECT_EQ(gun->awakes, 1);
  EXPECT_EQ(gun->damageAtAwake, 3);
}

TEST_F(TemplateTest, TemplateInstancesKeepTheirOwnReferencesAndTakeOverrides) {
  // Squad's own gun reaches into its two nested soldiers by paths that begin at Squad, while each
  // soldier's gun keeps paths that begin at that soldier. Left overrides its position only, and
  // Right its activation, tag and layer, so the checks can tell overridden values from inherited
  // ones.
  Put("Squad.template.json", R"({
    "name": "Squad",
    "components": [{"type": "TplGun", "fields": {"muzzle": "Left/Body/Muzzle", "health": "Right/Body"}}],
    "children": [
      {"template": "Enemy/Soldier", "name": "Left", "transform": {"position": [-1, 0, 0]}},
      {"template": "Enemy/Soldier", "name": "Right", "active": false, "tag": "Reserve", "layer": 3}
    ]})");
  GameObject* squad = rt().Instantiate(Load("Squad"));
  GameObject* left = Child(squad, "Left");
  GameObject* right = Child(squad, "Right");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);

  auto* squadGun = squad->GetComponent<TplGun>();
  EXPECT_EQ(squadGun->muzzle.get(), Child(squad, "Left/Body/Muzzle"));
  // Right is inactive, yet a reference into it still resolves.
  EXPECT_EQ(squadGun->health.get(), Child(squad, "Right/Body")->GetComponent<TplHealth>());

  // Inside each instance "" and "Body/Muzzle" are that instance's own.
  auto* leftGun = left->GetComponent<TplGun>();
  EXPECT_EQ(leftGun->owner.get(), left);
  EXPECT_EQ(leftGun->muzzle.get(), Child(left, "Body/Muzzle"));
  EXPECT_EQ(right->GetComponent<TplGun>()->muzzle.get(), Child(right, "Body/Muzzle"));

  // Overridden: position, name, active, tag, layer. Kept: rotation, scale, static.
  EXPECT_EQ(left->transform().localPosition(), Vec3(-1, 0, 0));
  EXPECT_EQ(left->transform().localScale(), Vec3(2, 2, 2));
  EXPECT_NEAR(left->transform().forward().x, 1, 1e-5);
  EXPECT_EQ(left->tag(), "Enemy");
  EXPECT_EQ(right->tag(), "Reserve");
  EXPECT_EQ(right->layer(), 3);
  EXPECT_TRUE(right->isStatic());
  // Left woke together with the squad. Right is inactive, so its gun has not woken yet.
  EXPECT_EQ(leftGun->awakes, 1);
  EXPECT_EQ(right->GetComponent<TplGun>()->awakes, 0);
}

TEST_F(TemplateTest, LiveCopyRemapsReferencesInsideTheCopyAndKeepsOutsideOnes) {
  GameObject* outsider = rt().CreateGameObject("Outsider");
  GameObject* original = rt().Instantiate(Load("Enemy/Soldier"));
  auto* gun = original->GetComponent<TplGun>();
  gun->damage = 40;  // changed after instantiation: the copy takes the live value
  GameObject* originalMuzzle = Child(original, "Body/Muzzle");
  // The owner pointed at the soldier's own root until now. Aimed outside the tree, it must stay
  // the same in the copy, whereas the muzzle and health references inside the tree have to move to
  // the copied objects.
  gun->owner = outsider;
  // Body was active in the template, so finding it inactive in the copy shows that the live state
  // was copied and the template was not read again.
  Child(original, "Body")->SetActive(false);

  GameObject* copy = rt().Instantiate(*original);
  ASSERT_NE(copy, original);
  EXPECT_EQ(copy->name(), "Soldier");
  EXPECT_EQ(copy->tag(), "Enemy");
  EXPECT_EQ(copy->layer(), 9);
  EXPECT_EQ(copy->transform().position(), original->transform().position());
  EXPECT_EQ(copy->scene(), &rt().activeScene());

  GameObject* copyBody = Child(copy, "Body");
  GameObject* copyMuzzle = Child(copy, "Body/Muzzle");
  ASSERT_NE(copyMuzzle, nullptr);
  EXPECT_NE(copyMuzzle, originalMuzzle);
  EXPECT_FALSE(copyBody->activeSelf());
  EXPECT_FALSE(copyMuzzle->activeSelf());

  auto* copyGun = copy->GetComponent<TplGun>();
  EXPECT_EQ(copyGun->damage, 40);
  EXPECT_EQ(copyGun->damageAtAwake, 40);  // fields were copied before Awake
  EXPECT_EQ(copyGun->muzzle.get(), copyMuzzle);
  EXPECT_EQ(copyGun->health.get(), copyBody->GetComponent<TplHealth>());
  EXPECT_EQ(copyGun->owner.get(), outsider);
  EXPECT_EQ(copyGun->icon, gun->icon);
  EXPECT_FALSE(copy->GetComponent<TplHealth>()->enabled());
  EXPECT_EQ(copy->GetComponent<TplHealth>()->hp, 50);
  EXPECT_EQ(gun->muzzle.get(), originalMuzzle);  // the original is untouched

  // Under a parent the copy keeps the original's local pose.
  GameObject* holder = rt().CreateGameObject("Holder");
  holder->transform().SetPosition({0, 0, 10});
  // Only a part of the tree is copied here. Muzzle sat at (0, 0, 1) relative to Body and keeps
  // exactly that under the new holder, so its world position changes.
  GameObject* held = rt().Instantiate(*Child(original, "Body/Muzzle"), &holder->transform());
  EXPECT_EQ(held->transform().parent(), &holder->transform());
  EXPECT_EQ(held->transform().localPosition(), Vec3(0, 0, 1));

  // An unregistered component cannot be copied, and nothing is left half built.
  Child(original, "Body/Muzzle")->AddComponent<TplUnlisted>();
  // Counted after the unlisted component is added, so the number stands for the state the failed
  // copy has to return to.
  const std::size_t before = rt().liveObjectCount();
  try {
    rt().Instantiate(*original);
    // ADD_FAILURE lets the test go on, so the live count is still checked even if the expected
    // error never comes.
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("TplUnlisted"));
  }
  EXPECT_EQ(rt().liveObjectCount(), before);
}

// Each text is a template with one mistake. The message has to lead an author to it, by line and
// column for bad syntax and by object names, component index and field for most other mistakes.
TEST_F(TemplateTest, BrokenTemplatesNameTheFileAndTheNode) {
  struct Case {
    const char* text;
    const char* message;  // follows "resources/Bad.template.json: "
  };
  const std::vector<Case> cases = {
      {"{\n  \"name\": \"Bad\",\n  \"layer\": 9,,\n}", "line 3, column 14: syntax error"},
      {R"({"name": "Bad", "components": [{"type": "TplNope"}]})",
       "Bad/components[0]: unknown component type 'TplNope'"},
      {R"({"name": "Bad", "children": [{"name": "Body", "components": [{"type": "TplGun", "fields": {"dammage": 1}}]}]})",
       "Bad/Body/components[0] (TplGun).dammage: unknown field of TplGun"},
      {R"({"name": "Bad", "components": [{"type": "TplGun", "fields": {"damage": "12"}}]})",
       "Bad/components[0] (TplGun).damage: expected an integer, got string \"12\""},
      {R"({"name": "Bad", "components": [{"type": "TplGun", "fields": {"muzzle": "Body/Nozzle"}}], "children": [{"name": "Body"}]})",
       "Bad/components[0] (TplGun).muzzle: no object at path 'Body/Nozzle'"},
      {R"({"name": "Bad", "components": [{"type": "TplGun", "fields": {"icon": "UI/Nope"}}]})",
       "Bad/components[0] (TplGun).icon: no sprite at 'UI/Nope'"},
      {R"({"name": "Bad", "layer": 40})", "Bad.layer: 40 is outside 0..31"},
      {R"({"name": "Bad", "transform": {"postion": [0, 0, 0]}})", "Bad.transform.postion: unknown key"},
      {R"({"name": "Bad", "children": [{"name": "Loop", "template": "Bad"}]})",
       "Bad/Loop.template: template 'Bad' instances itself"},
      {R"({"name": "Bad", "children": [{"template": "Enemy/Soldier", "name": "S", "components": []}]})",
       "Bad/S.components: a template instance overrides only"},
      // Transform::Find would take the first "Body"; which one is first is no rule an author sees.
      {R"({"name": "Bad", "components": [{"type": "TplGun", "fields": {"muzzle": "Body/Muzzle"}}],
           "children": [{"name": "Body", "children": [{"name": "Muzzle"}]}, {"name": "Body"}]})",
       "Bad/components[0] (TplGun).muzzle: path 'Body/Muzzle' is ambiguous: 2 children of 'Bad' are named 'Body'"},
      {R"({"name": "Bad", "components": [{"type": "TplGun", "fields": {"muzzle": "S/Body"}}],
           "children": [{"template": "Enemy/Soldier", "name": "S"}, {"name": "S"}]})",
       "Bad/components[0] (TplGun).muzzle: path 'S/Body' is ambiguous: 2 children of 'Bad' are named 'S'"},
      {R"({"name": "Bad", "children": [{"name": "A", "components": [{"type": "TplHealth", "fields": {"hp": 1, "hp": 2}}]}]})",
       "children[0].components[0].fields.hp: duplicate key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Every case writes the same file name, so the runtime is started anew to keep an earlier text
    // from being seen.
    Start();
    Put("Bad.template.json", c.text);
    try {
      rt().resources().Load<Template>("Bad");
      ADD_FAILURE() << "no error";
    } catch (const engine::ContentError& e) {
      // Matching a substring lets an expected message stop early, as the one about template
      // overrides does.
      EXPECT_THAT(e.what(), HasSubstr(std::string("resources/Bad.template.json: ") + c.message));
    }
    // A failed parse is not cached as a half template.
    EXPECT_THROW(rt().resources().Load<Template>("Bad"), engine::ContentError);
  }
}

// A wrong path is refused when the template is parsed, but a missing component behind a valid path
// is noticed only when an instance is built. By then objects may already exist, and they have to
// be removed again.
TEST_F(TemplateTest, MissingComponentBehindAReferenceFailsInstantiateCleanly) {
  Put("Aimless.template.json", R"({"components": [{"type": "TplGun", "fields": {"health": "Body"}}],
                                   "children": [{"name": "Body"}]})");
  const Template& aimless = Load("Aimless");  // the path exists, so the parse accepts it
  const std::size_t before = rt().liveObjectCount();
  try {
    rt().Instantiate(aimless);
    ADD_FAILURE() << "no error";
  } catch (const engine::ContentError& e) {
    // The template gives no name, so the message uses the file's name for the root.
    EXPECT_THAT(e.what(), HasSubstr("resources/Aimless.template.json: Aimless/components[0] (TplGun).health: "
                                    "'Body' has no TplHealth component"));
  }
  EXPECT_EQ(rt().liveObjectCount(), before);
  // The object count alone would not show a dead entry left in the scene's root list, so that list
  // is checked too.
  EXPECT_TRUE(rt().activeScene().roots().empty());
}

TEST_F(TemplateTest, ScenesLoadWithReferencesFromTheirRoots) {
  // In a scene a path begins with the name of a root object. Turret refers to Soldier 2, which
  // comes after it in the file, so references can only be resolved once all objects have been
  // built.
  content_.Write("scenes/Level.scene.json", R"({"objects": [
    {"name": "Player", "children": [{"name": "Camera", "components": [{"type": "TplHealth", "fields": {"hp": 7}}]}]},
    {"name": "Turret", "components": [{"type": "TplGun", "fields": {"muzzle": "Player/Camera", "health": "Player/Camera", "owner": "Soldier 2/Body"}}]},
    {"template": "Enemy/Soldier", "name": "Soldier 2", "transform": {"position": [5, 0, 0]}}
  ]})");
  content_.Write("scenes/Broken.scene.json", R"({"objects": [
    {"name": "Turret", "components": [{"type": "TplGun", "fields": {"muzzle": "Camera"}}]}]})");
  // Two roots are named Player and only the first has a Camera, but the path is still refused as
  // ambiguous rather than settled by looking further down. The two Star roots are not part of any
  // path and cause no error.
  content_.Write("scenes/Twins.scene.json", R"({"objects": [
    {"name": "Player", "children": [{"name": "Camera"}]}, {"name": "Player"}, {"name": "Star"}, {"name": "Star"},
    {"name": "Turret", "components": [{"type": "TplGun", "fields": {"muzzle": "Player/Camera"}}]}]})");
  content_.Write("scenes/Stars.scene.json", R"({"objects": [{"name": "Star"}, {"name": "Star"}]})");

  rt().LoadScene("Level");
  Frames(1);
  ASSERT_EQ(rt().activeScene().name(), "Level");
  const auto& roots = rt().activeScene().roots();
  // Roots keep the order of the file, which the indices below rely on: Player, Turret, Soldier 2.
  ASSERT_EQ(roots.size(), 3u);
  GameObject* camera = Child(roots[0], "Camera");
  auto* turret = roots[1]->GetComponent<TplGun>();
  EXPECT_EQ(turret->muzzle.get(), camera);
  EXPECT_EQ(turret->health->hp, 7);
  EXPECT_EQ(turret->owner.get(), Child(roots[2], "Body"));
  EXPECT_EQ(turret->awakes, 1);
  // The position from the scene file replaces the template's (0, 1, 0) as a whole, so y is 0 and
  // not 1.
  EXPECT_EQ(roots[2]->transform().position(), Vec3(5, 0, 0));
  // Paths inside the nested template still begin at that instance, even though the scene's own
  // paths begin at its roots.
  EXPECT_EQ(roots[2]->GetComponent<TplGun>()->muzzle.get(), Child(roots[2], "Body/Muzzle"));

  EXPECT_THROW(rt().LoadScene("Nope"), engine::SceneError);
  try {
    // Asks the resources directly, so the error comes out of this call without running a frame.
    rt().resources().LoadScene("Broken");
    ADD_FAILURE() << "no error";
  } catch (const engine::ContentError& e) {
    EXPECT_THAT(e.what(), HasSubstr("scenes/Broken.scene.json: Turret/components[0] (TplGun).muzzle: "
                                    "no object at path 'Camera'"));
  }
  try {
    rt().resources().LoadScene("Twins");
    ADD_FAILURE() << "no error";
  } catch (const engine::ContentError& e) {
    EXPECT_THAT(e.what(), HasSubstr("scenes/Twins.scene.json: Turret/components[0] (TplGun).muzzle: "
                                    "path 'Player/Camera' is ambiguous: 2 scene roots are named 'Player'"));
  }
  // Objects of one name are fine while no reference goes through them.
  EXPECT_EQ(rt().resources().LoadScene("Stars").roots.size(), 2u);
}

}  // namespace
