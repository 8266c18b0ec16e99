#include "game/core/resource_manager.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/resources.h"
#include "engine/runtime.h"
#include "game/core/ui_resource_defines.h"
#include "game/match/game_const.h"

namespace korvadine {

namespace {

using engine::AssetKind;
using engine::AudioClip;
using engine::Sprite;
using engine::SpriteHolder;
using engine::Template;

constexpr std::string_view kTipsPath = "Tips/Tips";
constexpr std::string_view kWeaponDescriptionPath = "WeaponDescription/WeaponDescription";

engine::Resources& Store() { return engine::Runtime::Current().resources(); }

const Sprite* HeldSprite(std::string_view path) {
  const SpriteHolder* holder = Store().Load<SpriteHolder>(path);
  return holder ? holder->sprite : nullptr;
}

std::string Joined(std::string_view folder, std::string_view name) {
  std::string path(folder);
  path += name;
  return path;
}

// Holders under `folder` in natural name order, so "HeadSprite2" precedes "HeadSprite10" (a
// plain string order would put 10 first and shift every stored avatar index).
std::vector<const SpriteHolder*> HoldersByName(std::string_view folder) {
  std::vector<const SpriteHolder*> holders = Store().LoadAll<SpriteHolder>(folder);
  std::stable_sort(holders.begin(), holders.end(),
                   [](const SpriteHolder* a, const SpriteHolder* b) { return engine::NaturalLess(a->name, b->name); });
  return holders;
}

[[noreturn]] void TableError(const std::string& message) {
  engine::Runtime::Current().log().Error(message);
  throw engine::ContentError(message);
}

// The array member `arrayKey` of the text table at `path`.
nlohmann::json ReadTable(std::string_view path, const char* arrayKey) {
  const engine::TextAsset* text = Store().Load<engine::TextAsset>(path);
  if (!text) TableError(fmt::format("{}: the text resource is missing", path));
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text->text);
  } catch (const nlohmann::json::parse_error& e) {
    TableError(fmt::format("{}: not valid JSON: {}", path, e.what()));
  }
  if (!doc.is_object() || !doc.contains(arrayKey) || !doc[arrayKey].is_array()) {
    TableError(fmt::format("{}: expected an object with the array \"{}\"", path, arrayKey));
  }
  return std::move(doc[arrayKey]);
}

// The string member `key` of element `index`; names the element when it is absent.
std::string Member(const nlohmann::json& element, const char* key, std::string_view path, const char* arrayKey,
                   std::size_t index) {
  if (element.is_object()) {
    const auto it = element.find(key);
    if (it != element.end() && it->is_string()) return it->get<std::string>();
  }
  std::string which = fmt::format("{}[{}]", arrayKey, index);
  if (element.is_object()) {
    if (const auto name = element.find("weaponName"); name != element.end() && name->is_string()) {
      which += fmt::format(" (\"{}\")", name->get<std::string>());
    }
  }
  TableError(fmt::format("{}: {} lacks the text member \"{}\"; the elements from here on are not loaded", path,
                         which, key));
}

}  // namespace

ResourceManager* ResourceManager::GetInstance() { return &engine::Runtime::Current().Singleton<ResourceManager>(); }

// ---- hit effects ----

const Template* ResourceManager::GetHitEffect(HitEffect hitEffect) const {
  return Store().Load<Template>(Joined("Game/Effect/", ToString(hitEffect)));
}

const Template* ResourceManager::CachedEffect(const Template*& field, HitEffect hitEffect) {
  if (!field) field = GetHitEffect(hitEffect);  // a failed load is tried again next time
  return field;
}

const Template* ResourceManager::BloodEffect() { return CachedEffect(_bloodEffect, HitEffect::Effect_Blood); }
const Template* ResourceManager::WoodEffect() { return CachedEffect(_woodEffect, HitEffect::Effect_Wood); }
const Template* ResourceManager::IronEffect() { return CachedEffect(_ironEffect, HitEffect::Effect_Iron); }
const Template* ResourceManager::GroundEffect() { return CachedEffect(_groundEffect, HitEffect::Effect_Ground); }
const Template* ResourceManager::IceWallEffect() { return CachedEffect(_iceWallEffect, HitEffect::Effect_IceWall); }
const Template* ResourceManager::Effect_Blood_Green() {
  return CachedEffect(_bloodEffect_Green, HitEffect::Effect_Blood_Green);
}
const Template* ResourceManager::BloodEffect_Zombie() {
  return CachedEffect(_bloodEffect_Zombie, HitEffect::Effect_Blood_Zombie);
}
const Template* ResourceManager::ZombieDeathEffect() {
  return CachedEffect(_zombieDeathEffect, HitEffect::Effect_ZombieRitual);
}

