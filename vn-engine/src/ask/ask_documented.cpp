// The documented-question decision.
#include "ask/ask_documented.h"

#include <algorithm>
#include <string>

#include "ask/ask_output.h"
#include "search/ask_index.h"
#include "search/ask_values.h"

namespace ask {

namespace {

constexpr std::string_view kNotAnswered =
    "This documented question is not answered by the package: see the capability's guide for "
    "what it computes.";

// A form's capability key, or "!" and its outcome's code for a form without one.
std::string identity(const DocumentedForm& form) {
    if (!form.key.empty()) return form.key;
    return "!" + std::string(form.outcome ? engine::outcome_text(*form.outcome) : "");
}

bool agree(const FormMatch& a, const FormMatch& b, bool outcome) {
    return a.form->key == b.form->key && (!outcome || a.form->outcome == b.form->outcome) &&
           a.form->target == b.form->target && same_inputs(a.inputs, b.inputs);
}

bool exact_wording(const DocumentedForm& form, std::span<const Token> core) {
    if (form.tokens.size() != core.size()) return false;
    for (std::size_t i = 0; i < core.size(); ++i)
        if (form.tokens[i].text != core[i].text) return false;
    return true;
}

AskResult form_result(const engine::Engine& engine, const FormMatch& m,
                      std::span<const Token> tokens) {
    return build_ask_result(engine, documented_reading(engine, m, tokens), "form", {});
}

AskResult not_answered(engine::Outcome outcome) {
    AskResult r = error_result(outcome, kNotAnswered);
    r.source = "form";
    return r;
}

}  // namespace

std::vector<FormMatch> match_forms(const SearchIndex& index, std::span<const Token> core) {
    std::vector<FormMatch> out;
    for (const DocumentedForm& form : index.forms) {
        auto inputs = match_documented_form(form, core);
        if (!inputs) continue;
        out.push_back({&form, std::move(*inputs)});
        if (out.size() == kMaxFormMatches) break;
    }
    return out;
}

bool same_inputs(std::span<const engine::NamedInput> a, std::span<const engine::NamedInput> b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name ||
            !(input_value_to_json(a[i].value) == input_value_to_json(b[i].value)))
            return false;
    return true;
}

bool all_matches_agree(std::span<const FormMatch> matches, const DocumentedForm& form,
                       std::span<const engine::NamedInput> inputs) {
    return std::all_of(matches.begin(), matches.end(), [&](const FormMatch& m) {
        return m.form->key == form.key && m.form->target == form.target &&
               same_inputs(m.inputs, inputs);
    });
}

Reading documented_reading(const engine::Engine& engine, const FormMatch& match,
                           std::span<const Token> tokens) {
    Reading r;
    r.key = match.form->key;
    r.inputs = engine::clone_inputs(match.inputs);
    r.target = match.form->target;
    if (const pack::Procedure* p = engine::find_procedure(engine.pack.procedures, r.key))
        r.target = asked_output(index(engine)->declared, *p, tokens);
    return r;
}

AskResult documented_result(const engine::Engine& engine, std::span<const FormMatch> matches,
                            std::span<const Token> core, std::span<const Token> tokens) {
    std::vector<std::string> ids;
    for (const FormMatch& m : matches) ids.push_back(identity(*m.form));
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

    // Keyless and keyed matches together: the keyed reading stands when
    // solving it gives the keyless matches' documented outcome.
    std::vector<std::optional<engine::Outcome>> keyless;
    std::vector<FormMatch> keyed;
    for (const FormMatch& m : matches) {
        if (m.form->key.empty()) {
            keyless.push_back(m.form->outcome);
        } else {
            keyed.push_back({m.form, engine::clone_inputs(m.inputs)});
        }
    }
    if (!keyless.empty() && !keyed.empty() &&
        std::all_of(keyless.begin(), keyless.end(),
                    [&](std::optional<engine::Outcome> o) { return o == keyless[0]; }) &&
        all_matches_agree(keyed, *keyed[0].form, keyed[0].inputs) && keyless[0] &&
        *keyless[0] != engine::Outcome::Solved) {
        AskResult r = form_result(engine, keyed[0], tokens);
        if (r.outcome == keyless[0]) return r;
    }

    // Several identities: a word-for-word match settles it when all such agree.
    if (ids.size() >= 2) {
        std::vector<const FormMatch*> exact;
        for (const FormMatch& m : matches)
            if (exact_wording(*m.form, core)) exact.push_back(&m);
        if (!exact.empty() && std::all_of(exact.begin(), exact.end(), [&](const FormMatch* e) {
                return agree(*e, *exact[0], true);
            })) {
            const DocumentedForm& f = *exact[0]->form;
            if (!f.key.empty()) return form_result(engine, *exact[0], tokens);
            if (f.outcome && *f.outcome != engine::Outcome::Solved) return not_answered(*f.outcome);
        }
    }

    // One identity read the same way by every match.
    if (ids.size() == 1 && all_matches_agree(matches, *matches[0].form, matches[0].inputs)) {
        const DocumentedForm& f = *matches[0].form;
        if (!f.key.empty()) return form_result(engine, matches[0], tokens);
        return not_answered(f.outcome.value_or(engine::Outcome::UnrecognizedFormat));
    }

    // Ambiguous among documented questions.
    AskResult r = error_result(engine::Outcome::Ambiguous,
                               "This question matches documented questions of different "
                               "capabilities, or reads its values differently: choose one.");
    std::vector<std::string> keys;
    for (const std::string& id : ids)
        if (!id.starts_with("!")) keys.push_back(id);
    r.alternatives = alternatives_of(engine, keys);
    r.source = "form";
    return r;
}

}  // namespace ask
