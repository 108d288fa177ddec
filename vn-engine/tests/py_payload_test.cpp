// The table of payload operations: the operators hand their operands to the
// owners' slots with the runtime's Op, in the order multiprecision first, then
// symbolic; and a slot left empty (an engine that was never started) makes
// every operation on that kind fail as an unsupported operand does, or take
// the plain default, without crashing.
#include "runtime/py_payload.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "modules/pyre.h"
#include "numeric/pympf.h"
#include "py_test_util.h"
#include "runtime/py_arith.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "runtime/py_json.h"
#include "runtime/py_text.h"
#include "sym_test_util.h"

namespace {
namespace VN_FILE_ID {

using py::Kind;
using py::Op;
using py::Value;

// The order pairs a kind with its entry in the fixture's saved array, so saving and restoring must
// walk this same list.
constexpr std::array<Kind, 6> kPayloadKinds = {Kind::Complex, Kind::Regex, Kind::Match,
                                               Kind::Expr,    Kind::Poly,  Kind::Mpf};

// Saves the owners' slots and puts them back after each test, so a test may
// empty or replace them.
class PayloadSlots : public ::testing::Test {
  protected:
    void SetUp() override {
        for (std::size_t i = 0; i < kPayloadKinds.size(); ++i) {
            saved_[i] = py::payload_ops(kPayloadKinds[i]);
        }
    }
    // The registered slots are shared by the whole process, so a test that left them empty or
    // faked would change the results of the tests that run after it.
    void TearDown() override {
        for (std::size_t i = 0; i < kPayloadKinds.size(); ++i) {
            py::register_payload_ops(kPayloadKinds[i], saved_[i]);
        }
    }
    // A default-made table has no slot filled, which stands for an engine that was never started.
    static void empty_all() {
        for (Kind k : kPayloadKinds) py::register_payload_ops(k, py::PayloadOps{});
    }

