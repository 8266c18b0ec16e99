/*
 * Does the start-up work of the boot object, then answers small requests for the rest of the
 * process. Awake publishes the object through Instance and BootState; Start then loads message
 * tables, picks the language, schedules reminders and classifies the phone. Two digits read from
 * the operating system's description decide the enemy flags, rating prompt, quality level and
 * sensitivity, and most of those results are written to ArchiveData. The language has to be chosen
 * before the reminder routine runs, because that routine reads it.
 */
#include "game/boot/loading_onces.h"

#include <fmt/format.h>

#include <memory>
#include <utility>

#include "engine/asset.h"
#include "engine/device/prefs_store.h"
#include "engine/runtime.h"
#include "game/boot/splash.h"
#include "game/core/archive_data.h"
#include "game/core/boot_state.h"
#include "game/core/game_config.h"
#include "game/core/game_language.h"
#include "game/core/resource_manager.h"
#include "game/rewards/local_notification_manager.h"
#include "game/rewards/notification_info.h"

namespace korvadine {

engine::Ref<LoadingOnces> LoadingOnces::Instance;

namespace {

// Names a phone may report beside the enumerator names themselves.
struct LanguageAlias {
  std::string_view systemName;
  GameLanguage language;
};
constexpr LanguageAlias kLanguageAliases[] = {{"Chinese", GameLanguage::ChineseSimplified}};

// The reminders of one start: the wait before each, and how many days ahead it is due.
struct Reminder {
  double waitSeconds;
  double days;
};
// The waits add up: the reminders are handed over about 0.2, 0.3 and 0.4 seconds after the routine
// starts, due in 1, 3 and 5 days.
constexpr Reminder kReminders[] = {{0.2, 1}, {0.1, 3}, {0.1, 5}};

// Phone classes by API level.
constexpr int kApiNeverRate = 18;     // at or below: the rating prompt is never offered
// Levels 21 to 24 lie between this limit and the next one and set neither enemy flag.
constexpr int kApiFewerEnemies = 20;  // at or below: fewer enemies
constexpr int kApiMoreEnemies = 25;   // at or above: more enemies and the better quality level
constexpr int kStrongPhoneQualityLevel = 1;
constexpr int kApiHighAIQuality = 26;  // at or above: high AI aiming quality; below: the slower look
constexpr float kOldPhoneSensivity = 0.32f;

constexpr std::size_t kApiDigits = 2;

// The boot object's answers to the layers below it, given only while the object exists.
class BootObjectState final : public BootState {
 public:
  explicit BootObjectState(LoadingOnces& once) : once_(&once) {}
  std::optional<float> ScreenHeight() override {
    // A height of 0 is the field's starting value and means nothing has been measured yet, so it
    // is answered as none.
    if (!once_ || once_->screenHeight <= 0) return std::nullopt;
    return once_->screenHeight;
  }
  void SetCurrentLevel(int level) override {
    if (once_) once_->currentLevel = level;
  }

