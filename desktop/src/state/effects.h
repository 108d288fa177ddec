// The work an action asks for, as the reducer (state/app_apply.h) and the
// operations on the state add it: computations, questions and figure
// drawings for workers, requests to the window, and figure pixels for the
// screens, which the frame hands on once the actions are applied
// (ui/app_effects.h).
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "state/app_state.h"
#include "state/app_workers.h"

namespace app {

// Puts the text on the system clipboard.
struct CopyText {
    std::string text;
};
// Asks the window for a new inner size in points.
struct ResizeWindow {
    float width = 0.0f;
    float height = 0.0f;
};
// Restyles the toolkit for the state's theme (and, in a driven run, keeps the
// driven run's steady style).
struct RestyleTheme {};
// Asks for a frame once the delay has passed.
struct RepaintAfter {
    Clock::duration delay{};
};
// Figure pixels for the screens to show in one image slot of the open
// capability: the in-place or the enlarged slot of figure `figure` in the
// figure list numbered `list` (OpenCapability::figures_list), which the
// answer of `request` brought. The slot's fields were set when the pixels'
// message was applied; the screens upload the pixels as the slot's texture
// only while that very slot is still there, and nothing otherwise.
struct UploadFigure {
    std::uint64_t request = 0;
    std::uint64_t list = 0;
    std::uint64_t figure = 0;
    bool enlarged = false;
    std::shared_ptr<const figure_raster::FigurePixels> pixels;  // never null
};

// One piece of work: a computation, a question or a figure drawing for a
// worker (the job complete but for its link to the window), or a request to
// the window.
using Effect =
    std::variant<ComputeJob, AskJob, FigureJob, CopyText, ResizeWindow, RestyleTheme, RepaintAfter>;

// The work asked for while actions were applied, in order: the work for
// workers and the window, and apart from it the figure pixels for the
// screens, which the frame hands on at its start (ui/app_effects.h).
struct Effects {
    std::vector<Effect> list;
    std::vector<UploadFigure> uploads;
    // Built in place in the list: no effect is moved through a temporary.
    template <class E>
    void add(E&& effect) {
        if constexpr (std::is_same_v<std::decay_t<E>, UploadFigure>)
            uploads.push_back(std::forward<E>(effect));
        else
            list.emplace_back(std::in_place_type<std::decay_t<E>>, std::forward<E>(effect));
    }
};

}  // namespace app
