/*
 * Finds the assets below a content folder, indexes them by kind and path, and parses each one when
 * it is first asked for. EnsureIndexed walks the "resources" folder and turns files and manifest
 * entries into sorted items plus a key map; the lookups go through it first. LoadAsset then
 * answers from the cache or hands the item to Parse, which may call back into LoadAsset when one
 * asset names another. The stack of loads in progress and the list of what they cached let such
 * cycles resolve and let a failed load be rolled back. Scenes have a separate index and cache that
 * follow the same lazy pattern.
 */
#include "engine/resources.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <png.h>

#include "engine/content_json.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/types.h"

namespace engine {

using nlohmann::json;
namespace fs = std::filesystem;

std::string LastPart(std::string_view path) {
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Orders text so that runs of digits compare as numbers and everything else compares character by
// character. With "a2" and "a10" the runs are "2" and "10"; the shorter one is the smaller number,
// so "a2" comes first, where a plain comparison would put "a10" first.
bool NaturalLess(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      std::size_t ei = i;
      std::size_t ej = j;
      while (ei < a.size() && digit(a[ei])) ++ei;
      while (ej < b.size() && digit(b[ej])) ++ej;
      std::string_view na = a.substr(i, ei - i);
      std::string_view nb = b.substr(j, ej - j);
      // A run made of zeros alone has no other digit to find, so the position is clamped to the
      // run's length and the value becomes empty. That makes "0" shorter than, and so less than,
      // "1".
      const std::size_t za = std::min(na.find_first_not_of('0'), na.size());
      const std::size_t zb = std::min(nb.find_first_not_of('0'), nb.size());
      const std::string_view va = na.substr(za);
      const std::string_view vb = nb.substr(zb);
      // With leading zeros gone, more digits means a larger number, and equal lengths compare
      // correctly as text. Nothing is converted to an integer, so a run of any length cannot
      // overflow.
      if (va.size() != vb.size()) return va.size() < vb.size();
      if (va != vb) return va < vb;
      if (na.size() != nb.size()) return na.size() < nb.size();  // "2" before "02"
      i = ei;
      j = ej;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j];
    ++i;
    ++j;
  }
  // One text has run out: the one with nothing left sorts first, and two equal texts give false,
  // which std::sort needs from a strict ordering.
  return a.size() - i < b.size() - j;
}