// ---- match templates ----

const Template* ResourceManager::GetC4Explosion() const { return Store().Load<Template>("Game/C4/C4"); }
const Template* ResourceManager::GetC4DefuseExplosion() const { return Store().Load<Template>("Game/C4/C4_Defuse"); }
std::vector<const Template*> ResourceManager::GetEnemyObjects() const { return Store().LoadAll<Template>("Game/Enemy/"); }
std::vector<const Template*> ResourceManager::GetZombie_HumanObjects() const {
  return Store().LoadAll<Template>("Game/Zombie_Varnok/");
}
std::vector<const Template*> ResourceManager::GetTeamerObjects() const { return Store().LoadAll<Template>("Game/Teamer/"); }
std::vector<const Template*> ResourceManager::GetZombieModels() const { return Store().LoadAll<Template>("Game/Zombie/"); }
const Template* ResourceManager::GetPickUpWeaponItem(std::string_view itemName) const {
  return Store().Load<Template>(Joined("Game/PickUpWeapons/", itemName));
}
const Template* ResourceManager::GetWeaponChooseItem() const {
  return Store().Load<Template>("Game/WeaponChooseItemInGame");
}
std::vector<const AudioClip*> ResourceManager::GetAllAudioClip() const { return Store().LoadAll<AudioClip>("Music/"); }

const Sprite* ResourceManager::GetNumSprite(int num) {
  if (numList.empty()) numList = HoldersByName("Game/WaveNum/");
  if (numList.empty()) return nullptr;
  const bool inRange = num >= 0 && static_cast<std::size_t>(num) < numList.size();
  return numList[inRange ? static_cast<std::size_t>(num) : 0]->sprite;
}

// ---- lobby and windows ----

const Template* ResourceManager::GetMapLevelToggle() const { return Store().Load<Template>("Map/Toggle_Map"); }

const Sprite* ResourceManager::GetMapStarSpriteByGameType(GameType gameType) {
  const Sprite** kept = nullptr;
  switch (gameType) {
    case GameType::Normal: kept = &_normalTypeStarSprite; break;
    case GameType::Team: kept = &_teamTypeStarSprite; break;
    case GameType::Zombie: kept = &_zombieTypeStarSprite; break;
    case GameType::Defuse: kept = &_defuseTypeStarSprite; break;
    case GameType::Challenge:
    case GameType::Unknown: break;
  }
  if (kept && *kept) return *kept;
  const Sprite* sprite = HeldSprite(Joined("Map/MapTypeStar/", ToString(gameType)));
  if (kept) *kept = sprite;
  return sprite;
}

const Sprite* ResourceManager::GetModeStateBg(bool isSelected) const {
  return HeldSprite(isSelected ? "Map/ModeState/Selected" : "Map/ModeState/UnSelected");
}
const Sprite* ResourceManager::GetShopTypeSprite(WeaponType weaponType) const {
  return HeldSprite(Joined("Shop/WeaponType/", ToString(weaponType)));
}
const Template* ResourceManager::Get3DModelCamera() const {
  return Store().Load<Template>("3DModelCalmera/3DModelCalmera");
}
const engine::RenderTexture* ResourceManager::GetUIWeaponRendertexture() const {
  return Store().Load<engine::RenderTexture>("RenderTexture/UIWeaponTexture");
}
const Template* ResourceManager::GetUIWeaponItem(std::string_view itemName) const {
  return Store().Load<Template>(Joined("UIWeapon/", itemName));
}
const Sprite* ResourceManager::GetSignInRewardIcon(SignInGiftType giftType) const {
  return HeldSprite(Joined("SignIn/RewardType/", ToString(giftType)));
}
const Sprite* ResourceManager::GetLeaderBoardRankIMg(int rank) const {
  const int medal = rank <= 1 ? 1 : rank == 2 ? 2 : 3;
  return HeldSprite("LeaderBoard/Rank/Rank" + std::to_string(medal));
}
const Sprite* ResourceManager::GetLeaderBoardTitleImg(LeaderBoardType type) const {
  return HeldSprite(Joined("LeaderBoard/LeaderBoardTitleImg/", ToString(type)));
}
const Sprite* ResourceManager::GetHeadSprite(int headIndex) const {
  if (headIndex >= 1) return HeldSprite("HeadSprite/HeadSprites/HeadSprite" + std::to_string(headIndex));
  return HeldSprite("HeadSprite/UnKnown/Unknown");
}
std::vector<const Sprite*> ResourceManager::GetHeadSprites() const {
  std::vector<const Sprite*> sprites;
  for (const SpriteHolder* holder : HoldersByName("HeadSprite/HeadSprites/")) sprites.push_back(holder->sprite);
  return sprites;
}

