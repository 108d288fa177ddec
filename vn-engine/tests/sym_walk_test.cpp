// The one walk over expression trees: any_node visits depth first in stored
// order and stops at the first hit; map_children rebuilds through the
// simplifying builders and leaves leaves alone.
#include "exact/sym_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sym_test_util.h"

namespace {
namespace VN_FILE_ID {

using namespace symtest;
using sym::FuncKind;

// The nodes any_node visits, as text, until pred (a node printed as stop)
// holds.
std::vector<std::string> visits(const ExprRef& e, const std::string& stop) {
    std::vector<std::string> seen;
    sym::any_node(*e, [&](const sym::Expr& n) {
        seen.push_back(sym::expr_to_string(n));
        return seen.back() == stop;
    });
    return seen;
}

TEST(AnyNode, DepthFirstInStoredOrderUntilTheFirstHit) {
    using V = std::vector<std::string>;
    const ExprRef x = S("x"), y = S("y");
    // 2*x + sin(y)**3, stored [2*x, sin(y)**3]: sums and products by their
    // children in order, a power by its base then its exponent, a function by
    // its argument.
    const ExprRef e = add({mul({N(2), x}), pw(fn(FuncKind::sin, y), N(3))});
    EXPECT_EQ(visits(e, ""),
              (V{"2*x + sin(y)**3", "2*x", "2", "x", "sin(y)**3", "sin(y)", "y", "3"}));
    EXPECT_EQ(visits(e, "x"), (V{"2*x + sin(y)**3", "2*x", "2", "x"}));
    EXPECT_EQ(visits(e, "2*x + sin(y)**3"), (V{"2*x + sin(y)**3"}));
    EXPECT_EQ(visits(pi(), ""), (V{"pi"}));
}

TEST(MapChildren, RebuildsThroughTheBuilders) {
    const ExprRef x = S("x"), y = S("y");
    // Every child replaced by 0 where it is x: each kind's builder simplifies.
    auto zero_x = [&](const ExprRef& c) { return sym::expr_equal(c, x) ? N(0) : c; };
    struct Case {
        ExprRef e;
        const char* want;
    };
    const Case cases[] = {
        {add({x, y, N(1)}), "y + 1"},
        {mul({x, y}), "0"},
        {pw(y, x), "1"},
        {pw(x, N(-1)), "zoo"},
        {fn(FuncKind::cos, x), "1"},
        {fn(FuncKind::log, x), "zoo"},
        {fn(FuncKind::sin, y), "sin(y)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.e));
        EXPECT_EQ(str(sym::map_children(c.e, zero_x)), c.want);
    }
    // A leaf comes back as it is; f is not called.
    int calls = 0;
    auto count = [&](const ExprRef& c) {
        ++calls;
        return c;
    };
    for (const ExprRef& leaf : {x, N(5), pi(), E(), zoo(), nan()}) {
        EXPECT_TRUE(sym::map_children(leaf, count).same(leaf));
    }
    EXPECT_EQ(calls, 0);
}

}  // namespace VN_FILE_ID
}  // namespace
