// The reading table of a model read into plain records.
#include "search/ask_declared.h"

#include <algorithm>

#include "search/ask_tokens.h"
#include "search/ask_words.h"

namespace ask {

namespace {

// Items that are not strings are skipped without leaving a gap, so positions in the result need
// not match those in the array. A value that is not an array gives an empty list.
std::vector<std::string> texts_of(const json::Value& v) {
    std::vector<std::string> out;
    if (!v.is_array()) return out;
    for (const json::Value& item : v.items())
        if (item.is_string()) out.push_back(item.as_string());
    return out;
}

// Returns a reference, either into v or to a static empty list that outlives the call. Callers can
// therefore loop over the result without checking the type, as long as v stays alive.
const std::vector<json::Member>& members_of(const json::Value& v) {
    static const std::vector<json::Member> kNone;
    return v.is_object() ? v.members() : kNone;
}

// The counterpart of members_of for arrays, with the same rule on how long the reference lasts.
const std::vector<json::Value>& items_of(const json::Value& v) {
    static const std::vector<json::Value> kNone;
    return v.is_array() ? v.items() : kNone;
}

std::string text_of(const json::Value& v) { return v.is_string() ? v.as_string() : std::string(); }

// The words of an asking phrase as the question's word tokens are written
// in lower case, neither normalised nor split at hyphens ("how long").
std::vector<std::string> plain_words(std::string_view text) {
    // asking_said_at compares these words directly with the lower-case form of the tokens, so
    // normalising them here would stop phrases from matching.
    std::vector<std::string> out;
    for (const Token& t : tokenize(text))
        if (t.kind == TokenKind::Word) out.push_back(t.lower);
    return out;
}

// A text can leave no words at all, such as one holding only a number, since numbers are dropped
// here. Such a phrase is left out.
std::vector<Phrase> phrases_of(const json::Value& v) {
    std::vector<Phrase> out;
    for (const std::string& text : texts_of(v)) {
        Phrase p = phrase_of(text);
        if (!p.empty()) out.push_back(std::move(p));
    }
    return out;
}

// Cue phrases; "{}" marks where the number stands.
std::vector<CuePhrase> cue_phrases_of(const json::Value& v) {
    // "step {}" gives the word step with side -1, "{} steps" gives side 1, and a text without the
    // mark keeps side 0.
    std::vector<CuePhrase> out;
    for (const std::string& text : texts_of(v)) {
        CuePhrase c;
        std::size_t at = text.find("{}");
        if (at == std::string::npos) {
            c.words = phrase_of(text);
        } else if (at == 0) {
            c.words = phrase_of(text.substr(2));
            c.side = 1;
        } else {
            // Only the text before the mark is kept. Words after it are dropped, so a cue cannot
            // stand on both sides of its number.
            c.words = phrase_of(text.substr(0, at));
            c.side = -1;
        }
        if (!c.words.empty()) out.push_back(std::move(c));
    }
    return out;
}

// An entry without a usable phrase is dropped, as nothing in a question could select its value.
// The value stays JSON, so it may be a number, a text or another kind.
std::vector<ImpliedDecl> implied_of(const json::Value& v) {
    std::vector<ImpliedDecl> out;
    if (!v.is_array()) return out;
    for (const json::Value& item : v.items()) {
        if (!item.is_object()) continue;
        ImpliedDecl d;
        d.phrases = phrases_of(item.get("phrases"));
        d.value = item.get("value");
        if (!d.phrases.empty()) out.push_back(std::move(d));
    }
    return out;
}

// "a, b" -> {a, b}.
std::vector<std::string> names_of(std::string_view list) {
    // Comma and blank both end a name, and an empty name is never stored. In "a, b" the comma
    // stores a, and the blank after it finds nothing to store.
    std::vector<std::string> out;
    std::string name;
    for (char c : list) {
        if (c == ',' || c == ' ') {
            if (!name.empty()) out.push_back(std::move(name));
            // Needed after the move as well, because a moved-from string may hold anything.
            name.clear();
        } else {
            name += c;
        }
    }
    if (!name.empty()) out.push_back(std::move(name));
    return out;
}

QuantityDecl quantity_of(const std::string& name, const json::Value& v) {
    QuantityDecl q;
    q.name = name;
    const json::Value& dim = v.get("dim");
    // Entries beyond the size of the dimension vector are ignored, and those not given keep their
    // default. Each entry is a whole exponent over 1; one that cannot be read as an integer counts
    // as 0.
    if (dim.is_array())
        for (std::size_t k = 0; k < dim.items().size() && k < q.dim.e.size(); ++k)
            q.dim.e[k] = units::Exponent{dim.items()[k].to_i64().value_or(0), 1};
    // The unit words are the unit table's words of the quantity. A value in
    // an offset scale (°C, °F) is read as written: a question's
    // temperatures stay in the scale it writes them in.
    for (const units::QuestionUnitWord& w : units::question_unit_words(name))
        q.units.emplace_back(std::string(w.word), w.row->offset == 0.0 ? w.row->factor : 1.0);
    // Only a JSON true sets the flag. A text or a number in its place reads as false.
    q.whole = v.get("whole").is_bool() && v.get("whole").as_bool();
    q.percent = v.get("percent").is_bool() && v.get("percent").as_bool();
    return q;
}

// Each phrase is cut at its mark into the words before and after the number. "from 0 to {}" gives
// from, 0, to before it and nothing after it.
LinkDecl link_of(const std::string& name, const json::Value& v) {
    LinkDecl l;
    l.name = name;
    for (const std::string& text : texts_of(v.get("phrases"))) {
        std::size_t at = text.find("{}");
        // Without a mark there is no place for the stated number, so the phrase is passed over.
        if (at == std::string::npos) continue;
        // A number written in the phrase is one the question must write there
        // ("from 0 to {}").
        l.phrases.push_back(
            {phrase_of(text.substr(0, at), true), phrase_of(text.substr(at + 2), true)});
    }
    l.value = text_of(v.get("value"));
    l.percent = v.get("percent").is_bool() && v.get("percent").as_bool();
    return l;
}

// Returns the first match. The records store these positions as indexes, so the quantities, links
// and roles must not be reordered or removed once something refers to them.
template <class T>
std::optional<std::size_t> position_of(const std::vector<T>& list, std::string_view name) {
    for (std::size_t k = 0; k < list.size(); ++k)
        if (list[k].name == name) return k;
    return std::nullopt;
}

// Looks names up in d.quantities and d.links, so both must be filled before the first role is
// read.
RoleDecl role_of(const Declarations& d, const std::string& name, const json::Value& v) {
    RoleDecl r;
    r.name = name;
    const json::Value& q = v.get("quantity");
    // The member may be one name or an array of names. Names not found among the quantities are
    // dropped below.
    std::vector<std::string> names = q.is_array() ? texts_of(q) : std::vector{text_of(q)};
    for (const std::string& n : names)
        if (auto k = position_of(d.quantities, n)) r.quantities.push_back(*k);
    // The fallback applies only when no name was found. A table that does not declare "number"
    // either leaves the list empty.
    if (r.quantities.empty())
        if (auto k = position_of(d.quantities, "number")) r.quantities.push_back(*k);
    r.cues = cue_phrases_of(v.get("cues"));
    // Both flags come from the same text, so at most one of them is set.
    r.decrease = text_of(v.get("sign")) == "decrease";
    r.positive = text_of(v.get("sign")) == "positive";
    for (const std::string& n : texts_of(v.get("links")))
        if (auto k = position_of(d.links, n)) r.links.push_back(*k);
    r.implied = implied_of(v.get("implied"));
    r.toward = phrases_of(v.get("toward").get("phrases"));
    r.toward_of = texts_of(v.get("toward").get("of"));
    return r;
}

// Declared ahead because capability_of reads both its inputs and its computed values with it.
std::vector<InputDecl> inputs_of(const Declarations& d, const json::Value& members);

// Needs d.roles to be complete, since inputs_of turns each role name into a position there.
CapabilityDecl capability_of(const Declarations& d, const std::string& key, const json::Value& v) {
    CapabilityDecl c;
    c.key = key;
    c.vars = text_of(v.get("vars"));
    // The outer array lists alternatives and each inner array lists the equations of one. An
    // alternative that is not an array is still recorded, as an empty list.
    for (const json::Value& alt : items_of(v.get("equations")))
        c.equations.push_back(texts_of(alt));
    for (const json::Value& g : items_of(v.get("given"))) {
        GivenDecl gd;
        gd.given = texts_of(g.get("given"));
        for (const json::Member& m : members_of(g.get("sets")))
            gd.sets.emplace_back(m.key, text_of(m.value));
        gd.whole = g.get("whole").is_bool() && g.get("whole").as_bool();
        c.given.push_back(std::move(gd));
    }
    c.asks = texts_of(v.get("asks"));
    c.free = texts_of(v.get("free"));
    c.where = texts_of(v.get("where"));
    const std::string transform = text_of(v.get("transform"));
    // A missing or unknown name falls through to None, so the capability is then treated as no
    // transform.
    c.transform = transform == "laplace"   ? TransformDecl::Laplace
                  : transform == "shift"   ? TransformDecl::Shift
                  : transform == "inverse" ? TransformDecl::Inverse
                                           : TransformDecl::None;
    c.interval = text_of(v.get("interval"));
    for (const json::Value& a : items_of(v.get("assumes"))) {
        AssumedDecl ad;
        // The phrases of an assumed value are link phrases, read as a link's.
        ad.phrases = link_of(std::string(), a).phrases;
        for (const std::string& text : texts_of(a.get("parts")))
            ad.parts.push_back(phrase_of(text, true));
        // An assumption without a numeric value is taken to be 0.
        ad.value = a.get("value").to_f64().value_or(0.0);
        c.assumes.push_back(std::move(ad));
    }
    for (const std::string& text : texts_of(v.get("cues")))
        if (Phrase p = phrase_of(text, true); !p.empty()) c.cues.push_back(std::move(p));
    c.inputs = inputs_of(d, v.get("inputs"));
    c.computes = inputs_of(d, v.get("computes"));
    // The order of the members is kept, because the results follow the capability's output order.
    for (const json::Member& m : members_of(v.get("results")))
        c.results.emplace_back(m.key, texts_of(m.value));
    return c;
}

// An input whose role is unknown is left out entirely, so every stored role is a valid index for
// Declarations::role_of.
std::vector<InputDecl> inputs_of(const Declarations& d, const json::Value& members) {
    std::vector<InputDecl> out;
    for (const json::Member& m : members_of(members)) {
        InputDecl in;
        in.symbol = m.key;
        auto role = position_of(d.roles, text_of(m.value.get("role")));
        if (!role) continue;
        in.role = *role;
        const RoleDecl& r = d.roles[*role];
        in.cues = r.cues;
        for (CuePhrase& p : cue_phrases_of(m.value.get("cues"))) in.cues.push_back(std::move(p));
        in.implied = implied_of(m.value.get("implied"));
        // The role's implied values go behind the input's own, the reverse of the cues, where the
        // role's come first.
        in.implied.insert(in.implied.end(), r.implied.begin(), r.implied.end());
        in.of = names_of(text_of(m.value.get("of")));
        in.order = text_of(m.value.get("order"));
        in.point = text_of(m.value.get("point"));
        // The "of" member has two uses. With a point it names the single input the point lies on:
        // "middle" of "L" gives point_of = L and an empty list. Without a point it lists the
        // variables of an expression.
        in.point_of = in.point.empty() ? std::string() : text_of(m.value.get("of"));
        if (!in.point.empty()) in.of.clear();
        out.push_back(std::move(in));
    }
    return out;
}

}  // namespace

Phrase phrase_of(std::string_view text, bool with_numbers) {
    std::string spaced(text);
    // Done before tokenizing, so that the parts of a hyphenated word become separate tokens and
    // are normalised one by one.
    for (char& c : spaced)
        if (c == '-' || c == '_') c = ' ';
    Phrase out;
    for (const Token& t : tokenize(spaced)) {
        // A number is a word of a cue phrase as written ("carbon 14"), so
        // that the phrase never shrinks to its words alone ("carbon").
        if (t.kind == TokenKind::Number && with_numbers) {
            out.push_back(t.lower);
            continue;
        }
        // Punctuation ends here, and so do numbers when with_numbers is false. The result can be
        // empty, which most callers test before storing it.
        if (t.kind != TokenKind::Word) continue;
        if (std::string w = without_apostrophes(t.lower); !w.empty())
            out.push_back(normalize_word(w));
    }
    return out;
}

// k moves from `at` past the phrase, then serves to check the word or unit behind it. For "how
// many days" with a unit of time, two words match, k is at + 2, and days must be one of the unit
// words.
bool asking_said_at(const AskingDecl& asking, std::span<const Token> tokens, std::size_t at) {
    std::size_t k = at;
    for (const std::string& w : asking.words) {
        if (k >= tokens.size() || tokens[k].kind != TokenKind::Word || tokens[k].lower != w)
            return false;
        ++k;
    }
    if (asking.followed && (k >= tokens.size() || tokens[k].kind != TokenKind::Word)) return false;
    auto is_unit = [&](const std::string& w) {
        return std::find(asking.unit_words.begin(), asking.unit_words.end(), w) !=
               asking.unit_words.end();
    };
    // The token is tried both as written and normalised, so either form in the unit table is
    // enough.
    if (!asking.unit_words.empty() &&
        (k >= tokens.size() ||
         (!is_unit(tokens[k].lower) && !is_unit(normalize_word(tokens[k].lower)))))
        return false;
    // "how much" asks what is left only where the question says "left".
    auto said = [&](const std::string& w) {
        // Searches the whole question, including the words before the phrase, as the required word
        // may stand anywhere.
        return std::any_of(tokens.begin(), tokens.end(), [&](const Token& t) {
            return t.kind == TokenKind::Word && without_apostrophes(t.lower) == w;
        });
    };
    return asking.with.empty() || std::any_of(asking.with.begin(), asking.with.end(), said);
}

// The strict comparison keeps the first of equal length. "how many" with a unit has length 3 and
// beats the bare "how many" with 2. The pointer leads into the given span and lives no longer than
// it.
const AskingDecl* asking_at(std::span<const AskingDecl> asking, std::span<const Token> tokens,
                            std::size_t at) {
    const AskingDecl* said = nullptr;
    for (const AskingDecl& a : asking)
        if (asking_said_at(a, tokens, at) && (said == nullptr || a.length() > said->length()))
            said = &a;
    return said;
}

const InputDecl* CapabilityDecl::input(std::string_view symbol) const {
    for (const InputDecl& in : inputs)
        if (in.symbol == symbol) return &in;
    return nullptr;
}

// The key is copied into a string because the map is searched by its own key type. The result
// points into the map, so it must not outlive the Declarations.
const CapabilityDecl* Declarations::capability(std::string_view key) const {
    auto it = capabilities.find(std::string(key));
    return it == capabilities.end() ? nullptr : &it->second;
}

// A role with no quantities also gives true, as there is none to fail the test.
bool Declarations::counts(const RoleDecl& role) const {
    return std::all_of(role.quantities.begin(), role.quantities.end(),
                       [&](std::size_t k) { return quantities[k].whole; });
}

std::optional<std::size_t> Declarations::quantity_named(std::string_view name) const {
    return position_of(quantities, name);
}

bool Declarations::declares_unit_word(std::string_view word) const {
    for (const QuantityDecl& q : quantities)
        for (const auto& unit : q.units)
            if (unit.first == word) return true;
    return false;
}

// Phrases of several words never match here; ends_phrase handles those.
bool Declarations::is(WordClass c, std::string_view word) const {
    for (const std::vector<std::string>& p : words[static_cast<std::size_t>(c)])
        if (p.size() == 1 && p[0] == word) return true;
    return false;
}

bool Declarations::ends_phrase(WordClass c, std::span<const std::string> text,
                               std::size_t end) const {
    for (const std::vector<std::string>& p : words[static_cast<std::size_t>(c)]) {
        // The last test makes sure the phrase fits before the end. With end = 1 there are two
        // words available, so a phrase of three is skipped instead of starting before the text.
        if (p.empty() || end >= text.size() || end + 1 < p.size()) continue;
        if (std::equal(p.begin(), p.end(),
                       text.begin() + static_cast<std::ptrdiff_t>(end + 1 - p.size())))
            return true;
    }
    return false;
}

namespace {

// The word classes by the names the reading table gives them, in WordClass order.
void read_word_classes(const json::Value& table, Declarations& d) {
    // The position of a name is the number of its class. The assertion below checks only how many
    // there are, not their order, so a new class must go in the same place here and in WordClass.
    static constexpr std::string_view kNames[] = {
        "alternative",    "purpose",     "relative",
        "asked noun",     "clause verb", "condition",
        "absence",        "kind of",     "extreme",
        "asked in",       "operation",   "command",
        "governs",        "per",         "article",
        "determiner",     "percent",     "negation",
        "asking verb",    "opener",      "boundary",
        "leading filler", "linking",     "qualifier filler",
        "when verb",      "zero before", "aside",
        "reported",       "precision",   "label",
        "follow-up",      "clause end"};
    static_assert(std::size(kNames) == kWordClasses);
    // A member whose name is not in the list is ignored, and phrases left without words are not
    // stored.
    for (const json::Member& m : members_of(table.get("words")))
        for (std::size_t c = 0; c < kWordClasses; ++c)
            if (m.key == kNames[c])
                for (const std::string& text : texts_of(m.value))
                    if (std::vector<std::string> p = plain_words(text); !p.empty())
                        d.words[c].push_back(std::move(p));
}

}  // namespace

// The order of the sections matters. Roles look up quantities and links, asking phrases look up
// quantities, and capabilities look up roles. A name read too early would be dropped without an
// error.
Declarations read_declarations(const json::Value& table) {
    Declarations d;
    if (!table.is_object()) return d;
    for (const json::Member& m : members_of(table.get("quantities")))
        d.quantities.push_back(quantity_of(m.key, m.value));
    d.time = d.quantity_named("time");
    for (const json::Member& m : members_of(table.get("links")))
        d.links.push_back(link_of(m.key, m.value));
    for (const json::Member& m : members_of(table.get("roles")))
        d.roles.push_back(role_of(d, m.key, m.value));
    d.decrease = phrases_of(table.get("decrease"));
    for (const json::Value& c : items_of(table.get("conditions"))) {
        ConditionShape shape;
        std::string text = text_of(c.get("shape"));
        std::size_t at = 0;
        // Cuts the shape at blanks. "{value} at t = {time}" becomes Value, at, t, Time, since the
        // equals sign yields no word. A doubled blank gives an empty piece that adds nothing.
        while (at < text.size()) {
            std::size_t end = text.find(' ', at);
            if (end == std::string::npos) end = text.size();
            std::string_view w(text.data() + at, end - at);
            // The slots are compared as raw text before phrase_of, which keeps only words and
            // would lose the braces.
            if (w == "{value}") {
                shape.items.emplace_back(ConditionShape::Item::Value, "");
            } else if (w == "{time}") {
                shape.items.emplace_back(ConditionShape::Item::Time, "");
            } else {
                // One piece can add several items, as a hyphenated word is split in two.
                for (std::string& piece : phrase_of(w))
                    shape.items.emplace_back(ConditionShape::Item::Word, std::move(piece));
            }
            at = end + 1;
        }
        if (auto t = c.get("time").to_f64()) shape.time = *t;
        if (!shape.items.empty()) d.conditions.push_back(std::move(shape));
    }
    for (const json::Member& m : members_of(table.get("spellings")))
        if (m.value.is_string()) {
            // spellings and spelling_tokens grow together, so the same position in both is the
            // same pair. The tokens are made from the lower-case texts just stored.
            d.spellings.emplace_back(lower_text(m.key), lower_text(m.value.as_string()));
            d.spelling_tokens.emplace_back(tokenize(d.spellings.back().first),
                                           tokenize(d.spellings.back().second));
        }
    for (const json::Member& m : members_of(table.get("choices")))
        d.choice_names.emplace_back(lower_text(m.key), phrases_of(m.value));
    for (const json::Member& m : members_of(table.get("points"))) {
        PointDecl p;
        p.phrases = phrases_of(m.value.get("phrases"));
        // A point that gives no numeric fraction counts as the middle.
        p.fraction = m.value.get("fraction").to_f64().value_or(0.5);
        d.points.emplace_back(m.key, std::move(p));
    }
    for (const json::Value& a : items_of(table.get("asking"))) {
        AskingDecl asking;
        asking.words = plain_words(text_of(a.get("phrase")));
        for (const std::string& w : texts_of(a.get("with"))) asking.with.push_back(lower_text(w));
        asking.asks = texts_of(a.get("asks"));
        asking.followed = a.get("followed").is_bool() && a.get("followed").as_bool();
        // With no unit, or one that names no known quantity, unit_words stays empty and
        // asking_said_at then puts no condition on a unit.
        if (auto q = position_of(d.quantities, text_of(a.get("unit"))))
            for (const auto& unit : d.quantities[*q].units) asking.unit_words.push_back(unit.first);
        // A phrase without words would match at every token, so it is not kept.
        if (!asking.words.empty()) d.asking.push_back(std::move(asking));
    }
    read_word_classes(table, d);
    // Read last, when the roles are complete. If a key occurs twice, emplace keeps the first
    // capability.
    for (const json::Member& m : members_of(table.get("capabilities")))
        d.capabilities.emplace(m.key, capability_of(d, m.key, m.value));
    return d;
}

}  // namespace ask