namespace {

// Brings a caller's path to the form used in index keys: "/ui/coin/" becomes "ui/coin" and "/"
// becomes empty. Slashes inside the path are left as they are.
std::string Normalized(std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string ReadText(const fs::path& file) {
  // Binary mode keeps the bytes as stored; newline translation would corrupt PNG data on Windows.
  std::ifstream in(file, std::ios::binary);
  if (!in) content::Fail(file, "", "cannot read");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Field values of records: assets from this store, no object references.
class StoreContext : public content::PlainContext {
 public:
  explicit StoreContext(Resources& resources) : resources_(resources) {}
  // A record field that names an asset comes back through the store's own LoadAsset, so it shares
  // the cache, the cycle handling and the chain limit.
  const Asset* LoadAsset(AssetKind kind, std::string_view path) override { return resources_.LoadAsset(kind, path); }

 private:
  Resources& resources_;
};

struct FileKind {
  std::string_view suffix;
  AssetKind kind;
};
// The first matching suffix wins, so the compound ones must stay ahead of plain ".json": otherwise
// "hero.sprite.json" would become a text asset called "hero.sprite". Suffixes that share a kind
// also share its paths, so "a.png" next to "a.texture.json" counts as a duplicate texture "a".
constexpr FileKind kFileKinds[] = {
    {".template.json", AssetKind::Template},
    {".sprite.json", AssetKind::Sprite},
    {".holder.json", AssetKind::SpriteHolder},
    {".clip.json", AssetKind::AudioClip},
    {".record.json", AssetKind::Record},
    {".rendertexture.json", AssetKind::RenderTexture},
    {".texture.json", AssetKind::Texture},
    {".png", AssetKind::Texture},
    {".txt", AssetKind::TextAsset},
    {".json", AssetKind::TextAsset},
    {".csv", AssetKind::TextAsset},
    {".xml", AssetKind::TextAsset},
};

struct ManifestSection {
  std::string_view key;
  AssetKind kind;
};
constexpr ManifestSection kManifestSections[] = {
    {"sprites", AssetKind::Sprite},  {"holders", AssetKind::SpriteHolder},
    {"clips", AssetKind::AudioClip}, {"rendertextures", AssetKind::RenderTexture},
    {"records", AssetKind::Record},
};

// The keys shared by the small JSON assets; `reader` is positioned at the asset's object.
void ReadName(content::ObjectReader& reader, Asset& asset) {
  // The path must be set before this call, because an asset without a "name" takes the last part
  // of it: "ui/coin" is named "coin".
  asset.name = reader.Get<std::string>("name", LastPart(asset.path));
}

// Sprites and render textures take the default limit; a plain texture, whose pixels are allocated
// from these numbers, passes its own.
void ReadSize(content::ObjectReader& reader, int& width, int& height, int max = content::Limits::kAssetSide) {
  width = reader.GetInt("width", 0, 0, max, true);
  height = reader.GetInt("height", 0, 0, max, true);
}

// Why a texture of that size is refused, "" when it is not. Asked before the pixels are
// allocated: a few bytes of header or record may ask for any size.
std::string TextureTooLarge(std::int64_t width, std::int64_t height) {
  using content::Limits;
  // The sides are tested before the product, so the multiplication is reached only with sides
  // within the limit, and it is done in 64 bits.
  if (width <= Limits::kTextureSide && height <= Limits::kTextureSide && width * height <= Limits::kTexturePixels) {
    return "";
  }
  return fmt::format("a {}x{} texture is larger than textures may be ({} per side, {} pixels in all)", width, height,
                     Limits::kTextureSide, Limits::kTexturePixels);
}

// libpng allocates a chunk's declared length before it reads the data, so a file of a few bytes
// claiming a chunk of two gigabytes would ask for them. A chunk cannot be longer than the file
// it is in; one that runs past the end is refused here, unread.
std::string ChunkPastTheEnd(std::string_view bytes) {
  constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  if (!bytes.starts_with(kSignature)) return "";  // libpng says what is wrong
  // PNG stores lengths with the highest byte first: 00 00 01 00 reads as 256. The cast to unsigned
  // char stops bytes of 0x80 and above from being sign-extended into the upper bits.
  auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum. The loop condition
  // guarantees that the first eight bytes are there before they are read.
  for (std::size_t at = kSignature.size(); at + 8 <= bytes.size();) {
    const std::uint32_t length = be32(at);
    const std::string_view type = bytes.substr(at + 4, 4);
    // The subtraction cannot wrap, because the loop condition already holds at + 8 within the
    // size. In a 33-byte file the first chunk, at offset 8, has 17 bytes after its type: a length
    // of 13 passes, one of 20 is refused.
    if (length > bytes.size() - at - 8) {
      return fmt::format("cannot decode PNG: a chunk of {} bytes at offset {} runs past the end of the file", length,
                         at);
    }
    if (type == "IEND") break;
    // The 12 covers the length, type and checksum around the data. A file cut off inside the
    // checksum just ends the loop here and is left for libpng to report.
    at += 12 + static_cast<std::size_t>(length);
  }
  return "";
}

// Serves both sprite files and the sprites written inline in a holder. The path is stored first
// because the default name is derived from it.
std::unique_ptr<Sprite> ParseSprite(content::ObjectReader& reader, std::string path) {
  auto sprite = std::make_unique<Sprite>();
  sprite->path = std::move(path);
  ReadName(reader, *sprite);
  ReadSize(reader, sprite->width, sprite->height);
  reader.Finish();
  return sprite;
}

// Adds what the decoder does not know: the file to blame when decoding fails, and the path and
// name of the texture.
std::unique_ptr<Texture> DecodePngFile(const fs::path& file, const std::string& path) {
  std::string error;
  std::unique_ptr<Texture> texture = DecodePng(ReadText(file), error);
  if (!texture) content::Fail(file, "", error);
  texture->path = path;
  texture->name = LastPart(path);
  return texture;
}

// True when `link` ends at something inside `realRoot`; a link that does not is noted in
// `problems` and is not read.
bool FollowLink(const fs::path& link, const fs::path& realRoot, std::vector<std::string>& problems) {
  std::error_code ec;
  // canonical resolves the whole chain of links, so a link to another link is judged by where it
  // finally ends.
  const fs::path target = fs::canonical(link, ec);
  if (ec) {
    problems.push_back(Printable(fmt::format("{}: link to '{}', which does not exist", link.generic_string(),
                                             fs::read_symlink(link, ec).generic_string())));
    return false;
  }
  // The paths are compared component by component, so "/data/content2" does not count as inside
  // "/data/content" the way it would with a text prefix. This relies on realRoot having no empty
  // last component, which RealRoot takes care of.
  if (std::mismatch(realRoot.begin(), realRoot.end(), target.begin(), target.end()).first != realRoot.end()) {
    problems.push_back(Printable(fmt::format("{}: link to '{}' leaves the content folder; it is not read",
                                             link.generic_string(), target.generic_string())));
    return false;
  }
  return true;
}

bool IsLink(const fs::path& path) {
  std::error_code ec;
  return fs::is_symlink(path, ec);
}

}  // namespace

// Returns the pixels as RGBA, or null with the reason in `error`. The checks go from cheap to
// costly: chunk lengths before libpng sees the bytes, then the header, then the size, and only
// after that the pixel buffer and the decoding.
std::unique_ptr<Texture> DecodePng(std::string_view bytes, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // Releases what libpng holds for the image on a failure after reading has begun. The message is
  // already copied into `why` by then, so freeing the image cannot disturb it.
  auto fail = [&](std::string why) {
    png_image_free(&image);
    error = std::move(why);
    return nullptr;
  };
  if (std::string why = ChunkPastTheEnd(bytes); !why.empty()) {
    error = std::move(why);
    return nullptr;
  }
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    return fail(std::string("cannot decode PNG: ") + image.message);
  if (std::string why = TextureTooLarge(image.width, image.height); !why.empty()) return fail(std::move(why));
  // This has to follow the begin call, which fills in the file's own format. Asking for RGBA makes
  // libpng convert other layouts, and PNG_IMAGE_SIZE below depends on it: a 2x3 image needs 24
  // bytes.
  image.format = PNG_FORMAT_RGBA;
  auto texture = std::make_unique<Texture>();
  texture->width = static_cast<int>(image.width);
  texture->height = static_cast<int>(image.height);
  texture->rgba.resize(PNG_IMAGE_SIZE(image));
  // A stride of 0 means tightly packed rows, which matches the buffer size computed above.
  if (!png_image_finish_read(&image, nullptr, texture->rgba.data(), 0, nullptr))
    return fail(std::string("cannot decode PNG: ") + image.message);
  return texture;
}

Resources::Resources(fs::path contentRoot) : contentRoot_(std::move(contentRoot)) {}
Resources::~Resources() = default;

// ---- index ----

fs::path Resources::RealRoot() const {
  std::error_code ec;
  fs::path root = fs::weakly_canonical(contentRoot_, ec);
  // If the path cannot be resolved, an absolute, tidied form still gives FollowLink something to
  // compare with.
  if (ec) root = fs::absolute(contentRoot_, ec).lexically_normal();
  // A root written with a trailing slash ends in an empty component. No link target would have
  // that component, so every link would seem to leave the folder.
  if (!root.has_filename()) root = root.parent_path();
  return root;
}

// Builds the index once; later calls return at the flag. Files are collected and sorted, each is
// turned into items, and the items are then put into the order that LoadAllAssets, Catalog and
// Paths rely on.
void Resources::EnsureIndexed() {
  if (indexed_) return;
  items_.clear();
  byKey_.clear();
  indexErrors_.clear();
  const fs::path folder = contentRoot_ / "resources";
  const fs::path realRoot = RealRoot();
  std::error_code ec;
  if (fs::is_directory(folder, ec) && (!IsLink(folder) || FollowLink(folder, realRoot, indexErrors_))) {
    std::vector<fs::path> files;
    // Links to folders are not followed (the iterator's default); a link to a file is read only
    // when it stays inside the content folder.
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const std::string filename = it->path().filename().string();
      // Kept apart from `ec`, which the loop condition tests: trouble with one entry must not end
      // the whole walk.
      std::error_code fec;
      if (!filename.empty() && filename.front() == '.') {
        // Skipping a hidden folder is not enough, as the iterator would still descend into it on
        // the next step.
        if (it->is_directory(fec)) it.disable_recursion_pending();
        continue;
      }
      if (it->is_symlink(fec) && !FollowLink(it->path(), realRoot, indexErrors_)) continue;
      if (it->is_regular_file(fec)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());  // duplicates are reported in a stable order
    for (const fs::path& file : files) {
      // The key is relative to the folder and uses forward slashes on each platform:
      // "resources/ui/coin.png" gives "ui/coin.png".
      IndexFile(file, file.lexically_relative(folder).generic_string());
    }
  }
  // Natural path order first, then kind, so assets of different kinds with the same path end up
  // next to each other. Paths depends on that.
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.entry.path != b.entry.path) return NaturalLess(a.entry.path, b.entry.path);
    return a.entry.kind < b.entry.kind;
  });
  // While items were being added, this map held their positions for the duplicate check. Sorting
  // moved them, so the positions are assigned again.
  byKey_.clear();
  for (std::size_t i = 0; i < items_.size(); ++i) byKey_[{items_[i].entry.kind, items_[i].entry.path}] = i;
  indexed_ = true;
}

