// The standard-input control channel: the "control-input" thread reads one
// step per line and sends it to the user-interface thread, where the step
// runner takes at most one line per frame and reads it as an action line or
// a JSON step.
//
// Outside input is held to limits: a line longer than kMaxLineBytes, or one
// that is not UTF-8, is not dropped and does not end the input; it arrives
// as a bad line that the runner answers with an error reply.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "automation/action_text.h"
#include "automation/automation_session.h"

namespace automation {

// The longest control line read as a step, in bytes.
inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

// What the runner takes from the channel in one frame.
struct NoLine {};      // nothing arrived yet
struct InputEnded {};  // the end of input, or every sender gone
struct ControlText {
    std::string line;  // the line as read, without its line end
};
struct BadLine {
    std::string line;     // what stands for the line in the reply's "action"
    std::string message;  // the step's error
};
using ControlTake = std::variant<NoLine, InputEnded, ControlText, BadLine>;

// The body of the "control-input" thread: sends every line of `in` (without
// "\n" and a "\r" before it) and asks for a repaint after each; a line that
// is too long or not UTF-8 is sent as a bad line; at the end of input sends
// the end mark and a last repaint. Ends at once, silently, when the
// receiving side is gone.
void read_control_lines(std::istream& in, threads::Sender<ControlMessage> tx,
                        const std::function<void()>& repaint);

// The next message of the channel without waiting.
ControlTake take_control_line(threads::Receiver<ControlMessage>& rx);

// A trimmed control line as a step: JSON when it begins with "{" or a
// double quote (error "not valid JSON: {}" with the reader's message), else
// an action line. Errors: those of the JSON step and action line readers.
action::Read<step::Step> read_control_step(std::string_view trimmed);

}  // namespace automation
