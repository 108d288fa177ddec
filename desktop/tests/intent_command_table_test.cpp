// The command reader against a table of commands written the way students
// type them (desktop/tests/data/command_table.tsv): every verb the reader
// knows, typos, several clauses, number words, units and questions about the
// screen, each on the page where it is typed and with what it must do. The
// table is split in two halves: the readers were adjusted against the "tune"
// half only; the "held" half measures them. A command counts when it does
// what it says or says clearly why not; a change the command did not ask for
// fails the test wherever it happens.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "automation/step_forms.h"
#include "bridge/compute.h"
#include "bridge/data.h"
#include "intent/intent.h"
#include "intent_fixtures.h"
#include "search/ask_index.h"
#include "state/app_actions.h"
#include "state/app_apply.h"

namespace {
namespace VN_FILE_ID {

namespace fx = intent_fixtures;
using Texts = std::vector<std::string>;

constexpr const char* kTable = "desktop/tests/data/command_table.tsv";

struct Row {
    std::string half, page, sentence;
    Texts actions;                      // the plan's actions, in order
    std::optional<std::string> say;     // the say text contains this
    std::optional<std::string> refuse;  // a message that contains this
    int line = 0;
};

std::vector<std::string> split(std::string_view text, std::string_view sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(sep, start);
        out.emplace_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) return out;
        start = at + sep.size();
    }
}

