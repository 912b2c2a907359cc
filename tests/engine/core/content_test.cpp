// Loading content: templates, assets and scenes from JSON, and one clear error for each
// kind of broken content.
#include "engine/core/content.h"

#include <sys/stat.h>

#include "engine/core/asset.h"
#include "engine/core/reflection.h"
#include "tests/harness/harness.h"

namespace {

// Small reflected types stand in for game content, and the tests write JSON for them into a
// temporary folder, load it through one library and check the objects or the error text that comes
// back. Reflection ties the two sides together: the names registered here are the keys, enum
// values and operations the JSON may use. The fixture writes a definition and a template that
// refer to each other, so loading either one pulls in the other. Later tests add scenes, broken
// files and oversized input to the same folder.
enum class Mood { Calm, Angry };

struct Tuning {
  float speed = 1;
  std::vector<int> steps;
};

class Definition : public engine::Asset {
 public:
  Tuning tuning;
  Mood mood = Mood::Calm;
  engine::Ref<engine::GameObject> prefab;
};

// Has one field for each kind of value the loader must handle: plain values, a reference inside
// the template, a reference to another file and an event with authored listeners. The pressed
// counter is left out of reflection, so it can change only through Press.
class Widget : public engine::Component {
 public:
  int count = 0;
  std::string label;
  glm::vec3 offset{0.0f};
  engine::Ref<engine::Transform> child;
  engine::Ref<Definition> def;
  engine::Event<> onPress;
  int pressed = 0;
  void Press() { ++pressed; }
};

// The comma expression calls reflectEnum for its effect and keeps true, which lets a global
// initialiser do the registering. Globals in one file initialise from top to bottom, so Mood and
// Tuning are known before Definition, whose fields use them.
const bool reflectMood = (engine::reflectEnum<Mood>("TestMood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}}), true);
const engine::Reflect<Tuning> reflectTuning{
    "TestTuning", [](auto& r) { r.field("speed", &Tuning::speed).field("steps", &Tuning::steps); }};
const engine::Reflect<Definition, engine::Asset> reflectDefinition{
    "TestDefinition", [](auto& r) {
      r.field("tuning", &Definition::tuning).field("mood", &Definition::mood).field("prefab", &Definition::prefab);
    }};
const engine::Reflect<Widget, engine::Component> reflectWidget{"TestWidget", [](auto& r) {
                                                                 // The strings, not the member names, are what
                                                                 // content files and error messages use. Renaming one
                                                                 // breaks the JSON in the tests below.
                                                                 r.field("count", &Widget::count)
                                                                     .field("label", &Widget::label)
                                                                     .field("offset", &Widget::offset)
                                                                     .field("child", &Widget::child)
                                                                     .field("def", &Widget::def)
                                                                     .field("onPress", &Widget::onPress)
                                                                     .operation("Press", &Widget::Press);
                                                               }};

class ContentTest : public testing_support::SceneTest {
 protected:
  // dir is declared before library, so the folder exists when its path is passed on. Swapping the
  // two members would read dir before it is constructed.
  ContentTest() : library(dir.path()) {
    dir.write("defs/main.json", R"({"type": "TestDefinition", "tuning": {"speed": 2.5, "steps": [1, 2]},
                                    "mood": "Angry", "prefab": "templates/widget.json"})");
    // References come in two forms here: a leading # names an id within the same template, and
    // anything else is a content path. The id "w" sits on the component and "knob" on the child
    // object, yet the field that receives "#knob" is a Transform reference, so the loader has to
    // go from the object to its transform.
    dir.write("templates/widget.json", R"({"template": {"name": "Widget", "position": [1, 2, 3],
        "components": [{"type": "TestWidget", "id": "w", "count": 3, "label": "hi", "offset": [0, 1, 0],
                        "child": "#knob", "def": "defs/main.json",
                        "onPress": [{"target": "#w", "call": "Press"}]}],
        "children": [{"name": "Knob", "id": "knob", "active": false}]}})");
  }
  // Turns a load into a string that can be compared. Only ContentError is caught, so a failure of
  // another type escapes and fails the test instead of passing as a content error.
  std::string errorOf(const std::string& file) {
    try {
      library.load(file);
    } catch (const engine::ContentError& e) {
      return e.what();
    }
    return "no error";
  }
  testing_support::TempDir dir;
  engine::ContentLibrary library;
};

