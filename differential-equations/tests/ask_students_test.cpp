// The question reader over the built-in model, measured on questions written
// the way first-year students write them. The tables:
//   - vn-engine/tests/ask_students.tsv (made with ask_students_table.py, whose
//     expected values come from separate computation), the reader's own
//     table, each row in a fixed half "tune" or "held";
//   - differential-equations/tests/data/questions/students.jsonl, questions
//     written apart from the reader and its tables, with their expected
//     capability, inputs and results; students_halves.txt gives, line by line,
//     the half drawn at random before the reader was changed ("opened": a
//     held question read once it had been answered wrongly, since counted
//     with the tune half);
//   - fresh.jsonl with fresh_halves.txt, a second table written apart later
//     in the same way (fresh_values.py recomputes its expected results),
//     homework.jsonl with homework_halves.txt, a third one, exam.jsonl
//     with exam_halves.txt, a fourth one (exam_values.py), quiz.jsonl with
//     quiz_halves.txt, a fifth one (quiz_values.py), tutor.jsonl with
//     tutor_halves.txt, a sixth one (tutor_values.py), textbook.jsonl with
//     textbook_halves.txt, a seventh one (textbook_values.py),
//     practice.jsonl with practice_halves.txt, an eighth one
//     (practice_values.py), forum.jsonl with forum_halves.txt, a ninth
//     one (forum_values.py), and review.jsonl with review_halves.txt, a
//     tenth one (review_values.py);
//   - outside.jsonl, questions about something the model does not do.
// A question is read whole when the reader names the expected capability,
// places every stated value right (and nothing else), and answers with the
// expected results without a failure notice; a question about something else
// must get the not-read card or a refusal, never an answer.
//
// Besides the rates, each table counts the answers given with confidence
// ("SOLVED") from a wrong capability or a wrong value, and the right
// readings that still carry a doubt (the window shows them as a closest
// match). VN_STUDENTS_VERBOSE=1 lists the misses of the tune halves; the held
// halves are reported only as counts, since they are never read to adjust
// the reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ask/ask_read.h"
#include "base/json.h"
#include "exact/sym_eval.h"
#include "model/lib.h"
#include "symbolic/symparse.h"

namespace {
namespace VN_FILE_ID {

std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (true) {
        std::size_t j = text.find(separator, i);
        out.push_back(text.substr(i, j == std::string::npos ? std::string::npos : j - i));
        if (j == std::string::npos) break;
        i = j + separator.size();
    }
    return out;
}

std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

bool close(double got, double want, double relative) {
    return std::fabs(got - want) <= relative * std::max(1.0, std::fabs(want));
}

// An expression or text compared without blanks, "*" and letter case.
std::string plain(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '*')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::optional<double> number_of(const std::string& text) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return std::nullopt;
    return v;
}

// Two expressions in the same letters agree when they have the same value at
// a few points (written "y cos(t)" and "y*cos(t)" are one expression).
bool same_expression(const std::string& a, const std::string& b) {
    static const std::regex word("[A-Za-z_][A-Za-z_0-9]*");
    static const std::set<std::string> functions = {"sin", "cos",  "tan",  "exp",  "log",
                                                    "ln",  "sqrt", "sinh", "cosh", "tanh",
                                                    "abs", "pi",   "e",    "E"};
    std::vector<std::string> names;
    for (const std::string* text : {&a, &b})
        for (auto it = std::sregex_iterator(text->begin(), text->end(), word);
             it != std::sregex_iterator(); ++it)
            if (functions.count(it->str()) == 0 &&
                std::find(names.begin(), names.end(), it->str()) == names.end())
                names.push_back(it->str());
    auto ea = symparse::parse_expression(a, names);
    auto eb = symparse::parse_expression(b, names);
    if (!ea.ok() || !eb.ok()) return false;
    for (double at : {0.37, 1.21, 2.03}) {
        sym::SymbolLookup lookup = [&](std::string_view name) -> std::optional<double> {
            std::size_t i = std::find(names.begin(), names.end(), name) - names.begin();
            return at + 0.29 * static_cast<double>(i);
        };
        auto va = sym::expr_to_f64(*ea.value(), lookup);
        auto vb = sym::expr_to_f64(*eb.value(), lookup);
        if (!va.ok() || !vb.ok() || !close(va.value(), vb.value(), 1e-9)) return false;
    }
    return true;
}