 private:
  engine::Ref<LoadingOnces> once_;
};

}  // namespace

// Aliases are tried before the enumerator names, so "Chinese" gives ChineseSimplified instead of
// falling through to English.
GameLanguage LoadingOnces::LanguageOfSystem(std::string_view systemLanguage) {
  for (const LanguageAlias& alias : kLanguageAliases) {
    if (alias.systemName == systemLanguage) return alias.language;
  }
  return ParseEnum<GameLanguage>(systemLanguage).value_or(GameLanguage::English);
}

// For "Android OS 10 / API-29" reading starts just after the dash, and the digits give 2 * 10 + 9
// = 29.
std::optional<int> LoadingOnces::ParseApiLevel(std::string_view operatingSystem) {
  const std::size_t dash = operatingSystem.find('-');
  const std::size_t from = dash == std::string_view::npos ? 0 : dash + 1;
  // Without this check a text that ends right after the dash would skip the loop and come back as
  // level 0 instead of none.
  if (operatingSystem.size() < from + kApiDigits) return std::nullopt;
  int level = 0;
  for (char c : operatingSystem.substr(from, kApiDigits)) {
    if (c < '0' || c > '9') return std::nullopt;
    level = level * 10 + (c - '0');
  }
  return level;
}

void LoadingOnces::Awake() {
  Instance = this;
  BootState::Install(std::make_unique<BootObjectState>(*this));
  engine::Log& log = runtime().log();
  log.SetEnabled(isLogEnabled);
  // Quiet from here on; the backend's title data may switch it back on.
  log.SetEnabled(false);
  // Only an object without a parent asks to survive scene loads; a child shares the lifetime of
  // its parent.
  if (!transform().parent()) runtime().DontDestroyOnLoad(&gameObject());
}

void LoadingOnces::Start() {
  // A missing table is a content gap: it has been logged, and the rest of the start goes on.
  const ResourceManager* resources = ResourceManager::GetInstance();
  try {
    resources->LoadWeaponMessageThings();
  } catch (const engine::ContentError&) {}
  // A separate try block, so a missing weapon table does not keep the tips from loading.
  try {
    resources->LoadTipesMessage();
  } catch (const engine::ContentError&) {}
  runtime().device().display().targetFrameRate = GameConfig::targetFrameRate;

  // Must come before ScheduleReminders, which picks the notification text by currentGameLanguage.
  ChooseLanguage();
  // Clearing first keeps reminders from earlier starts from piling up beside the new ones.
  LocalNotificationManager::Instance().CancelAllNotifications();
  StartCoroutine(ScheduleReminders());
  if (Splash* splash = Splash::instance.get()) splash->LoadScene();
  // The call is needed for more than its answer: it also stores the rating and enemy flags in the
  // archive.
  if (IsChangeLevel()) runtime().device().display().qualityLevel = kStrongPhoneQualityLevel;
  ChangeSensivityBySystemVersion();
}

void LoadingOnces::ChooseLanguage() {
  currentGameLanguage = LanguageOfSystem(runtime().device().facts().systemLanguage);
  SetCurrentGameLanguage(currentGameLanguage);
}

engine::Routine LoadingOnces::ScheduleReminders() {
  for (const Reminder& reminder : kReminders) {
    co_await engine::Wait(reminder.waitSeconds);
    // The language is read after each wait, so a change made in between applies to the reminders
    // still to come.
    const Info info = NotificationInfo::GetInstance()->GetNotificationInfo(currentGameLanguage);
    LocalNotificationManager::Instance().SendCustomSchedule(info, reminder.days * LocalNotificationManager::DelayTime);
  }
}

bool LoadingOnces::IsChangeLevel() {
  engine::Log& log = runtime().log();
  const bool wasEnabled = log.enabled();
  // The log is forced on for the version lines and put back at the end to the state it was found
  // in.
  log.SetEnabled(true);
  const std::string& os = runtime().device().facts().operatingSystem;
  log.Info("version   " + os);
  bool isStrong = false;
  const std::size_t dash = os.find('-');
  // Without a '-' the position counts as -1, as the platform's index search answers.
  const std::size_t needed = dash == std::string::npos ? 2 : dash + 3;
  // With a dash, at least one character must follow the two digits: "API-28" has size 6 and needs
  // more than 6, so it is not classified here. Without a dash, any text of four or more characters
  // passes.
  if (os.size() > 3 && os.size() > needed) {
    const std::optional<int> level = ParseApiLevel(os);
    log.Info(fmt::format("isInt   {}   {}", level ? "True" : "False", level.value_or(0)));
    if (level) {
      ArchiveData* archive = ArchiveData::GetInstance();
      // The stored flag is what IsCanShowRatePlane reads, so setting it here stops the prompt.
      // Level 17 gets this and the low enemy flag, 19 only the low enemy flag, 22 nothing, and 28
      // the high enemy flag and the better quality.
      if (*level <= kApiNeverRate) archive->SetRateUs();
      if (*level >= kApiMoreEnemies) {
        archive->SetIsHighEnemyNum(1);
        isStrong = true;
      } else if (*level <= kApiFewerEnemies) {
        archive->SetIsLowEnemyNum(1);
      }
    }
  }
  log.SetEnabled(wasEnabled);
  return isStrong;
}

void LoadingOnces::ChangeSensivityBySystemVersion() {
  engine::PrefsStore& prefs = runtime().prefs();
  if (prefs.GetInt(kSensivityChangedKey, 0) != 0) return;
  // The marker is written before the level is parsed, so a phone whose level cannot be read is not
  // tried again on later starts.
  prefs.SetInt(kSensivityChangedKey, 1);
  const std::optional<int> level = ParseApiLevel(runtime().device().facts().operatingSystem);
  if (!level) return;
  ArchiveData* archive = ArchiveData::GetInstance();
  archive->SetAPILevel(*level);
  // The two settings exclude each other: level 25 gets sensitivity 0.32, level 26 gets high AI
  // quality and keeps its sensitivity.
  if (*level < kApiHighAIQuality) {
    archive->SetSensivityValue(kOldPhoneSensivity);
  } else {
    archive->SetIsUseHighAIQuality(1);
  }
}

void LoadingOnces::Update() {
  if constexpr (GameConfig::isShowFps) MeasureFrameRate(static_cast<float>(runtime().time().deltaTime()));
}

void LoadingOnces::MeasureFrameRate(float deltaTime) {
  ++m_FrameCount;
  timePassed += deltaTime;
  // The rate is an average over the window, not the speed of one frame: 61 frames in 1.01 seconds
  // give about 60.4. Both counters restart together, or the next average would mix two windows.
  if (timePassed > fpsMeasuringDelta) {
    m_FPS = static_cast<float>(m_FrameCount) / timePassed;
    timePassed = 0;
    m_FrameCount = 0;
  }
}

std::string LoadingOnces::FpsText() const { return fmt::format("FPS: {:.2f}", m_FPS); }

void LoadingOnces::OnApplicationPause(bool paused) {
  engine::Runtime& rt = runtime();
  if (paused) {
    rt.log().Info("Game Pause 一切停止");
    return;
  }
  // Coming back sets normal speed whatever the time scale was before the pause.
  rt.time().SetTimeScale(1);
  rt.log().Info("Game Enter 一切开始");
}

bool LoadingOnces::IsCanShowRatePlane() {
  isLocalPlayerRateUs = ArchiveData::GetInstance()->GetRateUs();
  // Counts from the last offer, not in fixed steps: the first can come at 3 matches, and if the
  // next is made at 7, the one after waits until 10.
  if (isLocalPlayerRateUs || InGamePlayTimes < lastShowRatePlane + kRatePlaneEveryMatches) return false;
  lastShowRatePlane = InGamePlayTimes;
  return true;
}

void LoadingOnces::DelayTimeCallback(float time, std::function<void()> callback) {
  StartCoroutine(DelayTimeRoutine(time, std::move(callback)));
}

// The callback is taken by value, so the coroutine owns it throughout the wait and the caller's
// copy may go away.
engine::Routine LoadingOnces::DelayTimeRoutine(float time, std::function<void()> callback) {
  co_await engine::Wait(time);
  if (callback) callback();
}

}  // namespace korvadine