TEST_F(ContentTest, LoadsAssetsAndTemplatesWithReferences) {
  auto* def = library.loadAs<Definition>("defs/main.json");
  ASSERT_NE(def, nullptr);
  EXPECT_FLOAT_EQ(def->tuning.speed, 2.5f);
  EXPECT_EQ(def->tuning.steps, (std::vector<int>{1, 2}));
  EXPECT_EQ(def->mood, Mood::Angry);
  ASSERT_TRUE(def->prefab);
  auto* w = def->prefab->getComponent<Widget>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->count, 3);
  EXPECT_EQ(w->label, "hi");
  EXPECT_EQ(w->child->gameObject().name(), "Knob");
  // The definition was still loading when the template asked for it, so the template must be given
  // that same object, not a second load.
  EXPECT_EQ(w->def.get(), def) << "the reference cycle resolves to the one shared asset";
  EXPECT_EQ(def->prefab->transform().localPosition(), glm::vec3(1, 2, 3));
  // The JSON does not switch the template off. It is inactive because it serves as a source for
  // copies, not as an object in play.
  EXPECT_FALSE(def->prefab->activeInHierarchy());
}

TEST_F(ContentTest, ScenesInstantiateWithAuthoredListenersBoundToTheCopies) {
  // The button's listener points at "other", which is declared after it, so references can be
  // bound only once all the objects of the scene exist. The name "W1" replaces the template's own.
  dir.write("scenes/s.json", R"({"scene": [{"instance": "templates/widget.json", "name": "W1"},
      {"name": "Button", "components": [{"type": "TestWidget", "onPress": [{"target": "#other", "call": "Press"}]}]},
      {"name": "Other", "id": "other", "components": [{"type": "TestWidget"}]}]})");
  auto roots = library.loadScene("scenes/s.json", *scene);
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0]->name(), "W1");
  auto* w1 = roots[0]->getComponent<Widget>();
  w1->onPress.invoke();
  EXPECT_EQ(w1->pressed, 1) << "a self-reference inside the instance points at the copy";
  roots[1]->getComponent<Widget>()->onPress.invoke();
  EXPECT_EQ(roots[2]->getComponent<Widget>()->pressed, 1);
  EXPECT_EQ(roots[1]->getComponent<Widget>()->pressed, 0);
}

TEST_F(ContentTest, BrokenContentNamesTheFileTheFieldAndTheReason) {
  struct Case {
    const char* file;
    const char* text;
    const char* expected;
  };
  // Each expected text has the file, then the path to the field with list indexes and the
  // component type in brackets, then the reason. In the range case 4294967297 is 2^32 + 1, which
  // would become 1 if it were cut to 32 bits.
  const Case cases[] = {
      {"bad/unknown_type.json", R"({"template": {"components": [{"type": "Nope"}]}})",
       "bad/unknown_type.json: template.components[0]: unknown component type 'Nope'"},
      {"bad/unknown_field.json", R"({"template": {"components": [{"type": "TestWidget", "cuont": 1}]}})",
       "bad/unknown_field.json: template.components[0](TestWidget).cuont: unknown field of TestWidget"},
      {"bad/wrong_kind.json", R"({"type": "TestDefinition", "tuning": {"speed": "fast"}})",
       "bad/wrong_kind.json: tuning.speed: expected a number, got \"fast\""},
      {"bad/dangling.json", R"({"template": {"components": [{"type": "TestWidget", "child": "#missing"}]}})",
       "bad/dangling.json: template.components[0](TestWidget).child: dangling reference '#missing'"},
      {"bad/missing_file.json", R"({"type": "TestDefinition", "prefab": "templates/none.json"})",
       "bad/missing_file.json: prefab: dangling reference 'templates/none.json': no such content file"},
      {"bad/not_json.json", R"({"template": )", "bad/not_json.json: not valid JSON"},
      {"bad/escape.json", R"({"type": "TestDefinition", "prefab": "../../etc/passwd"})",
       "bad/escape.json: prefab: content path '../../etc/passwd' leaves the content folder"},
      {"bad/range.json", R"({"type": "TestDefinition", "tuning": {"steps": [1, 4294967297]}})",
       "bad/range.json: tuning.steps[1]: integer 4294967297 is out of range"},
      {"bad/enum.json", R"({"type": "TestDefinition", "mood": "Sleepy"})",
       "bad/enum.json: mood: unknown TestMood value 'Sleepy'"},
      {"bad/listener.json", R"({"template": {"id": "me", "components": [{"type": "TestWidget",
          "onPress": [{"target": "#me", "call": "Explode"}]}]}})",
       "bad/listener.json: template.components[0](TestWidget).onPress[0]: no operation 'Explode'"},
  };
  for (const Case& c : cases) {
    dir.write(c.file, c.text);
    const std::string error = errorOf(c.file);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and the message may go on with further detail.
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
  }
  // Here the absent file is the one asked for, so it is named itself. In the missing_file case
  // above, the file holding the reference is named.
  EXPECT_EQ(errorOf("bad/absent.json").rfind("bad/absent.json: cannot read the file", 0), 0u);
}

