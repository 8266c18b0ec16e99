/*
 * Runs the whole content check, not a single rule, on copies of the shipped content that each
 * carry one fault. A case's fault is a function that writes into the copy, and CheckWith runs it
 * between making the copy and starting a new runtime, so the runtime loads the faulty files.
 * Shipped and Replaced build most edits of existing files from the source content, which stays
 * untouched. The report must then hold a single error that starts from the content folder's path.
 */
#include "app/content_check.h"

#include <fstream>
#include <functional>
#include <iterator>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/cli.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Each case is the shipped content with one fault the game refuses (or that reaches outside the
// content folder); the check must name it, by file, and nothing else.
class ContentCheckTest : public RuntimeTest {
 protected:
  // Types are registered before the base class sets up.
  void SetUp() override {
    app::RegisterAllTypes();
    RuntimeTest::SetUp();
  }
  // A fresh copy of the shipped content, changed by `fault`, checked by a fresh runtime.
  app::ContentReport CheckWith(const std::function<void()>& fault) {
    // The order matters: the old runtime is stopped before its folder goes away, and the fault is
    // in place before the new one starts. Deleting the folder first also clears files that an
    // earlier case added, which a copy on top would leave behind.
    Stop();
    fs::remove_all(content_.path());
    fs::copy(SourceContentDir(), content_.path(), fs::copy_options::recursive);
    fault();
    Start();
    return app::CheckContent(rt());
  }
  // Uses forward slashes on every platform and ends in one, so an expected error can follow it
  // directly.
  std::string Root() const { return content_.path().generic_string() + "/"; }
  // The shipped text of a resource file.
  static std::string Shipped(const std::string& relative) {
    // Reads the source and not the copy, so earlier edits cannot show up. Binary mode keeps line
    // ends as they are. A file that cannot be opened gives an empty text, on which Replaced then
    // throws.
    std::ifstream in(SourceContentDir() / "resources" / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Changes the first match only, which is why the language cases expect tips[0] and weapons[0].
  static std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    const auto at = text.find(from);
    // Throws so that a case cannot go on with unchanged text once the shipped wording has moved
    // on.
    if (at == std::string::npos) throw std::runtime_error("shipped content changed: no " + std::string(from));
    return text.replace(at, from.size(), to);
  }
};

TEST_F(ContentCheckTest, ShippedContentPasses) {
  const app::ContentReport report = CheckWith([] {});
  EXPECT_THAT(report.errors, IsEmpty());
  // An empty error list would also result from checking nothing, so the counts must show that
  // templates and scenes were visited.
  EXPECT_GT(report.templates, 0);
  EXPECT_GT(report.scenes, 0);
}

TEST_F(ContentCheckTest, EachFaultTheGameRefusesIsNamedByFile) {
  struct Case {
    std::string name;
    std::function<void()> fault;
    std::string error;  // follows the content folder
  };
  // The columns can be worked out. {"length": takes 11 characters with its space and opens level
  // 1, so the 128th bracket is level 129, at column 11 + 128 = 139. After "// deep\r", 8
  // characters with no brace, the 129th bracket is the first too deep, at 8 + 129 = 137. That the
  // line is still 1 shows that a carriage return ends the comment without starting a new line. In
  // 1e999 the column is that of the number's last character, 11 + 5 = 16.
  const std::vector<Case> cases = {
      {"a tip lacking a language",
       [this] { Put("Tips/Tips.json", Replaced(Shipped("Tips/Tips.json"), "\"japanese_Des\"", "\"japanese\"")); },
       "resources/Tips/Tips.json: Tips/Tips: tips[0] lacks the text member \"japanese_Des\""},
      {"a weapon description lacking a language",
       [this] {
         Put("WeaponDescription/WeaponDescription.json",
             Replaced(Shipped("WeaponDescription/WeaponDescription.json"), "\"portuguese_Des\"", "\"pt\""));
       },
       "resources/WeaponDescription/WeaponDescription.json: WeaponDescription/WeaponDescription: weapons[0]"},
      {"a tip given a key twice",
       [this] {
         // The old value stays with the second key, so the text is well formed but for the
         // repeated key.
         Put("Tips/Tips.json",
             Replaced(Shipped("Tips/Tips.json"), "\"english_Des\"", "\"english_Des\": \"x\", \"english_Des\""));
       },
       "resources/Tips/Tips.json: Tips/Tips: not valid JSON: "},
      {"two clips of one name", [this] { Put("Music/Extra/Sound_Button.clip.json", R"({"length": 0.3})"); },
       "resources/Music/Extra/Sound_Button.clip.json"},
      {"a duplicate key", [this] { Put("Extra/Twice.sprite.json", R"({"width": 4, "height": 4, "height": 8})"); },
       "resources/Extra/Twice.sprite.json: height: duplicate key"},
      {"a reference through two children of one name",
       [this] {
         // Only the first Group has a ToggleGroup, yet the path is refused: a name shared by two
         // children is ambiguous even if just one of them would fit.
         Put("Extra/Twins.template.json", R"({"components": [{"type": "Toggle", "fields": {"group": "Group"}}],
           "children": [{"name": "Group", "components": [{"type": "ToggleGroup"}]}, {"name": "Group"}]})");
       },
       "resources/Extra/Twins.template.json: Twins/components[0] (Toggle).group: path 'Group' is ambiguous: 2 "
       "children of 'Twins' are named 'Group'"},
      {"a reference through two scene roots of one name",
       [this] {
         // Written through content_ because scenes lie beside the resources folder, not in it.
         content_.Write("scenes/Twins.scene.json", R"({"objects": [
           {"name": "Group", "components": [{"type": "ToggleGroup"}]}, {"name": "Group"},
           {"name": "Press", "components": [{"type": "Toggle", "fields": {"group": "Group"}}]}]})");
       },
       "scenes/Twins.scene.json: Press/components[0] (Toggle).group: path 'Group' is ambiguous: 2 scene roots are "
       "named 'Group'"},
      {"a broken manifest", [this] { Put("Extra/manifest.json", R"({"sprites": {"A": {"width": 1, "height": 1}})"); },
       "resources/Extra/manifest.json: line 1, column "},
      {"a link out of the content folder",
       [this] { fs::create_symlink("/etc/hostname", content_.path() / "resources/Host.txt"); },
       "resources/Host.txt: link to '/etc/hostname' leaves the content folder"},
      {"a nesting too deep", [this] { Put("Extra/Deep.clip.json", R"({"length": )" + std::string(5000, '[') + "}"); },
       "resources/Extra/Deep.clip.json: line 1, column 139: nested deeper than 128"},
      {"a nesting too deep after a comment ended by a carriage return",
       [this] { Put("Extra/Deep.clip.json", "// deep\r" + std::string(5000, '[') + std::string(5000, ']')); },
       "resources/Extra/Deep.clip.json: line 1, column 137: nested deeper than 128"},
      {"a number beyond double range", [this] { Put("Extra/Long.clip.json", R"({"length": 1e999})"); },
       "resources/Extra/Long.clip.json: line 1, column 16: number overflow parsing '1e999'"},
      {"a control character in a key", [this] { Put("Extra/Odd.clip.json", R"({"length": 1, "\u001b[31mred": 2})"); },
       "resources/Extra/Odd.clip.json: \\x1b[31mred: unknown key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const app::ContentReport report = CheckWith(c.fault);
    // With one matcher, ElementsAre demands exactly one error, so a fault must not set off
    // follow-up errors elsewhere.
    EXPECT_THAT(report.errors, ElementsAre(HasSubstr(Root() + c.error)));
    EXPECT_GT(report.templates, 0);  // the rest of the content was still checked
  }
}

}  // namespace
}  // namespace korvadine::test