// A JSON value against an expected JSON value: numbers within the tolerance (a
// placed text "5730 yr" by its leading number), arrays element by element,
// complex numbers by their parts, texts plainly or as the same expression.
bool agrees(const json::Value& got, const json::Value& want, double relative) {
    if (want.is_array()) {
        if (!got.is_array() || got.items().size() != want.items().size()) return false;
        for (std::size_t i = 0; i < got.items().size(); ++i)
            if (!agrees(got.items()[i], want.items()[i], relative)) return false;
        return true;
    }
    if (want.is_object()) {
        if (!got.is_object()) return false;
        for (const json::Member& m : want.members()) {
            const json::Value* g = got.find(m.key);
            if (g == nullptr || !agrees(*g, m.value, relative)) return false;
        }
        return true;
    }
    if (want.is_bool()) return got.is_bool() && got.as_bool() == want.as_bool();
    if (want.is_number()) {
        double w = want.to_f64().value_or(NAN);
        if (got.is_number()) return close(got.to_f64().value_or(NAN), w, relative);
        if (got.is_string()) {
            std::optional<double> g = number_of(got.as_string());
            return g && close(*g, w, relative);
        }
        return false;
    }
    if (want.is_string()) {
        if (got.is_number()) {
            std::optional<double> w = number_of(want.as_string());
            return w && plain(want.as_string()) == plain(json::write(got)) &&
                   close(got.to_f64().value_or(NAN), *w, relative);
        }
        if (!got.is_string()) return false;
        if (plain(got.as_string()) == plain(want.as_string())) return true;
        // A written list against the list it stands for.
        if (auto g = json::parse(got.as_string()); g.ok() && g.value().is_array()) {
            auto w = json::parse(want.as_string());
            if (w.ok()) return agrees(g.value(), w.value(), relative);
        }
        return same_expression(got.as_string(), want.as_string());
    }
    return got.is_null() && want.is_null();
}

// The expected value in the old table's text form: "[..]" a list, a number,
// "true"/"false", else a text.
json::Value expected_of(const std::string& text) {
    if (!text.empty() && (text[0] == '[' || text == "true" || text == "false"))
        if (auto v = json::parse(text); v.ok()) return v.value();
    if (auto v = json::parse(text); v.ok() && v.value().is_number()) return v.value();
    return json::Value::string(text);
}

// Every expected input placed with its value, and nothing else.
bool inputs_agree(const json::Value& inputs, const json::Value& expected) {
    if (!inputs.is_object() || inputs.members().size() != expected.members().size()) return false;
    for (const json::Member& m : expected.members()) {
        const json::Value* got = inputs.find(m.key);
        if (got == nullptr || !agrees(*got, m.value, 1e-8)) return false;
    }
    return true;
}

const json::Value* answer_value(const json::Value& answer, const std::string& name) {
    const json::Value* values = answer.find("values");
    if (values == nullptr || !values->is_array()) return nullptr;
    for (const json::Value& v : values->items())
        if (v.items().size() >= 2 && v.items()[0].is_string() && v.items()[0].as_string() == name)
            return &v.items()[1];
    return nullptr;
}

