// The ask result of a reading or of a refusal.
#include "ask/ask_result.h"

#include <algorithm>
#include <tuple>

#include "base/text.h"
#include "search/ask_values.h"

namespace ask {

namespace {

// Each doubt's text, in the order of DoubtKind: "{w}" stands for its word and
// "{o}" for its other text.
constexpr std::string_view kDoubtTexts[] = {
    "the question does not name a result this capability gives",
    "the question does not say which quantity it asks for",
    "the asked '{w}' is not a word of this capability",
    "the result is the '{w}' one, which the question does not say",
    "the question asks about '{w}', which this capability does not mention",
    "the question does not say '{w}', which tells this capability from {o}",
    "the question asks about a result of '{w}', which this capability does not name",
    "the asked quantity is written as the symbol '{w}'",
    "the asked quantity is the input {w}",
    "the question also asks for '{w}', which this capability does not give",
    "the asked '{w}' is not a word of this capability",
    "the words before {w} describe a result, not {o}",
    "the question mentions '{w}' of the optional input {o}, which is not read",
    "{w} is given twice",
    "{w} needs a unit of its kind",
    "{w} is written as an expression this reader does not read",
    "the equation {w} is not one this capability solves",
    "the reading leaves out {w} of what is written",
    "the question gives a value of {w}, which this capability computes",
    "the written mathematics gives {w} a value it cannot have",
    "this capability takes the {w} at {o}, and the question gives it another value",
    "the word '{w}' changes the meaning in a way this reader does not read",
    "the wording '{w}' is not read by this reader",
    "the wording sets which state a stated quantity belongs to",
    "a list of values",
    "points written as pairs are read only by a documented form",
    "a list that is not a list of numbers",
    "which list is which is not clear from the words before them",
    "several values of {w} are written",
    "the situation '{w}' is not stated",
    "the asked '{w}' is not part of {o}",
};
// Only the number of texts is checked here, so a kind added after AskedNotPart needs both its text
// and a new last name in this line. Two texts swapped in the table still compile, and each would
// then be shown for the other's doubt.
static_assert(std::size(kDoubtTexts) == static_cast<std::size_t>(DoubtKind::AskedNotPart) + 1);

json::Value texts_json(std::span<const std::string> texts) {
    json::Value out = json::Value::array();
    for (const std::string& t : texts) out.push_back(json::Value::string(t));
    return out;
}

// Keyed by input name, so the JSON shows one value for a name and not how often it was stated.
json::Value inputs_json(std::span<const engine::NamedInput> inputs) {
    json::Value out = json::Value::object();
    for (const engine::NamedInput& in : inputs) out.set(in.name, input_value_to_json(in.value));
    return out;
}

// An absent text becomes an explicit null, so the field stays in the object; callers that want the
// field left out test the optional themselves.
json::Value optional_text(const std::optional<std::string>& text) {
    return text ? json::Value::string(*text) : json::Value::null();
}

}  // namespace

// Fills the kind's text in one pass. With the word "mass", "{w} is given twice" becomes "mass is
// given twice". Inserted text is not scanned again, so braces inside a question's own word come
// out as written.
std::string Doubt::text() const {
    const std::string_view form = kDoubtTexts[static_cast<std::size_t>(kind)];
    std::string out;
    for (std::size_t i = 0; i < form.size(); ++i) {
        // A placeholder is exactly three characters: a brace, one letter, a brace. The length test
        // keeps the look-ahead inside the text, and a brace that opens no placeholder is copied
        // like any other character.
        if (form[i] == '{' && i + 2 < form.size() && form[i + 2] == '}') {
            out += form[i + 1] == 'w' ? word : other;
            // Together with the loop's own step this passes the whole placeholder.
            i += 2;
        } else {
            out += form[i];
        }
    }
    return out;
}

// This test and the next two compare positions in DoubtKind, so the order of its kinds carries
// meaning: moving a kind, or inserting one before a boundary, changes which group it falls in.
bool is_result_doubt(const Doubt& doubt) { return doubt.kind <= DoubtKind::ResultQualifierUnsaid; }

bool is_word_doubt(const Doubt& doubt) { return doubt.kind <= DoubtKind::AskedAsSymbol; }

// There is no upper bound, so a kind added at the end of DoubtKind counts as an unread form too.
bool is_unread_form_doubt(const Doubt& doubt) { return doubt.kind >= DoubtKind::ListOfValues; }

bool is_wording_doubt(const Doubt& doubt) {
    return doubt.kind == DoubtKind::WordingUnread || doubt.kind == DoubtKind::WordingSetsState;
}

std::vector<std::string> doubt_texts(std::span<const Doubt> doubts) {
    std::vector<std::string> out;
    for (const Doubt& d : doubts) out.push_back(d.text());
    return out;
}

// The display name and kind of a key. Relations are looked up first, so a key found in both lists
// is a formula; an unknown key gives two empty strings.
std::pair<std::string, std::string> capability_name(const engine::Engine& engine,
                                                    std::string_view key) {
    if (const pack::Relation* r = engine::find_procedure(engine.pack.relations, key))
        return {r->name, "formula"};
    if (const pack::Procedure* p = engine::find_procedure(engine.pack.procedures, key))
        return {p->name, "procedure"};
    return {};
}

// Keeps the order of the keys. A key the engine does not know stays in the list with an empty
// name.
std::vector<Alternative> alternatives_of(const engine::Engine& engine,
                                         std::span<const std::string> keys) {
    std::vector<Alternative> out;
    for (const std::string& key : keys) out.push_back({key, capability_name(engine, key).first});
    return out;
}

// Leaves the capability unset, which makes request() empty and selects the short form in
// result_to_json.
AskResult error_result(engine::Outcome outcome, std::string_view message) {
    return AskResult{.outcome = outcome, .message = std::string(message)};
}

// The target goes into the request only for a formula; for a procedure it is dropped here, though
// the result's own target still shows what was read.
std::optional<SolveRequest> AskResult::request() const {
    if (!capability) return std::nullopt;
    return SolveRequest{*capability, inputs, kind == "formula" ? target : std::nullopt};
}

// An incomplete reading becomes NeedsInput whatever the solve flag says. A complete one is solved,
// or with solve false is returned as Ambiguous, unsolved and with an empty message for the caller
// to fill.
AskResult build_ask_result(const engine::Engine& engine, const Reading& reading,
                           std::string_view source, std::vector<Alternative> alternatives,
                           bool solve) {
    AskResult r;
    r.capability = reading.key;
    std::tie(r.name, r.kind) = capability_name(engine, reading.key);
    // Inputs are merged by name, the last value winning: m=2, v=3, m=5 is reported as m=5, v=3.
    for (const engine::NamedInput& in : reading.inputs) {
        auto same = [&](const engine::NamedInput& x) { return x.name == in.name; };
        auto it = std::find_if(r.inputs.begin(), r.inputs.end(), same);
        if (it == r.inputs.end()) {
            r.inputs.push_back(in);
        } else {
            it->value = in.value;  // a repeat keeps its first place
        }
    }
    r.target = reading.target;
    r.source = std::string(source);
    // An empty list leaves the optional unset, so the JSON has no "alternatives" field instead of
    // an empty one.
    if (!alternatives.empty()) r.alternatives = std::move(alternatives);
    r.notes = reading.notes;

    if (!reading.complete()) {
        // These collect the reasons for the message only; the reading's own notes are already in
        // r.notes. Needs m and v with one unplaced value read "it needs: m, v; 1 stated value(s)
        // could not be placed", followed by the doubts.
        std::vector<std::string> notes;
        if (!reading.needs.empty()) notes.push_back("it needs: " + text::join(reading.needs, ", "));
        if (reading.unread > 0)
            notes.push_back(std::to_string(reading.unread) +
                            " stated value(s) could not be placed");
        for (const Doubt& d : reading.doubts) notes.push_back(d.text());
        r.outcome = engine::Outcome::NeedsInput;
        r.needs = reading.needs;
        r.message = "This looks like " + r.name +
                    ", but the question could not be read completely (" + text::join(notes, "; ") +
                    "). Check the inputs and solve it from the form.";
        return r;
    }

    if (!solve) {
        r.outcome = engine::Outcome::Ambiguous;
        return r;
    }
    // A view into the reading's own string, which outlives the call below.
    std::optional<std::string_view> solve_target;
    if (r.kind == "formula" && reading.target) solve_target = *reading.target;
    engine::Answer answer = engine::solve(engine, reading.key, reading.inputs, solve_target);
    r.outcome = answer.outcome;
    // The outcome and message are taken before the answer is moved into the result on the next
    // line; a solved answer is introduced by the capability's name alone.
    r.message = answer.outcome == engine::Outcome::Solved ? r.name + "." : answer.message;
    r.answer = std::move(answer);
    return r;
}

json::Value alternatives_json(std::span<const Alternative> alternatives) {
    json::Value out = json::Value::array();
    for (const Alternative& a : alternatives) {
        json::Value alt = json::Value::object();
        alt.append("capability", json::Value::string(a.key));
        alt.append("name", json::Value::string(a.name));
        out.push_back(std::move(alt));
    }
    return out;
}

// Two shapes, chosen by whether a capability is set. Fields are appended in the order they are
// meant to appear.
json::Value result_to_json(const AskResult& result) {
    json::Value r = json::Value::object();
    // A refusal carries no name, kind, request, notes, needs or answer, and its "reading" is left
    // out when there is no source, where the full form writes null.
    if (!result.capability) {
        r.append("outcome", engine::outcome_json(result.outcome));
        r.append("capability", json::Value::null());
        r.append("inputs", inputs_json(result.inputs));
        r.append("target", optional_text(result.target));
        r.append("message", json::Value::string(result.message));
        if (result.alternatives) r.append("alternatives", alternatives_json(*result.alternatives));
        if (result.source) r.append("reading", json::Value::string(*result.source));
        return r;
    }

    r.append("capability", json::Value::string(*result.capability));
    r.append("name", json::Value::string(result.name));
    r.append("kind", json::Value::string(result.kind));
    r.append("inputs", inputs_json(result.inputs));
    r.append("target", optional_text(result.target));
    // The return above leaves only results with a capability, so request() holds a value here.
    const SolveRequest request = *result.request();
    json::Value written = json::Value::object();
    written.append("key", json::Value::string(request.key));
    written.append("inputs", inputs_json(request.inputs));
    written.append("target", optional_text(request.target));
    r.append("request", std::move(written));
    r.append("reading", optional_text(result.source));
    if (result.alternatives) r.append("alternatives", alternatives_json(*result.alternatives));
    if (!result.notes.empty()) r.append("notes", texts_json(result.notes));
    r.append("outcome", engine::outcome_json(result.outcome));
    // Present even when the list is empty, as for a reading held back only by doubts.
    if (result.needs) r.append("needs", texts_json(*result.needs));
    r.append("message", json::Value::string(result.message));
    if (result.answer) r.append("answer", engine::answer_to_json(*result.answer));
    return r;
}

}  // namespace ask
