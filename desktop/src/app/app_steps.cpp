#include "app/app_steps.h"

#include <algorithm>

#include "state/app_actions.h"

namespace app {

namespace {

// Input that a user gives: keys, text, pointer, wheel, touch, gestures,
// controllers, dropped files and clipboard changes.
bool user_input(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTEDITING:
    case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
    case SDL_MULTIGESTURE:
    case SDL_DOLLARGESTURE:
    case SDL_DOLLARRECORD:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPBEGIN:
    case SDL_DROPCOMPLETE:
    case SDL_CLIPBOARDUPDATE:
    case SDL_JOYAXISMOTION:
    case SDL_JOYBALLMOTION:
    case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        return true;
    case SDL_WINDOWEVENT:
        // The pointer entering the window would make widgets hover.
        return e.window.event == SDL_WINDOWEVENT_ENTER;
    default:
        return false;
    }
}

}  // namespace

void raw_input_hook(AppState& state, window::RawInput& input) {
    if (!state.automated) {
        // The first frames lay the window out (windows that appear in them
        // settle their scroll and focus) and give the Ask box the keys (a focus
        // request made in one frame is taken in the next, and the box that
        // takes it then takes a click of that frame too). What the user does
        // meanwhile waits for the settled frame: a click lands where that
        // frame shows its target.
        if (state.settling_frames == 0) {
            // The pointer's back button goes back (the toolkit reads only
            // its first three buttons).
            for (const SDL_Event& e : input.events)
                if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_X1 &&
                    can_go_back(state))
                    state.queued_actions.push_back(action::make(action::kind::Back{}));
            return;
        }
        for (const SDL_Event& e : input.events)
            if (user_input(e)) input.held.push_back(e);
        std::erase_if(input.events, user_input);
        input.without_user_state = true;
        return;
    }
    std::erase_if(input.events, user_input);
    SDL_Event gone{};
    gone.type = SDL_WINDOWEVENT;
    gone.window.event = SDL_WINDOWEVENT_LEAVE;
    input.events.push_back(gone);
    // The pointer and modifiers that the system reports besides the events
    // stay away too: no widget is hovered or clicked by the user's pointer.
    input.without_user_state = true;
}

}  // namespace app
