// The documented-question decision.
#include "ask/ask_documented.h"

#include <algorithm>
#include <set>
#include <string>

#include "ask/ask_output.h"
#include "search/ask_index.h"
#include "search/ask_values.h"

namespace ask {

namespace {

constexpr std::size_t kMaxFormMatches = 17;

// Every match reads the capability, target and inputs of the first (and, with
// `outcome`, has its documented outcome).
bool all_agree(const std::vector<const FormMatch*>& matches, bool outcome) {
    return std::all_of(matches.begin(), matches.end(), [&](const FormMatch* m) {
        const FormMatch& first = *matches[0];
        return m->form->key == first.form->key &&
               (!outcome || m->form->outcome == first.form->outcome) &&
               m->form->target == first.form->target && same_inputs(m->inputs, first.inputs);
    });
}

// The reading of a keyed match: its key and inputs, complete, its target the
// asked output of the procedure (the form's target when no procedure has the key).
AskResult form_result(const engine::Engine& engine, const FormMatch& match,
                      std::span<const Token> tokens) {
    Reading r{.key = match.form->key,
              .inputs = engine::clone_inputs(match.inputs),
              .target = match.form->target};
    if (const pack::Procedure* p = engine::find_procedure(engine.pack.procedures, r.key))
        r.target = asked_output(index(engine)->declared, *p, tokens);
    return build_ask_result(engine, std::move(r), "form", {});
}

AskResult not_answered(engine::Outcome outcome) {
    AskResult r = error_result(outcome,
                               "This documented question is not answered by the package: see "
                               "the capability's guide for what it computes.");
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
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.name == y.name && input_value_to_json(x.value) == input_value_to_json(y.value);
    });
}

AskResult documented_result(const engine::Engine& engine, std::span<const FormMatch> matches,
                            std::span<const Token> core, std::span<const Token> tokens) {
    std::set<std::string> ids;
    std::vector<const FormMatch*> all, keyless, keyed, exact;
    for (const FormMatch& m : matches) {
        const DocumentedForm& f = *m.form;
        // A form's capability key, or "!" and its outcome's code for a form without one.
        const std::string_view code = f.outcome ? engine::outcome_text(*f.outcome) : "";
        ids.insert(f.key.empty() ? "!" + std::string(code) : f.key);
        all.push_back(&m);
        (f.key.empty() ? keyless : keyed).push_back(&m);
        if (std::equal(f.tokens.begin(), f.tokens.end(), core.begin(), core.end(),
                       [](const auto& a, const auto& b) { return a.text == b.text; }))
            exact.push_back(&m);
    }

    // Keyless and keyed matches together: the keyed reading stands when
    // solving it gives the keyless matches' documented outcome.
    const auto outcome = keyless.empty() ? std::nullopt : keyless[0]->form->outcome;
    if (outcome && *outcome != engine::Outcome::Solved && !keyed.empty() &&
        std::all_of(keyless.begin(), keyless.end(),
                    [&](const FormMatch* m) { return m->form->outcome == outcome; }) &&
        all_agree(keyed, false)) {
        AskResult r = form_result(engine, *keyed[0], tokens);
        if (r.outcome == outcome) return r;
    }

    // Several identities: a word-for-word match settles it when all such agree.
    if (ids.size() >= 2 && !exact.empty() && all_agree(exact, true)) {
        const DocumentedForm& f = *exact[0]->form;
        if (!f.key.empty()) return form_result(engine, *exact[0], tokens);
        if (f.outcome && *f.outcome != engine::Outcome::Solved) return not_answered(*f.outcome);
    }

    // One identity read the same way by every match.
    if (ids.size() == 1 && all_agree(all, false)) {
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
