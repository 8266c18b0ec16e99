/*
 * Checks that widget names listed for a window are found in its template, using two small
 * templates in place of real windows. SetUp writes them, and Check wraps one path and its names
 * into a row for CheckWindowWidgets and returns the errors.
 */
#include <string_view>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/cli.h"
#include "app/content_check.h"
#include "engine/resources.h"
#include "game/ui/window_widgets.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class WindowWidgetsCheckTest : public RuntimeTest {
 protected:
  void SetUp() override {
    // Types and template files are put in place before the base SetUp runs.
    app::RegisterAllTypes();
    // A widget found through an instanced template counts; one only on the root does not.
    content_.Write("resources/UIInterface/Part/Close.template.json",
                   R"({"name": "Button_Close", "children": [{"name": "Text_Close"}]})");
    // The tree is Text_Root, Panel, then Text_Time beside the instanced Button_Close with its
    // child Text_Close.
    content_.Write("resources/UIInterface/Fixture.template.json", R"({"name": "Text_Root", "children": [
      {"name": "Panel", "children": [{"name": "Text_Time"}, {"template": "UIInterface/Part/Close"}]}]})");
    RuntimeTest::SetUp();
  }
  std::vector<std::string> Check(std::span<const std::string_view> names, std::string_view path) {
    // The row refers to the caller's array through a span, so the array must outlive the call.
    const WindowWidgetList rows[] = {{path, names}};
    return app::CheckWindowWidgets(rt().resources(), rows);
  }
};

TEST_F(WindowWidgetsCheckTest, EachNameNotBelowTheRootIsReportedByTemplate) {
  constexpr std::string_view present[] = {"Panel", "Text_Time", "Button_Close", "Text_Close"};
  EXPECT_THAT(Check(present, "UIInterface/Fixture"), IsEmpty());

  // Text_Time exists, Image_Star does not, and Text_Root is only the root, so two errors are
  // expected, in list order.
  constexpr std::string_view missing[] = {"Text_Time", "Image_Star", "Text_Root"};
  const std::vector<std::string> errors = Check(missing, "UIInterface/Fixture");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_THAT(errors[0], HasSubstr("UIInterface/Fixture.template.json: missing widget \"Image_Star\""));
  EXPECT_THAT(errors[1], HasSubstr("UIInterface/Fixture.template.json: missing widget \"Text_Root\""));
}

TEST_F(WindowWidgetsCheckTest, AMissingTemplateIsOneErrorNamingItsPath) {
  constexpr std::string_view names[] = {"Text_Time"};
  EXPECT_THAT(Check(names, "UIInterface/Nowhere"), ElementsAre(HasSubstr("missing template \"UIInterface/Nowhere\"")));
}

}  // namespace
}  // namespace korvadine::test
