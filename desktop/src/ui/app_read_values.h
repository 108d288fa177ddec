// The texts of the values that the question reader found in a question, as
// the reading banner lists them.
#pragma once

#include <string>
#include <vector>

#include "bridge/search.h"

namespace app {

// One text per read value, in order: "{name} = {value}" followed by " {unit}"
// when the unit text is not empty; a whole number written with a trailing
// ".0" loses it. Gives no errors.
std::vector<std::string> format_read_values(const std::vector<search::ReadValue>& values);

}  // namespace app