// Turns one file into items. The manifest is tested before the suffix table, which would otherwise
// take it for a text asset named "manifest". A file that matches no suffix is left out without a
// report.
void Resources::IndexFile(const fs::path& file, const std::string& relative) {
  const std::string filename = file.filename().string();
  if (filename == "manifest.json") {
    const auto slash = relative.rfind('/');
    // A broken manifest is reported and its assets read as missing; the rest of the store works.
    try {
      // The manifest is read completely before its first item is added, so one that fails halfway
      // contributes nothing. Its entries are placed under its own folder: "ui/manifest.json"
      // passes "ui", and one at the top passes an empty string.
      for (Item& item : ReadManifest(file, slash == std::string::npos ? std::string() : relative.substr(0, slash))) {
        AddItem(std::move(item));
      }
    } catch (const ContentError& e) {
      indexErrors_.push_back(e.what());
    }
    return;
  }
  for (const FileKind& fk : kFileKinds) {
    if (EndsWith(filename, fk.suffix) && filename.size() > fk.suffix.size()) {
      Item item;
      // The suffix is cut from the relative path, so "ui/coin.sprite.json" becomes the sprite
      // "ui/coin".
      item.entry = {relative.substr(0, relative.size() - fk.suffix.size()), fk.kind, file};
      AddItem(std::move(item));
      return;
    }
  }
}

