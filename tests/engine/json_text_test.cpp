// parseJsonText reads plain files on a quick path of its own and hands the rest to the JSON
// library; either way it must take exactly what the library takes, as the same value.
#include "engine/json_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace axle::test {
namespace {

using Json = nlohmann::json;

// Equal and of the same types all the way down (the library's == takes 1 for 1.0).
::testing::AssertionResult same(const Json& a, const Json& b, const std::string& at = "") {
  // Types are compared before values and again on every level of the recursion, so a nested 1
  // against 1.0, or a signed against an unsigned integer, fails where it stands. The library names
  // all its number types "number", so such a failure reads "number against number".
  if (a.type() != b.type())
    return ::testing::AssertionFailure() << at << ": " << a.type_name() << " against " << b.type_name();
  if (a.is_object()) {
    // The loop below tests a's end alone; equal sizes keep jt from running past b's.
    if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": sizes differ";
    // The library's default object is a sorted map, so walking both in step pairs equal keys
    // whatever their order in the text.
    for (auto it = a.begin(), jt = b.begin(); it != a.end(); ++it, ++jt) {
      if (it.key() != jt.key()) return ::testing::AssertionFailure() << at << ": key " << it.key();
      // The path grows on the way down: in {"a":[1,2]} a fault in the 2 is reported at "/a/1".
      if (auto r = same(*it, *jt, at + "/" + it.key()); !r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": sizes differ";
    for (std::size_t i = 0; i < a.size(); ++i)
      if (auto r = same(a[i], b[i], at + "/" + std::to_string(i)); !r) return r;
    return ::testing::AssertionSuccess();
  }
  // Strings, numbers, booleans and null are left here, already known to be of one type.
  if (a != b) return ::testing::AssertionFailure() << at << ": " << a.dump() << " against " << b.dump();
  return ::testing::AssertionSuccess();
}

// What the library alone makes of `text`: its value, or nothing.
std::optional<Json> library(const std::string& text) {
  try {
    // Malformed text and a number too large for a double (1e400) throw different exceptions; both
    // derive from Json::exception, so both come back as nothing.
    return Json::parse(text);
  } catch (const Json::exception&) {
    return std::nullopt;
  }
}

void expectAsTheLibrary(const std::string& text, const std::string& name) {
  const JsonText ours = parseJsonText(text);
  const std::optional<Json> theirs = library(text);
  // The verdicts must agree before there are two values to compare. A failed ASSERT leaves this
  // helper but not the calling test, so the callers' loops go on to their next text.
  ASSERT_EQ(ours.ok, theirs.has_value()) << name << ": " << (ours.ok ? "taken" : ours.reason);
  if (theirs) {
    EXPECT_TRUE(same(ours.value, *theirs)) << name;
  }
}

TEST(JsonText, EveryLevelFileReadsAsTheLibraryReadsIt) {
  int files = 0;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::filesystem::path(AXLE_SOURCE_DIR) / "levels")) {
    if (entry.path().extension() != ".json") continue;
    // Binary mode hands the parser the bytes as stored, with no line-end translation.
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    expectAsTheLibrary(text.str(), entry.path().string());
    ++files;
  }
  // Without a floor on the count, a levels directory with no .json files would pass with nothing
  // compared.
  EXPECT_GT(files, 50);
}

TEST(JsonText, TakesWhatTheLibraryTakesAndNothingElse) {
  // The long integers sit on type borders: 18446744073709551615 is the largest unsigned 64-bit
  // value and -9223372036854775808 the smallest signed one. One step beyond either, the library
  // turns to a double, which same() tells apart. 1e400 overflows and is refused, while 1e-400 is
  // taken. The case with a NUL gives its length, 6, because a plain literal would end at that
  // byte.
  const std::string cases[] = {"",
                               " ",
                               "0",
                               "-0",
                               "01",
                               "-01",
                               "1.",
                               ".5",
                               "-",
                               "+1",
                               "1e5",
                               "1E+2",
                               "2e-3",
                               "-1.5e-3",
                               "1.0",
                               "1e",
                               "1e+",
                               "0.1e1",
                               "18446744073709551615",
                               "18446744073709551616",
                               "9223372036854775807",
                               "-9223372036854775808",
                               "-9223372036854775809",
                               "1e400",
                               "-1e400",
                               "1e-400",
                               "123456789012345678901234567890",
                               "true",
                               "false",
                               "null",
                               "tru",
                               "nul",
                               "True",
                               "true false",
                               "[1,]",
                               "[,1]",
                               "[1 2]",
                               "{,}",
                               R"({"a" 1})",
                               R"({"a":1,})",
                               R"({"a":1 "b":2})",
                               R"({1:2})",
                               "[",
                               "]",
                               "{",
                               "}",
                               R"("unterminated)",
                               R"("a\x")",
                               R"("a\u00e9")",
                               R"("\ud83d\ude00")",
                               R"("\ud83d")",
                               R"(["\/\b\f\n\r\t\"\\"])",
                               "\"\xc3\xa9\"",
                               "\"\xff\"",
                               "\"\xc3\"",
                               "\"tab\there\"",
                               std::string("\"nul\0\"", 6),
                               "\xEF\xBB\xBF{}",
                               "\xEF\xBB{}",
                               " \n\t\r[ ]\r\n",
                               "\f[]",
                               R"({"a":[1,{"b":null,"c":-2.5}],"d":"x"})",
                               R"([{"":""}])",
                               "[-]",
                               "[1.5e3, -0.0, 0e0, 7]"};
  for (const std::string& text : cases) expectAsTheLibrary(text, "\"" + text + "\"");
}

