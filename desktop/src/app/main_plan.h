// `velnor --do "sentence" --plan`: the plan of a sentence printed without
// opening the window, read against the window as it opens (the home page,
// or the capability named with --open).
#pragma once

#include <string>
#include <vector>

#include "app/main.h"

namespace vmain {

// What a plan run prints: the text form of each action on its own line,
// then the text to say (when there is one) on a line that starts with "# "
// (a comment line, so the output still reads as a list of steps); or the
// reader's message for standard error.
struct PlanOutput {
    std::string out;  // standard output
    std::string err;  // standard error
    int status = 0;   // 0 with a plan, 1 with a message
};

// The plan of the "--do" sentence, read against the window that "--open"
// ("model" or "model/capability") and "--theme" would show at start.
PlanOutput plan_output(const Args& args);

// Prints plan_output and gives its status.
int print_plan(const Args& args);

}  // namespace vmain