// Lists the assets a manifest declares without parsing them. In folder "ui", an entry "coin" under
// "sprites" becomes the sprite "ui/coin". A bad section fails the whole manifest now, while a bad
// entry fails only when that asset is loaded.
std::vector<Resources::Item> Resources::ReadManifest(const fs::path& file, const std::string& folder) {
  const json doc = content::ReadJsonFile(file);
  if (!doc.is_object()) content::Fail(file, "", fmt::format("expected an object, got {}", doc.type_name()));
  std::vector<Item> items;
  for (auto section = doc.begin(); section != doc.end(); ++section) {
    const ManifestSection* known = nullptr;
    for (const ManifestSection& s : kManifestSections) {
      if (s.key == section.key()) known = &s;
    }
    if (!known)
      content::Fail(file, section.key(),
                    "unknown section (expected sprites, holders, clips, rendertextures or records)");
    if (!section->is_object()) {
      content::Fail(file, section.key(), fmt::format("expected an object, got {}", section->type_name()));
    }
    for (auto entry = section->begin(); entry != section->end(); ++entry) {
      Item item;
      item.entry = {folder.empty() ? entry.key() : folder + "/" + entry.key(), known->kind, file};
      item.declaration = *entry;
      // A non-empty place is also what marks an item as coming from a manifest; Parse uses it to
      // choose between this declaration and the file.
      item.place = content::Join(section.key(), entry.key());
      items.push_back(std::move(item));
    }
  }
  return items;
}

