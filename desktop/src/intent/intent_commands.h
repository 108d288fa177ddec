// The command reader's window commands: help, refusals, quit, home, the
// navigation panel, the theme, the About box, the version, screenshots,
// copying the answer, close and back; compute and reset phrases; tabs and
// waits; scrolling and resizing. Each reads one clause and answers
// `NotMine`, a `Message` or a `CommandPlan` (intent/intent_types.h).
#pragma once

#include <span>
#include <string_view>

#include "intent/intent_types.h"

namespace intent {

// "help", "what can i do", ...: no actions, the help text as say text.
ReaderOutcome read_help(std::span<const Word> clause);
// A refused verb anywhere ("install", "delete", "email", ...): the message
// "\"{}\" is not something this app does: it computes and shows, offline,
// and changes nothing on the computer. {help}", the word as typed.
ReaderOutcome refusal_reply(std::span<const Word> words);
// "quit", "close the window", ...: Quit.
ReaderOutcome read_quit(std::span<const Word> clause);
// "go home", "take me back to the start": Home ("start" alone is not).
ReaderOutcome read_home(std::span<const Word> words);
// "open the menu", "hide the sidebar", "toggle the navigation": Nav.
ReaderOutcome read_nav(std::span<const Word> words);
// "switch to dark mode", "turn dark mode off", "toggle the theme": Theme.
ReaderOutcome read_theme(std::span<const Word> words);
// "about", "show the about box": About.
ReaderOutcome read_about(std::span<const Word> clause);
// "what version is this": say "This is VELNOR {}.".
ReaderOutcome read_version(std::span<const Word> words, const ScreenContext& context);
// "take a screenshot of the figures": Screenshot of a region. Messages: "no
// part of the window is called \"{}\"; ...", "the {} is not on screen now",
// and those of the figure picker.
ReaderOutcome read_screenshot(std::span<const Word> words, ScreenContext& context);
// "copy the answer": CopyAnswer, or "there is no answer to copy (open a
// capability first)".
ReaderOutcome read_copy(std::span<const Word> words, const ScreenContext& context);
// "close", "back", "never mind", "close the banner": Close, CloseReading,
// Home or Open of the model. Messages: "nothing to close: no figure is
// enlarged and the About box is not open", "no question's banner is on screen".
ReaderOutcome read_close(std::span<const Word> clause, const ScreenContext& context);

// One of the fixed compute ("compute", "solve it") or reset ("reset", "use
// the worked example") sentences: Compute or Reset, or "no capability is
// open (open one first)" away from a capability.
ReaderOutcome read_reset_or_compute(std::span<const Word> words, std::string_view view);

// "explain this", "show the inputs", "show the figures": Tab (and the
// explanation as say text), or "no capability is open (open one first)".
ReaderOutcome read_tab(std::span<const Word> words, const ScreenContext& context);
// "wait 3 seconds", "wait 2 minutes", "pause for half a minute", "wait
// until done": Wait or WaitIdle; "a wait is at most 10 minutes".
ReaderOutcome read_wait(std::span<const Word> words);

// "scroll down", "page up", "scroll the explanation to the bottom": Scroll.
ReaderOutcome read_scroll(std::span<const Word> words, std::string_view view);
// "resize the window to 1600 by 1000": Resize, or the size message
// ("{}x{}: the window is between 640x480 and 7680x4320").
ReaderOutcome read_resize(std::span<const Word> words);

}  // namespace intent
