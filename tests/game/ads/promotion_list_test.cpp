/*
 * Feeds texts straight to the promotion list parser and to its check of texture names, with no
 * runtime involved. Two sizes of refusal are kept apart: a text that is not a list gives no result
 * but a reason, while a bad entry in a good list is dropped by itself and reported beside the
 * entries kept.
 */
#include "game/ads/promotion_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvadine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(PromotionListTest, TextureNamesThatWouldLeaveTheCacheFolderAreRefused) {
  struct Case {
    std::string name;
    bool plain;
  };
  // The accepted names show that an upper-case .JPG and non-ASCII letters are allowed. The refused
  // ones include both kinds of slash, a drive colon, a name with nothing before its extension, a
  // .jpeg ending and a line break.
  const Case cases[] = {
      {"abc.png", true},       {"Icon_2.JPG", true},
      {"名前.png", true},      {"../../evil.png", false},
      {"sub/abc.png", false},  {"sub\\abc.png", false},
      {"/etc/abc.png", false}, {"C:abc.png", false},
      {"..png", false},        {"abc.jpeg", false},
      {"abc.txt", false},      {".png", false},
      {"abc", false},          {"", false},
      {"a\nb.png", false},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(IsPlainTextureName(c.name, why), c.plain) << c.name;
    EXPECT_EQ(why.empty(), c.plain) << c.name << ": a refusal says why";
  }
}

TEST(PromotionListTest, ListsThatAreNotListsAreRefusedWhole) {
  for (const std::string text :
       {"", "not json", "[]", "42", R"({"AdContent": {}})", R"({"Other": []})", R"({"AdContent": "x"})"}) {
    // Fresh for each text, so that a reason left by the one before cannot satisfy the check.
    std::string why;
    EXPECT_FALSE(ParsePromotionList(text, PromotionType::Common, why).has_value()) << text;
    EXPECT_FALSE(why.empty()) << text;
  }
}

// Entries keep their order; the ordinary list numbers the accepted ones from 0, the featured
// list takes each entry's weight. A bad entry is refused alone, with its position and reason.
TEST(PromotionListTest, EntriesAreReadThroughTheirTextFormAndBadOnesRefusedAlone) {
  const std::string text = R"({"ShowInterval": 2, "AdContent": [
      {"GameName": "Ação 游戏", "GameTextureName": "a.png", "GamePackageId": "com.a", "DisplayWeight": "3"},
      {"GameName": 7, "GameTextureName": "b.png", "GamePackageId": "com.b", "DisplayWeight": 1},
      {"GameName": "no package", "GameTextureName": "c.png", "DisplayWeight": 1},
      {"GameName": "bad weight", "GameTextureName": "d.png", "GamePackageId": "com.d", "DisplayWeight": "x"},
      {"GameName": "negative", "GameTextureName": "e.png", "GamePackageId": "com.e", "DisplayWeight": -1},
      {"GameName": "fraction", "GameTextureName": "f.png", "GamePackageId": "com.f", "DisplayWeight": 1.5},
      {"GameName": ["x"], "GameTextureName": "g.png", "GamePackageId": "com.g", "DisplayWeight": 1},
      {"GameName": "escape", "GameTextureName": "../h.png", "GamePackageId": "com.h", "DisplayWeight": 1},
      "not an entry",
      {"GameName": "last", "GameTextureName": "i.png", "GamePackageId": "com.i", "DisplayWeight": 0}]})";
  std::string why;
  const auto highly = ParsePromotionList(text, PromotionType::Highly, why);
  ASSERT_TRUE(highly) << why;
  std::vector<std::string> got;
  for (const auto& e : highly->entries)
    got.push_back(e.gameName + "|" + e.gamePackageId + "|" + std::to_string(e.showWeight));
  EXPECT_THAT(got, ElementsAre("Ação 游戏|com.a|3", "7|com.b|1", "last|com.i|0"));
  // Positions count from 0: "entry 2" is the third entry, which has no package. After it come
  // three bad weights, a name that is an array, the texture name with a folder in it (refused[5])
  // and the bare string.
  ASSERT_EQ(highly->refused.size(), 7u);
  EXPECT_THAT(highly->refused[0], HasSubstr("entry 2"));
  EXPECT_THAT(highly->refused[5], HasSubstr("\"../h.png\""));

  const auto common = ParsePromotionList(text, PromotionType::Common, why);
  ASSERT_TRUE(common) << why;
  std::vector<int> positions;
  for (const auto& e : common->entries) positions.push_back(e.showWeight);
  EXPECT_THAT(positions, ElementsAre(0, 1, 2, 3, 4, 5)) << "weights are not read for the ordinary list";
  // The three entries refused for their weight are kept here, so 7 refusals become 4 and 3 entries
  // become 6.
  EXPECT_EQ(common->refused.size(), 4u);
}

TEST(PromotionListTest, AnEmptyListIsAList) {
  std::string why;
  // An empty list has to stay distinct from a refusal: the optional holds a value, with no entries
  // in it.
  const auto list = ParsePromotionList(R"({"AdContent": []})", PromotionType::Highly, why);
  ASSERT_TRUE(list);
  EXPECT_THAT(list->entries, IsEmpty());
}

}  // namespace
}  // namespace korvadine::test
