// What content must hold before the game runs: declared field rules and type checks, run
// once a file is loaded; bounded nesting and excerpts; integers that fit their enums;
// curves in time order; templates that include themselves; paths that resolve outside the
// content folder.
#include <filesystem>
#include <string>

#include "engine/core/asset.h"
#include "engine/core/content.h"
#include "engine/core/reflection.h"
#include "engine/math/curve.h"
#include "tests/harness/harness.h"

namespace {

// Defines small content types with declared rules, writes JSON that breaks one rule at a time, and
// checks the text of the error that loading raises. The types are registered during static
// initialisation, so the loader knows them by name before a test runs. Most cases start from one
// valid guard template and override a single field, which ties the failure to that field. The
// later tests cover the size of error messages, symbolic links and the nesting limit of the
// parser.
enum class Stance { Low, High };

// A record nested inside an asset. Its required reference is unset by default, so an asset that
// leaves the whole record out still has to be refused.
struct Limits {
  int count = 0;
  engine::Ref<engine::GameObject> spare;
};

// The defaults satisfy the lo/hi check but not the required reference inside limits, so a valid
// file must at least set limits.spare.
class Rules : public engine::Asset {
 public:
  Limits limits;
  Stance stance = Stance::Low;
  float lo = 0, hi = 1;
};

// Covers the component side: a single required reference, a required list, a number with a lower
// bound, and a curve whose default must survive when content does not mention it.
class Guard : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;
  std::vector<engine::Ref<engine::GameObject>> spawns;
  float delay = 0;
  engine::Curve curve = engine::Curve::constant(1);
};

// A rule across two fields, which no single field rule can express. Equal bounds pass; lo 2 with
// hi 1 is reported against "hi".
void checkRange(const Rules& rules, engine::LoadContext& ctx) {
  if (rules.hi < rules.lo) ctx.failAt("hi", "must not be below lo");
}

// The comma expression runs the registration for its side effect and yields true, which gives the
// static initialiser a value to store.
const bool reflectStance =
    (engine::reflectEnum<Stance>("TestStance", {{"Low", Stance::Low}, {"High", Stance::High}}), true);
// The names given here are the JSON keys and also the path segments in errors, as in
// "limits.count".
const engine::Reflect<Limits> reflectLimits{"TestLimits", [](auto& r) {
                                              r.field("count", &Limits::count, engine::FieldRule::NonNegative)
                                                  .field("spare", &Limits::spare, engine::FieldRule::Required);
                                            }};
// The second template argument names the base class. The validate hook sits beside the field rules
// and reports through the load context, so its error carries the file and field as well.
const engine::Reflect<Rules, engine::Asset> reflectRules{"TestRules", [](auto& r) {
                                                           r.field("limits", &Rules::limits)
                                                               .field("stance", &Rules::stance)
                                                               .field("lo", &Rules::lo)
                                                               .field("hi", &Rules::hi)
                                                               .validate(&checkRange);
                                                         }};
// On a list, Required means two things: the list is not empty, and no entry in it is null.
const engine::Reflect<Guard, engine::Component> reflectGuard{
    "TestGuard", [](auto& r) {
      r.field("target", &Guard::target, engine::FieldRule::Required)
          .field("spawns", &Guard::spawns, engine::FieldRule::Required)
          .field("delay", &Guard::delay, engine::FieldRule::NonNegative)
          .field("curve", &Guard::curve);
    }};

// Balanced brackets: a depth of 2 gives "[[]]", valid JSON with nothing inside.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

class ContentRulesTest : public testing_support::SceneTest {
 protected:
  // spare.json is what the valid references point to. guard.json is the unmodified template, used
  // to show that the base of the cases loads.
  ContentRulesTest() {
    dir.write("spare.json", R"({"template": {"name": "Spare"}})");
    dir.write("guard.json", guard(""));
  }
  // A valid guard template; `extra` adds or overrides fields of its component.
  static std::string guard(const std::string& extra) {
    // The text stops inside the component object, so `extra` has to begin with a comma. Repeating
    // a key such as "spawns" overrides the earlier one, since the later duplicate wins.
    return R"({"template": {"name": "Root", "children": [{"name": "Post", "id": "post", "components": [
        {"type": "TestGuard", "target": "#post", "spawns": ["spare.json"])" +
           extra + "}]}]}}";
  }
  // A new library for each call keeps anything loaded or failed earlier from affecting the result.
  // Only ContentError is caught, so an exception of another kind fails the test.
  std::string errorOf(const std::string& file) {
    engine::ContentLibrary library(dir.path());
    try {
      library.load(file);
    } catch (const engine::ContentError& e) {
      return e.what();
    }
    return "no error";
  }
  testing_support::TempDir dir;
};

