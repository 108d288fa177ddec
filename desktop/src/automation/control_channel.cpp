/*
 * Carries control lines from a blocking reader to the frame loop. The reading side splits the
 * input into lines, marks those it refuses with a reason and sends them through the channel, with
 * an empty message as the end mark. The taking side polls without blocking and sorts each message
 * into a variant; accepted text can then be parsed as a step.
 */
#include "automation/control_channel.h"

#include "automation/action_json.h"
#include "automation/step_forms.h"
#include "base/json.h"
#include "base/utf8.h"

namespace automation {

namespace {

// The line with every byte that is not part of UTF-8 text replaced by U+FFFD.
std::string as_utf8(std::string_view s) { return utf8::with_replacements(s); }

// Steps over one whole character at a time; a length of 0 marks bytes that form none. Empty text
// passes.
bool is_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = utf8::valid_length(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// Reads one line into `line`, keeping at most kMaxLineBytes of it; false at
// the end of input with nothing read. `too_long` tells that bytes were left out.
bool read_line(std::istream& in, std::string& line, bool& too_long) {
    line.clear();
    too_long = false;
    bool any = false;
    std::streambuf* buf = in.rdbuf();
    for (;;) {
        int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) break;
        any = true;
        if (c == '\n') break;
        // At most one byte past the limit is stored, enough for the check after the loop to
        // notice. The rest is still consumed up to the newline, so the next call starts on a fresh
        // line.
        if (line.size() < kMaxLineBytes + 1)
            line.push_back(static_cast<char>(c));
        else
            too_long = true;
    }
    if (line.size() > kMaxLineBytes) too_long = true;
    // An empty line still counts as read because its newline was consumed, and so does a last line
    // without a newline.
    return any;
}

}  // namespace

void read_control_lines(std::istream& in, threads::Sender<ControlMessage> tx,
                        const std::function<void()>& repaint) {
    std::string line;
    bool too_long = false;
    while (read_line(in, line, too_long)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::optional<std::string> refused;
        if (too_long) {
            refused = "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes";
            // The cut at 60 bytes can split a character, so the replacement comes after it.
            line = as_utf8(line.substr(0, 60)) + "...";
        } else if (!is_utf8(line)) {
            refused = std::string("the line is not UTF-8 text");
            line = as_utf8(line);
        }
        if (!tx.send(ControlMessage(ControlLine{line, refused}))) return;
        if (repaint) repaint();
    }
    // The end mark goes out and the sender is given up before the last repaint, so the frame it
    // wakes can already take the end.
    if (!tx.send(ControlMessage())) return;
    { threads::Sender<ControlMessage> gone = std::move(tx); }
    if (repaint) repaint();
}

ControlTake take_control_line(threads::Receiver<ControlMessage>& rx) {
    auto got = rx.try_recv();
    if (!got.ok()) {
        if (got.error() == threads::RecvError::Disconnected) return InputEnded{};
        return NoLine{};
    }
    ControlMessage m = std::move(got).value();
    if (!m) return InputEnded{};
    if (m->refused) return BadLine{std::move(m->text), std::move(*m->refused)};
    return ControlText{std::move(m->text)};
}

action::Read<step::Step> read_control_step(std::string_view trimmed) {
    // Only the first character decides, which is why the text must come trimmed: a leading space
    // would send JSON to the action line reader.
    if (!trimmed.empty() && (trimmed.front() == '{' || trimmed.front() == '"')) {
        auto value = json::parse(trimmed);
        if (!value.ok()) return vn::Err{"not valid JSON: " + value.error()};
        return action::parse_action_json(value.value());
    }
    return action::parse_action_text(trimmed);
}

}  // namespace automation
