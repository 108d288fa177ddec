// The ask result of a reading or of a refusal.
#include "ask/ask_result.h"

#include <algorithm>

#include "search/ask_values.h"

namespace ask {

std::string Doubt::text() const {
    switch (kind) {
    case DoubtKind::NoResultNamed:
        return "the question does not name a result this capability gives";
    case DoubtKind::NoQuantitySaid:
        return "the question does not say which quantity it asks for";
    case DoubtKind::AskedNotAWord:
        return "the asked '" + word + "' is not a word of this capability";
    case DoubtKind::ResultQualifierUnsaid:
        return "the result is the '" + word + "' one, which the question does not say";
    case DoubtKind::ForeignWord:
        return "the question asks about '" + word + "', which this capability does not mention";
    case DoubtKind::SiblingUnsaid:
        return "the question does not say '" + word + "', which tells this capability from " +
               other;
    case DoubtKind::ResultWordUnnamed:
        return "the question asks about a result of '" + word +
               "', which this capability does not name";
    case DoubtKind::AskedAsSymbol:
        return "the asked quantity is written as the symbol '" + word + "'";
    case DoubtKind::AskedIsInput:
        return "the asked quantity is the input " + word;
    case DoubtKind::DescribesResult:
        return "the words before " + word + " describe a result, not " + other;
    case DoubtKind::OptionalMentioned:
        return "the question mentions '" + word + "' of the optional input " + other +
               ", which is not read";
    case DoubtKind::GivenTwice:
        return word + " is given twice";
    case DoubtKind::NeedsUnit:
        return word + " needs a unit of its kind";
    case DoubtKind::ExpressionUnread:
        return word + " is written as an expression this reader does not read";
    case DoubtKind::EquationUnread:
        return "the equation " + word + " is not one this capability solves";
    case DoubtKind::PartDropped:
        return "the reading leaves out " + word + " of what is written";
    case DoubtKind::ComputedGiven:
        return "the question gives a value of " + word + ", which this capability computes";
    case DoubtKind::SignBroken:
        return "the written mathematics gives " + word + " a value it cannot have";
    case DoubtKind::Negation:
        return "the word '" + word + "' changes the meaning in a way this reader does not read";
    case DoubtKind::WordingUnread:
        return "the wording '" + word + "' is not read by this reader";
    case DoubtKind::WordingSetsState:
        return "the wording sets which state a stated quantity belongs to";
    case DoubtKind::Other:
        return word;
    }
    return word;
}

bool is_result_doubt(const Doubt& doubt) {
    const DoubtKind k = doubt.kind;
    return k == DoubtKind::NoResultNamed || k == DoubtKind::NoQuantitySaid ||
           k == DoubtKind::AskedNotAWord || k == DoubtKind::ResultQualifierUnsaid;
}

bool is_word_doubt(const Doubt& doubt) {
    const DoubtKind k = doubt.kind;
    return is_result_doubt(doubt) || k == DoubtKind::ForeignWord || k == DoubtKind::SiblingUnsaid ||
           k == DoubtKind::ResultWordUnnamed || k == DoubtKind::AskedAsSymbol;
}

bool is_wording_doubt(const Doubt& doubt) {
    return doubt.kind == DoubtKind::WordingUnread || doubt.kind == DoubtKind::WordingSetsState;
}

std::vector<std::string> doubt_texts(std::span<const Doubt> doubts) {
    std::vector<std::string> out;
    for (const Doubt& d : doubts) out.push_back(d.text());
    return out;
}

std::pair<std::string, std::string> capability_name(const engine::Engine& engine,
                                                    std::string_view key) {
    if (const pack::Relation* r = engine::find_procedure(engine.pack.relations, key))
        return {r->name, "formula"};
    if (const pack::Procedure* p = engine::find_procedure(engine.pack.procedures, key))
        return {p->name, "procedure"};
    return {};
}

json::Value alternatives_json(const engine::Engine& engine, std::span<const std::string> keys) {
    json::Value out = json::Value::array();
    for (const std::string& key : keys) {
        json::Value alt = json::Value::object();
        alt.append("capability", json::Value::string(key));
        alt.append("name", json::Value::string(capability_name(engine, key).first));
        out.push_back(std::move(alt));
    }
    return out;
}

AskResult error_result(engine::Outcome outcome, std::string_view message) {
    AskResult r = json::Value::object();
    r.append("outcome", engine::outcome_json(outcome));
    r.append("capability", json::Value::null());
    r.append("inputs", json::Value::object());
    r.append("target", json::Value::null());
    r.append("message", json::Value::string(std::string(message)));
    return r;
}

bool remove_member(json::Value& object, std::string_view key) {
    if (!object.is_object()) return false;
    std::vector<json::Member>& members = object.members();
    auto it = std::find_if(members.begin(), members.end(),
                           [&](const json::Member& m) { return m.key == key; });
    if (it == members.end()) return false;
    members.erase(it);
    return true;
}

std::string joined(std::span<const std::string> texts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += separator;
        out += texts[i];
    }
    return out;
}