// Keeps the first item for a kind and path and notes later ones in its error, which LoadAsset
// throws. With three declarations the message names the first, then the second as "also declared
// in", then the third after a comma.
void Resources::AddItem(Item item) {
  const Key key{item.entry.kind, item.entry.path};
  if (auto it = byKey_.find(key); it != byKey_.end()) {
    Item& first = items_[it->second];
    auto where = [](const Item& i) {
      return i.place.empty() ? i.entry.file.generic_string() : i.entry.file.generic_string() + " (" + i.place + ")";
    };
    // Recorded, not thrown: only loads of this one asset fail.
    if (first.error.empty()) {
      first.error = fmt::format("{}: duplicate {} '{}', also declared in {}", where(first), KindName(key.first),
                                key.second, where(item));
    } else {
      first.error += ", " + where(item);
    }
    return;
  }
  // The size before the push is the slot the new item is about to take.
  byKey_[key] = items_.size();
  items_.push_back(std::move(item));
}

// ---- loading ----

const Asset* Resources::LoadAsset(AssetKind kind, std::string_view rawPath) {
  // An unknown path gives null, while an asset that exists but is duplicated or broken throws. The
  // returned pointer belongs to the cache.
  EnsureIndexed();
  Key key{kind, Normalized(rawPath)};
  // This may find a template or record that is still being filled, which is how a cycle ends: A
  // names B, B names A, and B gets the unfinished A. IsLoading tells whether that is the case.
  if (auto it = cache_.find(key); it != cache_.end()) return it->second.get();
  auto found = byKey_.find(key);
  if (found == byKey_.end()) return nullptr;
  const Item& item = items_[found->second];
  if (!item.error.empty()) throw ContentError(Printable(item.error));

  if (kind == AssetKind::Template || kind == AssetKind::Record) {
    // Each asset in the chain is parsed inside the one that names it, on the stack.
    if (loading_.size() >= static_cast<std::size_t>(content::Limits::kLoadChain)) {
      // The error is placed at the asset that asked for one too many, since that is where the
      // chain can be shortened.
      const Item& asking = items_[byKey_.at(loading_.back())];
      std::string chain;
      for (const Key& k : loading_) chain += k.second + " -> ";
      content::Fail(asking.entry.file, asking.place,
                    fmt::format("loading {} '{}' makes a chain of more than {} templates and records that load one "
                                "another ({}{})",
                                KindName(kind), key.second, content::Limits::kLoadChain, chain, key.second));
    }
    // Published before it is filled so assets that name each other resolve; withdrawn if
    // the parse fails, together with every asset cached while it was parsed: those may point
    // at it (a record naming it back).
    const std::size_t mark = cachedInChain_.size();
    loading_.push_back(key);
    try {
      std::unique_ptr<Asset> parsed = Parse(item);
      // The key must be off the stack before NoteCached runs, which takes an empty stack to mean
      // that the outermost load has finished.
      loading_.pop_back();
      // Parse stored its placeholder in the cache already.
      if (!cache_.contains(key)) cache_[key] = std::move(parsed);
      NoteCached(key);
      return cache_[key].get();
    } catch (...) {
      loading_.pop_back();
      cache_.erase(key);
      for (std::size_t i = mark; i < cachedInChain_.size(); ++i) cache_.erase(cachedInChain_[i]);
      cachedInChain_.resize(mark);
      throw;
    }
  }
  // The remaining kinds are cached only after parsing succeeds, so a failure leaves nothing behind
  // and the next request tries again.
  auto parsed = Parse(item);
  const Asset* raw = parsed.get();
  cache_[key] = std::move(parsed);
  // Needed here too: a sprite loaded on behalf of a record is withdrawn along with it if that
  // record fails.
  NoteCached(key);
  return raw;
}

// Expects the asset's own key to be off the loading stack already. Inside a chain the key is
// remembered, so that an enclosing load can withdraw it.
void Resources::NoteCached(const Key& key) {
  if (loading_.empty()) {
    cachedInChain_.clear();  // the outermost load is done: what it cached stays
  } else {
    cachedInChain_.push_back(key);
  }
}

