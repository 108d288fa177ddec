// The steps of a driven run: a step is either an action for the reducer
// (state/action.h) or a step that only the run carries out (waits,
// screenshots, the state, quitting, commands, recording and what only a
// video shows), with the two step settings. Scripts, the control channel and
// typed commands give steps; the step runner (automation/step_runner.h)
// carries out the run-only ones itself and hands actions to the reducer.
// Each verb of the text and JSON forms is one row of automation/verbs.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/result.h"
#include "state/action.h"

namespace json {
class Value;
}

namespace step {

// The run-only kinds, each with its arguments.
namespace kind {
#define VN_STEP_EQ(T) bool operator==(const T&) const = default
struct Wait {
    std::uint64_t ms = 0;  // at most 600000
    VN_STEP_EQ(Wait);
};
struct WaitIdle {
    VN_STEP_EQ(WaitIdle);
};
struct Screenshot {
    std::string file;
    std::optional<std::string> region;
    VN_STEP_EQ(Screenshot);
};
struct State {
    std::optional<std::string> file;
    VN_STEP_EQ(State);
};
struct Quit {
    VN_STEP_EQ(Quit);
};
struct Do {
    std::string text;  // a sentence for the command reader
    bool run = true;   // false: only plan it
    VN_STEP_EQ(Do);
};
struct RecordStart {
    std::string file;                  // the video file
    std::optional<std::uint32_t> fps;  // 1 to 120
    VN_STEP_EQ(RecordStart);
};
struct RecordStop {
    VN_STEP_EQ(RecordStop);
};
struct Caption {
    std::string text;  // may be empty
    std::optional<float> seconds;
    VN_STEP_EQ(Caption);
};
struct Title {
    std::string title;  // never empty
    std::string subtitle;
    std::optional<std::string> narrate;
    std::optional<std::string> chapter;
    std::optional<float> seconds;
    VN_STEP_EQ(Title);
};
struct Narrate {
    std::string text;
    std::optional<std::string> caption;
    bool block = false;
    VN_STEP_EQ(Narrate);
};
struct Chapter {
    std::string title;
    VN_STEP_EQ(Chapter);
};
struct Zoom {
    std::optional<std::string> region;  // none: zoom out
    std::optional<float> seconds;
    VN_STEP_EQ(Zoom);
};
struct Highlight {
    std::string region;
    std::optional<float> seconds;
    VN_STEP_EQ(Highlight);
};
#undef VN_STEP_EQ
}  // namespace kind

using RunOnly =
    std::variant<kind::Wait, kind::WaitIdle, kind::Screenshot, kind::State, kind::Quit, kind::Do,
                 kind::RecordStart, kind::RecordStop, kind::Caption, kind::Title, kind::Narrate,
                 kind::Chapter, kind::Zoom, kind::Highlight>;

// What a step does: an action for the reducer, or a run-only step.
using Kind = std::variant<action::Kind, RunOnly>;

// One step: what to do, and the step settings of a script step.
struct Step {
    Kind kind;
    std::optional<float> hold;  // seconds of video held after the step (0 to 600)
    bool wait = true;           // wait strictly for the window to settle before replying
    bool operator==(const Step&) const = default;
};

// A step of this kind with the default step settings.
template <class K>
Step make(K k) {
    return Step{Kind(std::move(k)), std::nullopt, true};
}
// The step of an action, with the default step settings.
inline Step make(action::Action a) { return Step{Kind(std::move(a.kind)), std::nullopt, true}; }

// Whether the variant V has the alternative T.
template <class T, class V>
struct has_alternative;
template <class T, class... Ts>
struct has_alternative<T, std::variant<Ts...>>
    : std::bool_constant<(std::is_same_v<T, Ts> || ...)> {};

// The kind K of the step's kind (an action's or a run-only one); null when
// the step is of another kind.
template <class K>
const K* find(const Kind& k) {
    if constexpr (has_alternative<K, action::Kind>::value) {
        const auto* a = std::get_if<action::Kind>(&k);
        return a ? std::get_if<K>(a) : nullptr;
    } else {
        const auto* r = std::get_if<RunOnly>(&k);
        return r ? std::get_if<K>(r) : nullptr;
    }
}
template <class K>
bool is(const Kind& k) {
    return find<K>(k) != nullptr;
}

// What a typed sentence comes to (the command reader's plan): steps to run
// in order and, optionally, a text for the user.
struct CommandPlan {
    std::vector<Step> actions;
    std::optional<std::string> say;
    bool operator==(const CommandPlan&) const = default;
};
// The command reader, handed to a run by the application creator (the
// reader stands above the runner): the plan of a sentence read against the
// state snapshot, or a message for the user.
using CommandReader = vn::Result<CommandPlan, std::string> (*)(std::string_view sentence,
                                                               const json::Value& snapshot);

// The action of a step; null for a run-only step.
inline const action::Kind* action_of(const Kind& k) { return std::get_if<action::Kind>(&k); }

}  // namespace step
