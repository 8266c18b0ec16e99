/*
 * Checks how the resource store finds, parses, caches and reports the assets in a content folder.
 * Each test writes small files into a temporary folder, then asks the store for them by path and
 * C++ type; the path is the file's place under the resources folder without its extensions, or a
 * manifest's folder plus a key. A missing asset or one of the wrong kind gives null, while broken
 * content gives an error that names the file and the place in it. Parsed assets stay in the store,
 * so tests compare pointers to show that two loads share one object.
 */
#include "engine/resources.h"

#include <png.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/types.h"
#include "tests/common/test_runtime.h"

namespace {

using engine::AssetKind;
using engine::AudioClip;
using engine::ContentError;
using engine::Sprite;
using engine::SpriteHolder;
using korvadine::test::ErrorOf;
using korvadine::test::ThrowIndexError;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Covers three sorts of field: a number, a link to an asset and a link to another record. The
// pointers refer to objects held by the store and stay null when the file leaves the field out.
struct ResWeapon : engine::Record {
  int damage = 0;
  const engine::Sprite* icon = nullptr;
  const ResWeapon* upgrade = nullptr;
};
// Has no fields of its own; it serves as the other record type in the type checks.
struct ResArmor : engine::Record {};

class ResourcesTest : public korvadine::test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // The names given here are the ones files use in "type" and "fields", so they must be
    // registered before a record is loaded. An unregistered type is an error, not a null.
    engine::TypeRegistry::Get()
        .Record<ResWeapon>("ResWeapon")
        .Field("damage", &ResWeapon::damage)
        .Field("icon", &ResWeapon::icon)
        .Field("upgrade", &ResWeapon::upgrade);
    engine::TypeRegistry::Get().Record<ResArmor>("ResArmor");
  }
};

TEST_F(ResourcesTest, LoadPicksTheKindAskedForAndMissesQuietly) {
  // One path holding a sprite and a holder, as the manifest allows.
  Put("Head/manifest.json", R"({
    "sprites": {"HeadSprite1": {"width": 128, "height": 64}},
    "holders": {"HeadSprite1": {"sprite": "Head/HeadSprite1"}},
    "clips": {"Shot": {"length": 0.4}}
  })");
  Put("Notes.txt", "hello");

  const Sprite* sprite = res().Load<Sprite>("Head/HeadSprite1");
  // Same path as the sprite: the type asked for decides which of the two is returned.
  const SpriteHolder* holder = res().Load<SpriteHolder>("Head/HeadSprite1");
  ASSERT_NE(sprite, nullptr);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(sprite->width, 128);
  EXPECT_EQ(sprite->height, 64);
  EXPECT_EQ(sprite->name, "HeadSprite1");
  EXPECT_EQ(sprite->path, "Head/HeadSprite1");
  // The holder links to the store's own sprite and not to a copy.
  EXPECT_EQ(holder->sprite, sprite);
  ASSERT_NE(res().Load<AudioClip>("Head/Shot"), nullptr);
  EXPECT_DOUBLE_EQ(res().Load<AudioClip>("Head/Shot")->length, 0.4);

  EXPECT_EQ(res().Load<AudioClip>("Head/HeadSprite1"), nullptr);  // wrong kind
  EXPECT_EQ(res().Load<Sprite>("Head/Nope"), nullptr);            // missing
  // The path exists, but only as text, so any other kind counts as missing.
  EXPECT_EQ(res().Load<Sprite>("Notes"), nullptr);
  EXPECT_EQ(res().Load<engine::Template>("Notes"), nullptr);
  ASSERT_NE(res().Load<engine::TextAsset>("Notes"), nullptr);
  EXPECT_EQ(res().Load<engine::TextAsset>("Notes")->text, "hello");
}