TEST_F(ContentRulesTest, ContentThatBreaksARuleIsRefusedNamingFileFieldAndReason) {
  struct Case {
    const char* file;
    std::string text;
    const char* expected;
  };
  // Some expected texts leave out the start of the path and show only the part that matters.
  // 4294967297 is 2^32 + 1: cut to 32 bits it would become 1, the valid value High, so the range
  // has to be checked before narrowing. The 60000 brackets must be refused for their depth rather
  // than followed recursively, and self.json must be recognised as a cycle rather than expanded
  // without end.
  const Case cases[] = {
      {"unset.json",
       R"({"template": {"name": "Root", "components": [{"type": "TestGuard", "spawns": ["spare.json"]}]}})",
       "unset.json: template.components[0](TestGuard on 'Root').target: a required reference is not set"},
      {"empty_list.json", guard(R"(, "spawns": [])"),
       "empty_list.json: template.children[0].components[0](TestGuard on 'Root/Post').spawns: must not be empty"},
      {"null_entry.json", guard(R"(, "spawns": ["spare.json", null])"), "spawns: entry [1] is not set"},
      {"negative.json", guard(R"(, "delay": -0.5)"), "delay: must not be negative, got -0.5"},
      // A record's rules hold even when the record is not written at all.
      {"absent_record.json", R"({"type": "TestRules"})",
       "absent_record.json: limits.spare: a required reference is not set"},
      {"record.json", R"({"type": "TestRules", "limits": {"count": -2, "spare": "spare.json"}})",
       "record.json: limits.count: must not be negative, got -2"},
      {"validate.json", R"({"type": "TestRules", "limits": {"spare": "spare.json"}, "lo": 2, "hi": 1})",
       "validate.json: hi: must not be below lo"},
      {"wide_enum.json", R"({"type": "TestRules", "limits": {"spare": "spare.json"}, "stance": 4294967297})",
       "wide_enum.json: stance: TestStance value 4294967297 is out of range"},
      {"no_keys.json", guard(R"(, "curve": {"keys": []})"), "curve.keys: a curve needs at least one key"},
      {"unsorted.json", guard(R"(, "curve": {"keys": [{"time": 0}, {"time": 1}, {"time": 0.5}]})"),
       "curve.keys[2].time: keys must be in time order: 0.5 comes after 1.0"},
      {"deep.json", R"({"type": "TestRules", "lo": )" + nested(60000) + "}",
       "deep.json: not valid JSON: nested deeper than 256 levels"},
      {"self.json", R"({"template": {"name": "A", "children": [{"instance": "self.json"}]}})",
       "self.json: template.children[0].instance: template 'self.json' contains itself"},
  };
  for (const Case& c : cases) {
    dir.write(c.file, c.text);
    const std::string error = errorOf(c.file);
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.file << ": " << error;
    // An error has to fit on one log line, even when the text it quotes comes from the file.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  // The unmodified template loads, so the failures above come from the overrides and not from the
  // base.
  EXPECT_EQ(errorOf("guard.json"), "no error");
}

TEST_F(ContentRulesTest, AnAbsentCurveKeepsItsDefaultWhileAnAuthoredOneIsReadAsWritten) {
  dir.write("curved.json", guard(R"(, "curve": {"keys": [{"time": 0, "value": 2}, {"time": 1, "value": 4}]})"));
  engine::ContentLibrary library(dir.path());
  // Goes from the root to its first child, "Post", which is where the guard component sits.
  auto guardOf = [&](const char* file) {
    return library.loadAs<engine::GameObject>(file)->transform().children()[0]->gameObject().getComponent<Guard>();
  };
  // With no "curve" key the constant 1 set in the class remains, whatever the time.
  EXPECT_FLOAT_EQ(guardOf("guard.json")->curve.evaluate(0.5f), 1.0f);
  // At the time of the last key the curve gives that key's own value, 4.
  EXPECT_FLOAT_EQ(guardOf("curved.json")->curve.evaluate(1.0f), 4.0f);
}

TEST_F(ContentRulesTest, ErrorsShowABoundedExcerptOfAHugeOrDeepValue) {
  dir.write("huge.json", R"({"type": "TestRules", "lo": ")" + std::string(100000, 'x') + R"("})");
  // Left open on purpose; the closing bracket is added when the file is written, giving a list of
  // 50001 ones.
  std::string wide = "[1";
  for (int i = 0; i < 50000; ++i) wide += ", 1";
  dir.write("wide.json", R"({"type": "TestRules", "lo": )" + wide + "]}");
  // 200 levels plus the enclosing object stay under the limit of 256, so the file parses and is
  // refused for the kind of value instead.
  dir.write("deep_value.json", R"({"type": "TestRules", "lo": )" + nested(200) + "}");
  for (const char* file : {"huge.json", "wide.json", "deep_value.json"}) {
    const std::string error = errorOf(file);
    EXPECT_NE(error.find(std::string(file) + ": lo: expected a number, got "), std::string::npos) << error;
    // The bound covers the whole message, path included, while two of the values run to 100000
    // characters or more.
    EXPECT_LT(error.size(), 200u) << error;
  }
  // The parser's own reason is bounded too.
  dir.write("bad_token.json", R"({"type": "TestRules", "lo": ")" + std::string(100000, '7') + "\x01\"}");
  // A raw control character is not allowed inside a JSON string, so parsing fails only after
  // 100000 digits have been read into the token.
  const std::string parseError = errorOf("bad_token.json");
  EXPECT_NE(parseError.find("bad_token.json: not valid JSON: "), std::string::npos) << parseError;
  EXPECT_LT(parseError.size(), 300u) << parseError;
}