// Returns the finished asset for most kinds. Templates and records return null instead, because
// they put themselves into the cache before being filled, and LoadAsset picks them up from there.
std::unique_ptr<Asset> Resources::Parse(const Item& item) {
  const Entry& e = item.entry;
  const bool inManifest = !item.place.empty();
  const bool png = !inManifest && e.kind == AssetKind::Texture && EndsWith(e.file.string(), ".png");
  json doc;
  // Text assets are not parsed even when the file ends in ".json", so their content need not be
  // valid JSON.
  if (e.kind != AssetKind::TextAsset && !png) {
    doc = inManifest ? item.declaration : content::ReadJsonFile(e.file);
  }
  const Key key{e.kind, e.path};

  switch (e.kind) {
    case AssetKind::Sprite: {
      content::ObjectReader reader(doc, e.file, item.place);
      return ParseSprite(reader, e.path);
    }
    case AssetKind::SpriteHolder: {
      content::ObjectReader reader(doc, e.file, item.place);
      auto holder = std::make_unique<SpriteHolder>();
      holder->path = e.path;
      ReadName(reader, *holder);
      // The sprite may be written inline, named by path, or left out or null, in which case the
      // holder's sprite is not set here.
      if (const json* sprite = reader.Raw("sprite")) {
        const std::string place = content::Join(item.place, "sprite");
        if (sprite->is_object()) {
          content::ObjectReader inner(*sprite, e.file, place);
          // An inline sprite belongs to the holder and takes its path and name, replacing any name
          // read from the inner object. A sprite named by path stays in the cache and is merely
          // pointed at.
          holder->ownSprite = ParseSprite(inner, e.path);
          holder->ownSprite->name = holder->name;
          holder->sprite = holder->ownSprite.get();
        } else if (sprite->is_string()) {
          holder->sprite = Load<Sprite>(sprite->get<std::string>());
          if (!holder->sprite)
            content::Fail(e.file, place, fmt::format("no sprite at '{}'", sprite->get<std::string>()));
        } else if (!sprite->is_null()) {
          content::Fail(
              e.file, place,
              fmt::format("expected a sprite path or {{\"width\", \"height\"}}, got {}", sprite->type_name()));
        }
      }
      reader.Finish();
      return holder;
    }
    case AssetKind::AudioClip: {
      content::ObjectReader reader(doc, e.file, item.place);
      auto clip = std::make_unique<AudioClip>();
      clip->path = e.path;
      ReadName(reader, *clip);
      clip->length = reader.Require<double>("length");
      if (clip->length < 0) content::Fail(e.file, content::Join(item.place, "length"), "must not be negative");
      reader.Finish();
      return clip;
    }
    case AssetKind::RenderTexture: {
      content::ObjectReader reader(doc, e.file, item.place);
      auto rt = std::make_unique<RenderTexture>();
      rt->path = e.path;
      ReadName(reader, *rt);
      ReadSize(reader, rt->width, rt->height);
      reader.Finish();
      return rt;
    }
    case AssetKind::Texture: {
      if (png) return DecodePngFile(e.file, e.path);
      // A plain texture of one colour: {"width", "height", "color"}.
      content::ObjectReader reader(doc, e.file, item.place);
      auto texture = std::make_unique<Texture>();
      texture->path = e.path;
      ReadName(reader, *texture);
      ReadSize(reader, texture->width, texture->height, content::Limits::kTextureSide);
      // Each side may be within its limit while the area is not, so the product has to be checked
      // before the buffer is sized.
      if (const std::string why = TextureTooLarge(texture->width, texture->height); !why.empty()) {
        content::Fail(e.file, item.place, why);
      }
      const Color c = reader.Get<Color>("color", Color{});
      reader.Finish();
      // Clamps, then rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5,
      // cut to 255.
      const auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
      const std::uint8_t px[4] = {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
      std::vector<std::uint8_t>& rgba = texture->rgba;
      rgba.resize(static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height) * 4);
      // One pixel, then the filled part copied onto the rest, doubling each time.
      if (!rgba.empty()) std::copy(px, px + 4, rgba.begin());
      // For a 3x1 texture of 12 bytes, the first pass copies 4 bytes to offset 4 and the second
      // copies the remaining 4 to offset 8. The source never overlaps the target, as at most
      // `done` bytes are copied. An empty texture skips the loop.
      for (std::size_t done = 4; done < rgba.size(); done *= 2) {
        std::copy_n(rgba.begin(), std::min(done, rgba.size() - done), rgba.begin() + static_cast<std::ptrdiff_t>(done));
      }
      return texture;
    }
    case AssetKind::TextAsset: {
      auto text = std::make_unique<TextAsset>();
      text->path = e.path;
      text->name = LastPart(e.path);
      text->text = ReadText(e.file);
      return text;
    }
    case AssetKind::Template: {
      auto tmpl = std::make_unique<Template>();
      tmpl->path = e.path;
      tmpl->name = LastPart(e.path);
      tmpl->file = e.file;
      Template* raw = tmpl.get();
      // Stored before parsing, so a template that leads back to itself finds this entry instead of
      // being parsed again without end. `raw` is taken first because the move empties `tmpl`.
      cache_[key] = std::move(tmpl);
      ParseTemplate(*raw, doc, *this);
      return nullptr;
    }
    case AssetKind::Record: {
      content::ObjectReader reader(doc, e.file, item.place);
      const std::string typeName = reader.Require<std::string>("type");
      const TypeInfo* info = TypeRegistry::Get().Find(typeName);
      const std::string typePlace = content::Join(item.place, "type");
      // The type must be known, be a record type and have a factory; each case gets its own
      // message at the "type" key.
      if (!info) content::Fail(e.file, typePlace, fmt::format("unknown record type '{}'", typeName));
      if (info->kind != TypeInfo::Kind::Record)
        content::Fail(e.file, typePlace, fmt::format("'{}' is a component type, not a record type", typeName));
      if (!info->newRecord)
        content::Fail(e.file, typePlace, fmt::format("record type '{}' cannot be created (abstract)", typeName));
      std::unique_ptr<Record> record = info->newRecord();
      record->type = info;
      record->path = e.path;
      ReadName(reader, *record);
      Record* raw = record.get();
      // The record is in the cache before its fields are read, since a field may name an asset
      // that names this record back.
      cache_[key] = std::move(record);
      if (const json* fields = reader.Raw("fields")) {
        const std::string fieldsPlace = content::Join(item.place, "fields");
        if (!fields->is_object())
          content::Fail(e.file, fieldsPlace, fmt::format("expected an object, got {}", fields->type_name()));
        StoreContext ctx(*this);
        // The JSON object iterates in key order, so fields are set alphabetically and not in the
        // order of the file.
        for (auto it = fields->begin(); it != fields->end(); ++it) {
          try {
            info->LoadField(info->Self(*raw), it.key(), *it, ctx);
          } catch (const FieldError& err) {
            // A field error knows just its place within the fields; the file and the path leading
            // there are added here.
            content::Fail(e.file, content::Join(fieldsPlace, err.where), err.what());
          }
        }
      }
      reader.Finish();
      return nullptr;
    }
  }
  return nullptr;
}

