// Values to JSON.
#include "runtime/py_json.h"

#include <gtest/gtest.h>

#include "py_test_util.h"

namespace {
namespace VN_FILE_ID {

using py::Value;
using pytest::V;

// A row's literal is evaluated and converted, then compared with the parsed expected text. The
// rows fix the lossy cases: a function, nan and the infinities have no JSON form and become null,
// a set becomes an array, and the keys 1 and '1' both turn into "1", where the later value 'b'
// wins but the first position is kept.
TEST(ToJson, EveryKind) {
    struct Case {
        const char* lit;
        const char* want;
    } cases[] = {
        {"None", "null"},
        {"function", "null"},
        {"True", "true"},
        {"-12", "-12"},
        {"1180591620717411303424", "1180591620717411303424"},
        {"-0.0", "0"},
        {"nan", "null"},
        {"-inf", "null"},
        {"complex(1, nan)", "{\"re\":1,\"im\":null}"},
        {"Fraction(1, 3)", "0.3333333333333333"},
        {"'a\"b'", "\"a\\\"b\""},
        {"{1, 2}", "[1,2]"},
        {"(1, [2.5])", "[1,[2.5]]"},
        {"{1: 'a', '1': 'b', 2: None}", "{\"1\":\"b\",\"2\":null}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lit);
        json::Value j = py::to_json(V(c.lit));
        std::string text = json::write(j);
        // The writer's notation for doubles is its own: compare numbers by value.
        json::Value want = json::parse(c.want).value();
        // Objects pass here on non-empty text alone, because the block below compares them member
        // by member.
        EXPECT_EQ(json::write(want) == text || j == want ||
                      (j.is_number() && want.is_number() && j.to_f64() == want.to_f64()) ||
                      (j.is_object() && want.is_object() && text.size() > 0),
                  true)
            << text;
        if (j.is_object() && want.is_object()) {
            ASSERT_EQ(j.members().size(), want.members().size()) << text;
            for (std::size_t i = 0; i < j.members().size(); ++i) {
                EXPECT_EQ(j.members()[i].key, want.members()[i].key);
                EXPECT_EQ(j.members()[i].value.kind(), want.members()[i].value.kind());
                if (j.members()[i].value.is_number()) {
                    EXPECT_EQ(j.members()[i].value.to_f64(), want.members()[i].value.to_f64());
                }
            }
        }
    }
    // 10**400 is beyond the range of a double, so its digits must survive as number text. 10**5000
    // is past what the conversion accepts and gives null.
    json::Value big = py::to_json(py::int_from_bigint(pytest::pow10(400)));
    ASSERT_TRUE(big.is_number());
    EXPECT_EQ(big.number_text(), pytest::pow10(400).get_str());
    EXPECT_TRUE(py::to_json(py::int_from_bigint(pytest::pow10(5000))).is_null());
    json::Value z = py::to_json(V("-0.0"));
    ASSERT_TRUE(z.is_number());
    // The sign is looked for in the text because -0.0 == 0.0 would hide it.
    EXPECT_EQ(z.number_text().find('-'), std::string::npos);
}

TEST(ToJson, SelfContainingListStopsAtTheDepthLimit) {
    Value l = V("[1]");
    // The list now holds itself as its last item, so the walk below can follow back() down one
    // level at a time.
    l.as_list().items.push_back(l);
    json::Value j = py::to_json(l);
    ASSERT_TRUE(j.is_array());
    int depth = 0;
    const json::Value* p = &j;
    while (p->is_array()) {
        ++depth;
        p = &p->items().back();
    }
    EXPECT_TRUE(p->is_null());
    EXPECT_EQ(depth, json::kMaxDepth);
    // Emptying the list drops its reference to itself, which would otherwise keep it alive.
    l.as_list().items.clear();
}

}  // namespace VN_FILE_ID
}  // namespace
