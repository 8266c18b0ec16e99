/*
 * Reads the text of a crash report strictly, line by line, and turns reports into JSON.
 * ParseReport checks the first line and its version, then the entries, then the frames up to the
 * closing line; Lines keeps the place and the line number that Fail puts into messages. A report
 * that breaks a rule throws ReportError, so a caller gets a whole report or none.
 */
#include "services/crash/crash_report.h"

#include <charconv>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace services::crash {

namespace {

// Accepts the text only if the number uses up all of it: "12" gives 12, while "12x", " 12", "+12"
// and an empty text give nothing. A minus sign is accepted, so callers check the range.
std::optional<std::int64_t> ParseInteger(std::string_view text) {
  std::int64_t out = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return out;
}

// Splits "key rest" at the first space.
std::pair<std::string_view, std::string_view> Split(std::string_view line) {
  // "signal 11 SIGSEGV" gives "signal" and "11 SIGSEGV", and the rest can be split again. Without
  // a space the whole line is the key and the rest is empty.
  const auto space = line.find(' ');
  if (space == std::string_view::npos) return {line, {}};
  return {line.substr(0, space), line.substr(space + 1)};
}

// Hands out views into the text, which must outlive them. The number is that of the line last
// returned, counted from 1.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  // False at the end of the text; a last line without its newline still counts.
  bool Next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    const auto nl = text_.find('\n', pos_);
    const auto end = nl == std::string_view::npos ? text_.size() : nl;
    line = text_.substr(pos_, end - pos_);
    // Steps over the newline. After a last line without one this is size + 1, which is why the end
    // test uses >= and not ==.
    pos_ = end + 1;
    ++number_;
    return true;
  }
  int number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int number_ = 0;
};

[[noreturn]] void Fail(const Lines& lines, std::string_view why) {
  throw ReportError(fmt::format("line {}: {}", lines.number(), why));
}

}  // namespace

const char* FatalSignalName(int number) {
  for (const FatalSignal& s : kFatalSignals) {
    if (s.number == number) return s.name;
  }
  return nullptr;
}

nlohmann::json ToJson(const CrashReport& report) {
  return {{"id", report.id},
          {"signal", report.signal},
          {"signalName", report.signalName},
          {"time", report.time},
          {"appVersion", report.appVersion},
          {"pid", report.pid},
          {"backtrace", report.backtrace}};
}

CrashReport ParseReport(std::string id, std::string_view text) {
  using F = ReportFormat;
  if (text.empty()) throw ReportError("the file is empty");
  Lines lines(text);
  std::string_view line;
  // Cannot fail, as an empty text was refused above.
  lines.Next(line);
  const auto [magic, version] = Split(line);
  if (magic != F::kMagic) throw ReportError(fmt::format("not a crash report (no \"{}\" first line)", F::kMagic));
  const auto versionNumber = ParseInteger(version);
  if (!versionNumber || *versionNumber < 1) Fail(lines, "the format version is not a whole number above 0");
  // Checked before the entries, so a newer format is named as such and not reported as an unknown
  // entry.
  if (*versionNumber > F::kVersion) {
    throw ReportError(
        fmt::format("written by a newer reporter (format {}, this one reads {})", *versionNumber, F::kVersion));
  }

  CrashReport report;
  report.id = std::move(id);
  bool haveVersion = false, haveSignal = false, havePid = false, haveTime = false;
  auto number = [&](std::string_view value, std::string_view key) {
    const auto n = ParseInteger(value);
    if (!n || *n < 0) Fail(lines, fmt::format("'{}' is not a whole number", key));
    return *n;
  };
  // Entries may come in any order, and a repeated one replaces the earlier value. The flags record
  // presence, since a value of 0 is valid for the pid and time.
  for (;;) {
    if (!lines.Next(line)) Fail(lines, "the report ends before its backtrace");
    if (line == F::kBacktraceLine) break;
    const auto [key, value] = Split(line);
    if (key == F::kVersionKey) {
      report.appVersion = std::string(value);
      haveVersion = true;
    } else if (key == F::kSignalKey) {
      const auto [signalNumber, name] = Split(value);
      report.signal = static_cast<int>(number(signalNumber, key));
      const char* known = FatalSignalName(report.signal);
      // Number and name must agree by this platform's table: where SIGSEGV is 11, "11 SIGABRT" is
      // refused.
      if (!known || name != known) Fail(lines, fmt::format("'{}' is not a signal the reporter catches", value));
      report.signalName = known;
      haveSignal = true;
    } else if (key == F::kPidKey) {
      report.pid = number(value, key);
      havePid = true;
    } else if (key == F::kTimeKey) {
      report.time = number(value, key);
      haveTime = true;
    } else {
      Fail(lines, fmt::format("unknown entry '{}'", key));
    }
  }
  if (!haveVersion || !haveSignal || !havePid || !haveTime) {
    Fail(lines, fmt::format("the report lacks one of '{}', '{}', '{}', '{}'", F::kVersionKey, F::kSignalKey, F::kPidKey,
                            F::kTimeKey));
  }
  // Lines up to the end line are kept as they are, blank ones included. The end line proves that
  // the writer finished.
  for (;;) {
    if (!lines.Next(line))
      Fail(lines, fmt::format("the backtrace has no '{}' line: the report was cut short", F::kEndLine));
    if (line == F::kEndLine) break;
    report.backtrace.emplace_back(line);
  }
  // Blank lines may follow the end, but other text means the file is not one plain report.
  while (lines.Next(line)) {
    if (!line.empty()) Fail(lines, "text after the end of the report");
  }
  return report;
}

}  // namespace services::crash
