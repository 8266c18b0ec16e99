#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset.h"
#include "engine/template.h"
#include "game/core/game_types.h"
#include "game/core/mode_table.h"
#include "game/core/resource_catalogue.h"

namespace korvadine {

// The one place that knows where the game's assets live: every template, sprite, clip and text
// table is fetched here by a fixed path. A missing asset (or one of another kind) reads as
// nullptr. Sprite getters load the sprite holder at the path and return its sprite.
class ResourceManager {
 public:
  static ResourceManager* GetInstance();

  // ---- hit effects ("Game/Effect/<HitEffect name>"), kept once loaded ----
  const engine::Template* GetHitEffect(HitEffect hitEffect) const;
  const engine::Template* BloodEffect();
  const engine::Template* WoodEffect();
  const engine::Template* IronEffect();
  const engine::Template* GroundEffect();
  const engine::Template* IceWallEffect();
  const engine::Template* Effect_Blood_Green();
  const engine::Template* BloodEffect_Zombie();
  const engine::Template* ZombieDeathEffect();

  // ---- match templates ----
  const engine::Template* GetC4Explosion() const;
  const engine::Template* GetC4DefuseExplosion() const;
  std::vector<const engine::Template*> GetEnemyObjects() const;
  std::vector<const engine::Template*> GetZombie_HumanObjects() const;
  std::vector<const engine::Template*> GetTeamerObjects() const;
  // In the store's order; the match driver sorts them by name.
  std::vector<const engine::Template*> GetZombieModels() const;
  const engine::Template* GetPickUpWeaponItem(std::string_view itemName) const;
  const engine::Template* GetWeaponChooseItem() const;
  std::vector<const engine::AudioClip*> GetAllAudioClip() const;
  // Digit sprite of the wave counter; an index outside 0 .. count - 1 gives the first digit.
  const engine::Sprite* GetNumSprite(int num);

  // ---- lobby and windows ----
  const engine::Template* GetMapLevelToggle() const;
  // "Map/MapTypeStar/<mode>" for a mode whose row has a star sprite, kept once found; none for the others.
  const engine::Sprite* GetMapStarSpriteByGameType(GameType gameType);
  const engine::Sprite* GetModeStateBg(bool isSelected) const;
  const engine::Sprite* GetShopTypeSprite(WeaponType weaponType) const;
  const engine::Template* Get3DModelCamera() const;
  const engine::RenderTexture* GetUIWeaponRendertexture() const;
  const engine::Template* GetUIWeaponItem(std::string_view itemName) const;
  const engine::Sprite* GetSignInRewardIcon(SignInGiftType giftType) const;
  // Medal 1 for rank <= 1, 2 for rank 2, 3 for rank >= 3.
  const engine::Sprite* GetLeaderBoardRankIMg(int rank) const;
  const engine::Sprite* GetLeaderBoardTitleImg(LeaderBoardType type) const;
  // The placeholder avatar for headIndex < 1.
  const engine::Sprite* GetHeadSprite(int headIndex) const;
  // Every avatar, in natural name order (a stored head index selects into this list).
  std::vector<const engine::Sprite*> GetHeadSprites() const;
  // Names of the flag holders, each once; kept once non-empty.
  const std::vector<std::string>& GetCountryCodeList();
  const engine::Sprite* GetPlayerCountryImg(std::string_view countryCode) const;
  const engine::Sprite* GetGrayBtnSprite() const;
  // The promotion icons built into the game, ordinary or featured, in natural name order.
  std::vector<const engine::Texture*> GetPromotionIcons(bool isHighly) const;
  // The default promotion list text; none when it is missing.
  const engine::TextAsset* GetPromotionDefaultList(bool isHighly) const;
  // The sparkle's frames, in natural name order.
  std::vector<const engine::Sprite*> GetBlingBlingSprites() const;
  const engine::Template* GetTips() const;
  const engine::Template* GetUIWindowPanelPrefab() const;
  // Throws std::logic_error for UIType::UnKnown.
  const engine::Template* GetWindowPrefab(UIType uiType) const;

  // ---- description tables, loaded once at start into GameConst ----
  // Throw engine::ContentError (after logging it) for a missing or malformed table; records read
  // before the faulty element stay.
  void LoadTipesMessage() const;
  void LoadWeaponMessageThings() const;

  std::vector<const engine::SpriteHolder*> numList;  // digit holders in name order, once loaded
  std::string localUIPath{catalogue::kWindows.path};

 private:
  const engine::Template* CachedEffect(const engine::Template*& field, HitEffect hitEffect);

  const engine::Template* _zombieDeathEffect = nullptr;
  const engine::Template* _woodEffect = nullptr;
  const engine::Template* _ironEffect = nullptr;
  const engine::Template* _bloodEffect = nullptr;
  const engine::Template* _bloodEffect_Zombie = nullptr;
  const engine::Template* _bloodEffect_Green = nullptr;
  const engine::Template* _groundEffect = nullptr;
  const engine::Template* _iceWallEffect = nullptr;
  // By mode table row; only the rows with a star sprite fill theirs.
  std::array<const engine::Sprite*, kModeTable.size()> _modeStarSprites{};
  std::optional<std::vector<std::string>> _countryCodeList;
};

// One thing the shipped content must hold for the catalogue: an asset of `kind` at `path`, or,
// for a folder (a path ending in "/"), at least `minCount` assets of `kind` under it.
struct CatalogueRequirement {
  std::string path;
  engine::AssetKind kind;
  std::size_t minCount = 1;
  // Its content arrives with a subsystem that is not built yet (the template needs that
  // subsystem's components), so a check cannot demand it today.
  bool pending = false;

  bool IsFolder() const { return !path.empty() && path.back() == '/'; }
};

// Every fixed path and folder the catalogue reads, with the kind it reads there.
std::vector<CatalogueRequirement> CatalogueRequirements();

}  // namespace korvadine
