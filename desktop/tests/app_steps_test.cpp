// The raw-input hook: the user's own input never reaches a driven window,
// and reaches a window used by a person once its first frames settled.
#include "app/app_steps.h"

#include <gtest/gtest.h>

#include "gui_harness.h"

namespace {
namespace VN_FILE_ID {

using harness::HeadlessGui;

SDL_Event event(Uint32 type, Uint8 window_event = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_WINDOWEVENT) e.window.event = window_event;
    return e;
}

TEST(RawInputHook, DrivenWindowKeepsOnlyItsOwnEvents) {
    const std::vector<SDL_Event> frame = {
        event(SDL_KEYDOWN),
        event(SDL_TEXTINPUT),
        event(SDL_MOUSEMOTION),
        event(SDL_MOUSEBUTTONDOWN),
        event(SDL_MOUSEWHEEL),
        event(SDL_DROPFILE),
        event(SDL_WINDOWEVENT, SDL_WINDOWEVENT_ENTER),
        event(SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED),
        event(SDL_USEREVENT),
    };
    app::AppState state;
    state.settling_frames = 0;
    window::RawInput input{frame};
    app::raw_input_hook(state, input);
    EXPECT_EQ(input.events.size(), frame.size());  // not driven: nothing changes
    EXPECT_FALSE(input.without_user_state);
    EXPECT_TRUE(input.held.empty());

    state.automated = true;
    app::raw_input_hook(state, input);
    ASSERT_EQ(input.events.size(), 3u);
    EXPECT_EQ(input.events[0].window.event, SDL_WINDOWEVENT_SIZE_CHANGED);
    EXPECT_EQ(input.events[1].type, static_cast<Uint32>(SDL_USEREVENT));
    EXPECT_EQ(input.events[2].type, static_cast<Uint32>(SDL_WINDOWEVENT));
    EXPECT_EQ(input.events[2].window.event, SDL_WINDOWEVENT_LEAVE);  // the pointer is gone
    // Nor does the pointer position, button or modifier that the system
    // reports besides the events reach the toolkit.
    EXPECT_TRUE(input.without_user_state);
}

// In the first frames of a window used by a person, the user's events wait
// for the next frame in their order (a click's move, press and release
// included), the window's own events go on, and neither the system's
// pointer nor its buttons count; the frames count down to the settled one.
TEST(RawInputHook, FirstFramesHoldTheUsersInput) {
    const std::vector<SDL_Event> frame = {
        event(SDL_MOUSEMOTION),     event(SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED),
        event(SDL_MOUSEBUTTONDOWN), event(SDL_MOUSEBUTTONUP),
        event(SDL_USEREVENT),
    };
    HeadlessGui h;
    app::AppState state;
    EXPECT_EQ(state.settling_frames, 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        window::RawInput input{frame};
        app::raw_input_hook(state, input);
        ASSERT_EQ(input.events.size(), 2u);
        EXPECT_EQ(input.events[0].window.event, SDL_WINDOWEVENT_SIZE_CHANGED);
        EXPECT_EQ(input.events[1].type, static_cast<Uint32>(SDL_USEREVENT));
        ASSERT_EQ(input.held.size(), 3u);
        EXPECT_EQ(input.held[0].type, static_cast<Uint32>(SDL_MOUSEMOTION));
        EXPECT_EQ(input.held[1].type, static_cast<Uint32>(SDL_MOUSEBUTTONDOWN));
        EXPECT_EQ(input.held[2].type, static_cast<Uint32>(SDL_MOUSEBUTTONUP));
        EXPECT_TRUE(input.without_user_state);
        h.frame(state);
    }
    EXPECT_EQ(state.settling_frames, 0u);
    window::RawInput input{frame};
    app::raw_input_hook(state, input);
    EXPECT_EQ(input.events.size(), frame.size());
    EXPECT_TRUE(input.held.empty());
    EXPECT_FALSE(input.without_user_state);
}

}  // namespace VN_FILE_ID
}  // namespace
