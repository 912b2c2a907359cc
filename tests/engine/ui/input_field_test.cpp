// Editing text in an input field: focus, typing, backspace, limits and the end of an edit.
#include "engine/ui/input_field.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using ui_test::UITest;

// A 600 x 100 field at the centre, with one label for its text and another for the placeholder.
// Both callbacks append to lists, so the tests can check how many notifications came as well as
// their contents.
class InputFieldTest : public UITest {
 protected:
  InputFieldTest() {
    field = addWidget<engine::InputField>("Field", {0, 0}, {600, 100});
    field->gameObject().addComponent<engine::Image>();
    label = addWidget<engine::Text>("Label", {0, 0}, {580, 80}, &field->transform());
    field->textComponent = label;
    field->placeholder = addWidget<engine::Text>("Hint", {0, 0}, {580, 80}, &field->transform());
    field->onValueChanged.subscribe([this](const std::string& t) { values.push_back(t); });
    field->onEndEdit.subscribe([this](const std::string& t) { ends.push_back(t); });
  }

  engine::InputField* field;
  engine::Text* label;
  std::vector<std::string> values, ends;
};

TEST_F(InputFieldTest, TypesWhileFocusedAndEndsOnReturn) {
  // Text typed without focus is dropped, not saved up: it does not appear once the field is
  // focused.
  type("ignored");
  step();
  EXPECT_EQ(field->text, "");
  tap({0, 0});
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(events->selected(), &field->gameObject());
  // The tab is left out, and the characters of one step give a single notification, "abc".
  type("ab\tc");
  step();
  type("d");
  // Within a step the backspace acts before the typed text, whatever order they were queued in:
  // "abc" loses its c and then gains d, giving "abd" in one notification.
  pressKey(engine::Key::Backspace);
  step();
  EXPECT_EQ(values, (std::vector<std::string>{"abc", "abd"}));
  EXPECT_EQ(label->text, "abd");
  EXPECT_FALSE(field->placeholder->enabled());
  pressKey(engine::Key::Return);
  step();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(events->selected(), nullptr);
  EXPECT_EQ(ends, std::vector<std::string>{"abd"});
}

TEST_F(InputFieldTest, LimitsCharactersAndErasesWholeCharacters) {
  // The limit counts characters, not bytes: "héll" is four characters in five bytes. Three
  // backspaces then remove l, l and the two-byte é as a whole, leaving "h".
  field->characterLimit = 4;
  tap({0, 0});
  type("h\xC3\xA9llo");  // "héllo": five characters, six bytes
  step();
  EXPECT_EQ(field->text, "h\xC3\xA9ll");
  pressKey(engine::Key::Backspace);
  step();
  pressKey(engine::Key::Backspace);
  step();
  pressKey(engine::Key::Backspace);
  step();
  EXPECT_EQ(field->text, "h");
}

TEST_F(InputFieldTest, PressingElsewhereEndsTheEdit) {
  tap({0, 0});
  type("pw");
  step();
  // The field reaches only 50 units above the centre, so this press lands outside it and ends the
  // edit with the text kept.
  tap({0, 600});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, std::vector<std::string>{"pw"});
  field->interactable = false;
  tap({0, 0});
  EXPECT_FALSE(field->isFocused());
  // Setting empty text brings the placeholder back immediately, without a step.
  field->setText("");
  EXPECT_TRUE(field->placeholder->enabled());
}

}  // namespace
