// The question reader over the built-in model, measured on questions written
// the way first-year students write them (vn-engine/tests/ask_students.tsv,
// made with ask_students_table.py, whose expected values come from separate
// computation). Each row is in one of two fixed halves: "tune" and "held".
// A question is read whole when the reader names the expected capability,
// places every stated value (and nothing else), and answers with the
// expected value without a failure notice; a question about something else
// is read whole when it gets the not-read card. The rate of each half is
// printed; VN_STUDENTS_VERBOSE=1 lists every question that is not read whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ask/ask_read.h"
#include "base/json.h"
#include "model/lib.h"

namespace {
namespace VN_FILE_ID {

struct Row {
    std::string half, key, inputs, check, question;
};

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

std::vector<Row> read_table() {
    std::ifstream in(VN_STUDENT_TABLE);
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f = split(line, "\t");
        if (f.size() != 5) continue;
        rows.push_back({f[0], f[1], f[2], f[3], f[4]});
    }
    return rows;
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

// A JSON value against the expected text: numbers within the tolerance (a
// placed text "5730 yr" by its leading number), arrays element by element,
// texts compared plainly.
bool agrees(const json::Value& got, const std::string& want, double relative) {
    if (!want.empty() && want[0] == '[') {
        auto w = json::parse(want);
        if (!w.ok() || !got.is_array() || got.items().size() != w.value().items().size())
            return false;
        for (std::size_t i = 0; i < got.items().size(); ++i)
            if (!agrees(got.items()[i], json::write(w.value().items()[i]), relative)) return false;
        return true;
    }
    if (got.is_bool()) return want == (got.as_bool() ? "true" : "false");
    std::optional<double> w = number_of(want);
    if (got.is_number() && w) return close(got.to_f64().value_or(NAN), *w, relative);
    if (got.is_string()) {
        if (plain(got.as_string()) == plain(want)) return true;
        std::optional<double> g = number_of(got.as_string());
        return g && w && close(*g, *w, relative);
    }
    return false;
}

bool inputs_agree(const json::Value& inputs, const std::string& expected) {
    std::vector<std::string> pairs =
        expected.empty() ? std::vector<std::string>{} : split(expected, "; ");
    if (!inputs.is_object() || inputs.members().size() != pairs.size()) return false;
    for (const std::string& pair : pairs) {
        std::size_t eq = pair.find('=');
        const json::Value* got = inputs.find(pair.substr(0, eq));
        if (got == nullptr || !agrees(*got, pair.substr(eq + 1), 1e-9)) return false;
    }
    return true;
}

// The checked output of the answer: "name=value" within 1e-7, "name~value"
// within 2 %.
bool answer_agrees(const json::Value& answer, const std::string& check) {
    if (check.empty()) return true;
    std::size_t at = check.find_first_of("=~");
    std::string name = check.substr(0, at);
    double relative = check[at] == '~' ? 0.02 : 1e-7;
    const json::Value* values = answer.find("values");
    if (values == nullptr || !values->is_array()) return false;
    for (const json::Value& v : values->items())
        if (v.items().size() >= 2 && v.items()[0].is_string() && v.items()[0].as_string() == name)
            return agrees(v.items()[1], check.substr(at + 1), relative);
    return false;
}

double percent(std::size_t part, std::size_t whole) {
    return 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

// The share of the held half read whole, in percent, that the reader keeps.
constexpr std::size_t kHeldPercent = 60;

enum class Verdict { Whole, Partial, WrongAnswer };

Verdict judge(const Row& row, const json::Value& r, std::string& why) {
    const std::string outcome = r.get("outcome").is_string() ? r.get("outcome").as_string() : "";
    const json::Value* answer = r.find("answer");
    const bool answered = answer != nullptr && outcome == "SOLVED";
    const json::Value& c = r.get("capability");
    const std::string key = c.is_string() ? c.as_string() : "";
    if (row.key.empty()) {
        why = "read as " + (key.empty() ? outcome : key);
        // No capability is the not-read card with the closest capabilities,
        // whether the reader found the question outside the model or found no
        // capability word in it at all.
        if ((outcome == "OUT_OF_SCOPE" || outcome == "UNRECOGNIZED_FORMAT") && key.empty())
            return Verdict::Whole;
        return answered ? Verdict::WrongAnswer : Verdict::Partial;
    }
    const bool inputs = inputs_agree(r.get("inputs"), row.inputs);
    const bool value = answered && answer_agrees(*answer, row.check);
    why = (key.empty() ? outcome : key) + " " + json::write(r.get("inputs")) + " " +
          (r.get("message").is_string() ? r.get("message").as_string() : "");
    if (key == row.key && inputs && value) return Verdict::Whole;
    // An answer given with confidence must be the right one.
    if (answered && (key != row.key || !value)) return Verdict::WrongAnswer;
    return Verdict::Partial;
}

// VN_STUDENTS_PROBE="question|question|..." prints the reader's result of
// each question (a tool for reading new wordings, not a check).
TEST(StudentQuestions, Probe) {
    const char* probe = std::getenv("VN_STUDENTS_PROBE");
    if (probe == nullptr) GTEST_SKIP();
    for (const std::string& q : split(probe, "|"))
        std::printf("%s\n  %s\n", q.c_str(),
                    json::write(ask::read_question(model_lib::bundled_model(), q)).c_str());
}

TEST(StudentQuestions, RatesOfBothHalves) {
    const engine::Engine& e = model_lib::bundled_model();
    std::vector<Row> rows = read_table();
    ASSERT_GE(rows.size(), 150u);
    const bool verbose = std::getenv("VN_STUDENTS_VERBOSE") != nullptr;
    std::size_t whole[2] = {0, 0}, total[2] = {0, 0};
    std::string wrong;
    std::vector<std::string> keys;
    for (const Row& row : rows) {
        const int h = row.half == "held" ? 1 : 0;
        json::Value r = ask::read_question(e, row.question);
        std::string why;
        Verdict v = judge(row, r, why);
        ++total[h];
        if (v == Verdict::Whole) ++whole[h];
        if (v == Verdict::WrongAnswer) wrong += "\n  " + row.question + " -> " + why;
        if (verbose && v != Verdict::Whole)
            std::printf("%s MISS [%s] %s\n    -> %s\n", row.half.c_str(), row.key.c_str(),
                        row.question.c_str(), why.c_str());
        if (!row.key.empty()) keys.push_back(row.key);
    }
    std::printf(
        "student questions read whole: tune %zu of %zu (%.1f%%), held %zu of %zu (%.1f%%)\n",
        whole[0], total[0], percent(whole[0], total[0]), whole[1], total[1],
        percent(whole[1], total[1]));
    // Every capability of the model is asked at least once.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    EXPECT_EQ(keys.size(), e.pack.procedures.size());
    // The held half is never tuned on: this is the level it reached.
    EXPECT_GE(whole[1] * 100, total[1] * kHeldPercent);
    // No question is answered wrongly with confidence.
    EXPECT_TRUE(wrong.empty()) << "answered wrongly:" << wrong;
}

}  // namespace VN_FILE_ID
}  // namespace
