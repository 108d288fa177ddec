// The per-thread symbolic variables.
#include "procedures_symbols.h"

#include <gtest/gtest.h>

#include <thread>

#include "py_compare.h"
#include "py_text.h"

namespace {

TEST(Symbols, OnePerThreadEqualAcrossThreads) {
    auto y1 = procedures::symbol_y();
    auto y2 = procedures::symbol_y();
    ASSERT_TRUE(y1.ok());
    ASSERT_TRUE(y2.ok());
    EXPECT_TRUE(y1.value().same_block(y2.value()));
    EXPECT_EQ(py::repr(y1.value()), "y");
    // Another thread makes its own symbol; only its name (as text) leaves it.
    std::string other_repr;
    bool other_same_block = true;
    const py::Value* mine = &y1.value();
    std::thread t([&] {
        auto y = procedures::symbol_y();
        other_repr = py::repr(y.value());
        other_same_block = y.value().same_block(*mine);
    });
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
    EXPECT_EQ(slot.value()->state, procedures::SymbolSlot::State::Alive);
}

}  // namespace