const std::vector<std::string>& ResourceManager::GetCountryCodeList() {
  if (!_countryCodeList || _countryCodeList->empty()) {
    _countryCodeList.emplace();
    for (const SpriteHolder* holder : Store().LoadAll<SpriteHolder>("CountryCodeIcon/")) {
      if (std::find(_countryCodeList->begin(), _countryCodeList->end(), holder->name) == _countryCodeList->end()) {
        _countryCodeList->push_back(holder->name);
      }
    }
  }
  return *_countryCodeList;
}

const Sprite* ResourceManager::GetPlayerCountryImg(std::string_view countryCode) const {
  return HeldSprite(Joined("CountryCodeIcon/", countryCode));
}
const Sprite* ResourceManager::GetGrayBtnSprite() const { return HeldSprite("GraySprite"); }
const Template* ResourceManager::GetTips() const { return Store().Load<Template>("UIInterface/Common/Tips"); }
const Template* ResourceManager::GetUIWindowPanelPrefab() const {
  return Store().Load<Template>("UIInterface/Common/UIWindowPanel");
}
const Template* ResourceManager::GetWindowPrefab(UIType uiType) const {
  return Store().Load<Template>(UIResourceDefines::GetUIPrefabPath(uiType));
}

// ---- description tables ----

namespace {
// Tips and weapon descriptions carry the same five language members.
template <class Message>
void ReadTexts(Message& m, const nlohmann::json& e, std::string_view path, const char* table, std::size_t i) {
  m.chinese_Des = Member(e, "chinese_Des", path, table, i);
  m.english_Des = Member(e, "english_Des", path, table, i);
  m.chinese_Des_Tra = Member(e, "chinese_Des_Tra", path, table, i);
  m.japanese_Des = Member(e, "japanese_Des", path, table, i);
  m.portuguese_Des = Member(e, "portuguese_Des", path, table, i);
}
}  // namespace

void ResourceManager::LoadTipesMessage() const {
  const nlohmann::json tips = ReadTable(kTipsPath, "tips");
  GameConst* gameConst = GameConst::GetInstance();
  for (std::size_t i = 0; i < tips.size(); ++i) {
    const nlohmann::json& e = tips[i];
    TipsMessage tip;
    ReadTexts(tip, e, kTipsPath, "tips", i);
    gameConst->AddTipsMessage(tip);
  }
}

void ResourceManager::LoadWeaponMessageThings() const {
  const nlohmann::json weapons = ReadTable(kWeaponDescriptionPath, "weapons");
  GameConst* gameConst = GameConst::GetInstance();
  engine::Log& log = engine::Runtime::Current().log();
  for (std::size_t i = 0; i < weapons.size(); ++i) {
    const nlohmann::json& e = weapons[i];
    WeaponMessage wm;
    wm.weaponName = Member(e, "weaponName", kWeaponDescriptionPath, "weapons", i);
    ReadTexts(wm, e, kWeaponDescriptionPath, "weapons", i);
    log.Infof("weapon description: {}", wm.weaponName);
    gameConst->AddWeaponMessageDeci(wm);
  }
}

// ---- what the content must hold ----

