// The built-in model's counts as its pack gives them, for tests that check a
// count or a text that shows one: the number of capabilities, and of topics
// (the part of a capability's topic before " / ").
#pragma once

#include <cstddef>
#include <set>
#include <string>

#include "capability/pack.h"
#include "model/lib.h"

namespace pack_counts {

inline std::size_t capabilities() { return model_lib::bundled_model().pack.procedures.size(); }

inline std::size_t topics() {
    std::set<std::string> areas;
    for (const pack::Procedure& p : model_lib::bundled_model().pack.procedures)
        areas.insert(p.topic.substr(0, p.topic.find(" / ")));
    return areas.size();
}

}  // namespace pack_counts
