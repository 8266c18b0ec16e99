/*
 * Fetches game assets by catalogue path from the current runtime's resources and loads the two
 * description tables into GameConst. Most getters build a path, sometimes from an enum's name, and
 * ask the resources on each call; hit effects, number sprites, mode stars and country codes are
 * instead kept in fields after the first successful fetch. Sprites are reached through holder
 * assets, so those getters go through HeldSprite or HoldersByName. Table loading reads an array,
 * checks each element and passes it on, and a fault is logged and thrown. At the end, the same
 * catalogue is expanded into the list of assets the content must hold.
 */
#include "game/core/resource_manager.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/content_json.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "game/core/game_const.h"
#include "game/core/resource_catalogue.h"
#include "game/core/ui_resource_defines.h"

namespace korvadine {

namespace {

using engine::AssetKind;
using engine::AudioClip;
using engine::Sprite;
using engine::SpriteHolder;
using engine::Template;

constexpr std::string_view kTipsPath = catalogue::kTipsTable.path;
constexpr std::string_view kWeaponDescriptionPath = catalogue::kWeaponDescriptionTable.path;

// Looked up on every call rather than stored, so each fetch goes to whichever runtime is current
// at that moment.
engine::Resources& Assets() { return engine::Runtime::Current().resources(); }

// Null when the holder is missing, so a caller sees the same result for an absent asset as for a
// holder with no sprite.
const Sprite* HeldSprite(std::string_view path) {
  const SpriteHolder* holder = Assets().Load<SpriteHolder>(path);
  return holder ? holder->sprite : nullptr;
}

// Inserts no separator: folder paths in the catalogue already end in "/", so "LeaderBoard/Rank/"
// and "Rank2" give "LeaderBoard/Rank/Rank2". This also lets GetHeadSprite append a name prefix the
// same way.
std::string Joined(std::string_view folder, std::string_view name) {
  std::string path(folder);
  path += name;
  return path;
}

// Holders under `folder` in natural name order, so "HeadSprite2" precedes "HeadSprite10" (a
// plain string order would put 10 first and shift every stored avatar index).
std::vector<const SpriteHolder*> HoldersByName(std::string_view folder) {
  std::vector<const SpriteHolder*> holders = Assets().LoadAll<SpriteHolder>(folder);
  // Holders whose names compare equal keep the order in which LoadAll returned them.
  std::stable_sort(holders.begin(), holders.end(),
                   [](const SpriteHolder* a, const SpriteHolder* b) { return engine::NaturalLess(a->name, b->name); });
  return holders;
}

// Logs before throwing, so the message is in the log even if a caller catches the error. ReadTable
// and Member depend on this never returning: both go on as if the check had passed.
[[noreturn]] void TableError(const std::string& message) {
  engine::Runtime::Current().log().Error(message);
  throw engine::ContentError(message);
}

// The array member `arrayKey` of the text table at `path`.
nlohmann::json ReadTable(std::string_view path, const char* arrayKey) {
  const engine::TextAsset* text = Assets().Load<engine::TextAsset>(path);
  if (!text) TableError(fmt::format("{}: the text resource is missing", path));
  nlohmann::json doc;
  try {
    // The content reader, so a table is held to the caps and key rules of every other file.
    doc = engine::content::ParseJsonText(Assets().FileOf(engine::AssetKind::TextAsset, path), text->text);
  } catch (const engine::ContentError& e) {
    // Parse errors are caught and raised again through TableError so that they too are logged and
    // carry the table's resource path.
    TableError(fmt::format("{}: not valid JSON: {}", path, e.what()));
  }
  // The order of these tests matters: subscripting a non-const JSON object with an absent key
  // would insert a null member, and subscripting a non-object by name can throw the JSON library's
  // own error instead of a ContentError.
  if (!doc.is_object() || !doc.contains(arrayKey) || !doc[arrayKey].is_array()) {
    TableError(fmt::format("{}: expected an object with the array \"{}\"", path, arrayKey));
  }
  // The subscript yields a reference into doc, so without the move the whole array would be copied
  // on return.
  return std::move(doc[arrayKey]);
}

// The string member `key` of element `index`; names the element when it is absent.
std::string Member(const nlohmann::json& element, const char* key, std::string_view path, const char* arrayKey,
                   std::size_t index) {
  // An element that is not an object skips the lookup and ends in the same error as one with an
  // absent or non-text member. An empty string is accepted.
  if (element.is_object()) {
    const auto it = element.find(key);
    if (it != element.end() && it->is_string()) return it->get<std::string>();
  }
  std::string which = fmt::format("{}[{}]", arrayKey, index);
  if (element.is_object()) {
    // Adds the weapon's name to the index when the element has one, giving for example weapons[3]
    // ("X"). Tips have no such member in the texts read here, so they are normally named by index
    // alone.
    if (const auto name = element.find("weaponName"); name != element.end() && name->is_string()) {
      which += fmt::format(" (\"{}\")", name->get<std::string>());
    }
  }
  TableError(
      fmt::format("{}: {} lacks the text member \"{}\"; the elements from here on are not loaded", path, which, key));
}

}  // namespace

// The instance belongs to the current runtime, and the cached pointers in its fields go with it.
ResourceManager* ResourceManager::GetInstance() { return &engine::Runtime::Current().Singleton<ResourceManager>(); }

// ---- hit effects ----

const Template* ResourceManager::GetHitEffect(HitEffect hitEffect) const {
  return Assets().Load<Template>(Joined(catalogue::kHitEffects.path, ToString(hitEffect)));
}

// Takes the field by reference, so the assignment fills the caller's own cache slot. Each effect
// getter below must pass its own field, or two effects would share whichever template loaded
// first.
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
// The template is named after Effect_ZombieRitual, not after this method, so look for that name
// under the hit effects folder.
const Template* ResourceManager::ZombieDeathEffect() {
  return CachedEffect(_zombieDeathEffect, HitEffect::Effect_ZombieRitual);
}

// ---- match templates ----

const Template* ResourceManager::GetC4Explosion() const {
  return Assets().Load<Template>(catalogue::kC4Explosion.path);
}
const Template* ResourceManager::GetC4DefuseExplosion() const {
  return Assets().Load<Template>(catalogue::kC4DefuseExplosion.path);
}
std::vector<const Template*> ResourceManager::GetEnemyObjects() const {
  return Assets().LoadAll<Template>(catalogue::kEnemies.path);
}
std::vector<const Template*> ResourceManager::GetZombie_HumanObjects() const {
  return Assets().LoadAll<Template>(catalogue::kHumanZombies.path);
}
std::vector<const Template*> ResourceManager::GetTeamerObjects() const {
  return Assets().LoadAll<Template>(catalogue::kTeammates.path);
}
std::vector<const Template*> ResourceManager::GetZombieModels() const {
  return Assets().LoadAll<Template>(catalogue::kWaveZombies.path);
}
const Template* ResourceManager::GetPickUpWeaponItem(std::string_view itemName) const {
  return Assets().Load<Template>(Joined(catalogue::kPickUpWeapons.path, itemName));
}
const Template* ResourceManager::GetWeaponChooseItem() const {
  return Assets().Load<Template>(catalogue::kWeaponChooseItem.path);
}
std::vector<const AudioClip*> ResourceManager::GetAllAudioClip() const {
  return Assets().LoadAll<AudioClip>(catalogue::kClips.path);
}

// The digit is matched by position in natural name order, not by reading the holder's name, so a
// missing holder would shift every later digit. An empty result is not treated as loaded, and the
// folder is searched again on the next call.
const Sprite* ResourceManager::GetNumSprite(int num) {
  if (numList.empty()) numList = HoldersByName(catalogue::kWaveDigits.path);
  if (numList.empty()) return nullptr;
  // Any number without a holder falls back to the first one: with ten holders, both 12 and -1 show
  // position 0.
  const bool inRange = num >= 0 && static_cast<std::size_t>(num) < numList.size();
  return numList[inRange ? static_cast<std::size_t>(num) : 0]->sprite;
}

// ---- lobby and windows ----

const Template* ResourceManager::GetMapLevelToggle() const {
  return Assets().Load<Template>(catalogue::kMapLevelToggle.path);
}

const Sprite* ResourceManager::GetMapStarSpriteByGameType(GameType gameType) {
  const ModeRow& row = ModeOf(gameType);
  if (!row.starSprite) return nullptr;
  // The row's offset in kModeTable selects the cache slot, so Team, the second row, uses slot 1.
  // The array therefore needs a slot for each row. Values outside the table read as Unknown's row,
  // which has no star and has already returned above. Binding by reference makes the assignment
  // below update the slot, and a failed load stays null and is tried again.
  const Sprite*& kept = _modeStarSprites[static_cast<std::size_t>(&row - kModeTable.data())];
  if (!kept) kept = HeldSprite(Joined(catalogue::kMapTypeStars.path, ToString(row.mode)));
  return kept;
}

const Sprite* ResourceManager::GetModeStateBg(bool isSelected) const {
  // Depends on the order of kModeStateNames, where "Selected" is first and "UnSelected" second;
  // swapping them there would swap the backgrounds here.
  return HeldSprite(Joined(catalogue::kModeStates.path, catalogue::kModeStates.members[isSelected ? 0 : 1]));
}
const Sprite* ResourceManager::GetShopTypeSprite(WeaponType weaponType) const {
  return HeldSprite(Joined(catalogue::kShopWeaponTypes.path, ToString(weaponType)));
}
const Template* ResourceManager::Get3DModelCamera() const {
  return Assets().Load<Template>(catalogue::kModelCamera.path);
}
const engine::RenderTexture* ResourceManager::GetUIWeaponRendertexture() const {
  return Assets().Load<engine::RenderTexture>(catalogue::kUIWeaponTexture.path);
}
const Template* ResourceManager::GetUIWeaponItem(std::string_view itemName) const {
  return Assets().Load<Template>(Joined(catalogue::kUIWeapons.path, itemName));
}
const Sprite* ResourceManager::GetSignInRewardIcon(SignInGiftType giftType) const {
  return HeldSprite(Joined(catalogue::kSignInRewardIcons.path, ToString(giftType)));
}
const Sprite* ResourceManager::GetLeaderBoardRankIMg(int rank) const {
  // Ranks outside 1 to 3 are clamped rather than refused: 0 gives the first medal and 7 the third.
  // Callers that want no medal below third place must decide that themselves.
  const std::size_t medal = rank <= 1 ? 0 : rank == 2 ? 1 : 2;  // medals 1, 2 and 3
  return HeldSprite(Joined(catalogue::kRankMedals.path, catalogue::kRankMedals.members[medal]));
}
const Sprite* ResourceManager::GetLeaderBoardTitleImg(LeaderBoardType type) const {
  return HeldSprite(Joined(catalogue::kBoardTitles.path, ToString(type)));
}
const Sprite* ResourceManager::GetHeadSprite(int headIndex) const {
  // Avatars count from 1, so 7 loads "HeadSprite/HeadSprites/HeadSprite7", while 0 and negatives
  // give the unknown head. A positive index with no holder gives null, not the unknown head.
  if (headIndex >= 1)
    return HeldSprite(Joined(catalogue::kHeadSprites.path, catalogue::kHeadSpritePrefix) + std::to_string(headIndex));
  return HeldSprite(catalogue::kUnknownHead.path);
}
std::vector<const Sprite*> ResourceManager::GetHeadSprites() const {
  std::vector<const Sprite*> sprites;
  // Positions in this list start at 0, whereas GetHeadSprite counts from 1. A holder without a
  // sprite still takes its place as a null, so later positions do not move.
  for (const SpriteHolder* holder : HoldersByName(catalogue::kHeadSprites.path)) sprites.push_back(holder->sprite);
  return sprites;
}

const std::vector<std::string>& ResourceManager::GetCountryCodeList() {
  // An empty list counts as not loaded, so it is rebuilt on the next call. Once filled, it is
  // returned by reference without touching the resources again.
  if (!_countryCodeList || _countryCodeList->empty()) {
    _countryCodeList.emplace();
    for (const SpriteHolder* holder : Assets().LoadAll<SpriteHolder>(catalogue::kCountryFlags.path)) {
      // Keeps the first of any repeated name, so each code appears once, in the order LoadAll
      // delivered them.
      if (std::find(_countryCodeList->begin(), _countryCodeList->end(), holder->name) == _countryCodeList->end()) {
        _countryCodeList->push_back(holder->name);
      }
    }
  }
  return *_countryCodeList;
}

const Sprite* ResourceManager::GetPlayerCountryImg(std::string_view countryCode) const {
  return HeldSprite(Joined(catalogue::kCountryFlags.path, countryCode));
}
const Sprite* ResourceManager::GetGrayBtnSprite() const { return HeldSprite(catalogue::kGrayButton.path); }
std::vector<const engine::Texture*> ResourceManager::GetPromotionIcons(bool isHighly) const {
  return Assets().LoadAll<engine::Texture>(isHighly ? catalogue::kHighlyPromotionIcons.path
                                                    : catalogue::kCommonPromotionIcons.path);
}
const engine::TextAsset* ResourceManager::GetPromotionDefaultList(bool isHighly) const {
  return Assets().Load<engine::TextAsset>(isHighly ? catalogue::kHighlyPromotionList.path
                                                   : catalogue::kCommonPromotionList.path);
}
std::vector<const Sprite*> ResourceManager::GetBlingBlingSprites() const {
  std::vector<const Sprite*> frames;
  // Natural order keeps numbered frames in sequence, with frame 2 ahead of frame 10.
  for (const SpriteHolder* holder : HoldersByName(catalogue::kBlingFrames.path)) frames.push_back(holder->sprite);
  return frames;
}
const Template* ResourceManager::GetTips() const { return Assets().Load<Template>(catalogue::kFloatingTip.path); }
const Template* ResourceManager::GetUIWindowPanelPrefab() const {
  return Assets().Load<Template>(catalogue::kWindowPanel.path);
}
const Template* ResourceManager::GetWindowPrefab(UIType uiType) const {
  // The window's path comes from UIResourceDefines, unlike the other getters here, which start
  // from a catalogue entry.
  return Assets().Load<Template>(UIResourceDefines::GetUIPrefabPath(uiType));
}

// ---- description tables ----

namespace {
// Tips and weapon descriptions carry the same five language members.
template <class Message>
void ReadTexts(Message& m, const nlohmann::json& e, std::string_view path, const char* table, std::size_t i) {
  // All five texts are required. Member throws at the first one lacking, so the order of these
  // lines decides which is named when several are absent.
  m.chinese_Des = Member(e, "chinese_Des", path, table, i);
  m.english_Des = Member(e, "english_Des", path, table, i);
  m.chinese_Des_Tra = Member(e, "chinese_Des_Tra", path, table, i);
  m.japanese_Des = Member(e, "japanese_Des", path, table, i);
  m.portuguese_Des = Member(e, "portuguese_Des", path, table, i);
}
}  // namespace

// Elements are handed over one at a time, so a fault in element 3 throws after elements 0 to 2
// have already been added to GameConst, where they stay.
void ResourceManager::LoadTipesMessage() const {
  const nlohmann::json tips = ReadTable(kTipsPath, "tips");
  GameConst* gameConst = GameConst::GetInstance();
  for (std::size_t i = 0; i < tips.size(); ++i) {
    const nlohmann::json& e = tips[i];
    TipsMessage tip;
    // Filled completely before it is added, so a tip lacking a language never reaches GameConst.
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
    // Read before the descriptions, so an element without a name is reported for that first. As
    // with tips, weapons ahead of a faulty element remain added.
    wm.weaponName = Member(e, "weaponName", kWeaponDescriptionPath, "weapons", i);
    ReadTexts(wm, e, kWeaponDescriptionPath, "weapons", i);
    log.Infof("weapon description: {}", wm.weaponName);
    gameConst->AddWeaponMessageDeci(wm);
  }
}

// ---- what the content must hold ----

std::vector<CatalogueRequirement> CatalogueRequirements() {
  std::vector<CatalogueRequirement> out;
  for (const catalogue::Entry* entry : catalogue::kAll) {
    // Without member names, one requirement covers the path, whether it is a single asset or a
    // folder. "Game/WaveNum/" becomes one requirement for at least 10 sprite holders.
    if (entry->members.empty()) {
      out.push_back({std::string(entry->path), entry->kind, entry->minCount, entry->pending});
      continue;
    }
    // With member names, each becomes a requirement of its own for exactly one path:
    // "LeaderBoard/Rank/" yields three, for Rank1, Rank2 and Rank3. A missing asset can then be
    // reported by name, and each inherits the entry's pending mark.
    for (const char* member : entry->members)
      out.push_back({Joined(entry->path, member), entry->kind, 1, entry->pending});
    // The named members already imply a count, so the folder is listed as well only when it must
    // hold more than those. Three names with a minimum of 5 would give four requirements; the
    // present entries with members all have a minimum of 1 and add nothing here.
    if (entry->minCount > entry->members.size()) {
      out.push_back({std::string(entry->path), entry->kind, entry->minCount, entry->pending});
    }
  }
  return out;
}

}  // namespace korvadine