AskResult build_ask_result(const engine::Engine& engine, const Reading& reading,
                           std::string_view source, const json::Value& alternatives, bool solve) {
    auto [name, kind] = capability_name(engine, reading.key);
    const bool formula = kind == "formula";

    json::Value inputs = json::Value::object();
    for (const engine::NamedInput& in : reading.inputs)
        inputs.set(in.name, input_value_to_json(in.value));  // a repeat keeps its first place
    json::Value target =
        reading.target ? json::Value::string(*reading.target) : json::Value::null();

    AskResult r = json::Value::object();
    r.append("capability", json::Value::string(reading.key));
    r.append("name", json::Value::string(name));
    r.append("kind", json::Value::string(kind));
    r.append("inputs", inputs);
    r.append("target", target);
    json::Value request = json::Value::object();
    request.append("key", json::Value::string(reading.key));
    request.append("inputs", inputs);
    request.append("target", formula ? target : json::Value::null());
    r.append("request", std::move(request));
    r.append("reading", json::Value::string(std::string(source)));
    if (alternatives.is_array() && !alternatives.items().empty())
        r.append("alternatives", alternatives);
    if (!reading.notes.empty()) {
        json::Value notes = json::Value::array();
        for (const std::string& n : reading.notes) notes.push_back(json::Value::string(n));
        r.append("notes", std::move(notes));
    }

    if (!reading.needs.empty() || reading.unread > 0 || !reading.doubts.empty()) {
        std::vector<std::string> notes;
        if (!reading.needs.empty()) notes.push_back("it needs: " + joined(reading.needs, ", "));
        if (reading.unread > 0)
            notes.push_back(std::to_string(reading.unread) +
                            " stated value(s) could not be placed");
        for (const Doubt& d : reading.doubts) notes.push_back(d.text());
        json::Value needs = json::Value::array();
        for (const std::string& n : reading.needs) needs.push_back(json::Value::string(n));
        r.append("outcome", engine::outcome_json(engine::Outcome::NeedsInput));
        r.append("needs", std::move(needs));
        r.append("message", json::Value::string("This looks like " + name +
                                                ", but the question could not be read "
                                                "completely (" +
                                                joined(notes, "; ") +
                                                "). Check the inputs and solve it from the form."));
        return r;
    }

    if (!solve) {
        r.append("outcome", json::Value::string(""));
        r.append("message", json::Value::string(""));
        return r;
    }
    std::optional<std::string_view> solve_target;
    if (formula && reading.target) solve_target = *reading.target;
    engine::Answer answer = engine::solve(engine, reading.key, reading.inputs, solve_target);
    r.append("outcome", engine::outcome_json(answer.outcome));
    r.append("message",
             json::Value::string(answer.outcome == engine::Outcome::Solved ? name + "."
                                                                           : answer.message));
    r.append("answer", engine::answer_to_json(answer));
    return r;
}

}  // namespace ask
