// The per-thread symbolic variables.
#include "support/procedures_symbols.h"

#include <gtest/gtest.h>

#include <thread>

#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_text.h"
#include "symbolic/pysym_sympy.h"

namespace {
namespace VN_FILE_ID {

// Checks that a symbol is created once per thread and reused there, that each accessor yields an
// expression printing as its own name, and that the numeric key orders exact expressions by value.
// Values are compared by storage block where identity matters and by printed text elsewhere.
TEST(Symbols, OnePerThreadEqualAcrossThreads) {
    auto y1 = procedures::symbol_y();
    auto y2 = procedures::symbol_y();
    ASSERT_TRUE(y1.ok());
    ASSERT_TRUE(y2.ok());
    EXPECT_TRUE(y1.value().same_block(y2.value()));
    EXPECT_EQ(py::repr(y1.value()), "y");
    // Another thread makes its own symbol; only its name (as text) leaves it.
    std::string other_repr;
    // Starts as true so that the final check fails unless the thread really stored its comparison.
    bool other_same_block = true;
    // A pointer lets the other thread compare blocks without copying this thread's value.
    const py::Value* mine = &y1.value();
    std::thread t([&] {
        auto y = procedures::symbol_y();
        other_repr = py::repr(y.value());
        other_same_block = y.value().same_block(*mine);
    });
    // Both results are written by the thread through references, so they may be read only after
    // the join.
    t.join();
    EXPECT_EQ(other_repr, "y");
    EXPECT_FALSE(other_same_block);
}

TEST(Symbols, EachName) {
    struct Case {
        py::Result<py::Value> (*get)();
        const char* name;
    };
    for (const Case& c : {Case{procedures::symbol_x, "x"}, Case{procedures::symbol_s, "s"},
                          Case{procedures::symbol_y, "y"}}) {
        SCOPED_TRACE(c.name);
        auto v = c.get();
        ASSERT_TRUE(v.ok());
        EXPECT_TRUE(v.value().is(py::Kind::Expr));
        EXPECT_EQ(py::repr(v.value()), c.name);
    }
    auto slot = procedures::init_symbol_s();
    ASSERT_TRUE(slot.ok());
    // The loop has already called symbol_s on this thread, so its slot must be filled by now.
    EXPECT_EQ(slot.value()->state, procedures::SymbolSlot::State::Alive);
}

TEST(Symbols, NumericSortKeyOrdersEquilibria) {
    auto y = procedures::symbol_y();
    ASSERT_TRUE(y.ok());
    py::Value two = py::new_int(2);
    auto root = pysym::call_sympy("sqrt", std::span(&two, 1));
    ASSERT_TRUE(root.ok());
    auto neg = py::op_neg(root.value());
    ASSERT_TRUE(neg.ok());
    py::Value items = py::new_list({py::new_int(1), neg.value(), py::new_int(0)});
    auto sorted = py::builtin_sorted_key(items, procedures::numeric_sort_key_function(), false);
    ASSERT_TRUE(sorted.ok()) << py::debug_py_error(sorted.error());
    // The keys are 1, -1.414... and 0; the sorted list must still hold the exact items, not their
    // float keys.
    EXPECT_EQ(py::repr(sorted.value()), "[-sqrt(2), 0, 1]");
    py::Value key_args[1] = {neg.value()};
    auto key = procedures::numeric_sort_key(key_args);
    ASSERT_TRUE(key.ok());
    EXPECT_EQ(key.value().as_float(), -1.4142135623730951);
}

}  // namespace VN_FILE_ID
}  // namespace