std::vector<Row> read_table() {
    std::ifstream in(kTable);
    EXPECT_TRUE(in.good()) << "cannot read " << kTable;
    std::vector<Row> rows;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cols = split(line, "\t");
        if (cols.size() != 4) {
            ADD_FAILURE() << kTable << ":" << number << ": four columns expected";
            continue;
        }
        Row r{cols[0], cols[1], cols[2], {}, std::nullopt, std::nullopt, number};
        for (const std::string& part : split(cols[3], " || ")) {
            if (part.starts_with("do: ")) {
                for (const std::string& a : split(std::string_view(part).substr(4), " ; "))
                    r.actions.push_back(a);
            } else if (part.starts_with("say: ")) {
                r.say = part.substr(5);
            } else if (part.starts_with("refuse: ")) {
                r.refuse = part.substr(8);
            } else {
                ADD_FAILURE() << kTable << ":" << number << ": unknown expectation " << part;
            }
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

// The page as the window shows it: the capability open at its worked example
// with its answer computed ("-" is the home page).
intent::ScreenContext page(const std::string& key) {
    intent::ScreenContext c = intent::context_from_snapshot(fx::parse(fx::kHome));
    if (key == "-") return c;
    intent::update_context(c,
                           step::make(action::kind::Open{std::string(data::kCatalogModelId), key}));
    auto form = data::find_capability(key);
    EXPECT_TRUE(form.has_value()) << key;
    if (!form) return c;
    compute::ComputeResult r = compute::compute_request(compute::builtin_model(), *form).first;
    c.answer_state = r.solved ? "answer" : "refused";
    c.answer_message = r.message;
    for (const compute::ResultRow& row : r.rows)
        c.answer_values.push_back(intent::ScreenValue{row.symbol, row.label, row.shown, row.unit});
    c.path.push_back(c.capability_name);
    return c;
}

// Actions that change what the student works on (as opposed to what is shown).
bool changes_work(std::string_view text) {
    for (std::string_view p :
         {"set ", "find ", "reset", "open ", "home", "choose ", "quit", "reading "})
        if (text.starts_with(p)) return true;
    return false;
}

// Runs the plan's opens and sets through the reducer on the same page and
// gives the first set that changed an input other than the one it names.
std::optional<std::string> set_beside_its_input(const std::string& key,
                                                const intent::CommandPlan& plan) {
    app::AppState s;
    app::Effects effects;
    if (key != "-") app::open_capability(s, effects, app::kModelId, key, false);
    for (const step::Step& a : plan.actions) {
        const auto* set = step::find<action::kind::Set>(a.kind);
        if (!set && !step::is<action::kind::Open>(a.kind)) continue;
        const app::OpenCapability* cap = app::open_capability_of(s);
        std::vector<data::InputField> before;
        if (cap) before = cap->form.inputs;
        auto done = app::apply(s, action::Action{*step::action_of(a.kind)}, effects);
        cap = app::open_capability_of(s);
        if (!set || !done.ok() || !cap || cap->form.inputs.size() != before.size()) continue;
        for (std::size_t i = 0; i < before.size(); ++i)
            if (before[i].value != cap->form.inputs[i].value && before[i].symbol != set->input)
                return action::action_to_text(a) + " changed " + before[i].symbol;
    }
    return std::nullopt;
}

enum class Verdict { Done, Missed, WrongChange };

struct Judged {
    Verdict verdict;
    std::string got;  // what the reader gave, for the report
};

Judged judge(const Row& row) {
    intent::CommandResult r = intent::read_command_in(row.sentence, page(row.page));
    if (!r.ok()) {
        bool clear = row.refuse && r.error().find(*row.refuse) != std::string::npos;
        return {clear ? Verdict::Done : Verdict::Missed, "error: " + r.error().substr(0, 160)};
    }
    Texts got = fx::texts(r.value());
    std::string shown;
    for (const std::string& t : got) shown += (shown.empty() ? "" : " ; ") + t;
    if (r.value().say) shown += " || say: " + r.value().say->substr(0, 160);
    for (const std::string& t : got)
        if (changes_work(t) && (row.refuse || std::find(row.actions.begin(), row.actions.end(),
                                                        t) == row.actions.end()))
            return {Verdict::WrongChange, shown};
    if (auto beside = set_beside_its_input(row.page, r.value()))
        return {Verdict::WrongChange, shown + " (" + *beside + ")"};
    bool said = !row.say || (r.value().say && r.value().say->find(*row.say) != std::string::npos);
    bool done = !row.refuse && got == row.actions && said;
    return {done ? Verdict::Done : Verdict::Missed, shown};
}

TEST(IntentCommandTable, StudentCommandsPerHalf) {
    std::vector<Row> rows = read_table();
    ASSERT_GE(rows.size(), 80u);
    struct Tally {
        std::size_t total = 0, done = 0, wrong = 0;
    };
    Tally tune, held;
    for (const Row& row : rows) {
        ASSERT_TRUE(row.half == "tune" || row.half == "held") << "line " << row.line;
        Judged j = judge(row);
        Tally& t = row.half == "tune" ? tune : held;
        ++t.total;
        if (j.verdict == Verdict::Done) ++t.done;
        if (j.verdict == Verdict::WrongChange) {
            ++t.wrong;
            ADD_FAILURE() << "line " << row.line << " (" << row.page << "): \"" << row.sentence
                          << "\" changed what it was not asked to: " << j.got;
        }
        // Only the tuning half is shown command by command.
        if (row.half == "tune" && j.verdict == Verdict::Missed)
            std::printf("  missed line %d (%s): \"%s\" gave %s\n", row.line, row.page.c_str(),
                        row.sentence.c_str(), j.got.c_str());
    }
    auto rate = [](const Tally& t) {
        return t.total ? 100.0 * static_cast<double>(t.done) / static_cast<double>(t.total) : 0.0;
    };
    std::printf(
        "command table: tune %zu/%zu (%.1f %%), held %zu/%zu (%.1f %%); wrong changes %zu\n",
        tune.done, tune.total, rate(tune), held.done, held.total, rate(held),
        tune.wrong + held.wrong);
    EXPECT_GE(rate(held), 85.0);
    EXPECT_EQ(tune.wrong + held.wrong, 0u);
}

// Every name of a choice value, as the model declares it for questions and
// as the value is written, typed on every page in the ways a student asks
// for a method: on a page that offers the value it sets that choice and
// nothing else ("use improved euler" is heun on every page with a method);
// on a page with a choice that lacks the value it changes nothing (the
// choices are named); on a page without a choice it sets no input.
TEST(IntentCommandTable, ChoiceNamesOnEveryPage) {
    const ask::Declarations& declared = ask::index(compute::builtin_model().engine())->declared;
    std::vector<std::pair<std::string, std::string>> names;  // (value, words typed)
    for (const auto& [value, phrases] : declared.choice_names) {
        names.emplace_back(value, value);
        for (const ask::Phrase& phrase : phrases) {
            std::string words;
            for (const std::string& w : phrase) words += (words.empty() ? "" : " ") + w;
            names.emplace_back(value, words);
        }
    }
    ASSERT_FALSE(names.empty());
    std::size_t offered = 0, sentences = 0;
    for (const data::IndexModel& model : data::read_catalog())
        for (const data::IndexTopic& topic : model.topics)
            for (const data::IndexCap& cap : topic.caps) {
                auto form = data::find_capability(cap.key);
                ASSERT_TRUE(form.has_value()) << cap.key;
                const data::InputField* choice = nullptr;
                for (const data::InputField& f : form->inputs)
                    if (f.type == "choice") choice = &f;
                const intent::ScreenContext screen = page(cap.key);
                for (const auto& [value, words] : names) {
                    std::vector<std::string> typed = {"use " + words, "switch to " + words};
                    if (choice) {
                        typed.push_back("set " + choice->symbol + " to " + words);
                        typed.push_back("switch the " + choice->symbol + " to " + words);
                    }
                    const bool offers =
                        choice && std::find(choice->choices.begin(), choice->choices.end(),
                                            value) != choice->choices.end();
                    for (const std::string& sentence : typed) {
                        SCOPED_TRACE(cap.key + ": " + sentence);
                        ++sentences;
                        intent::CommandResult r = intent::read_command_in(sentence, screen);
                        if (offers) {
                            ++offered;
                            ASSERT_TRUE(r.ok()) << r.error();
                            EXPECT_EQ(fx::texts(r.value()),
                                      Texts{"set " + choice->symbol + " " + value});
                            continue;
                        }
                        if (!r.ok()) continue;
                        for (const std::string& t : fx::texts(r.value()))
                            EXPECT_FALSE(t.starts_with("set ")) << t;
                        if (auto beside = set_beside_its_input(cap.key, r.value()))
                            ADD_FAILURE() << *beside;
                    }
                }
            }
    std::printf("choice names: %zu sentences, %zu on a page that offers the value\n", sentences,
                offered);
    EXPECT_GT(offered, 0u);
}

// Every capability opens by its whole name as the navigation lists it,
// typed after an open verb, in any letter case, on the home page and on
// another capability's page: also a name that holds "and", commas or
// "2x2", and with a clause after it, which then runs on the page opened.
TEST(IntentCommandTable, EveryCapabilityOpensByItsWholeName) {
    std::size_t names = 0;
    for (const data::IndexModel& model : data::read_catalog())
        for (const data::IndexTopic& topic : model.topics)
            for (const data::IndexCap& cap : topic.caps) {
                ++names;
                const std::string open = "open " + model.id + "/" + cap.key;
                std::string lower = cap.name;
                for (char& c : lower)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                struct Case {
                    std::string page, sentence;
                    Texts want;
                };
                const Case kTyped[] = {
                    {"-", "open " + cap.name, {open}},
                    {"-", "go to the " + lower, {open}},
                    {"-", "open " + cap.name + " and switch to dark mode", {open, "theme dark"}},
                    {"euler_method", "open " + lower + ", then reset", {open, "reset"}},
                };
                for (const Case& c : kTyped) {
                    SCOPED_TRACE(c.page + ": " + c.sentence);
                    intent::CommandResult r = intent::read_command_in(c.sentence, page(c.page));
                    ASSERT_TRUE(r.ok()) << r.error();
                    EXPECT_EQ(fx::texts(r.value()), c.want);
                    EXPECT_FALSE(r.value().say.has_value()) << *r.value().say;
                }
            }
    EXPECT_GT(names, 50u);
}

}  // namespace VN_FILE_ID
}  // namespace
