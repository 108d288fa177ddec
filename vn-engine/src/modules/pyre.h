// pyre: the engine's `re` module. Python patterns are translated into the
// syntax of the backtracking engine (PCRE2, UTF and Unicode classes on),
// compiled in four anchored forms and cached per thread; the operations on a
// compiled pattern (match, search, fullmatch, findall, split, sub) and the match
// object follow Python's results, with positions counted in characters.
//
// Compiled patterns and matches use non-atomic reference counts: they belong to
// the thread that made them and must never cross threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/rc.h"
#include "runtime/py.h"
#include "runtime/py_error.h"

struct pcre2_real_code_8;

namespace pyre {

using Code = pcre2_real_code_8;

// One compiled form, owned (freed with the pattern).
class Regex {
  public:
    Regex() = default;
    explicit Regex(Code* code) : code_(code) {}
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;
    Regex(Regex&& o) noexcept : code_(std::exchange(o.code_, nullptr)) {}
    Regex& operator=(Regex&& o) noexcept;
    ~Regex();
    const Code* get() const { return code_; }

  private:
    Code* code_ = nullptr;
};

using GroupNames = std::vector<std::pair<std::string, std::int64_t>>;

// A compiled Python pattern: the payload of Value::Regex. Immutable.
struct CompiledPattern : vn::RcBase {
    Regex search_re;         // prefix + translated pattern
    Regex match_re;          // anchored at the start of the text
    Regex fullmatch_re;      // anchored at both ends
    Regex end_re;            // anchored at the end only
    std::string pattern;     // the Python text, untranslated
    GroupNames group_names;  // (name, number), increasing number
    std::int64_t flags = 0;
    std::int64_t group_count = 0;  // capture groups, group 0 not counted
};

using PatternRef = vn::Rc<const CompiledPattern>;

// Spans of one match: per group 0 ... group_count, absent or (start, end) byte
// offsets into the subject.
using Span = std::optional<std::pair<std::size_t, std::size_t>>;
using Captures = std::vector<Span>;

// A match: the payload of Value::Match. Immutable; keeps the subject alive.
struct ReMatch : vn::RcBase {
    std::vector<Span> spans;
    GroupNames group_names;
    vn::Rc<const py::StrBox> subject;  // the text matched against, shared with its Str
    std::string_view text() const { return subject->s; }
};

using MatchRef = vn::Rc<const ReMatch>;

// ---- translation and cache ------------------------------------------------

// The compiled pattern of (text, flags), from the thread's cache or compiled
// now and cached. Errors: Unsupported "re flags {}", Other "re.error: {}".
py::Result<PatternRef> compile(std::string_view text, std::int64_t flags);
// The pattern text translated into the engine's syntax (no flag prefix).
// Error: Other "re.error: bad escape (end of pattern)" and the like.
py::Result<std::string> translate(std::string_view text, std::int64_t flags);
// The inline-flag prefix "(?imsx)" of the allowed bits, empty for none.
std::string flag_prefix(std::int64_t flags);
// Stores a reference in this thread's cache, replacing an entry of the same key.
void cache_pattern(std::string_view text, std::int64_t flags, const PatternRef& p);
// Compiles one derived form; Other "re.error: {}" with the engine's message.
py::Result<Regex> compile_form(std::string_view derived);
// Other "re.error: {}" with the message.
py::PyError re_error(std::string_view message);
// Number of patterns in this thread's cache (for tests and diagnostics).
std::size_t cache_size();

// ---- matching -------------------------------------------------------------

// Byte offsets of character positions pos and end (end absent: the byte length).
std::pair<std::size_t, std::size_t> char_span_to_bytes(std::string_view text, std::int64_t pos,
                                                       std::optional<std::int64_t> end = {});

// match/search/fullmatch by name: a Value::Match, or None for no match.
py::Result<py::Value> pattern_match(const PatternRef& p, std::string_view name,
                                    const py::Value& subject, std::int64_t pos);
// findall: a List of Str, or of Tuples of Str.
py::Result<py::Value> findall(const PatternRef& p, const py::Value& subject, std::int64_t pos);
// split: a List of Str and None.
py::Result<py::Value> split(const PatternRef& p, const py::Value& subject, std::int64_t maxsplit);
// sub: repl a Str template or a Function; the new Str.
py::Result<py::Value> sub(const PatternRef& p, const py::Value& repl, const py::Value& subject);
// The byte span of group 0 of each reported match of the successive-match walk.
py::Result<std::vector<std::pair<std::size_t, std::size_t>>> match_spans(const PatternRef& p,
                                                                         std::string_view text);
// The captures of every reported match of the successive-match walk.
py::Result<std::vector<Captures>> captures_all(const PatternRef& p, std::string_view text);

// Methods of a match object: group, groups, groupdict, start, end, span.
// Unsupported "Match.{}" for another name; Index for a key that is no group.
py::Result<py::Value> match_method(const ReMatch& m, std::string_view name, const py::Value* args,
                                   std::size_t nargs);
// The text of the group chosen by key (Str or Int), None when it took no part.
py::Result<py::Value> match_group(const ReMatch& m, const py::Value& key);
// The group's text; empty when absent or out of range.
py::Value group_str(std::string_view text, const Captures& caps, std::int64_t group);
// A match of the pattern on the subject with these captures.
MatchRef new_match(const CompiledPattern& p, const vn::Rc<const py::StrBox>& subject,
                   Captures caps);
// The text of a group for a replacement template; Other "re.error: invalid
// group reference {}" for a number above group_count.
py::Result<std::string_view> template_group(std::int64_t group_count, std::string_view text,
                                            const Captures& caps, std::int64_t group);
// The replacement template expanded for one match.
py::Result<std::string> expand_template(const CompiledPattern& p, std::string_view tmpl,
                                        std::string_view text, const Captures& caps);

// Fills the value runtime's slots: the repr of Regex values
// ("re.compile('{}')"), and the repr ("<re.Match object; span=(s, e),
// match='{}'>") and subscript (match_group) of Match values; engine::start
// calls it.
void register_operations();

}  // namespace pyre
