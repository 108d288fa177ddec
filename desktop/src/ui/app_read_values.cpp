/*
 * Builds the text of each read value, adding a unit only when there is one: "x", "3.0" and "m"
 * give "x = 3 m".
 */
#include "ui/app_read_values.h"

#include "state/app_actions.h"

namespace app {

std::vector<std::string> format_read_values(const std::vector<search::ReadValue>& values) {
    std::vector<std::string> out;
    out.reserve(values.size());
    for (const search::ReadValue& v : values) {
        std::string text = v.name + " = " + trim_point_zero(v.text);
        if (!v.unit.empty()) text += " " + v.unit;
        out.push_back(std::move(text));
    }
    return out;
}

}  // namespace app