TEST_F(ResourcesTest, EachAssetIsParsedOncePerStore) {
  Put("UI/Icon.sprite.json", R"({"width": 4, "height": 4})");
  const Sprite* first = res().Load<Sprite>("UI/Icon");
  ASSERT_NE(first, nullptr);
  // A changed file is not read again by this store...
  Put("UI/Icon.sprite.json", R"({"width": 8, "height": 8})");
  // Pointer equality shows that the second load is served from the store; a fresh parse would give
  // a width of 8.
  EXPECT_EQ(res().Load<Sprite>("UI/Icon"), first);
  // A leading slash is ignored, so both spellings reach one entry.
  EXPECT_EQ(res().Load<Sprite>("/UI/Icon"), first);
  EXPECT_EQ(res().LoadAll<Sprite>("UI").at(0), first);
  EXPECT_EQ(first->width, 4);
  // ...but a new runtime has its own store.
  Start();
  // The width of 8 comes from the rewritten file. The pointer from the earlier store is not used
  // past this point.
  EXPECT_EQ(rt().resources().Load<Sprite>("UI/Icon")->width, 8);
}

TEST_F(ResourcesTest, LoadAllIsRecursiveAndInNaturalOrder) {
  // Plain text order would put HeadSprite10 before HeadSprite2; only comparing the digits as
  // numbers gives 1, 2, 10.
  Put("Head/manifest.json", R"({"sprites": {
    "HeadSprite10": {"width": 1, "height": 1},
    "HeadSprite2": {"width": 1, "height": 1},
    "HeadSprite1": {"width": 1, "height": 1}}})");
  Put("Head/Extra/A.sprite.json", R"({"width": 1, "height": 1})");
  // Shares the letters "Head" but is another folder, so matching by bare text prefix would wrongly
  // include it.
  Put("Headless/B.sprite.json", R"({"width": 1, "height": 1})");
  Put("Head/Shot.clip.json", R"({"length": 1})");

  std::vector<std::string> paths;
  for (const Sprite* s : res().LoadAll<Sprite>("Head")) paths.push_back(s->path);
  EXPECT_THAT(paths, ElementsAre("Head/Extra/A", "Head/HeadSprite1", "Head/HeadSprite2", "Head/HeadSprite10"));
  // An empty path means the whole resources folder: three sprites from the manifest and two from
  // files of their own.
  EXPECT_EQ(res().LoadAll<Sprite>("").size(), 5u);
  // A folder that does not exist gives an empty list and no error.
  EXPECT_TRUE(res().LoadAll<Sprite>("Missing").empty());

  // Runs of digits compare by value, so 2 comes before 10 although the character '1' sorts before
  // '2'. A name that is the start of another comes first.
  EXPECT_TRUE(engine::NaturalLess("a2", "a10"));
  EXPECT_FALSE(engine::NaturalLess("a10", "a2"));
  EXPECT_TRUE(engine::NaturalLess("a2b", "a2c"));
  EXPECT_TRUE(engine::NaturalLess("a", "a1"));
}