// A path that steps down and back up stays inside and names the same file.
TEST_F(ContentTest, PathsAreJudgedOnceResolved) {
  dir.write("defs/up.json", R"({"type": "TestDefinition", "prefab": "scenes/../templates/widget.json"})");
  auto* def = library.loadAs<Definition>("defs/up.json");
  ASSERT_TRUE(def->prefab);
  // Pointer equality shows that differently spelled paths lead to one loaded template, not to
  // equal copies.
  EXPECT_EQ(def->prefab.get(), library.load("templates/widget.json"));
  EXPECT_EQ(library.load("templates/./../templates/widget.json"), def->prefab.get());
  // One step down and two up ends above the content folder. The message quotes the path as it was
  // written, not as resolved.
  dir.write("bad/climb.json", R"({"type": "TestDefinition", "prefab": "templates/../../widget.json"})");
  EXPECT_NE(errorOf("bad/climb.json").find("content path 'templates/../../widget.json' leaves the content folder"),
            std::string::npos);
}

// Content that would wait for ever or take the memory before a refusal is refused at once:
// a FIFO, a file far larger than any content, templates nesting copies of copies.
TEST_F(ContentTest, WhatWouldHangOrExhaustMemoryIsRefusedAtOnce) {
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here, so
  // without the refusal the test would hang.
  ASSERT_EQ(mkfifo((dir.path() / "fifo.json").c_str(), 0600), 0);
  EXPECT_EQ(errorOf("fifo.json").rfind("fifo.json: cannot read the file (not a file)", 0), 0u);

  // 5 << 20 is 5,242,880 characters, past the limit of 4,194,304 bytes. The JSON is well formed,
  // so size is the only ground for refusal.
  dir.write("large.json", R"({"template": {"name": ")" + std::string(5 << 20, 'x') + R"("}})");
  EXPECT_EQ(errorOf("large.json").rfind("large.json: cannot read the file (larger than 4194304 bytes)", 0), 0u);

  // t0 holds 10 objects and each next one ten copies of the one before: t5 would be a million.
  const auto children = [](const std::string& node) {
    std::string list;
    for (int i = 0; i < 10; ++i) list += (i ? ", " : "") + node;
    return list;
  };
  // substr(4) drops the first "{}, " and leaves nine children, which with the root make 10
  // objects.
  dir.write("chain/t0.json", R"({"template": {"children": [)" + children("{}").substr(4) + "]}}");
  for (int level = 1; level <= 5; ++level)
    dir.write("chain/t" + std::to_string(level) + ".json",
              R"({"template": {"children": [)" +
                  children(R"({"instance": "chain/t)" + std::to_string(level - 1) + R"(.json"})") + "]}}");
  const std::string error = errorOf("chain/t5.json");
  // Counting roots, t1 makes 101 objects, t2 1,011 and t3 10,111. In t4 the root and nine copies
  // make 91,000, and the tenth copy brings 101,111, hence children[9]. The error names t4 although
  // t5 was asked for, because the nested template is refused first.
  EXPECT_EQ(
      error.rfind("chain/t4.json: template.children[9].instance: the file would make more than 100000 objects", 0), 0u)
      << error;
  // Also shows that the failed load of t5 leaves the library usable.
  EXPECT_NE(library.load("chain/t3.json"), nullptr) << "a template within the bound loads";
}

}  // namespace
