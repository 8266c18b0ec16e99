// Text tables: the bytes are both the tips table and the weapon description table, read by the
// game's own loaders through the runtime's resource store. Starting a runtime per run would cost
// more than the parse, so one runtime serves every run: its store keeps each table once loaded,
// and each run puts its bytes into the kept text asset and empties the lists the loaders fill.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/resources.h"
#include "fuzz/support/fuzz_support.h"
#include "game/core/game_const.h"
#include "game/core/resource_catalogue.h"
#include "game/core/resource_manager.h"

namespace {

namespace fs = std::filesystem;

engine::TextAsset* g_tips = nullptr;
engine::TextAsset* g_weapons = nullptr;

void WriteTable(const fs::path& content, std::string_view path) {
  const fs::path file = content / "resources" / (std::string(path) + ".json");
  fs::create_directories(file.parent_path());
  korvadine::fuzz::WriteFile(file, "{}");
}

engine::TextAsset* KeptTable(std::string_view path) {
  // The store hands out const assets; this harness is the one place that rewrites one.
  return const_cast<engine::TextAsset*>(engine::Runtime::Current().resources().Load<engine::TextAsset>(path));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace korvadine;
  const fs::path content = fuzz::FreshDir("content");
  WriteTable(content, catalogue::kTipsTable.path);  // both before the store indexes the folder
  WriteTable(content, catalogue::kWeaponDescriptionTable.path);
  fuzz::KeptRuntime(content);
  g_tips = KeptTable(catalogue::kTipsTable.path);
  g_weapons = KeptTable(catalogue::kWeaponDescriptionTable.path);
  if (!g_tips || !g_weapons) fuzz::Fail("the tables did not load");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvadine;
  g_tips->text = fuzz::AsText(data, size);
  g_weapons->text = g_tips->text;
  GameConst* gameConst = GameConst::GetInstance();
  gameConst->_listTips.clear();
  gameConst->weaponMessageDeci.clear();

  ResourceManager* resources = ResourceManager::GetInstance();
  try {
    resources->LoadTipesMessage();
  } catch (const engine::ContentError&) {}
  try {
    resources->LoadWeaponMessageThings();
  } catch (const engine::ContentError&) {}
  return 0;
}
