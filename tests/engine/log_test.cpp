/*
 * Checks what a log keeps in memory and what it prints to stderr, as two separate outcomes of the
 * same call. Kept lines are read through recent(), and console output is caught by capturing
 * stderr around the calls. Switching the log off silences both, while a log built without console
 * output still keeps its lines. Control characters are escaped only on the way to the console, so
 * the kept text stays as written.
 */
#include "engine/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

std::vector<std::string> Texts(const Log& log) {
  std::vector<std::string> out;
  for (const LogLine& line : log.recent()) out.push_back(line.text);
  return out;
}

TEST(LogTest, KeepsLinesWithTheirLevels) {
  Log log(/*toConsole=*/false);
  log.Info("plain");
  log.Warningf("{} + {} = {}", 1, 2, 3);
  const std::string name = "door";
  log.Errorf("missing {} at {:.2f}", name, 2.5);
  log.Info("braces {} are text here");

  ASSERT_EQ(log.recent().size(), 4u);
  EXPECT_EQ(log.recent()[0].level, LogLevel::Info);
  EXPECT_EQ(log.recent()[1].level, LogLevel::Warning);
  EXPECT_EQ(log.recent()[2].level, LogLevel::Error);
  EXPECT_EQ(Texts(log),
            (std::vector<std::string>{"plain", "1 + 2 = 3", "missing door at 2.50", "braces {} are text here"}));
  log.ClearRecent();
  EXPECT_TRUE(log.recent().empty());
}

TEST(LogTest, KeepsOnlyTheLastThousandLines) {
  Log log(false);
  for (int i = 0; i < 1005; ++i) log.Infof("line {}", i);
  ASSERT_EQ(log.recent().size(), 1000u);
  EXPECT_EQ(log.recent().front().text, "line 5");
  EXPECT_EQ(log.recent().back().text, "line 1004");
}

TEST(LogTest, DisabledLogKeepsAndWritesNothing) {
  for (bool toConsole : {false, true}) {
    SCOPED_TRACE(toConsole ? "console" : "no console");
    Log log(toConsole);
    log.SetEnabled(false);
    EXPECT_FALSE(log.enabled());
    ::testing::internal::CaptureStderr();
    log.Info("hidden-a");
    log.Warningf("hidden-{}", 'b');
    log.Error("hidden-c");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(log.recent().empty());

    log.SetEnabled(true);
    ::testing::internal::CaptureStderr();
    log.Info("shown");
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The text must be on stderr exactly when toConsole is true; the kept line below is expected
    // either way.
    EXPECT_EQ(err.find("shown") != std::string::npos, toConsole) << err;
    EXPECT_EQ(Texts(log), std::vector<std::string>{"shown"});
  }
}

TEST(LogTest, ALogKeptOnStaysOnWhateverIsSwitched) {
  Log log(false);
  log.SetEnabled(false);
  // KeepOn is called on a log already switched off, and the loop's first pass switches it off
  // again; a line must still be kept in each pass.
  log.KeepOn();
  for (const bool on : {false, true, false}) {
    log.SetEnabled(on);
    EXPECT_TRUE(log.enabled());
    log.Infof("after {}", on);
  }
  EXPECT_EQ(Texts(log), (std::vector<std::string>{"after false", "after true", "after false"}));
}

TEST(LogTest, ConsoleOutputFollowsTheSetting) {
  // Two console logs at once: each owns a logger, so nothing clashes by name.
  Log first(true);
  Log second(true);
  Log quiet(false);
  ::testing::internal::CaptureStderr();
  first.Warning("from-first {}");  // braces in a message are text, not a format
  second.Error("from-second");
  quiet.Error("from-quiet");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("from-first {}"), std::string::npos) << err;
  EXPECT_NE(err.find("from-second"), std::string::npos) << err;
  EXPECT_EQ(err.find("from-quiet"), std::string::npos) << err;
  EXPECT_EQ(Texts(quiet), std::vector<std::string>{"from-quiet"});
}

TEST(LogTest, ControlCharactersArePrintedAsEscapes) {
  using namespace std::string_literals;
  const struct {
    std::string text;
    std::string printed;
  } cases[] = {
      {"plain text", "plain text"},
      {"key a\0b here"s, "key a\\0b here"},   // a NUL would end the C string there
      {"\x1b[2Jcleared", "\\x1b[2Jcleared"},  // a terminal escape
      {"two\nlines\tand\r\x7f", "two\\nlines\\tand\\r\\x7f"},
      {"ünïcødé \\0 stays", "ünïcødé \\0 stays"},  // bytes past ASCII and escapes already there
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printed);
    EXPECT_EQ(Printable(c.text), c.printed);
    // Escaping twice must change nothing, so a backslash already in the text passes through as it
    // is. Doubling it would turn the \0 made from a NUL into \\0 the second time.
    EXPECT_EQ(Printable(Printable(c.text)), c.printed);
  }

  Log log(true);
  ::testing::internal::CaptureStderr();
  // The s suffix builds a std::string with its full length; a plain literal would be cut at the
  // NUL and the part after it never tested.
  log.Error("before\0after\x1b[2J"s);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("before\\0after\\x1b[2J"), std::string::npos) << err;
  EXPECT_EQ(err.find('\0'), std::string::npos);
  EXPECT_EQ(log.recent().back().text, "before\0after\x1b[2J"s);  // kept as written
}

}  // namespace
}  // namespace engine