// Loads each asset of a kind below a folder, subfolders included, in natural path order. One
// broken asset throws out of the whole call.
std::vector<const Asset*> Resources::LoadAllAssets(AssetKind kind, std::string_view rawFolder) {
  EnsureIndexed();
  const std::string folder = Normalized(rawFolder);
  std::vector<std::string> paths;
  for (const Item& item : items_) {
    const std::string& p = item.entry.path;
    if (item.entry.kind != kind) continue;
    // The slash after the prefix is required, so "ui" takes "ui/coin" but neither "ui2/coin" nor
    // an asset called "ui" itself. An empty folder takes everything.
    if (!folder.empty() && !(p.size() > folder.size() && p.starts_with(folder) && p[folder.size()] == '/')) continue;
    paths.push_back(p);
  }
  std::vector<const Asset*> out;
  out.reserve(paths.size());
  for (const std::string& p : paths) {
    if (const Asset* a = LoadAsset(kind, p)) out.push_back(a);
  }
  return out;
}

// Consults the index alone, so true does not promise that loading will succeed: a duplicated or
// malformed asset is contained as well.
bool Resources::Contains(AssetKind kind, std::string_view path) {
  EnsureIndexed();
  return byKey_.contains({kind, Normalized(path)});
}

bool Resources::IsLoading(AssetKind kind, std::string_view path) const {
  return std::find(loading_.begin(), loading_.end(), Key{kind, Normalized(path)}) != loading_.end();
}

