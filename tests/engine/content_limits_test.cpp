// Hostile content: each input below once overflowed the stack, asked for gigabytes or escaped as a
// JSON library exception. Each must now fail with a ContentError naming the file and the place.

#include <functional>

#include <zlib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/content_json.h"
#include "engine/resources.h"
#include "engine/types.h"
#include "tests/common/test_runtime.h"

namespace {

using engine::ContentError;
using engine::content::Limits;
using korvadine::test::ErrorOf;
using korvadine::test::ThrowIndexError;
using ::testing::HasSubstr;
using ::testing::Not;

// A record that points to its own type, so that record files can be linked into a chain of any
// length.
struct LimRecord : engine::Record {
  const LimRecord* next = nullptr;
};

std::string Repeat(std::string_view part, int n) {
  std::string out;
  out.reserve(part.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out += part;
  return out;
}

// A template whose children nest `levels` deep; the innermost node is `innermost`.
std::string NestedTemplate(int levels, std::string_view innermost = R"({"name": "Leaf"})") {
  // Each wrapper opens an object and an array, so it adds one object level but two JSON levels.
  // With levels = 3 there are two wrappers around the innermost node, which is itself the third
  // level.
  return Repeat(R"({"name": "N", "children": [)", levels - 1) + std::string(innermost) + Repeat("]}", levels - 1);
}

// A PNG with no pixels whose header claims width x height (the decoder reads the header up to the
// first data chunk before it asks for memory).
std::string PngClaiming(std::uint32_t width, std::uint32_t height) {
  // The 8-byte PNG signature. Chunks follow as length, type, data and CRC, with numbers in
  // big-endian order.
  std::string bytes = "\x89PNG\r\n\x1a\n";
  std::string ihdr = "IHDR";
  for (std::uint32_t v : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) ihdr += static_cast<char>((v >> shift) & 0xff);
  }
  // The explicit length 5 is needed: without it the string would end at the first zero byte.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
  auto be32 = [](std::uint32_t v) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
    return out;
  };
  // The length counts the data alone, 4 + 4 + 5 = 13 bytes, while the CRC below covers the type as
  // well, 17 bytes in all.
  bytes += be32(13) + ihdr;
  bytes += be32(static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(ihdr.data()), static_cast<uInt>(ihdr.size()))));
  // Both chunks are empty, so their length is 0 and their CRC covers just the four letters of the
  // type.
  for (const char* empty : {"IDAT", "IEND"}) {
    bytes += be32(0) + empty + be32(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(empty), 4)));
  }
  return bytes;
}

class ContentLimitsTest : public korvadine::test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // Content files name the type and its field as strings, so both must be registered before a
    // test loads a LimRecord file.
    engine::TypeRegistry::Get().Record<LimRecord>("LimRecord").Field("next", &LimRecord::next);
  }
};