TEST_F(ResourcesTest, FileKindsAndTheCatalog) {
  Put("UI/Panel.holder.json", R"({"sprite": {"width": 32, "height": 16}})");
  Put("UI/Empty.holder.json", R"({"sprite": null})");
  // An explicit name replaces the one otherwise taken from the path.
  Put("FX/Mirror.rendertexture.json", R"({"width": 256, "height": 128, "name": "Mirror Cam"})");
  Put("FX/Flat.texture.json", R"({"width": 2, "height": 1, "color": "#FF0000"})");
  Put("Text/Lines.csv", "a,b\n");
  // Without a kind such as .sprite before .json, the file is plain text and its content is not
  // interpreted.
  Put("Text/Table.json", R"({"not": "a template"})");
  Put("Text/Layout.xml", "<a/>");
  // Hidden folders and files with an unknown extension do not reach the catalog: nine files are
  // written here and seven are listed.
  Put(".hidden/Secret.txt", "x");
  Put("Text/Ignored.bin", "x");

  const SpriteHolder* panel = res().Load<SpriteHolder>("UI/Panel");
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->sprite, nullptr);
  EXPECT_EQ(panel->sprite->width, 32);
  EXPECT_EQ(res().Load<Sprite>("UI/Panel"), nullptr);  // an inline sprite is the holder's own
  EXPECT_EQ(res().Load<SpriteHolder>("UI/Empty")->sprite, nullptr);
  const auto* mirror = res().Load<engine::RenderTexture>("FX/Mirror");
  ASSERT_NE(mirror, nullptr);
  EXPECT_EQ(mirror->name, "Mirror Cam");
  EXPECT_EQ(mirror->width, 256);
  const auto* flat = res().Load<engine::Texture>("FX/Flat");
  ASSERT_NE(flat, nullptr);
  // Two pixels of four bytes each, the colour repeated and the alpha filled in as 255.
  EXPECT_EQ(flat->rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 255, 0, 0, 255}));
  EXPECT_EQ(res().Load<engine::TextAsset>("Text/Table")->text, R"({"not": "a template"})");

  std::vector<std::string> catalog;
  for (const auto& e : res().Catalog()) catalog.push_back(e.path + ":" + std::string(engine::KindName(e.kind)));
  // Sorted by path. The inline sprite of UI/Panel gets no entry of its own.
  EXPECT_THAT(catalog, ElementsAre("FX/Flat:texture", "FX/Mirror:render texture", "Text/Layout:text asset",
                                   "Text/Lines:text asset", "Text/Table:text asset", "UI/Empty:sprite holder",
                                   "UI/Panel:sprite holder"));
}

TEST_F(ResourcesTest, RecordsAreTypedAndMayNameEachOther) {
  Put("UI/Icon.sprite.json", R"({"width": 4, "height": 4})");
  // The two rifles name each other, so a record must be known to the store before its fields are
  // followed; otherwise loading either would never end.
  Put("Data/Rifle.record.json",
      R"({"type": "ResWeapon", "fields": {"damage": 12, "icon": "UI/Icon", "upgrade": "Data/Rifle2"}})");
  Put("Data/Rifle2.record.json", R"({"type": "ResWeapon", "fields": {"damage": 20, "upgrade": "Data/Rifle"}})");
  Put("Data/Vest.record.json", R"({"type": "ResArmor"})");

  const ResWeapon* rifle = res().Load<ResWeapon>("Data/Rifle");
  ASSERT_NE(rifle, nullptr);
  EXPECT_EQ(rifle->damage, 12);
  EXPECT_EQ(rifle->icon, res().Load<Sprite>("UI/Icon"));
  ASSERT_NE(rifle->upgrade, nullptr);
  EXPECT_EQ(rifle->upgrade->damage, 20);
  // Following the link twice comes back to the very same object, so the loop is closed without a
  // second copy.
  EXPECT_EQ(rifle->upgrade->upgrade, rifle);
  EXPECT_EQ(rifle->type, engine::TypeRegistry::Get().Find("ResWeapon"));

  // A record type that does not match gives null, as a wrong asset kind does, while the base type
  // accepts any record.
  EXPECT_EQ(res().Load<ResWeapon>("Data/Vest"), nullptr);  // a record of another type
  EXPECT_NE(res().Load<engine::Record>("Data/Vest"), nullptr);
  // LoadAll filters by record type in the same way: two weapons, but three records in all.
  EXPECT_EQ(res().LoadAll<ResWeapon>("Data").size(), 2u);
  EXPECT_EQ(res().LoadAll<engine::Record>("Data").size(), 3u);
}

