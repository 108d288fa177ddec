// The main of every test program: starts the engine as the programs do (the
// owners of the value runtime's payloads fill its table of operations), then
// runs the tests. A test that empties a slot of that table restores it.
#include <gtest/gtest.h>

#include "capability/engine.h"

int main(int argc, char** argv) {
    engine::start();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