TEST_F(ContentRulesTest, ASymbolicLinkLeadingOutOfTheContentFolderIsRefused) {
  testing_support::TempDir outside;
  outside.write("secret.json", R"({"template": {"name": "Secret"}})");
  // The name "linked.json" contains no "..", so checking the text of the path is not enough; the
  // link has to be resolved.
  std::filesystem::create_symlink(outside.path() / "secret.json", dir.path() / "linked.json");
  std::filesystem::create_directories(dir.path() / "inner");
  // Here the link is a folder in the middle of the path and the final file is an ordinary one, so
  // testing only the last segment would miss it.
  std::filesystem::create_directory_symlink(outside.path(), dir.path() / "inner" / "escape");
  dir.write("user.json", R"({"type": "TestRules", "limits": {"spare": "linked.json"}})");
  dir.write("via_dir.json", R"({"type": "TestRules", "limits": {"spare": "inner/escape/secret.json"}})");
  const std::string error = errorOf("user.json");
  EXPECT_NE(error.find("user.json: limits.spare: content path 'linked.json' resolves outside the content folder"),
            std::string::npos)
      << error;
  EXPECT_NE(errorOf("via_dir.json").find("resolves outside the content folder"), std::string::npos);
  // Loading the link directly is refused as well, not only reaching it through a reference.
  EXPECT_NE(errorOf("linked.json").find("resolves outside the content folder"), std::string::npos);
  // A link that stays inside is followed.
  std::filesystem::create_symlink(dir.path() / "spare.json", dir.path() / "alias.json");
  dir.write("inside.json", R"({"type": "TestRules", "limits": {"spare": "alias.json"}})");
  // Links are not banned as such: what counts is where the resolved path ends up.
  EXPECT_EQ(errorOf("inside.json"), "no error");
}

TEST(ParseJsonTest, NestingIsBoundedOutsideStringsOnly) {
  // The limit is inclusive: exactly kMaxJsonDepth levels parse, and one more is refused.
  EXPECT_NO_THROW(engine::parseJson(nested(engine::kMaxJsonDepth), "ok.json"));
  EXPECT_THROW(engine::parseJson(nested(engine::kMaxJsonDepth + 1), "deep.json"), engine::ContentError);
  // A JSON string of 1000 brackets, an escaped quote and a brace. The escaped quote must not be
  // taken for the end of the string. Decoded, it has 1000 + 1 + 1 = 1002 characters.
  const std::string brackets = "\"" + std::string(1000, '[') + "\\\"{\"";
  EXPECT_EQ(engine::parseJson(brackets, "s.json").get<std::string>().size(), 1002u);
}

}  // namespace