TEST_F(ResourcesTest, BrokenFilesNameTheFileAndThePlace) {
  struct Case {
    const char* file;
    const char* text;
    // Takes the store as an argument because each case runs against a newly started one, and hides
    // which type the case loads.
    std::function<void(engine::Resources&)> load;
    const char* message;  // follows "resources/"
  };
  const std::vector<Case> cases = {
      {"A/Bad.sprite.json", "{\n  \"width\": 4,\n  \"height\": 4,,\n}",
       [](engine::Resources& r) { r.Load<Sprite>("A/Bad"); },
       "A/Bad.sprite.json: line 3, column 15: syntax error while parsing object key"},
      {"A/Bad.sprite.json", R"({"width": "4", "height": 4})", [](engine::Resources& r) { r.Load<Sprite>("A/Bad"); },
       "A/Bad.sprite.json: width: expected an integer, got string \"4\""},
      {"A/Bad.sprite.json", R"({"width": 4})", [](engine::Resources& r) { r.Load<Sprite>("A/Bad"); },
       "A/Bad.sprite.json: missing \"height\""},
      {"A/Bad.clip.json", R"({"length": 1, "loop": true})", [](engine::Resources& r) { r.Load<AudioClip>("A/Bad"); },
       "A/Bad.clip.json: loop: unknown key"},
      {"A/manifest.json", R"({"sprites": {"Head": {"width": 1, "height": -1}}})",
       [](engine::Resources& r) { r.Load<Sprite>("A/Head"); },
       "A/manifest.json: sprites.Head.height: -1 is outside 0..65536"},
      {"A/manifest.json", R"({"sprite": {}})", ThrowIndexError, "A/manifest.json: sprite: unknown section"},
      {"A/Bad.holder.json", R"({"sprite": "A/Nope"})", [](engine::Resources& r) { r.Load<SpriteHolder>("A/Bad"); },
       "A/Bad.holder.json: sprite: no sprite at 'A/Nope'"},
      {"A/Bad.record.json", R"({"type": "ResNope"})", [](engine::Resources& r) { r.Load<engine::Record>("A/Bad"); },
       "A/Bad.record.json: type: unknown record type 'ResNope'"},
      {"A/Bad.record.json", R"({"type": "ResWeapon", "fields": {"damage": [1]}})",
       [](engine::Resources& r) { r.Load<ResWeapon>("A/Bad"); },
       "A/Bad.record.json: fields.damage: expected an integer, got array"},
      {"A/Bad.record.json", R"({"type": "ResWeapon", "fields": {"icon": "A/NoIcon"}})",
       [](engine::Resources& r) { r.Load<ResWeapon>("A/Bad"); },
       "A/Bad.record.json: fields.icon: no sprite at 'A/NoIcon'"},
      {"A/Bad.png", "not a png", [](engine::Resources& r) { r.Load<engine::Texture>("A/Bad"); },
       "A/Bad.png: cannot decode PNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Start();  // a fresh store for each file
    // Several cases reuse the path A/Bad with another kind, and a broken manifest left behind
    // would affect the cases after it. The files are written after Start(), so the store must not
    // have indexed the folder by then.
    std::filesystem::remove_all(content_.path() / "resources");
    Put(c.file, c.text);
    // Matches only part of the message, because the text before "resources/" depends on the
    // temporary folder.
    EXPECT_THAT(ErrorOf([&] { c.load(res()); }), HasSubstr(std::string("resources/") + c.message));
  }
}

// A manifest entry and a file of its own claim the same path and kind. The store picks neither:
// loading that path fails, and the message names both sources, with the key inside the manifest.
TEST_F(ResourcesTest, DuplicateAssetFailsOnlyItself) {
  Put("Audio/manifest.json", R"({"clips": {"Shot": {"length": 0.4}, "Reload": {"length": 1}}})");
  Put("Audio/Shot.clip.json", R"({"length": 0.5})");

  const std::string error = ErrorOf([&] { res().Load<AudioClip>("Audio/Shot"); });
  EXPECT_THAT(error, HasSubstr("duplicate audio clip 'Audio/Shot'"));
  EXPECT_THAT(error, HasSubstr("Audio/manifest.json (clips.Shot)"));
  EXPECT_THAT(error, HasSubstr("Audio/Shot.clip.json"));
  EXPECT_NE(res().Load<AudioClip>("Audio/Reload"), nullptr);
  // A listing that would include the duplicate throws instead of leaving it out.
  EXPECT_THROW(res().LoadAll<AudioClip>("Audio"), ContentError);
}

TEST_F(ResourcesTest, BrokenManifestIsReportedAndTheRestLoads) {
  // The clips section is valid and the sprites section is not, which shows whether a manifest is
  // taken whole or in parts.
  Put("Audio/manifest.json", R"({"clips": {"Shot": {"length": 0.4}}, "sprites": 3})");
  Put("Audio/Reload.clip.json", R"({"length": 1})");
  Put("UI/manifest.json", R"({"sprites": {"Icon": {"width": 4, "height": 4}}})");
  Put("Broken/manifest.json", R"({"clips": {"A": {"length": 1},)");

  // The errors come in path order, Audio before Broken. Column 31 is the closing bracket that
  // stands where a key should.
  EXPECT_THAT(res().IndexErrors(),
              ElementsAre(HasSubstr("resources/Audio/manifest.json: sprites: expected an object, got number"),
                          HasSubstr("resources/Broken/manifest.json: line 1, column 31: syntax error")));
  // Nothing of a broken manifest is half read: its first section, fine on its own, is missing too.
  EXPECT_EQ(res().Load<AudioClip>("Audio/Shot"), nullptr);
  EXPECT_NE(res().Load<AudioClip>("Audio/Reload"), nullptr);
  EXPECT_NE(res().Load<Sprite>("UI/Icon"), nullptr);
  // Only Reload is left. Unlike a duplicate, a broken manifest does not make LoadAll throw.
  EXPECT_EQ(res().LoadAll<AudioClip>("").size(), 1u);
}

TEST_F(ResourcesTest, OnlyFilesInsideTheContentFolderAreRead) {
  // Declared in the test itself so that the folder, and with it the links' targets, exists until
  // the checks are done.
  korvadine::test::TempDir outside;
  outside.Write("secret.txt", "outside");
  outside.Write("Folder/Leak.sprite.json", R"({"width": 1, "height": 1})");
  Put("Text/Own.txt", "inside");
  Put("Text/Elsewhere/Other.txt", "inside too");
  namespace fs = std::filesystem;
  const fs::path resources = content_.path() / "resources";
  fs::create_symlink(outside.path() / "secret.txt", resources / "Text/Secret.txt");
  fs::create_symlink(outside.path() / "Folder", resources / "Linked");
  // Climbs more levels than the path is likely to have; steps above the root stay at the root, so
  // the link resolves wherever the temporary folder lies.
  fs::create_symlink("../../../../../../../../../../../../etc/hostname", resources / "Text/Host.txt");
  fs::create_symlink(resources / "Text/Own.txt", resources / "Text/Alias.txt");  // stays inside: read
  fs::create_symlink("Elsewhere", resources / "Text/Inner");                     // a folder: not followed
  fs::create_symlink("Nowhere.txt", resources / "Text/Dangling.txt");
  content_.Write("scenes/Start.scene.json", R"({"objects": []})");
  // The scenes folder follows the same rule as the resources.
  fs::create_symlink(outside.path() / "secret.txt", content_.path() / "scenes/Away.scene.json");

  std::vector<std::string> paths;
  for (const auto& e : res().Catalog()) paths.push_back(e.path);
  // Other.txt appears once, under its real folder, because the link Inner is not followed.
  // Following folder links could list files twice or run in circles.
  EXPECT_THAT(paths, ElementsAre("Text/Alias", "Text/Elsewhere/Other", "Text/Own"));
  EXPECT_EQ(res().Load<engine::TextAsset>("Text/Alias")->text, "inside");
  // A refused link loads as a missing asset; the reason is found only in IndexErrors().
  EXPECT_EQ(res().Load<engine::TextAsset>("Text/Secret"), nullptr);
  EXPECT_THAT(res().SceneNames(), ElementsAre("Start"));

  const std::string root = content_.path().generic_string();
  // Five links are reported: four that lead outside and one with no target. Alias and Inner stay
  // inside the content folder and are not mentioned. The order of the messages is left open.
  EXPECT_THAT(res().IndexErrors(),
              ::testing::UnorderedElementsAre(
                  root + "/resources/Linked: link to '" + (outside.path() / "Folder").generic_string() +
                      "' leaves the content folder; it is not read",
                  root + "/resources/Text/Secret.txt: link to '" + (outside.path() / "secret.txt").generic_string() +
                      "' leaves the content folder; it is not read",
                  HasSubstr(root + "/resources/Text/Host.txt: link to '/etc/hostname' leaves the content folder"),
                  root + "/resources/Text/Dangling.txt: link to 'Nowhere.txt', which does not exist",
                  HasSubstr(root + "/scenes/Away.scene.json: link to '")));
}

TEST_F(ResourcesTest, PngPixelsAreDecoded) {
  const auto file = content_.path() / "resources/Tex/Dots.png";
  // libpng writes the file directly and does not create folders.
  std::filesystem::create_directories(file.parent_path());
  // libpng's simplified interface needs the structure zeroed and its version set before use.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 2;
  image.format = PNG_FORMAT_RGBA;
  // Four pixels, row by row, in RGBA order. The last has colour but zero alpha, so a decoder that
  // multiplies colour by alpha or drops hidden colour would be caught.
  const std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 10, 20, 30, 0};
  // The zeros mean no conversion to 8 bits and tightly packed rows, here 8 bytes each; the null
  // means no colour map.
  ASSERT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr)) << image.message;

  const auto* tex = res().Load<engine::Texture>("Tex/Dots");
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width, 2);
  EXPECT_EQ(tex->height, 2);
  EXPECT_EQ(tex->rgba, pixels);
  EXPECT_EQ(tex->name, "Dots");
}