TEST_F(ContentLimitsTest, HostileFilesFailWithTheFileAndThePlace) {
  const int tooDeep = 20000;  // far past the stack a recursive parse or copy could take
  struct Case {
    std::string name;
    std::function<void()> write;
    // Receives the resources of the runtime started for the case. Manifest cases pass
    // ThrowIndexError here, because their fault is reported by the index and not by a load.
    std::function<void(engine::Resources&)> load;
    std::string message;  // follows the content folder
  };
  // The expected columns point at the first bracket past the limit. In the first case the opening
  // object is level 1 and takes 10 characters with its key, so the 128th square bracket is level
  // 129 and stands at column 138. In the second, each wrapper is 27 characters and two levels; 64
  // wrappers use up the 128, and the next brace is at 64 * 27 + 1 = 1729. For a number overflow
  // the column is that of the number's last character.
  const std::vector<Case> cases = {
      {"deep JSON value",
       [&] { Put("A/Deep.sprite.json", R"({"width": )" + Repeat("[", tooDeep) + Repeat("]", tooDeep) + "}"); },
       [](engine::Resources& r) { r.Load<engine::Sprite>("A/Deep"); },
       "resources/A/Deep.sprite.json: line 1, column 138: nested deeper than 128 arrays and objects"},
      {"deep children", [&] { Put("A/Deep.template.json", NestedTemplate(tooDeep)); },
       [](engine::Resources& r) { r.Load<engine::Template>("A/Deep"); },
       "resources/A/Deep.template.json: line 1, column 1729: nested deeper than 128"},
      {"deep manifest",
       [&] {
         Put("A/manifest.json", R"({"sprites": {"S": )" + Repeat(R"({"x": )", tooDeep) + Repeat("}", tooDeep) + "}}");
       },
       ThrowIndexError, "resources/A/manifest.json: line 1, column "},
      {"deep scene",
       [&] { content_.Write("scenes/Deep.scene.json", R"({"objects": [)" + NestedTemplate(tooDeep) + "]}"); },
       [](engine::Resources& r) { r.LoadScene("Deep"); }, "scenes/Deep.scene.json: line 1, column "},
      {"number beyond double", [this] { Put("A/Far.clip.json", R"({"length": 1e999})"); },
       [](engine::Resources& r) { r.Load<engine::AudioClip>("A/Far"); },
       "resources/A/Far.clip.json: line 1, column 16: number overflow parsing '1e999'"},
      {"negative number beyond double",
       [this] { Put("A/Far.record.json", "{\"type\": \"LimRecord\",\n \"x\": -1e400}"); },
       [](engine::Resources& r) { r.Load<engine::Record>("A/Far"); },
       "resources/A/Far.record.json: line 2, column 12: number overflow parsing '-1e400'"},
      {"texture record asking for 16 GiB", [this] { Put("A/Huge.texture.json", R"({"width":65536,"height":65536})"); },
       [](engine::Resources& r) { r.Load<engine::Texture>("A/Huge"); },
       "resources/A/Huge.texture.json: width: 65536 is outside 0..8192"},
      {"texture record past the area", [this] { Put("A/Huge.texture.json", R"({"width": 8192, "height": 8192})"); },
       [](engine::Resources& r) { r.Load<engine::Texture>("A/Huge"); },
       "resources/A/Huge.texture.json: a 8192x8192 texture is larger than textures may be"},
      {"PNG header asking for 1.5 GB", [this] { Put("A/Huge.png", PngClaiming(20000, 20000)); },
       [](engine::Resources& r) { r.Load<engine::Texture>("A/Huge"); },
       "resources/A/Huge.png: a 20000x20000 texture is larger than textures may be (8192 per side"},
      {"PNG chunk asking for 1.3 GB",
       [this] {
         std::string png = PngClaiming(4, 4);
         // The signature takes 8 bytes and the header chunk 4 + 4 + 13 + 4 = 25, hence offset 33.
         // The first four inserted bytes are read as the chunk length, 0x4e508947 = 1313900871,
         // though only three data bytes were added with it.
         png.insert(33, std::string("\x4e\x50\x89\x47tEXtabc", 11));  // after the header chunk
         Put("A/Huge.png", png);
       },
       [](engine::Resources& r) { r.Load<engine::Texture>("A/Huge"); },
       "resources/A/Huge.png: cannot decode PNG: a chunk of 1313900871 bytes at offset 33 runs past the end of the "
       "file"},
      {"PNG header past the area", [this] { Put("A/Huge.png", PngClaiming(8000, 4000)); },
       [](engine::Resources& r) { r.Load<engine::Texture>("A/Huge"); },
       "resources/A/Huge.png: a 8000x4000 texture is larger"},
      {"template chain",
       [this] {
         // T0 to T31 are 32 templates being loaded at once, so the request for T32, made from T31,
         // is the one refused. The files after that only show that the limit, and not a missing
         // file, ends the chain.
         for (int i = 0; i < 2000; ++i) {
           Put("Chain/T" + std::to_string(i) + ".template.json",
               R"({"children": [{"template": "Chain/T)" + std::to_string(i + 1) + R"("}]})");
         }
       },
       [](engine::Resources& r) { r.Load<engine::Template>("Chain/T0"); },
       "resources/Chain/T31.template.json: loading template 'Chain/T32' makes a chain of more than 32 templates and "
       "records that load one another (Chain/T0 -> Chain/T1 -> "},
      {"record chain",
       [this] {
         // Records follow the same count as templates: R31 is the 32nd record in the chain and
         // asks for one too many.
         for (int i = 0; i < 2000; ++i) {
           Put("Data/R" + std::to_string(i) + ".record.json",
               R"({"type": "LimRecord", "fields": {"next": "Data/R)" + std::to_string(i + 1) + R"("}})");
         }
       },
       [](engine::Resources& r) { r.Load<LimRecord>("Data/R0"); },
       "resources/Data/R31.record.json: loading record 'Data/R32' makes a chain of more than 32"},
      {"template cycle",
       [this] {
         // A is still being loaded when B asks for it. This must be reported as a cycle, at the
         // place in B that closes it, and not as a chain that is too long.
         Put("Loop/A.template.json", R"({"children": [{"name": "B", "template": "Loop/B"}]})");
         Put("Loop/B.template.json", R"({"children": [{"name": "A", "template": "Loop/A"}]})");
       },
       [](engine::Resources& r) { r.Load<engine::Template>("Loop/A"); },
       "resources/Loop/B.template.json: B/A.template: template 'Loop/A' instances itself"},
      {"objects nested deep through instances",
       [this] {
         // Each file is shallow; together they nest 10 * 10 levels.
         for (int i = 0; i < 10; ++i) {
           // The root of the next file takes the place of the Next node, so each file adds 9
           // levels to the one it instances. S9 has 10 levels, S8 has 19, and so on up to S3 with
           // 64, which is just allowed. S2 would have 73, so the error names S2 although loading
           // began at S0. The chain of 10 files stays under the chain limit.
           Put("Stack/S" + std::to_string(i) + ".template.json",
               NestedTemplate(10, i == 9
                                      ? R"({"name": "Leaf"})"
                                      : R"({"name": "Next", "template": "Stack/S)" + std::to_string(i + 1) + R"("})"));
         }
       },
       [](engine::Resources& r) { r.Load<engine::Template>("Stack/S0"); },
       "resources/Stack/S2.template.json: N/N/N/N/N/N/N/N/N/Next.template: objects are nested deeper than 64 levels "
       "(instanced templates included)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Several cases reuse the names A/Deep, A/Far and A/Huge, so each begins with emptied folders
    // and a new runtime.
    std::filesystem::remove_all(content_.path() / "resources");
    std::filesystem::remove_all(content_.path() / "scenes");
    Start();
    c.write();
    // A load that succeeds fails here too, since ErrorOf then returns "no error".
    EXPECT_THAT(ErrorOf([&] { c.load(res()); }), HasSubstr(content_.path().generic_string() + "/" + c.message));
  }
}

TEST_F(ContentLimitsTest, ContentJustInsideTheLimitsLoads) {
  const int levels = Limits::kObjectDepth;  // children nest one JSON object and array per level
  // 64 object levels make 63 * 2 + 1 = 127 JSON levels, so the object limit is reached before the
  // JSON limit of 128.
  Put("A/Deep.template.json", NestedTemplate(levels));
  Put("A/Big.texture.json", R"({"width": 8192, "height": 2048})");  // at the side and the area limit
  // The last file instances nothing, which makes the chain exactly as long as allowed. Writing one
  // more link would turn this into the refused case.
  for (int i = 0; i < Limits::kLoadChain; ++i) {
    Put("Chain/T" + std::to_string(i) + ".template.json",
        i + 1 == Limits::kLoadChain ? R"({"name": "End"})"
                                    : R"({"children": [{"template": "Chain/T)" + std::to_string(i + 1) + R"("}]})");
  }
  // Close to the largest double, about 1.8e308, but still finite.
  Put("A/Far.clip.json", R"({"length": 1e308})");

  const engine::Template* deep = res().Load<engine::Template>("A/Deep");
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(deep->depth, levels);
  EXPECT_EQ(res().Load<engine::Texture>("A/Big")->rgba.size(), 8192u * 2048u * 4u);
  const engine::Template* chain = res().Load<engine::Template>("Chain/T0");
  ASSERT_NE(chain, nullptr);
  // Each template in the chain adds one object level above the next, so the depth equals the
  // number of files.
  EXPECT_EQ(chain->depth, Limits::kLoadChain);
  EXPECT_DOUBLE_EQ(res().Load<engine::AudioClip>("A/Far")->length, 1e308);
  // Built, the deepest template has its leaf at the bottom.
  engine::GameObject* root = rt().Instantiate(*deep);
  // The path starts below the root: 62 times N and then Leaf are 63 levels, and the root itself is
  // the 64th.
  EXPECT_NE(root->transform().Find(Repeat("N/", levels - 2) + "Leaf"), nullptr);
}

TEST_F(ContentLimitsTest, EveryFileAtTheDepthLimitInALongChainFailsWithoutExhaustingTheStack) {
  // The worst the caps allow on the stack: each template in the chain nests as deep as one file
  // may and instances the next at its bottom, so every file is parsed inside the one before.
  for (int i = 0; i < 2 * Limits::kLoadChain; ++i) {
    // The last file names a template that is never written. That does not matter, because the
    // chain is refused at W32, long before the end.
    Put("Worst/W" + std::to_string(i) + ".template.json",
        NestedTemplate(Limits::kObjectDepth - 1,
                       R"({"name": "Next", "template": "Worst/W)" + std::to_string(i + 1) + R"("})"));
  }
  EXPECT_THAT(ErrorOf([&] { res().Load<engine::Template>("Worst/W0"); }),
              HasSubstr("makes a chain of more than 32 templates"));
}

TEST(ContentJsonTest, NestingAndNulBytesAreJudgedOnTheTextTheParserReads) {
  const int limit = Limits::kJsonDepth;
  const std::string deep = Repeat("[", 20000) + Repeat("]", 20000);
  // Exactly balanced, so that one more bracket on either side is the smallest text that is
  // refused.
  const std::string atLimit = Repeat("[", limit) + Repeat("]", limit);
  struct Case {
    std::string name;
    std::string text;
    std::string error;  // empty: it parses
  };
  // Texts with a NUL carry an explicit length, or the string would end there. A carriage return
  // ends a line comment but does not start a new line for the count: the comment and its end take
  // 8 characters, so the 129th bracket is at column 8 + 129 = 137. In the case with brackets in a
  // string, the array that holds the string stands in for the bracket removed by substr(1), so the
  // depth is again exactly 128.
  const std::vector<Case> cases = {
      {"as deep as allowed", atLimit, ""},
      {"one level deeper", "[" + atLimit + "]",
       "x.json: line 1, column 129: nested deeper than 128 arrays and objects"},
      {"brackets in a string and a comment", "/* [[[[ */ [\"" + deep + "\", " + atLimit.substr(1), ""},
      {"a line comment ended by a carriage return", "// note\r" + deep,
       "x.json: line 1, column 137: nested deeper than 128"},
      {"a block comment before a deep value on the next line", "/* a\n b */\n" + deep,
       "x.json: line 3, column 129: nested deeper than 128"},
      {"a line comment ended by a NUL", std::string("// note\0", 8) + deep, "x.json: line 1, column 8: a NUL byte"},
      {"text after a NUL", std::string("{\"a\": 1}\0{\"b\"", 13), "x.json: line 1, column 9: a NUL byte"},
      {"a NUL on a later line", std::string("{\"a\":\n \"b\0\"}", 12), "x.json: line 2, column 4: a NUL byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stays as it is when nothing is thrown, so both outcomes can be compared as text.
    std::string error = "parsed";
    try {
      (void)engine::content::ParseJsonText("x.json", c.text);
    } catch (const ContentError& e) {
      error = e.what();
    }
    // Needs its own branch, since an empty substring is found in any text and would let an error
    // pass.
    if (c.error.empty()) {
      EXPECT_EQ(error, "parsed");
    } else {
      EXPECT_THAT(error, HasSubstr(c.error));
    }
  }
}

TEST_F(ContentLimitsTest, DuplicateKeysAreRefusedWhereTheyStand) {
  struct Case {
    const char* file;
    const char* text;
    std::function<void(engine::Resources&)> load;
    const char* message;  // follows "resources/"
  };
  // The place is given as a path of keys with array indexes from 0, so children[1] is the second
  // child, B.
  const std::vector<Case> cases = {
      {"A/Dup.sprite.json", R"({"width": 4, "height": 4, "width": 8})",
       [](engine::Resources& r) { r.Load<engine::Sprite>("A/Dup"); }, "A/Dup.sprite.json: width: duplicate key"},
      {"A/Dup.template.json", R"({"children": [{"name": "A"}, {"name": "B", "active": true, "active": false}]})",
       [](engine::Resources& r) { r.Load<engine::Template>("A/Dup"); },
       "A/Dup.template.json: children[1].active: duplicate key"},
      {"A/Dup.record.json", R"({"type": "LimRecord", "fields": {"next": null, "next": "A/Dup"}})",
       [](engine::Resources& r) { r.Load<engine::Record>("A/Dup"); }, "A/Dup.record.json: fields.next: duplicate key"},
      {"A/manifest.json", R"({"clips": {"Shot": {"length": 1}, "Shot": {"length": 2}}})", ThrowIndexError,
       "A/manifest.json: clips.Shot: duplicate key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::filesystem::remove_all(content_.path() / "resources");
    Start();
    Put(c.file, c.text);
    EXPECT_THAT(ErrorOf([&] { c.load(res()); }), HasSubstr(std::string("resources/") + c.message));
  }
  // The same key in different objects is no duplicate.
  Start();
  // The key "name" occurs three times here, but once per object.
  Put("A/Two.template.json", R"({"name": "A", "children": [{"name": "B"}, {"name": "C"}]})");
  EXPECT_NE(res().Load<engine::Template>("A/Two"), nullptr);
}

TEST_F(ContentLimitsTest, ControlCharactersInContentAreEscapedInTheMessage) {
  // A NUL in a key would end what() there; an escape sequence would reach the terminal.
  Put("A/Odd.sprite.json", R"({"width": 4, "height": 4, "wi\u0000dth\u001b[2J": 1})");
  // The raw string puts the escapes in the file as plain characters, so the file holds no NUL byte
  // that would be refused before parsing. The control characters appear only once the parser has
  // decoded the key.
  const std::string error = ErrorOf([&] { res().Load<engine::Sprite>("A/Odd"); });
  EXPECT_THAT(error, HasSubstr("A/Odd.sprite.json: wi\\0dth\\x1b[2J: unknown key"));
  EXPECT_THAT(error, Not(HasSubstr("\x1b")));
}

}  // namespace