// Where we are stricter than the library: it reads a NUL byte as the end of the text, and lets a
// repeated key's last value win. Both are faults with their place, on either reading path.
TEST(JsonText, ANulByteOrARepeatedKeyIsAFaultWithItsPlace) {
  // Lines and columns start at 1, and columns count bytes. A repeated key is placed at its closing
  // quote: in {"a":1,"a":[2]} the second "a" spans columns 8 to 10, so the fault is at 10. In the
  // next case each \xc3\xa9 counts as two columns, which puts that quote at 20. An escaped key is
  // quoted in the reason with its escape, not with a real line break.
  struct Case {
    std::string text;
    std::size_t line, column;
    const char* reason;
  } const cases[] = {
      {std::string("[0]\0", 4), 1, 4, "a NUL byte (a JSON text holds none)"},
      {std::string("{\"gem\": 3}\n\0{\"gem\": garbage", 26), 2, 1, "a NUL byte (a JSON text holds none)"},
      {R"({"a":1,"a":[2]})", 1, 10, "\"a\" appears twice in one object"},
      {"{\"b\": {\"\xc3\xa9\": 1, \"\xc3\xa9\": 2}}", 1, 20, "\"\xc3\xa9\" appears twice in one object"},
      {"[{\"k\\n\": 1}, {\"k\\n\": 1, \"k\\n\": 2}]", 1, 29, "\"k\\n\" appears twice in one object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const JsonText parsed = parseJsonText(c.text);
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.reason, c.reason);
    EXPECT_EQ(parsed.line, c.line);
    EXPECT_EQ(parsed.column, c.column);
  }
  // The same key in two objects is no repeat.
  EXPECT_TRUE(parseJsonText(R"([{"a": 1}, {"a": 2, "b": {"a": 3}}])").ok);
  EXPECT_TRUE(parseJsonText("[{\"\xc3\xa9\": 1}, {\"\xc3\xa9\": 2}]").ok);
}

TEST(JsonText, ALevelFileWithAnyOneByteChangedReadsAsTheLibraryReadsIt) {
  std::ifstream in(std::filesystem::path(AXLE_SOURCE_DIR) / "levels" / "level01.json", std::ios::binary);
  std::ostringstream read;
  read << in.rdbuf();
  const std::string text = read.str();
  // Structural characters, pieces of numbers, escapes and literals, and bytes outside ASCII. NUL
  // is left out, since there the two readers differ on purpose.
  const std::string bytes = "{}[],:\"\\/-+.eE019 \ntfnu\x7f\x80\xc3";
  // The fixed seed makes the same changes on every run, so "change 17" in a failure can be
  // reproduced.
  std::mt19937 random(7);
  for (int n = 0; n < 3000; ++n) {
    // Each round starts from the untouched text, so changes never add up; a draw may also put back
    // the byte already there.
    std::string changed = text;
    changed[random() % changed.size()] = bytes[random() % bytes.size()];
    expectAsTheLibrary(changed, "change " + std::to_string(n));
  }
}

TEST(JsonText, NestingPastTheLimitIsAFaultWithItsPlace) {
  // nested(3) is "[[[]]]".
  const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // The limit itself is still allowed.
  EXPECT_TRUE(parseJsonText(nested(kMaxJsonDepth)).ok);
  const JsonText deep = parseJsonText(nested(kMaxJsonDepth + 1));
  ASSERT_FALSE(deep.ok);
  EXPECT_EQ(deep.line, 1u);
  // The fault is placed at the first bracket too many, not at the end of the text: with one
  // bracket a column, the opening one numbered kMaxJsonDepth + 1.
  EXPECT_EQ(deep.column, kMaxJsonDepth + 1);
  EXPECT_EQ(deep.reason, "nested deeper than 512 arrays and objects");
  // The second argument replaces the default limit. Objects count like arrays: the outer one is
  // level 1, and the one under "a" is level 2, past a limit of 1.
  EXPECT_FALSE(parseJsonText(R"({"a": {"b": 1}})", 1).ok);
  EXPECT_TRUE(parseJsonText(R"({"a": 1})", 1).ok);
}

}  // namespace
}  // namespace axle::test