TEST_F(ResourcesTest, ScenesAreListedAndUnknownOnesRefused) {
  content_.Write("scenes/Start.scene.json", R"({"objects": [{"name": "Menu"}]})");
  content_.Write("scenes/Map10.scene.json", R"({"objects": []})");
  content_.Write("scenes/Map2.scene.json",
                 R"({"objects": [{"name": "A"}, {"name": "B", "children": [{"name": "C"}]}]})");
  content_.Write("scenes/Notes.txt", "not a scene");

  // Natural order again, with Map2 before Map10. Only .scene.json files count, so Notes.txt is not
  // a scene.
  EXPECT_THAT(res().SceneNames(), ElementsAre("Map2", "Map10", "Start"));
  EXPECT_TRUE(res().HasScene("Start"));
  EXPECT_FALSE(res().HasScene("Notes"));
  const engine::SceneAsset& map = res().LoadScene("Map2");
  EXPECT_EQ(map.name, "Map2");
  // C is a child of B and must not appear among the roots.
  ASSERT_EQ(map.roots.size(), 2u);
  EXPECT_EQ(map.roots[1].children.at(0).name, "C");
  // The same address shows that a scene, too, is parsed once and kept.
  EXPECT_EQ(&res().LoadScene("Map2"), &map);

  // Unlike Load, which returns null for a missing asset, LoadScene throws. The catch is written
  // out so that the exact message can be checked.
  try {
    res().LoadScene("Nope");
    // Without this line the test would pass if nothing were thrown.
    ADD_FAILURE() << "no error";
  } catch (const engine::SceneError& e) {
    EXPECT_STREQ(e.what(), "unknown scene 'Nope'");
  }
}

}  // namespace
