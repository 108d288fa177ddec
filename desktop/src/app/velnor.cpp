// The velnor executable's entry point.
#include <string>
#include <vector>

#include "app/main.h"

int main(int argc, char** argv) {
    vmain::Args args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return vmain::main(args);
}
