/*
 * Checks how an input field's type, required flag and value decide the editor, hint and label it
 * gets, and which inputs a form lists once one of them is the target. The cases build their fields
 * with one helper and pass them straight to the app functions, so no window or frame is needed.
 */
#include "ui/app_input_editor.h"

#include <gtest/gtest.h>

#include "ui/app_inputs.h"

namespace {
namespace VN_FILE_ID {

data::InputField field(std::string symbol, std::string type, bool required = true) {
    data::InputField f;
    f.symbol = std::move(symbol);
    // Reads f.symbol because the symbol parameter has already been moved from.
    f.meaning = "the " + f.symbol;
    f.type = std::move(type);
    f.required = required;
    return f;
}

TEST(InputEditor, EditorByKind) {
    const app::EditorChoice b = app::editor_for(field("p", "boolean"));
    EXPECT_EQ(b.kind, app::EditorKind::choice);
    EXPECT_EQ(b.choices, (std::vector<std::string>{"true", "false"}));
    // An optional boolean gains "default" as its first choice, so it can be left unset.
    EXPECT_EQ(app::editor_for(field("p", "boolean", false)).choices,
              (std::vector<std::string>{"default", "true", "false"}));
    data::InputField c = field("m", "choice");
    c.choices = {"euler", "rk4"};
    EXPECT_EQ(app::editor_for(c).choices, c.choices);
    // An optional vector still hints its example, not "default".
    EXPECT_EQ(app::editor_for(field("v", "vector", false)).hint, "e.g. 1, 2, 3");
    EXPECT_EQ(app::editor_for(field("A", "matrix")).hint, "e.g. [[1, 2], [3, 4]]");
    EXPECT_EQ(app::editor_for(field("x", "number", false)).hint, "default");
    EXPECT_EQ(app::editor_for(field("x", "number")).hint, "");
}

TEST(InputEditor, ShownChoiceAndLabel) {
    data::InputField f = field("m", "choice");
    // With no value yet, a required choice asks for one and an optional one reads "default"; once
    // set, the value itself is shown.
    EXPECT_EQ(app::choice_shown(f), "choose");
    f.required = false;
    EXPECT_EQ(app::choice_shown(f), "default");
    EXPECT_EQ(app::input_label_text(f), "the m (optional)");
    f.value = "rk4";
    EXPECT_EQ(app::choice_shown(f), "rk4");
}

TEST(InputsTab, TargetLeavesTheListAndNamesTheFindRow) {
    data::CapabilityForm form;
    form.inputs = {field("a", "number"), field("b", "number"), field("c", "number")};
    EXPECT_EQ(app::shown_inputs(form), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(app::find_shown(form), "");
    form.target = "b";
    // The results are indices into form.inputs, so taking out b leaves 0 and 2, not 0 and 1.
    EXPECT_EQ(app::shown_inputs(form), (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(app::find_shown(form), "b   the b");
    form.target = "z";
    // No input has the symbol z, so there is no meaning to add and the bare target is shown.
    EXPECT_EQ(app::find_shown(form), "z");
    data::CapabilityForm one;
    one.inputs = {field("a", "number")};
    one.target = "a";
    EXPECT_TRUE(app::shown_inputs(one).empty());
}

}  // namespace VN_FILE_ID
}  // namespace
