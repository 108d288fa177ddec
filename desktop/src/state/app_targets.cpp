/*
 * Resolves what an action or option names, in words or by number, to a catalog key, an index or a
 * reading. Model and capability words go through normalize_words before they are compared with the
 * catalog, while input symbols keep their letter case and match without it only as a second
 * resort. Several lookups run a strict pass over all candidates before a looser one, so an earlier
 * loose match cannot win over a later exact one. Failures come back as an error text, an empty
 * optional or a null pointer. The banner's rule stands in reading_banner_shown alone, which
 * reading_of_open_capability relies on. Only reset_inputs rewrites part of the application's data.
 */
#include "state/app_targets.h"

#include <algorithm>
#include <tuple>

#include "base/utf8.h"
#include "capability/coerce.h"

namespace app {

namespace {

// Walks the text one UTF-8 character at a time, so Unicode blanks separate words too and a
// multi-byte character is copied whole. Runs of blanks give no empty words.
std::vector<std::string> split_white(std::string_view s) {
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t j = i;
        if (utf8::is_white_space(utf8::next(s, j))) {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is emptied before the next word
            // is gathered.
            word.clear();
        } else {
            word.append(s.substr(i, j - i));
        }
        i = j;
    }
    // The last word has no blank after it to close it.
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

}  // namespace

// " First-Order linear " becomes "first_order_linear". Two blanks inside become two underscores,
// and an inner tab stays as it is, since only the plain space is replaced.
std::string normalize_words(std::string_view words) {
    std::string n = coerce::to_lower(utf8::trim_white_space(words));
    std::replace(n.begin(), n.end(), '-', '_');
    std::replace(n.begin(), n.end(), ' ', '_');
    return n;
}

// The id is compared before the catalog is consulted, so it is recognised even when the catalog
// has no entry for it.
vn::Result<std::string, std::string> find_model(std::string_view words) {
    std::string n = normalize_words(words);
    if (n == kModelId) return std::string(kModelId);
    if (const data::IndexModel* m = data::catalog_model(kModelId);
        m && normalize_words(m->display) == n)
        return std::string(kModelId);
    return vn::Err{"no model \"" + std::string(words) + "\" in this app"};
}

// Keys of all topics are tried before any name, so a name in an early topic cannot hide a key in a
// later one. The result is the key as the catalog spells it, not as it was typed.
vn::Result<std::string, std::string> find_capability(std::string_view model,
                                                     std::string_view words) {
    const data::IndexModel* m = data::catalog_model(model);
    if (!m) return vn::Err{std::string("this model has no index")};
    std::string n = normalize_words(words);
    for (const data::IndexTopic& t : m->topics)
        for (const data::IndexCap& c : t.caps)
            if (c.key == words || normalize_words(c.key) == n) return c.key;
    for (const data::IndexTopic& t : m->topics)
        for (const data::IndexCap& c : t.caps)
            if (normalize_words(c.name) == n) return c.key;
    return vn::Err{"no capability \"" + std::string(words) + "\" in " + m->display};
}

namespace {

// The fewest single-character edits that turn `a` into `b` (whole), or into
// some part of `b` (part = true).
std::size_t edit_distance(std::string_view a, std::string_view b, bool part) {
    std::vector<std::size_t> row(b.size() + 1), next(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = part ? 0 : j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        next[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j)
            next[j] = std::min(
                {row[j] + 1, next[j - 1] + 1, row[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        std::swap(row, next);
    }
    return part ? *std::min_element(row.begin(), row.end()) : row[b.size()];
}

}  // namespace

std::vector<std::string> closest_capability_keys(std::string_view model, std::string_view words,
                                                 std::size_t count) {
    const data::IndexModel* m = data::catalog_model(model);
    if (!m) return {};
    const std::string n = normalize_words(words);
    struct Ranked {
        std::size_t part, whole;
        std::string key;
    };
    std::vector<Ranked> ranked;
    for (const data::IndexTopic& t : m->topics)
        for (const data::IndexCap& c : t.caps) {
            // A key listed under two topics is ranked once, so it cannot fill two of the `count`
            // places.
            if (std::any_of(ranked.begin(), ranked.end(),
                            [&](const Ranked& r) { return r.key == c.key; }))
                continue;
            ranked.push_back(
                {edit_distance(n, c.key, true), edit_distance(n, c.key, false), c.key});
        }
    // Keys are unique here, so the last comparison leaves no ties and the order is the same on
    // each run. With empty words every `part` is 0 and the shortest keys come first.
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        return std::tie(a.part, a.whole, a.key) < std::tie(b.part, b.whole, b.key);
    });
    std::vector<std::string> out;
    for (std::size_t i = 0; i < ranked.size() && i < count; ++i) out.push_back(ranked[i].key);
    return out;
}

// Unlike find_model and find_capability, this compares model and key exactly as written, without
// normalising.
std::optional<std::string> open_option_problem(std::string_view open) {
    const std::size_t slash = open.find('/');
    const std::string_view model = open.substr(0, slash);
    // Without a slash, `slash + 1` would wrap to 0 and make the whole text the key, hence the
    // separate case.
    const std::string_view key = slash == std::string_view::npos ? "" : open.substr(slash + 1);
    if (model != kModelId)
        return "no model \"" + std::string(model) + "\" in this app (it has " +
               std::string(kModelId) + ")";
    if (key.empty()) return std::nullopt;
    const data::IndexModel* m = data::catalog_model(model);
    // Without an index there is nothing to check the key against, so no problem is reported.
    if (!m) return std::nullopt;
    for (const data::IndexTopic& t : m->topics)
        for (const data::IndexCap& c : t.caps)
            if (c.key == key) return std::nullopt;
    std::string keys;
    for (const std::string& k : closest_capability_keys(model, key, 3))
        keys += (keys.empty() ? "" : ", ") + k;
    return "no capability \"" + std::string(key) + "\" in " + m->display +
           "; the closest keys are " + keys;
}

// Titles keep the order of the figures, so an index picked among them is also an index into
// `figures`.
vn::Result<std::vector<std::string>, std::string> figure_titles(const View& view) {
    const auto* cap = std::get_if<OpenCapability>(&view);
    if (!cap) return vn::Err{std::string("no capability is open")};
    if (cap->figures.empty()) return vn::Err{std::string("there is no figure on screen")};
    std::vector<std::string> titles;
    for (const ShownFigure& f : cap->figures) titles.push_back(f.figure.title);
    return titles;
}

vn::Result<std::size_t, std::string> pick_on_screen(const action::ItemRef& target,
                                                    const std::vector<std::string>& titles) {
    // With three titles, numbers 1 to 3 give indexes 0 to 2, while 0 and 4 give the error.
    if (const auto* n = std::get_if<action::ByNumber>(&target)) {
        if (n->number >= 1 && n->number - 1 < titles.size())
            return static_cast<std::size_t>(n->number - 1);
        return vn::Err{"there is no number " + std::to_string(n->number) + ": " +
                       std::to_string(titles.size()) + " on screen"};
    }
    const std::string& words = std::get<action::ByTitle>(target).words;
    std::string t = coerce::to_lower(words);
    std::vector<std::string> lowered;
    for (const std::string& title : titles) lowered.push_back(coerce::to_lower(title));
    for (std::size_t i = 0; i < lowered.size(); ++i)
        if (lowered[i] == t) return i;
    // Each word may stand anywhere in the title, even inside a longer word and in any order. The
    // first title that holds them all wins.
    std::vector<std::string> parts = split_white(t);
    for (std::size_t i = 0; i < lowered.size(); ++i) {
        if (std::all_of(parts.begin(), parts.end(), [&](const std::string& w) {
                return lowered[i].find(w) != std::string::npos;
            }))
            return i;
    }
    return vn::Err{"nothing titled \"" + words + "\" on screen"};
}

std::optional<std::size_t> find_input(const std::vector<data::InputField>& inputs,
                                      std::string_view text) {
    return find_input_except(inputs, std::nullopt, text);
}

std::optional<std::size_t> find_symbol(const std::vector<std::string>& symbols,
                                       std::string_view text) {
    // The symbol as typed names its input, even where another symbol differs
    // from it only in letter case ("t" is the time, "T" the half-life). A name
    // in another letter case stands for a symbol only when no other symbol
    // reads the same without case.
    for (std::size_t i = 0; i < symbols.size(); ++i)
        if (symbols[i] == text) return i;
    // With symbols "Ab" and "aB", the text "ab" fits both and so names neither.
    std::optional<std::size_t> only;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        if (!utf8::ascii_equal_ignoring_case(symbols[i], text)) continue;
        if (only) return std::nullopt;
        only = i;
    }
    return only;
}

std::optional<std::size_t> find_input_except(const std::vector<data::InputField>& inputs,
                                             const std::optional<std::string>& excluded,
                                             std::string_view text) {
    // The input being solved for is no input of a set, under either spelling.
    std::vector<std::string> symbols;
    for (const data::InputField& f : inputs) symbols.push_back(f.symbol);
    auto found = find_symbol(symbols, text);
    // The excluded symbol takes part in the search and is rejected afterwards. Were "T" removed
    // beforehand, the text "T" would fall through to the input "t" and set the wrong one.
    if (found && excluded && symbols[*found] == *excluded) return std::nullopt;
    return found;
}

std::optional<std::size_t> find_choice(const std::vector<std::string>& texts,
                                       std::string_view text) {
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (utf8::ascii_equal_ignoring_case(texts[i], text)) return i;
    return std::nullopt;
}

std::string search_results_error(std::size_t count, std::uint64_t asked) {
    if (count == 0) return "there are no search results (search first)";
    return "there are " + std::to_string(count) + " search results, not " + std::to_string(asked);
}

// The banner test is true only when `state.reading` holds a value, so it is dereferenced without
// another check. The pointer leads into the state and lasts only as long as that reading.
const search::QuestionReading* reading_of_open_capability(const AppState& state) {
    const OpenCapability* cap = open_capability_of(state);
    bool first_choice = false;
    if (!cap || !reading_banner_shown(state, *cap, first_choice)) return nullptr;
    return &*state.reading;
}

// Reads the record of the last frame, not the one being filled. Rows scrolled out of view or
// without a path do not count.
bool nav_shows_path(const AppState& state, std::string_view model, std::string_view key) {
    std::string path = std::string(model) + "/" + std::string(key);
    return std::any_of(state.last_screen_record.nav_entries.begin(),
                       state.last_screen_record.nav_entries.end(),
                       [&](const NavEntry& e) { return e.visible && e.open && *e.open == path; });
}

std::size_t step_figure_index(bool next, std::size_t n, std::size_t i) {
    // Adding n before subtracting keeps the unsigned sum from wrapping at index 0: with n = 3,
    // stepping back from 0 gives 2.
    return next ? (i + 1) % n : (n + i - 1) % n;
}

// Value and unit go back together, since a value is meaningful only in its unit. The `edited`
// flag, answer and figures are left to the caller.
void reset_inputs(OpenCapability& cap) {
    for (data::InputField& f : cap.form.inputs) {
        f.value = f.example_value;
        f.unit = f.example_unit;
    }
    cap.form.target = cap.form.default_target;
}

bool reading_banner_shown(const AppState& state, const OpenCapability& cap, bool& first_choice) {
    first_choice = false;
    if (!state.reading || !state.reading_opened) return false;
    // Being among the reading's alternatives is not enough: the capability on screen must also be
    // the one recorded as opened for the reading.
    if (state.reading_opened->first != cap.model.id || state.reading_opened->second != cap.key)
        return false;
    const search::QuestionReading& r = *state.reading;
    if (r.capability.model == cap.model.id && r.capability.key == cap.key) {
        first_choice = true;
        return true;
    }
    for (const search::SearchResult& alt : r.alternatives)
        if (alt.model == cap.model.id && alt.key == cap.key) return true;
    return false;
}

// The pointers lead into `reading`, so they must not outlive it or a change to its alternatives.
// The same key under another model is kept.
std::vector<const search::SearchResult*> other_readings(const search::QuestionReading& reading,
                                                        std::string_view model,
                                                        std::string_view key) {
    std::vector<const search::SearchResult*> out;
    auto add = [&](const search::SearchResult& r) {
        if (r.model != model || r.key != key) out.push_back(&r);
    };
    add(reading.capability);
    for (const search::SearchResult& r : reading.alternatives) add(r);
    return out;
}

}  // namespace app