std::vector<CatalogueRequirement> CatalogueRequirements() {
  std::vector<CatalogueRequirement> out;
  auto need = [&out](std::string path, AssetKind kind, std::size_t minCount = 1) {
    out.push_back({std::move(path), kind, minCount, false});
  };
  auto later = [&out](std::string path, AssetKind kind, std::size_t minCount = 1) {
    out.push_back({std::move(path), kind, minCount, true});
  };

  for (int i = 0; i <= static_cast<int>(HitEffect::Effect_ZombieRitual); ++i) {
    need(Joined("Game/Effect/", ToString(static_cast<HitEffect>(i))), AssetKind::Template);
  }
  need("Game/WaveNum/", AssetKind::SpriteHolder, 10);  // one per digit
  need("Music/", AssetKind::AudioClip);
  // The audio service plays its sounds and music by clip name.
  for (const char* clip : {"Sound_Button", "Sound_HeadShoot", "Let_Us_Go", "WinSound", "LoseSound",
                           "Explosion_One_Shot", "Sound_GetCoin", "Sound_FireInTheHole", "Sound_BombBeDefused",
                           "Sound_HeadShoot_Zombie", "Zombie_LoseSound", "Zombie_WinSound", "Music_MainInterface"}) {
    need(Joined("Music/", clip), AssetKind::AudioClip);
  }
  for (GameType mode : {GameType::Normal, GameType::Team, GameType::Zombie, GameType::Defuse}) {
    need(Joined("Map/MapTypeStar/", ToString(mode)), AssetKind::SpriteHolder);
  }
  need("Map/ModeState/Selected", AssetKind::SpriteHolder);
  need("Map/ModeState/UnSelected", AssetKind::SpriteHolder);
  for (int i = 0; i <= static_cast<int>(WeaponType::Howitzer); ++i) {
    need(Joined("Shop/WeaponType/", ToString(static_cast<WeaponType>(i))), AssetKind::SpriteHolder);
  }
  need("RenderTexture/UIWeaponTexture", AssetKind::RenderTexture);
  for (int i = 0; i <= static_cast<int>(SignInGiftType::Gun); ++i) {
    need(Joined("SignIn/RewardType/", ToString(static_cast<SignInGiftType>(i))), AssetKind::SpriteHolder);
  }
  for (int medal = 1; medal <= 3; ++medal) {
    need("LeaderBoard/Rank/Rank" + std::to_string(medal), AssetKind::SpriteHolder);
  }
  for (int i = 0; i <= static_cast<int>(LeaderBoardType::Defuse); ++i) {
    need(Joined("LeaderBoard/LeaderBoardTitleImg/", ToString(static_cast<LeaderBoardType>(i))),
         AssetKind::SpriteHolder);
  }
  need("HeadSprite/UnKnown/Unknown", AssetKind::SpriteHolder);
  need("HeadSprite/HeadSprites/", AssetKind::SpriteHolder);
  need("CountryCodeIcon/", AssetKind::SpriteHolder);
  need("GraySprite", AssetKind::SpriteHolder);
  need("UIInterface/Common/UIWindowPanel", AssetKind::Template);
  need("UIInterface/Common/Tips", AssetKind::Template);
  need(std::string(kTipsPath), AssetKind::TextAsset);
  need(std::string(kWeaponDescriptionPath), AssetKind::TextAsset);

  later("Game/C4/C4", AssetKind::Template);
  later("Game/C4/C4_Defuse", AssetKind::Template);
  later("Game/Enemy/", AssetKind::Template);
  later("Game/Zombie_Varnok/", AssetKind::Template);
  later("Game/Teamer/", AssetKind::Template);
  later("Game/Zombie/", AssetKind::Template, 5);  // wave zombie types 1..5
  later("Game/PickUpWeapons/", AssetKind::Template);
  later("Game/WeaponChooseItemInGame", AssetKind::Template);
  later("Map/Toggle_Map", AssetKind::Template);
  later("3DModelCalmera/3DModelCalmera", AssetKind::Template);
  later("UIWeapon/", AssetKind::Template);
  for (const auto& [type, name] : UIResourceDefines::windowPrefabPathDic) {
    later(UIResourceDefines::GetUIPrefabPath(type), AssetKind::Template);
  }
  return out;
}

}  // namespace korvadine
