/*
 * Checks the crash report parser on one whole report and a table of broken ones. The id is passed
 * in by the caller; the rest comes from the text: a format line, the fields, then the backtrace up
 * to "end". A bad text must raise ReportError with a message that contains the expected reason.
 */
#include "services/crash/crash_report.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace services::crash {
namespace {

TEST(CrashReportTest, AWholeReportReadsBackEveryField) {
  // The version runs to the end of its line, so its space is kept, and each backtrace line is
  // stored as it stands.
  const CrashReport r = ParseReport("1700000000-4242",
                                    "korvadine.crash 1\n"
                                    "version 2.3.1 beta\n"
                                    "signal 11 SIGSEGV\n"
                                    "pid 4242\n"
                                    "time 1700000000\n"
                                    "backtrace\n"
                                    "./korvadine(+0x1234) [0x55d0c0001234]\n"
                                    "/lib/libc.so.6(+0x3c050) [0x7f0000003c050]\n"
                                    "end\n");
  EXPECT_EQ(r.id, "1700000000-4242");
  EXPECT_EQ(r.signal, 11);
  EXPECT_EQ(r.signalName, "SIGSEGV");
  EXPECT_EQ(r.appVersion, "2.3.1 beta");
  EXPECT_EQ(r.pid, 4242);
  EXPECT_EQ(r.time, 1700000000);
  EXPECT_EQ(r.backtrace, (std::vector<std::string>{"./korvadine(+0x1234) [0x55d0c0001234]",
                                                   "/lib/libc.so.6(+0x3c050) [0x7f0000003c050]"}));
}

TEST(CrashReportTest, BrokenReportsAreRefusedWithTheReason) {
  const std::string head = "korvadine.crash 1\nversion 1.0.0\n";
  const std::string fields = "signal 6 SIGABRT\npid 7\ntime 5\n";
  // The cases are built from sound pieces with a fault added. The format 2 text also lacks a
  // version, yet the format is what gets reported, so it is judged first. Signal 15 is real but
  // not one of those caught; 6 with the name SIGSEGV is refused because number and name disagree.
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {"", "empty"},
      {"{\"format\": \"korvadine.notifications\"}\n", "not a crash report"},
      {"korvadine.crash x\n", "format version"},
      {"korvadine.crash 2\n" + fields + "backtrace\nend\n", "newer reporter (format 2, this one reads 1)"},
      {head + fields, "ends before its backtrace"},
      {head + "signal 6 SIGABRT\ntime 5\nbacktrace\nend\n", "lacks one of"},
      {head + "signal 15 SIGTERM\npid 7\ntime 5\nbacktrace\nend\n", "not a signal the reporter catches"},
      {head + "signal 6 SIGSEGV\npid 7\ntime 5\nbacktrace\nend\n", "not a signal the reporter catches"},
      {head + "signal 6 SIGABRT\npid 7\ntime -5\nbacktrace\nend\n", "'time' is not a whole number"},
      {head + fields + "colour red\nbacktrace\nend\n", "unknown entry 'colour'"},
      {head + fields + "backtrace\n./korvadine(+0x1) [0x1]\n", "cut short"},
      {head + fields + "backtrace\nend\nmore\n", "text after the end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseReport("x", c.text);
      ADD_FAILURE() << "accepted";
    } catch (const ReportError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace services::crash