double percent(std::size_t part, std::size_t whole) {
    return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

// One question with what it must give. An empty key: a question outside the
// model.
struct Case {
    std::string half;  // "tune", "held" or "opened" (counted with "tune")
    std::string question;
    std::string key;
    json::Value inputs = json::Value::object();
    // Expected results: name, value and relative tolerance.
    std::vector<std::tuple<std::string, json::Value, double>> results;
};

enum class Verdict {
    Whole,        // read whole (or, outside the model, not answered)
    Doubted,      // the right capability and values, but not answered for a doubt
    Partial,      // anything else that is not answered
    WrongAnswer,  // answered with confidence from a wrong reading
};

Verdict judge(const Case& c, const json::Value& r, std::string& why) {
    const std::string outcome = r.get("outcome").is_string() ? r.get("outcome").as_string() : "";
    const json::Value* answer = r.find("answer");
    const bool answered = answer != nullptr && outcome == "SOLVED";
    const json::Value& cap = r.get("capability");
    const std::string key = cap.is_string() ? cap.as_string() : "";
    why = (key.empty() ? outcome : key) + " " + json::write(r.get("inputs")) + " " +
          (r.get("message").is_string() ? r.get("message").as_string() : "");
    if (c.key.empty()) {
        // No capability is the not-read card with the closest capabilities,
        // whether the reader found the question outside the model or found no
        // capability word in it at all; any other unanswered outcome is a
        // refusal.
        if (answered) return Verdict::WrongAnswer;
        return key.empty() ? Verdict::Whole : Verdict::Partial;
    }
    const bool inputs = key == c.key && inputs_agree(r.get("inputs"), c.inputs);
    bool value = answered;
    for (const auto& [name, want, tolerance] : c.results) {
        if (!value) break;
        const json::Value* got = answer_value(*answer, name);
        value = got != nullptr && agrees(*got, want, tolerance);
        if (!value) why += " [" + name + " = " + (got ? json::write(*got) : "none") + "]";
    }
    if (key == c.key && inputs && value) return Verdict::Whole;
    if (answered) return Verdict::WrongAnswer;
    return key == c.key && inputs ? Verdict::Doubted : Verdict::Partial;
}

struct Tally {
    std::size_t total = 0, whole = 0, doubted = 0, wrong = 0;
    // The misses by class: the not-read card, another capability (not
    // answered), the right capability with values missing or wrong.
    std::size_t not_read = 0, other_capability = 0, values_missed = 0;
    // The wrong answers by class: another capability, or its own with a wrong value.
    std::size_t wrong_capability = 0;
    double rate() const { return percent(whole, total); }
};

// Reads every case, prints the rates of both halves and returns the tallies
// (tune, held); the wrong answers of both halves are listed in `wrong`.
std::pair<Tally, Tally> measure(const std::string& table, const std::vector<Case>& cases,
                                std::string& wrong) {
    const engine::Engine& e = model_lib::bundled_model();
    const bool verbose = std::getenv("VN_STUDENTS_VERBOSE") != nullptr;
    Tally tally[2];
    for (const Case& c : cases) {
        const int h = c.half == "held" ? 1 : 0;
        json::Value r = ask::result_to_json(ask::read_question(e, c.question));
        std::string why;
        Verdict v = judge(c, r, why);
        Tally& t = tally[h];
        ++t.total;
        if (v == Verdict::Whole) ++t.whole;
        if (v == Verdict::Doubted) ++t.doubted;
        if (v == Verdict::Partial) {
            const json::Value& cap = r.get("capability");
            if (!cap.is_string()) {
                ++t.not_read;
            } else if (cap.as_string() != c.key) {
                ++t.other_capability;
            } else {
                ++t.values_missed;
            }
        }
        if (v == Verdict::WrongAnswer) {
            ++t.wrong;
            const json::Value& cap = r.get("capability");
            if (!cap.is_string() || cap.as_string() != c.key) ++t.wrong_capability;
            // The held half is not read: only its count is shown.
            wrong += h == 0 ? "\n  " + c.question + " -> " + why
                            : "\n  (a question of the held half of " + table + ")";
        }
        if (verbose && h == 0 && v != Verdict::Whole)
            std::printf("%s %s [%s] %s\n    -> %s\n", table.c_str(),
                        v == Verdict::Doubted ? "DOUBTED" : "MISS", c.key.c_str(),
                        c.question.c_str(), why.c_str());
    }
    for (int h = 0; h < 2; ++h)
        std::printf(
            "%s %s: read whole %zu of %zu (%.1f%%); right but doubted %zu; answered "
            "wrongly %zu (%zu by another capability); not read %zu, another capability %zu, "
            "values missed %zu\n",
            table.c_str(), h == 0 ? "tune" : "held", tally[h].whole, tally[h].total,
            tally[h].rate(), tally[h].doubted, tally[h].wrong, tally[h].wrong_capability,
            tally[h].not_read, tally[h].other_capability, tally[h].values_missed);
    return {tally[0], tally[1]};
}

// The reader's own table: half, key, inputs "a=1; b=2", check "name=value"
// (within 1e-7) or "name~value" (within 2 %), question.
std::vector<Case> own_table() {
    std::vector<Case> out;
    for (const std::string& line : lines_of(VN_STUDENT_TABLE)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f = split(line, "\t");
        if (f.size() != 5) continue;
        Case c;
        c.half = f[0];
        c.key = f[1];
        c.question = f[4];
        if (!f[2].empty())
            for (const std::string& pair : split(f[2], "; ")) {
                std::size_t eq = pair.find('=');
                c.inputs.append(pair.substr(0, eq), expected_of(pair.substr(eq + 1)));
            }
        if (!f[3].empty()) {
            std::size_t at = f[3].find_first_of("=~");
            c.results.emplace_back(f[3].substr(0, at), expected_of(f[3].substr(at + 1)),
                                   f[3][at] == '~' ? 0.02 : 1e-7);
        }
        out.push_back(std::move(c));
    }
    return out;
}

// Questions written apart from the reader (name.jsonl), with their halves
// (name_halves.txt).
std::vector<Case> written_apart(const std::string& name = "students") {
    const std::string dir = VN_QUESTION_DIR;
    std::vector<std::string> halves;
    for (const std::string& line : lines_of(dir + "/" + name + "_halves.txt"))
        if (!line.empty() && line[0] != '#') halves.push_back(line);
    std::vector<Case> out;
    std::size_t n = 0;
    for (const std::string& line : lines_of(dir + "/" + name + ".jsonl")) {
        if (line.empty()) continue;
        auto row = json::parse(line);
        EXPECT_TRUE(row.ok()) << line;
        if (!row.ok()) continue;
        const json::Value& v = row.value();
        Case c;
        c.half = n < halves.size() ? halves[n] : "";
        ++n;
        c.question = v.get("q").as_string();
        c.key = v.get("key").as_string();
        c.inputs = v.get("inputs");
        for (const json::Member& m : v.get("expect").members())
            c.results.emplace_back(m.key, m.value, 1e-6);
        out.push_back(std::move(c));
    }
    EXPECT_EQ(n, halves.size()) << "one half per question";
    return out;
}

std::vector<Case> outside() {
    std::vector<Case> out;
    for (const std::string& line : lines_of(std::string(VN_QUESTION_DIR) + "/outside.jsonl")) {
        if (line.empty()) continue;
        auto row = json::parse(line);
        EXPECT_TRUE(row.ok()) << line;
        if (!row.ok()) continue;
        Case c;
        c.half = "tune";
        c.question = row.value().get("q").as_string();
        out.push_back(std::move(c));
    }
    return out;
}

// VN_STUDENTS_PROBE="question|question|..." prints the reader's result of
// each question (a tool for reading new wordings, not a check).
TEST(StudentQuestions, Probe) {
    const char* probe = std::getenv("VN_STUDENTS_PROBE");
    if (probe == nullptr) GTEST_SKIP();
    for (const std::string& q : split(probe, "|"))
        std::printf(
            "%s\n  %s\n", q.c_str(),
            json::write(ask::result_to_json(ask::read_question(model_lib::bundled_model(), q)))
                .c_str());
}

// The share of the held half read whole, in percent, that the reader keeps.
constexpr double kOwnHeldPercent = 95.8;

TEST(StudentQuestions, OwnTable) {
    const engine::Engine& e = model_lib::bundled_model();
    std::vector<Case> cases = own_table();
    ASSERT_GE(cases.size(), 150u);
    std::string wrong;
    auto [tune, held] = measure("own table", cases, wrong);
    // Every capability of the model is asked at least once.
    std::set<std::string> keys;
    for (const Case& c : cases)
        if (!c.key.empty()) keys.insert(c.key);
    EXPECT_EQ(keys.size(), e.pack.procedures.size());
    // The held half is never tuned on: this is the level it reached.
    EXPECT_GE(held.rate(), kOwnHeldPercent);
    // No question is answered wrongly with confidence.
    EXPECT_TRUE(wrong.empty()) << "answered wrongly:" << wrong;
}

// A table written apart from the reader, in `<table>.jsonl` with its halves:
// it holds `rows` questions over every capability, its held half reads
// whole at least `floor` percent, and at most `most_wrong` questions are
// answered wrongly with confidence.
void expect_written_apart(const std::string& table, const std::string& label, std::size_t rows,
                          double floor, std::size_t most_wrong) {
    const engine::Engine& e = model_lib::bundled_model();
    std::vector<Case> cases = written_apart(table);
    std::set<std::string> keys;
    for (const Case& c : cases) keys.insert(c.key);
    EXPECT_EQ(keys.size(), e.pack.procedures.size());
    std::string wrong;
    auto [tune, held] = measure(label, cases, wrong);
    EXPECT_EQ(cases.size(), rows);
    EXPECT_GE(held.rate(), floor);
    EXPECT_LE(tune.wrong + held.wrong, most_wrong) << "answered wrongly:" << wrong;
}

// The share of the held half of the questions written apart read whole, in
// percent, and the wrong answers of both halves, at the last measurement.
constexpr double kApartHeldPercent = 92.3;
constexpr std::size_t kApartMostWrong = 0;

TEST(StudentQuestions, WrittenApart) {
    // The held half is never tuned on: the level it reached, and no more
    // wrong answers given with confidence than at that measurement.
    expect_written_apart("students", "written apart", 187, kApartHeldPercent, kApartMostWrong);
}

// A second table written apart, later, over every capability in the same
// five styles (fresh_values.py computes its expected results); its held half
// is counted, never read (its opened questions count with the tune half).
// The level and the wrong answers at the last measurement.
constexpr double kLaterHeldPercent = 81.1;
constexpr std::size_t kLaterMostWrong = 0;

TEST(StudentQuestions, WrittenLater) {
    expect_written_apart("fresh", "written later", 188, kLaterHeldPercent, kLaterMostWrong);
}

// A third table written apart, as homework questions over every capability
// in the same five styles (homework_values.py computes its expected
// results); its held half is counted, never read. The level and the wrong
// answers at the last measurement.
constexpr double kHomeworkHeldPercent = 78.5;
constexpr std::size_t kHomeworkMostWrong = 0;

TEST(StudentQuestions, Homework) {
    expect_written_apart("homework", "homework", 195, kHomeworkHeldPercent, kHomeworkMostWrong);
}

// A fourth table written apart, as exam revision questions, two for every
// capability in the same five styles (exam_values.py computes its expected
// results); its held half is counted, never read (its opened questions count
// with the tune half). The level at the last measurement; no question is
// answered wrongly.
constexpr double kExamHeldPercent = 91.8;
constexpr std::size_t kExamMostWrong = 0;

TEST(StudentQuestions, Exam) {
    expect_written_apart("exam", "exam", 154, kExamHeldPercent, kExamMostWrong);
}

// A fifth table written apart, as weekly quiz and study-group questions, two
// for every capability in the same five styles (quiz_values.py computes its
// expected results); its held half is counted, never read (its opened
// questions count with the tune half). The level at the last measurement; no
// question is answered wrongly.
constexpr double kQuizHeldPercent = 86.8;
constexpr std::size_t kQuizMostWrong = 0;

TEST(StudentQuestions, Quiz) {
    expect_written_apart("quiz", "quiz", 154, kQuizHeldPercent, kQuizMostWrong);
}

// A sixth table written apart, as questions typed into a tutoring chat or a
// help forum during coursework, two for every capability in the same five
// styles (tutor_values.py computes its expected results); its held half is
// counted, never read (its opened questions count with the tune half). The
// level at the last measurement.
constexpr double kTutorHeldPercent = 88.1;
constexpr std::size_t kTutorMostWrong = 0;

TEST(StudentQuestions, Tutor) {
    expect_written_apart("tutor", "tutor", 154, kTutorHeldPercent, kTutorMostWrong);
}

// A seventh table written apart, as end-of-section exercises are printed in
// textbooks, problem sheets and past exam papers (the model in words or as a
// displayed equation, named parameters, applied settings, targets said as
// events, parts (a) and (b)), two for every capability in the same five
// styles (textbook_values.py computes its expected results); its held half is
// counted, never read (its opened questions count with the tune half). The
// level at the last measurement; no question is answered wrongly.
constexpr double kTextbookHeldPercent = 84.3;
constexpr std::size_t kTextbookMostWrong = 0;

TEST(StudentQuestions, Textbook) {
    expect_written_apart("textbook", "textbook", 154, kTextbookHeldPercent, kTextbookMostWrong);
}

// An eighth table written apart, as people who use differential equations at
// work type their questions (an engineer, a nurse or pharmacist, an
// ecologist, a physicist in the lab, a finance analyst, a numerical analyst
// checking a solver, a teacher preparing a class: their field's words and
// units, context first, numbers inside sentences, formulas pasted from notes),
// two for every capability in the same five styles (practice_values.py
// computes its expected results); its held half is counted, never read (its
// opened questions count with the tune half). The level at the last
// measurement; no question is answered wrongly.
constexpr double kPracticeHeldPercent = 83.9;
constexpr std::size_t kPracticeMostWrong = 0;

TEST(StudentQuestions, Practice) {
    expect_written_apart("practice", "practice", 154, kPracticeHeldPercent, kPracticeMostWrong);
}

// A ninth table written apart, as questions are posted on a help forum (a
// title line, what was tried, inline TeX and unicode mathematics, a wrong
// answer of the poster's own beside the question), two for every capability
// in the same five styles (forum_values.py computes its expected results);
// its held half is counted, never read (its opened questions count with the
// tune half). The level at the last measurement; no question is answered
// wrongly.
constexpr double kForumHeldPercent = 66.2;
constexpr std::size_t kForumMostWrong = 0;

TEST(StudentQuestions, Forum) {
    expect_written_apart("forum", "forum", 154, kForumHeldPercent, kForumMostWrong);
}

// A tenth table written apart, as questions of a revision session (review
// sheet items, worked examples from class, a student's what-if follow-ups,
// office-hours and lab questions with measured data and units), two for
// every capability in the same five styles (review_values.py computes its
// expected results); its held half is counted, never read (its opened
// questions count with the tune half). The level at the last measurement; no
// question is answered wrongly.
constexpr double kReviewHeldPercent = 74.2;
constexpr std::size_t kReviewMostWrong = 0;

TEST(StudentQuestions, Review) {
    expect_written_apart("review", "review", 154, kReviewHeldPercent, kReviewMostWrong);
}

// An eleventh table written apart, as threads on a course discussion board or
// a question-and-answer site (a title line, the course or project, the
// problem pasted in unicode or inline TeX, the poster's own attempt and what
// the book or a classmate says, replies to others), one for every capability
// in the same five styles (thread_values.py computes its expected results);
// its held half is counted, never read (its opened questions count with the
// tune half). The level at the last measurement; no question is answered
// wrongly.
constexpr double kThreadHeldPercent = 41.6;
constexpr std::size_t kThreadMostWrong = 0;

TEST(StudentQuestions, Thread) {
    expect_written_apart("thread", "thread", 77, kThreadHeldPercent, kThreadMostWrong);
}

// A twelfth table written apart, as questions brought to office hours, a lab
// session or a homework-help desk (a setup in the student's own words,
// measured data in everyday units, the question before the data, what-if
// follow-ups that state every number again, one item of a worksheet), one
// for every capability in the same five styles (office_values.py computes its
// expected results); its held half is counted, never read (its opened
// questions count with the tune half). The level at the last measurement; no
// question is answered wrongly.
constexpr double kOfficeHeldPercent = 64.1;
constexpr std::size_t kOfficeMostWrong = 0;

TEST(StudentQuestions, Office) {
    expect_written_apart("office", "office", 77, kOfficeHeldPercent, kOfficeMostWrong);
}

// Questions the reader once read wrongly: each is read right, or not
// answered (a doubt), never answered wrongly. The values are worked by hand:
// t = T ln(1/p) / ln 2; v = (m g / c)(1 - e^{-c t / m}); L{u(t-1) sin(t-1)}
// = e^{-s} / (s^2 + 1).
TEST(StudentQuestions, ReadRightOrDoubted) {
    const engine::Engine& e = model_lib::bundled_model();
    struct Once {
        const char* question;
        const char* key;
        const char* result;
        double value;
    };
    const Once kCases[] = {
        {"A bone has lost 40% of its carbon-14. The half life of carbon-14 is 5730 years. How "
         "old is the bone?",
         "radiometric_age", "t", 4222.812854572362},
        {"A 70kg skydiver falls from rest. Air resistance is proportional to velocity with c = 14 "
         "kg/s and g = 9.8. What is the velocity after 10 s?",
         "linear_drag_velocity", "v", 42.36857112140598},
        {"A 70kg skydiver falls from rest with air resistance proportional to velocity with c = "
         "14 kg/s. How fast after 10 seconds?",
         "linear_drag_velocity", "v", 42.36857112140598},
        {"Laplace transform of sin(t-1)u(t-1) at s = 2", "laplace_time_shift", "F",
         0.027067056647322542},
    };
    for (const Once& c : kCases) {
        SCOPED_TRACE(c.question);
        json::Value r = ask::result_to_json(ask::read_question(e, c.question));
        ASSERT_TRUE(r.get("capability").is_string()) << json::write(r);
        EXPECT_EQ(r.get("capability").as_string(), c.key);
        if (r.get("outcome").as_string() != "SOLVED") continue;  // a doubt
        const json::Value* answer = r.find("answer");
        ASSERT_NE(answer, nullptr);
        const json::Value* got = answer_value(*answer, c.result);
        ASSERT_NE(got, nullptr) << json::write(r);
        EXPECT_NEAR(got->to_f64().value_or(NAN), c.value, 1e-9 * c.value);
    }
}

// The questions about something else that get the not-read card, at the
// last measurement; the others are refused.
constexpr std::size_t kOutsideNotRead = 24;

TEST(StudentQuestions, OutsideTheModel) {
    std::vector<Case> cases = outside();
    ASSERT_EQ(cases.size(), 25u);
    std::string wrong;
    auto [all, none] = measure("outside the model", cases, wrong);
    // None is answered.
    EXPECT_TRUE(wrong.empty()) << "answered:" << wrong;
    EXPECT_GE(all.whole, kOutsideNotRead);
}

}  // namespace VN_FILE_ID
}  // namespace