// Reports what went wrong while indexing resources and scenes. Duplicates are kept on their items
// and surface when the asset is loaded.
std::vector<std::string> Resources::IndexErrors() {
  EnsureIndexed();
  EnsureScenesIndexed();
  std::vector<std::string> out = indexErrors_;
  out.insert(out.end(), sceneIndexErrors_.begin(), sceneIndexErrors_.end());
  return out;
}

// For an asset declared in a manifest this is the manifest itself; an unknown asset gives an empty
// path.
fs::path Resources::FileOf(AssetKind kind, std::string_view path) {
  EnsureIndexed();
  const auto it = byKey_.find({kind, Normalized(path)});
  return it == byKey_.end() ? fs::path() : items_[it->second].entry.file;
}

std::vector<Resources::Entry> Resources::Catalog() {
  EnsureIndexed();
  std::vector<Entry> out;
  out.reserve(items_.size());
  for (const Item& item : items_) out.push_back(item.entry);
  return out;
}

std::vector<std::string> Resources::Paths() {
  EnsureIndexed();
  std::vector<std::string> out;
  for (const Item& item : items_) {
    // Comparing with the last path is enough to drop repeats, because the sort put equal paths
    // side by side.
    if (out.empty() || out.back() != item.entry.path) out.push_back(item.entry.path);
  }
  return out;
}

// ---- scenes ----

void Resources::EnsureScenesIndexed() const {
  if (scenesIndexed_) return;
  const fs::path folder = contentRoot_ / "scenes";
  const fs::path realRoot = RealRoot();
  constexpr std::string_view kSuffix = ".scene.json";
  std::error_code ec;
  sceneIndexErrors_.clear();
  if (fs::is_directory(folder, ec) && (!IsLink(folder) || FollowLink(folder, realRoot, sceneIndexErrors_))) {
    // Unlike resources, scenes are taken from the top level of their folder only, and
    // "level1.scene.json" is known as "level1".
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      const std::string filename = it->path().filename().string();
      if (!EndsWith(filename, kSuffix) || filename.size() <= kSuffix.size()) continue;
      std::error_code fec;
      if (it->is_symlink(fec) && !FollowLink(it->path(), realRoot, sceneIndexErrors_)) continue;
      if (it->is_regular_file(fec)) {
        sceneFiles_[filename.substr(0, filename.size() - kSuffix.size())] = it->path();
      }
    }
  }
  scenesIndexed_ = true;
}

bool Resources::HasScene(std::string_view name) const {
  EnsureScenesIndexed();
  return sceneFiles_.find(name) != sceneFiles_.end();
}

const SceneAsset& Resources::LoadScene(std::string_view name) {
  // Each scene is parsed once and kept. It is stored after parsing, so a failed one is read again
  // on the next call, and the reference stays valid when other scenes are added because the scene
  // lives behind a pointer.
  if (auto it = scenes_.find(name); it != scenes_.end()) return *it->second;
  EnsureScenesIndexed();
  auto file = sceneFiles_.find(name);
  if (file == sceneFiles_.end()) throw SceneError(fmt::format("unknown scene '{}'", name));
  auto scene = std::make_unique<SceneAsset>(
      ParseScene(std::string(name), file->second, content::ReadJsonFile(file->second), *this));
  return *scenes_.emplace(std::string(name), std::move(scene)).first->second;
}

std::vector<std::string> Resources::SceneNames() const {
  EnsureScenesIndexed();
  std::vector<std::string> out;
  for (const auto& [name, file] : sceneFiles_) out.push_back(name);
  // Natural order puts "level2" before "level10".
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
  return out;
}

}  // namespace engine
