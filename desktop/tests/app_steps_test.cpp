// The raw-input hook: the user's own input never reaches a driven window.
#include "app/app_steps.h"

#include <gtest/gtest.h>

namespace {
namespace VN_FILE_ID {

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
    window::RawInput input{frame};
    app::raw_input_hook(state, input);
    EXPECT_EQ(input.events.size(), frame.size());  // not driven: nothing changes
    EXPECT_FALSE(input.without_user_state);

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

}  // namespace VN_FILE_ID
}  // namespace
