/*
 * Checks the links that StoreLinks builds as text, character for character. Whatever the caller
 * passes in has to be percent-encoded, so that it stays inside its own parameter.
 */
#include "game/core/store_links.h"

#include <gtest/gtest.h>

#include <string>

namespace korvadine::test {
namespace {

TEST(StoreLinksTest, PercentEncodeKeepsOnlyUnreservedBytes) {
  struct Case {
    std::string in;
    std::string out;
  };
  // A space becomes %20 and not a plus sign, and encoding works byte by byte, so the two UTF-8
  // bytes of é give two escapes.
  const Case cases[] = {
      {"com.maker.app_2-x~", "com.maker.app_2-x~"}, {"a b+c", "a%20b%2Bc"},
      {"x&referrer=evil", "x%26referrer%3Devil"},   {"support@maker.example", "support%40maker.example"},
      {"id?q=1#f/..", "id%3Fq%3D1%23f%2F.."},       {"é", "%C3%A9"},
  };
  for (const Case& c : cases) EXPECT_EQ(StoreLinks::PercentEncode(c.in), c.out) << c.in;
}

TEST(StoreLinksTest, RemotePackageIdsCannotAddOrChangeParameters) {
  EXPECT_EQ(StoreLinks::Details("com.maker.app"), "market://details?id=com.maker.app");
  // A percent sign already in the id is escaped again, so %3D comes out as %253D.
  EXPECT_EQ(StoreLinks::Details("com.maker.app&referrer=utm_source%3Devil"),
            "market://details?id=com.maker.app%26referrer%3Dutm_source%253Devil");
  // The inner = and & are encoded because the whole utm list is the value of one parameter,
  // referrer.
  EXPECT_EQ(StoreLinks::DetailsWithReferrer("com.maker.other", "com.korvadine.game", "Highly"),
            "market://details?id=com.maker.other&referrer=utm_source%3Dcom.korvadine.game%26utm_medium%3DHighly"
            "%26utm_campaign%3Dcom.korvadine.game");
  const std::string hostile = StoreLinks::DetailsWithReferrer("x&id=y", "s", "Common");
  EXPECT_EQ(hostile.find("&id="), std::string::npos) << hostile;
  EXPECT_EQ(hostile.rfind("&"), hostile.find("&referrer=")) << "the referrer is the only added parameter";
}

TEST(StoreLinksTest, MailLinkEscapesAddressSubjectAndBody) {
  // Only the separators ? and & stay literal; the line break becomes %0A.
  EXPECT_EQ(StoreLinks::Mail("help@maker.example", "My Subject", "a&b=c\nd"),
            "mailto:help%40maker.example?subject=My%20Subject&body=a%26b%3Dc%0Ad");
}

}  // namespace
}  // namespace korvadine::test
