// The record of one action: a change of the application state, with its
// arguments. The window's own widgets and keys queue Actions, the steps of a
// driven run hand theirs on (automation/step.h: a step is an action or a step
// that only the run carries out, such as a wait or a screenshot), and the
// frame turns each message that a worker sent into one (state/app_results.h),
// as the window does with a worker that could not start (ui/app_effects.h);
// the reducer app::apply (state/app_apply.h) carries an action out, and every
// kind here changes something there. The kinds that carry worker results
// (WorkerKinds) are the window's alone: no step, command or key names them.
//
// The record sits below the screens and the automation because the
// application state holds actions (the queue of the frame) and both read and
// write that state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace app {
// The messages of the worker threads (state/app_state.h).
struct Computed;
struct FiguresListed;
struct FigureDrawn;
struct Asked;
}  // namespace app

namespace action {

// What a figure, enlarge or reading action points at.
struct ByNumber {
    std::uint64_t number = 1;  // counted from 1
    bool operator==(const ByNumber&) const = default;
};
struct ByTitle {
    std::string words;  // words of a title
    bool operator==(const ByTitle&) const = default;
};
using ItemRef = std::variant<ByNumber, ByTitle>;

// How far a scroll action moves.
struct Points {
    float points = 0.0f;  // positive scrolls down
    bool operator==(const Points&) const = default;
};
struct Top {
    bool operator==(const Top&) const = default;
};
struct Bottom {
    bool operator==(const Bottom&) const = default;
};
using ScrollAmount = std::variant<Points, Top, Bottom>;

enum class TabPart : std::uint8_t { Inputs, Figures, Explanation };
enum class ThemeChoice : std::uint8_t { Light, Dark, Toggle };

// Whether the theme is dark after this choice, from the theme before it.
constexpr bool dark_after(ThemeChoice choice, bool dark) {
    switch (choice) {
    case ThemeChoice::Light:
        return false;
    case ThemeChoice::Dark:
        return true;
    case ThemeChoice::Toggle:
        return !dark;
    }
    return dark;
}
enum class ShowHide : std::uint8_t { Hide, Show, Toggle };
// What a worker does: a computation, the reading of a question, or a drawing
// of a figure for one of its slots.
enum class Work : std::uint8_t { Compute, Ask, Figure };

// The kinds that change the application state, each with its arguments.
namespace kind {
#define VN_ACTION_EQ(T) bool operator==(const T&) const = default
struct Home {
    VN_ACTION_EQ(Home);
};
struct Search {
    std::string text;  // may be empty
    VN_ACTION_EQ(Search);
};
struct Choose {
    std::uint64_t index = 1;  // a search result, counted from 1
    VN_ACTION_EQ(Choose);
};
struct Open {
    std::string model;
    std::optional<std::string> capability;
    VN_ACTION_EQ(Open);
};
struct Ask {
    std::string question;
    VN_ACTION_EQ(Ask);
};
struct Set {
    std::string input;  // an input symbol
    std::string value;
    std::optional<std::string> unit;
    VN_ACTION_EQ(Set);
};
struct Find {
    std::string symbol;
    VN_ACTION_EQ(Find);
};
struct Compute {
    VN_ACTION_EQ(Compute);
};
struct Reset {
    VN_ACTION_EQ(Reset);
};
struct Tab {
    TabPart tab = TabPart::Inputs;
    VN_ACTION_EQ(Tab);
};
struct ShowFigure {
    ItemRef target;
    VN_ACTION_EQ(ShowFigure);
};
struct Enlarge {
    ItemRef target;
    VN_ACTION_EQ(Enlarge);
};
struct NextFigure {
    VN_ACTION_EQ(NextFigure);
};
struct PreviousFigure {
    VN_ACTION_EQ(PreviousFigure);
};
struct OpenReading {
    ItemRef target;  // one of the readings of a typed question
    VN_ACTION_EQ(OpenReading);
};
struct CloseReading {
    VN_ACTION_EQ(CloseReading);
};
struct Close {
    VN_ACTION_EQ(Close);
};
struct About {
    VN_ACTION_EQ(About);
};
struct Theme {
    ThemeChoice theme = ThemeChoice::Toggle;
    VN_ACTION_EQ(Theme);
};
struct Nav {
    ShowHide show = ShowHide::Toggle;  // the navigation panel
    VN_ACTION_EQ(Nav);
};
struct Scroll {
    std::string region;  // one of the scrollable regions
    ScrollAmount amount;
    VN_ACTION_EQ(Scroll);
};
struct Resize {
    float width = 0.0f;  // window size in points
    float height = 0.0f;
    VN_ACTION_EQ(Resize);
};
struct CopyAnswer {
    VN_ACTION_EQ(CopyAnswer);
};
// The page shown before this one, as it was left.
struct Back {
    VN_ACTION_EQ(Back);
};

// What a worker sent, taken from the worker channel by the frame: the answer
// of a computation, the list of its figures, the pixels of one figure, the
// reading of a question. The message (never null) is moved in once and held
// immutable and shared, so that the action is cheap to move and copy; the
// reducer copies into the state the texts it keeps, while figure pixels stay
// shared by reference count. The messages have no comparison of their own:
// two such actions are equal when they hold the very same message, which
// never changes once sent (its request number and all the rest are then
// equal too).
struct AnswerComputed {
    std::shared_ptr<const app::Computed> message;
    VN_ACTION_EQ(AnswerComputed);
};
struct FiguresListed {
    std::shared_ptr<const app::FiguresListed> message;
    VN_ACTION_EQ(FiguresListed);
};
struct FigureDrawn {
    std::shared_ptr<const app::FigureDrawn> message;
    VN_ACTION_EQ(FigureDrawn);
};
struct QuestionRead {
    std::shared_ptr<const app::Asked> message;
    VN_ACTION_EQ(QuestionRead);
};
// The work of a worker that the window could not start (it logged why).
// Its flag is cleared again while it is still the latest such work, as no
// result will come to clear it.
struct WorkerNotStarted {
    Work work = Work::Compute;
    std::uint64_t request = 0;  // the computation's or the question's number
    std::uint64_t figure = 0;   // Figure: the figure, counted from 0
    bool enlarged = false;      // Figure: which slot
    VN_ACTION_EQ(WorkerNotStarted);
};
#undef VN_ACTION_EQ
}  // namespace kind

using Kind =
    std::variant<kind::Home, kind::Search, kind::Choose, kind::Open, kind::Ask, kind::Set,
                 kind::Find, kind::Compute, kind::Reset, kind::Tab, kind::ShowFigure, kind::Enlarge,
                 kind::NextFigure, kind::PreviousFigure, kind::OpenReading, kind::CloseReading,
                 kind::Close, kind::About, kind::Theme, kind::Nav, kind::Scroll, kind::Resize,
                 kind::CopyAnswer, kind::Back, kind::AnswerComputed, kind::FiguresListed,
                 kind::FigureDrawn, kind::QuestionRead, kind::WorkerNotStarted>;

// Some of the kinds, listed at compile time.
template <class... Ks>
struct KindList {
    static constexpr std::size_t size = sizeof...(Ks);
    template <class K>
    static constexpr bool holds = (std::is_same_v<K, Ks> || ...);
};

// The kinds that carry worker results. Only the window makes them, from the
// messages it receives and the workers it could not start; the verb table
// (automation/verbs.h) has no row for them, so no step read from a script, a
// control line or a command is one.
using WorkerKinds = KindList<kind::AnswerComputed, kind::FiguresListed, kind::FigureDrawn,
                             kind::QuestionRead, kind::WorkerNotStarted>;

// Whether the kind carries a worker's result.
inline bool from_worker(const Kind& k) {
    return std::visit([](const auto& x) { return WorkerKinds::holds<std::decay_t<decltype(x)>>; },
                      k);
}

// One action: what the reducer is to do.
struct Action {
    Kind kind;
    bool operator==(const Action&) const = default;
};

// An action of this kind.
template <class K>
Action make(K k) {
    return Action{Kind(std::move(k))};
}

}  // namespace action