  private:
    std::array<py::PayloadOps, kPayloadKinds.size()> saved_{};
};

Value mpf(std::int64_t n) {
    return Value::from_mpf(vn::make_rc<const pympf::Mpf>(pympf::int_to_mpf(64, n)));
}

Value expr_x() { return Value::from_expr(symtest::S("x")); }

Value match_of(const char* pattern, const char* text) {
    auto p = pyre::compile(pattern, 0);
    EXPECT_TRUE(p.ok());
    // "search" lets the match begin anywhere: b+ in "abbc" spans 1 to 3.
    auto m = pyre::pattern_match(p.value(), "search", py::new_str(std::string_view(text)), 0);
    EXPECT_TRUE(m.ok());
    return m.value();
}

// Turns success and failure into one string, so a table can state either as its expected text.
std::string show(const py::Result<Value>& r) {
    return r.ok() ? py::repr(r.value()) : py::debug_py_error(r.error());
}

// What the last call of the fake hand-overs saw.
std::vector<std::pair<std::string, Op>> g_seen;

// Notes the call before deciding, so a declined pair shows up in g_seen too. An empty optional
// means "not mine" and lets the next owner try; an error Result would end the operation instead.
std::optional<py::Result<Value>> fake_mpf(const Value&, const Value& b, Op op) {
    g_seen.emplace_back("mpf", op);
    if (b.is(Kind::Expr)) return std::nullopt;  // left to the next owner
    return py::Result<Value>(py::new_str("mpf"));
}
// Accepts whatever it is given, so it ends the chain.
std::optional<py::Result<Value>> fake_symbolic(const Value&, const Value&, Op op) {
    g_seen.emplace_back("symbolic", op);
    return py::Result<Value>(py::new_str("symbolic"));
}

TEST_F(PayloadSlots, OperatorsHandOverWithTheirOp) {
    py::PayloadOps m;
    // Only the binary slot is filled, and registering replaces the kind's whole table, so nothing
    // of the real owner is left for it during this test.
    m.binary = fake_mpf;
    py::register_payload_ops(Kind::Mpf, m);
    py::PayloadOps s;
    s.binary = fake_symbolic;
    py::register_payload_ops(Kind::Expr, s);
    py::register_payload_ops(Kind::Poly, s);

    struct Case {
        py::Result<Value> (*op)(const Value&, const Value&);
        Op want;
    };
    const Case cases[] = {{py::op_add, Op::Add},
                          {py::op_sub, Op::Sub},
                          {py::op_mul, Op::Mul},
                          {py::op_truediv, Op::Div},
                          {py::op_pow, Op::Pow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(py::op_symbol(c.want)));
        // The log grows across calls; without clearing it, the comparison would also see the
        // previous operator's entries.
        g_seen.clear();
        EXPECT_EQ(show(c.op(mpf(2), Value::from_int(3))), "'mpf'");
        EXPECT_EQ(g_seen, (std::vector<std::pair<std::string, Op>>{{"mpf", c.want}}));
        // The multiprecision owner is asked first; declining passes the pair on.
        g_seen.clear();
        // The second operand is an expression, which fake_mpf declines. Two log entries in this
        // order prove who was asked first and that both received the same Op.
        EXPECT_EQ(show(c.op(mpf(2), expr_x())), "'symbolic'");
        EXPECT_EQ(g_seen,
                  (std::vector<std::pair<std::string, Op>>{{"mpf", c.want}, {"symbolic", c.want}}));
    }
    // % is the runtime's own: no owner is asked.
    g_seen.clear();
    // The fake symbolic owner would have answered 'symbolic' had it been asked; the error and the
    // empty log show that it was not.
    EXPECT_EQ(show(py::op_mod(expr_x(), Value::from_int(3))),
              "Type(\"unsupported operand for %\")");
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(PayloadSlots, AnEmptySlotIsAnUnsupportedOperand) {
    // Zero is chosen so that truthiness tells the two states apart: the owner's slot says false,
    // the plain default says true.
    const Value m = mpf(0);
    const Value x = expr_x();
    const Value z = Value::from_complex(3, 4);
    // The match and the pattern are built while the slots are still filled; the values themselves
    // outlive the emptying below.
    const Value match = match_of("b+", "abbc");
    auto regex = pyre::compile("b+", 0);
    ASSERT_TRUE(regex.ok());
    const Value pattern = Value::from_regex(regex.value());
    // With the owners' slots filled (the engine started).
    EXPECT_EQ(show(py::op_add(m, Value::from_int(1))), "1.0");
    // The absolute value of 3+4j is 5, the float the owner's slot computes.
    EXPECT_EQ(show(py::builtin_abs(z)), "5.0");
    EXPECT_EQ(py::repr(match), "<re.Match object; span=(1, 3), match='bb'>");
    EXPECT_EQ(py::repr(pattern), "re.compile('b+')");
    EXPECT_EQ(show(py::get_item(match, Value::from_int(0))), "'bb'");
    EXPECT_FALSE(py::truthy(m));

    // From here on no owner answers. The operations in the table run while the array is being
    // built, so the array has to stay below this call.
    empty_all();
    struct Case {
        const char* what;
        py::Result<Value> got;
        const char* want;
    };
    // The multiprecision number stands on the left and on the right, since an operand on either
    // side sends the pair to the owner. Division is named "/" and the unary operations have names
    // of their own in the message.
    const Case cases[] = {
        {"mpf + 1", py::op_add(m, Value::from_int(1)), "Type(\"unsupported operand for +\")"},
        {"1 - mpf", py::op_sub(Value::from_int(1), m), "Type(\"unsupported operand for -\")"},
        {"mpf * 2.0", py::op_mul(m, Value::from_float(2)), "Type(\"unsupported operand for *\")"},
        {"mpf / 2", py::op_truediv(m, Value::from_int(2)), "Type(\"unsupported operand for /\")"},
        {"mpf ** 2", py::op_pow(m, Value::from_int(2)), "Type(\"unsupported operand for **\")"},
        {"-mpf", py::op_neg(m), "Type(\"unsupported operand for unary -\")"},
        {"abs(mpf)", py::builtin_abs(m), "Type(\"unsupported operand for abs\")"},
        {"abs(complex)", py::builtin_abs(z), "Type(\"unsupported operand for abs\")"},
        {"x + 1", py::op_add(x, Value::from_int(1)), "Type(\"unsupported operand for +\")"},
        {"x ** 2", py::op_pow(x, Value::from_int(2)), "Type(\"unsupported operand for **\")"},
        {"match[0]", py::get_item(match, Value::from_int(0)),
         "Type(\"object is not subscriptable\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(show(c.got), c.want);
    }
    // Conversions and comparisons have their own error texts, not the operators' wording.
    auto f = py::to_float(m);
    ASSERT_FALSE(f.ok());
    EXPECT_EQ(py::debug_py_error(f.error()), "Type(\"a number is required\")");
    auto lt = py::op_lt(m, Value::from_int(1));
    ASSERT_FALSE(lt.ok());
    EXPECT_EQ(py::debug_py_error(lt.error()), "Type(\"'<' not supported\")");
    // Equality returns a plain bool and cannot report a failure, so without a slot even a value
    // compared with itself is unequal.
    EXPECT_FALSE(py::eq(m, m));
    EXPECT_TRUE(py::truthy(m));
    // Printing falls back to the bare name of the kind, without the number, pattern or span that
    // the owner would add.
    EXPECT_EQ(py::repr(m), "<mpf>");
    EXPECT_EQ(py::repr(pattern), "<re.Pattern>");
    EXPECT_EQ(py::repr(match), "<re.Match>");
    EXPECT_TRUE(py::to_json(m).is_null());
}

}  // namespace VN_FILE_ID
}  // namespace
