// The re module: translation of Python patterns into PCRE2 syntax, the four
// compiled forms, the per-thread pattern cache, and the matching operations.
//
// Sections:
//   [SECTION] Text helpers
//   [SECTION] Translation
//   [SECTION] Compilation and the per-thread cache
//   [SECTION] Running the engine
//   [SECTION] match / search / fullmatch
//   [SECTION] The successive-match walk: findall, split, match_spans
//   [SECTION] sub and replacement templates
//   [SECTION] Match objects
#define PCRE2_CODE_UNIT_WIDTH 8
#include "modules/pyre.h"

#include <pcre2.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <unordered_map>

#include "base/utf8.h"
#include "runtime/py_payload.h"
#include "runtime/py_text.h"

namespace pyre {

using py::PyError;

// ---- [SECTION] Text helpers -----------------------------------------------

namespace {

// Covers ASCII digits only. translate_escape passes single bytes, so a byte of a multi-byte
// character ends the digit run.
bool is_hex(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

// Turns character positions into byte offsets by counting lead bytes. In a text of a two-byte
// character followed by "a", position 1 gives byte 2. Zero or negative positions give 0, and
// positions past the end give text.size(). The two ends are converted separately, so an end before
// pos stays before it.
std::pair<std::size_t, std::size_t> char_span_to_bytes(std::string_view text, std::int64_t pos,
                                                       std::optional<std::int64_t> end) {
    auto to_byte = [&](std::int64_t p) -> std::size_t {
        if (p <= 0) return 0;
        std::int64_t n = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Continuation bytes are not counted, so a returned offset falls on the first byte of
            // a character or on the end of the text.
            if (!utf8::is_cont(static_cast<unsigned char>(text[i]))) {
                if (n == p) return i;
                ++n;
            }
        }
        return text.size();
    };
    std::size_t s = to_byte(pos);
    std::size_t e = end ? to_byte(*end) : text.size();
    return {s, e};
}

// Builds the error for pattern, template and run-time failures alike, so they share the "re.error:
// " prefix.
PyError re_error(std::string_view message) {
    return PyError::other("re.error: " + std::string(message));
}

// ---- [SECTION] Translation ------------------------------------------------

namespace {

// Python's white space for \s: str.isspace() (U+001C ... U+001F included),
// written as the body of a character class.
constexpr std::string_view kPySpaceClassBody =
    "\\x{9}-\\x{d}\\x{1c}-\\x{20}\\x{85}\\x{a0}\\x{1680}\\x{2000}-\\x{200a}"
    "\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000}";

// Whether the text after a '{' at i (i just past it) opens a valid repetition;
// on success body receives the text up to the '}' and close its offset.
bool valid_repetition(std::string_view s, std::size_t i, std::string_view& body,
                      std::size_t& close) {
    std::size_t j = s.find('}', i);
    if (j == std::string_view::npos) return false;
    std::string_view b = s.substr(i, j - i);
    if (b.empty()) return false;
    int commas = 0;
    // Accepts ASCII digits with at most one comma, so "3", "3,", ",3" and "2,3" pass while "a" and
    // "1,2,3" do not. The order and size of the two bounds are not checked here.
    for (char c : b) {
        if (c == ',') {
            ++commas;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    if (commas > 1 || b == ",") return false;
    // The outputs are written only on success; a caller must not read them after a false return.
    body = b;
    close = j;
    return true;
}

// Appends \x{...} for a code point.
void append_hex_escape(std::string& out, char32_t cp) {
    // A 32-bit value needs at most 8 hex digits, so the conversion fits the buffer and its error
    // code need not be read.
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint32_t>(cp), 16);
    out += "\\x{";
    out.append(buf, r.ptr);
    out += '}';
}

// Python escapes that PCRE2 spells differently: \uXXXX, \UXXXXXXXX, \N{name},
// \v, \s and \S. Returns true when handled (i advanced past the escape).
py::Result<bool> translate_escape(std::string_view s, std::size_t& i, char32_t letter,
                                  bool in_class, std::string& out) {
    // On entry i is just past the escape letter. A false return leaves i and out untouched, which
    // lets translate copy the escape as it was written.
    switch (letter) {
    case 'u':
    case 'U': {
        std::size_t want = letter == 'u' ? 4 : 8;
        std::size_t j = i;
        std::uint32_t cp = 0;
        std::size_t got = 0;
        while (got < want && j < s.size() && is_hex(static_cast<unsigned char>(s[j]))) {
            char c = s[j];
            // Setting bit 0x20 folds upper case to lower case, so 'F' and 'f' both give 5 + 10 =
            // 15.
            cp = cp * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
            ++j;
            ++got;
        }
        if (got < want) {
            return py::fail(re_error("incomplete escape \\" + std::string(1, char(letter)) +
                                     std::string(s.substr(i, j - i))));
        }
        // Only the eight-digit form can get here, since four digits reach no higher than FFFF.
        if (cp > 0x10FFFF) {
            return py::fail(re_error("bad escape \\" + std::string(1, char(letter)) +
                                     std::string(s.substr(i, j - i))));
        }
        append_hex_escape(out, cp);
        i = j;
        return true;
    }
    case 'N': {
        if (i >= s.size() || s[i] != '{') return py::fail(re_error("missing {"));
        std::size_t close = s.find('}', i + 1);
        if (close == std::string_view::npos)
            return py::fail(re_error("missing }, unterminated name"));
        std::string name(s.substr(i + 1, close - i - 1));
        if (name.empty()) return py::fail(re_error("missing character name"));
        UErrorCode status = U_ZERO_ERROR;
        // Character names are tried first, then formal aliases. The status has to be reset in
        // between, because ICU functions return at once when they are handed a failure status.
        UChar32 cp = u_charFromName(U_UNICODE_CHAR_NAME, name.c_str(), &status);
        if (U_FAILURE(status)) {
            status = U_ZERO_ERROR;
            cp = u_charFromName(U_CHAR_NAME_ALIAS, name.c_str(), &status);
        }
        if (U_FAILURE(status)) {
            return py::fail(re_error("undefined character name '" + name + "'"));
        }
        append_hex_escape(out, static_cast<char32_t>(cp));
        i = close + 1;
        return true;
    }
    case 'v':
        // In PCRE2 \v is a class of vertical white space, while in Python it is the single
        // character U+000B.
        out += "\\x{b}";
        return true;
    case 's':
        // Inside a class the ranges join the surrounding brackets; a nested '[' would be taken as
        // a literal member.
        if (in_class) {
            out += kPySpaceClassBody;
        } else {
            out += '[';
            out += kPySpaceClassBody;
            out += ']';
        }
        return true;
    case 'S':
        if (in_class) return false;  // the class is rebuilt when it closes (close_class)
        out += "[^";
        out += kPySpaceClassBody;
        out += ']';
        return true;
    default:
        return false;
    }
}

// A class being translated: where its '[' was written, whether it is negated,
// and whether it held \S (which a PCRE2 class cannot express for Python's
// white space, so the class is rebuilt when it closes).
struct OpenClass {
    // A byte offset into the translated output, not into the Python pattern. close_class cuts the
    // output back to it.
    std::size_t at = 0;
    bool negated = false;
    bool non_space = false;
};

// Rewrites the class written from cls.at (its ']' already written) when it
// held \S: [A\SB] matches A, B or a non-space; [^A\SB] a space outside A and B.
void close_class(std::string& out, const OpenClass& cls) {
    // A class without \S is already complete in the output and stays as it was written.
    if (!cls.non_space) return;
    // Skips "[" or "[^" at the front and drops the final ']'. For [^a\S] the output so far is
    // "[^a]", so the body starts at 2 and has length 4 - 1 - 2 = 1, which is "a".
    std::size_t body_at = cls.at + (cls.negated ? 2 : 1);
    std::string body = out.substr(body_at, out.size() - 1 - body_at);
    out.resize(cls.at);
    std::string space = "[" + std::string(kPySpaceClassBody) + "]";
    std::string non_space = "[^" + std::string(kPySpaceClassBody) + "]";
    if (!cls.negated) {
        // An empty body means \S was the only member. It needs its own case because "[]" would not
        // be an empty class: PCRE2 reads a ']' right after the '[' as a literal.
        out += body.empty() ? non_space : "(?:[" + body + "]|" + non_space + ")";
    } else {
        // The negation of "A or non-space" is "not A and a space". The look-ahead rules out the
        // listed members without consuming anything, and the space class then takes the one
        // character.
        out += body.empty() ? space : "(?:(?![" + body + "])" + space + ")";
    }
}

}  // namespace

// Walks the pattern one code point at a time with a single state, inside or outside a class, and
// rewrites only what PCRE2 would read differently. Of the flags only bit 8 matters here; the
// others are applied by flag_prefix. Most syntax errors, such as an unclosed class or group, pass
// through and are reported by compile_form.
py::Result<std::string> translate(std::string_view s, std::int64_t flags) {
    std::string out;
    out.reserve(s.size() + 16);
    bool in_class = false;
    OpenClass cls;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t start = i;
        char32_t c = utf8::next(s, i);
        if (c == '\\') {
            // A lone backslash at the end must be refused here, because compile adds text after
            // the pattern and the backslash would then escape that text.
            if (i >= s.size()) return py::fail(re_error("bad escape (end of pattern)"));
            char32_t d = utf8::next(s, i);
            // Python's \Z holds only at the very end of the text, while PCRE2's \Z also holds
            // before a final newline; \z is the strict form.
            if (d == 'Z' && !in_class) {
                out += "\\z";
                continue;
            }
            // Writes nothing and only marks the class. The body that close_class later cuts out
            // therefore holds just the other members.
            if (d == 'S' && in_class) {
                cls.non_space = true;
                continue;
            }
            VN_TRY(bool handled, translate_escape(s, i, d, in_class, out));
            // Copies the whole escape from its backslash, so escapes such as \d, \w or \] keep
            // their PCRE2 meaning. An escaped ']' also passes through here and so does not end the
            // class.
            if (!handled) out.append(s.substr(start, i - start));
            continue;
        }
        if (in_class) {
            // Python treats '[' inside a class as a plain character, but PCRE2 would read a
            // sequence such as [:alpha:] as a POSIX class. The escape prevents that.
            if (c == '[') {
                out += "\\[";
            } else {
                out.append(s.substr(start, i - start));
                // The ']' has to be in the output before close_class runs, because its length
                // arithmetic counts on that last character.
                if (c == ']') {
                    in_class = false;
                    close_class(out, cls);
                }
            }
            continue;
        }
        switch (c) {
        case '[':
            // The offset is taken before '[' is written, so that close_class can replace the class
            // from its opening bracket.
            cls = OpenClass{out.size(), false, false};
            out += '[';
            in_class = true;
            if (i < s.size() && s[i] == '^') {
                out += '^';
                cls.negated = true;
                ++i;
            }
            // A ']' in first place, also after '^', is a literal member. It is escaped and
            // consumed here so that the loop does not take it for the end: "[]a]" becomes "[\]a]".
            if (i < s.size() && s[i] == ']') {
                out += "\\]";
                ++i;
            }
            break;
        case '$':
            // With bit 8 set, PCRE2's own multi-line '$' applies. Without it the position is
            // spelled out as the end of the text or just before a final newline: in "a\n" it holds
            // at offsets 1 and 2.
            if (flags & 8) {
                out += '$';
            } else {
                out += "(?:\\z|(?=\\n\\z))";
            }
            break;
        case '{': {
            std::string_view body;
            std::size_t close = 0;
            if (valid_repetition(s, i, body, close)) {
                out += '{';
                // A missing lower bound is written out, so {,3} becomes {0,3}. PCRE2 releases
                // differ on whether {,3} is a repetition or literal text.
                if (body.front() == ',') out += '0';
                out += body;
                out += '}';
                i = close + 1;
            } else {
                // Only the brace is escaped. The text after it goes through the loop as ordinary
                // pattern text, so "{a}" becomes "\{a\}".
                out += "\\{";
            }
            break;
        }
        case '}':
            out += "\\}";
            break;
        default:
            out.append(s.substr(start, i - start));
            break;
        }
    }
    return out;
}

// Maps the flag bits to PCRE2 inline options: 2 to i, 8 to m, 16 to s and 64 to x. Flags 10, for
// example, are 2 + 8 and give "(?im)". Other bits are ignored here; compile refuses them
// beforehand.
std::string flag_prefix(std::int64_t flags) {
    std::string letters;
    if (flags & 2) letters += 'i';
    if (flags & 8) letters += 'm';
    if (flags & 16) letters += 's';
    if (flags & 64) letters += 'x';
    if (letters.empty()) return {};
    return "(?" + letters + ")";
}

// ---- [SECTION] Compilation and the per-thread cache -----------------------

Regex& Regex::operator=(Regex&& o) noexcept {
    // Without this test a self-move would free the code and then keep the freed pointer. The
    // exchange leaves the source null, so its destructor does not free the code a second time.
    if (this != &o) {
        if (code_) pcre2_code_free(code_);
        code_ = std::exchange(o.code_, nullptr);
    }
    return *this;
}

Regex::~Regex() {
    if (code_) pcre2_code_free(code_);
}

namespace {

std::string engine_message(int code) {
    PCRE2_UCHAR buf[256];
    // On success PCRE2 returns the length without the final zero; a negative result means that
    // there is no text for the code or that the buffer was too small.
    int n = pcre2_get_error_message(code, buf, sizeof buf);
    if (n < 0) return "error " + std::to_string(code);
    return std::string(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

// The compile context: newline is LF only, as in Python.
pcre2_compile_context* compile_context() {
    // Created once for each thread and freed when the thread ends. If creation fails the pointer
    // stays null, which pcre2_compile accepts as a request for its defaults.
    thread_local struct Ctx {
        pcre2_compile_context* c = nullptr;
        Ctx() {
            c = pcre2_compile_context_create(nullptr);
            if (c) pcre2_set_newline(c, PCRE2_NEWLINE_LF);
        }
        ~Ctx() {
            if (c) pcre2_compile_context_free(c);
        }
    } ctx;
    return ctx.c;
}

// Owns its text, because an entry outlives the view that the caller of compile passed in.
struct CacheKey {
    std::string text;
    std::int64_t flags;
};

// Lookups go by a view of the text, so a cache hit allocates nothing.
struct CacheKeyView {
    std::string_view text;
    std::int64_t flags;
};

// Both key types hash through the same function, so a view finds the entry stored under an equal
// owned key. The is_transparent marks here and in CacheKeyEq are both required for such mixed
// lookups.
struct CacheKeyHash {
    using is_transparent = void;
    static std::size_t of(std::string_view text, std::int64_t flags) {
        return std::hash<std::string_view>()(text) ^
               (static_cast<std::size_t>(flags) * 0x9E3779B97F4A7C15ull);
    }
    std::size_t operator()(const CacheKey& k) const { return of(k.text, k.flags); }
    std::size_t operator()(const CacheKeyView& k) const { return of(k.text, k.flags); }
};

struct CacheKeyEq {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        // The flags are compared as well as the text, since the same pattern text under other
        // flags compiles differently.
        return a.flags == b.flags && std::string_view(a.text) == std::string_view(b.text);
    }
};

using PatternCache = std::unordered_map<CacheKey, PatternRef, CacheKeyHash, CacheKeyEq>;

// Each thread has its own map, so it needs no lock. Entries can be replaced through cache_pattern,
// but no code here removes them before the thread ends.
PatternCache& thread_cache() {
    thread_local PatternCache cache;
    return cache;
}

// Reads PCRE2's name table, whose entries have a fixed size: two bytes of group number, high byte
// first, then the zero-terminated name. Bytes 1 and 2 would give number 258.
GroupNames collect_group_names(const Code* code) {
    GroupNames names;
    std::uint32_t count = 0;
    std::uint32_t entry_size = 0;
    PCRE2_SPTR table = nullptr;
    pcre2_pattern_info(code, PCRE2_INFO_NAMECOUNT, &count);
    if (count == 0) return names;
    pcre2_pattern_info(code, PCRE2_INFO_NAMEENTRYSIZE, &entry_size);
    pcre2_pattern_info(code, PCRE2_INFO_NAMETABLE, &table);
    for (std::uint32_t k = 0; k < count; ++k) {
        PCRE2_SPTR e = table + k * entry_size;
        std::int64_t number = (static_cast<std::int64_t>(e[0]) << 8) | e[1];
        names.emplace_back(std::string(reinterpret_cast<const char*>(e + 2)), number);
    }
    // The table comes in alphabetical order. Sorting by number gives the order of the groups in
    // the pattern, which groupdict then follows.
    std::sort(names.begin(), names.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    return names;
}

}  // namespace

// Takes text that is already translated and prefixed. UTF makes matching go by code points, and
// UCP gives \d, \w and \b their Unicode meaning. ALT_CIRCUMFLEX lets a multi-line '^' also match
// after a newline that ends the text. On success the returned Regex owns the compiled code.
py::Result<Regex> compile_form(std::string_view derived) {
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* re = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(derived.data()), derived.size(),
                                   PCRE2_UTF | PCRE2_UCP | PCRE2_ALT_CIRCUMFLEX, &code, &offset,
                                   compile_context());
    if (!re) return py::fail(re_error(engine_message(code)));
    return Regex(re);
}

// Stores a copy of the text as the key and replaces an earlier entry for the same text and flags.
void cache_pattern(std::string_view text, std::int64_t flags, const PatternRef& p) {
    thread_cache().insert_or_assign(CacheKey{std::string(text), flags}, p);
}

std::size_t cache_size() { return thread_cache().size(); }

// Looks in the thread's cache first, then translates once and compiles four forms from that
// translation. A pattern enters the cache only when all four succeed, so a failing pattern is
// worked through again at each call.
py::Result<PatternRef> compile(std::string_view text, std::int64_t flags) {
    PatternCache& cache = thread_cache();
    auto hit = cache.find(CacheKeyView{text, flags});
    if (hit != cache.end()) return hit->second;
    constexpr std::int64_t kAllowed = 2 | 8 | 16 | 64;
    // This comes after the lookup, so an entry put in through cache_pattern is found even when its
    // flags lie outside the allowed set.
    if (flags & ~kAllowed)
        return py::fail(PyError::unsupported("re flags " + std::to_string(flags)));
    std::string prefix = flag_prefix(flags);
    VN_TRY(std::string t, translate(text, flags));
    auto p = vn::make_rc<CompiledPattern>();
    VN_TRY(p->search_re, compile_form(prefix + t));
    // The non-capturing group keeps an alternation together: for a|b, "\Aa|b" would anchor only
    // the first branch. As it captures nothing, group numbers are the same in all four forms, and
    // names and count can be read from search_re alone.
    VN_TRY(p->match_re, compile_form(prefix + "\\A(?:" + t + ")"));
    VN_TRY(p->fullmatch_re, compile_form(prefix + "\\A(?:" + t + ")\\z"));
    // Used by pattern_match for a fullmatch that starts after offset 0, where \A could not hold.
    // The start is then fixed by the anchored option of the run.
    VN_TRY(p->end_re, compile_form(prefix + "(?:" + t + ")\\z"));
    p->group_names = collect_group_names(p->search_re.get());
    std::uint32_t captures = 0;
    pcre2_pattern_info(p->search_re.get(), PCRE2_INFO_CAPTURECOUNT, &captures);
    p->group_count = captures;  // the engine's count leaves out group 0
    p->pattern = std::string(text);
    p->flags = flags;
    PatternRef ref(p.get());
    cache_pattern(text, flags, ref);
    return ref;
}

// ---- [SECTION] Running the engine -----------------------------------------

namespace {

// One run of the engine over a subject, keeping its match data between runs;
// the UTF-8 validity of the subject is checked on the first run only.
class Runner {
  public:
    // Keeps only a pointer to the code and a view of the text, so both must outlive the Runner.
    // The match data is sized from the pattern and has room for all its groups.
    Runner(const Code* code, std::string_view text)
        : code_(code), text_(text), md_(pcre2_match_data_create_from_pattern(code, nullptr)) {}
    ~Runner() {
        if (md_) pcre2_match_data_free(md_);
    }
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // The leftmost match at or after offset: true with caps filled, false for
    // none, or Other "re.error: {}" for a run-time failure.
    py::Result<bool> find(std::size_t offset, bool anchored, Captures& caps) {
        // A constructor cannot return a failure, so a failed allocation of the match data is
        // reported at the first run.
        if (!md_) return py::fail(re_error("out of memory"));
        std::uint32_t opts = anchored ? PCRE2_ANCHORED : 0;
        // Skipping the check makes PCRE2 rely on valid text and on an offset at a character
        // boundary. Callers therefore move past an empty match by a whole character, not by one
        // byte.
        if (checked_) opts |= PCRE2_NO_UTF_CHECK;
        int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(text_.data()), text_.size(),
                             offset, opts, md_, nullptr);
        checked_ = true;
        if (rc == PCRE2_ERROR_NOMATCH) return false;
        if (rc < 0) return py::fail(re_error(engine_message(rc)));
        std::uint32_t groups = pcre2_get_ovector_count(md_);
        PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md_);
        std::uint32_t captures = 0;
        pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &captures);
        // Gives one entry for each group plus group 0, matched or not, so callers can index by
        // group number. It also clears what the previous run left in the reused vector.
        caps.assign(captures + 1, std::nullopt);
        for (std::uint32_t g = 0; g <= captures && g < groups; ++g) {
            // The result code is one more than the highest group that took part. With 3 groups and
            // rc = 2, groups 0 and 1 are read while 2 and 3 stay empty. An unset group below that
            // limit is skipped by the next line.
            if (static_cast<int>(g) >= rc && rc != 0) break;
            if (ov[2 * g] == PCRE2_UNSET) continue;
            std::size_t b = ov[2 * g];
            std::size_t e = ov[2 * g + 1];
            if (e < b) e = b;  // \K can put the start after the end
            caps[g] = std::make_pair(b, e);
        }
        return true;
    }

  private:
    const Code* code_;
    std::string_view text_;
    pcre2_match_data* md_;
    bool checked_ = false;
};

// Visits the reported matches of search_re over the whole text by the
// successive-match rule: an empty match that touches the previous reported
// match is skipped. visit returns false to stop early.
template <class Visit>
py::Result<vn::Unit> walk(const CompiledPattern& p, std::string_view text, Visit&& visit) {
    Runner run(p.search_re.get(), text);
    std::size_t next = 0;
    std::optional<std::size_t> last_end;
    Captures caps;
    while (next <= text.size()) {
        VN_TRY(bool found, run.find(next, false, caps));
        if (!found) break;
        auto [b, e] = *caps[0];
        if (e > b) {
            next = e;
        } else {
            // An empty match would be found again at the same offset, so the search moves on by
            // one whole character. At the end of the text e + 1 goes past the size and ends the
            // loop.
            next = e < text.size() ? e + utf8::seq_len(static_cast<unsigned char>(text[e])) : e + 1;
            if (last_end && *last_end == e) continue;
        }
        last_end = e;
        if (!visit(caps)) break;
    }
    return vn::Unit{};
}

py::Value str_value(std::string_view s) { return py::new_str(s); }

}  // namespace

// ---- [SECTION] match / search / fullmatch ---------------------------------

MatchRef new_match(const CompiledPattern& p, const vn::Rc<const py::StrBox>& subject,
                   Captures caps) {
    auto m = vn::make_rc<ReMatch>();
    // Ensures one slot for each group and for group 0. match_method reads slot 0 without a test,
    // and group_index takes the size of this vector as its upper limit.
    caps.resize(static_cast<std::size_t>(p.group_count) + 1);
    m->spans = std::move(caps);
    m->group_names = p.group_names;
    // The spans are byte offsets into this subject, so the two have to be stored together. They
    // become character positions only when match_method or match_repr reports them.
    m->subject = subject;
    return MatchRef(m.get());
}

// Picks the compiled form by method name and start; a name other than "match" and "search" is run
// as a fullmatch. The pos argument counts characters and is clamped to the text. No match gives a
// default py::Value, not an error.
py::Result<py::Value> pattern_match(const PatternRef& p, std::string_view name,
                                    const py::Value& subject, std::int64_t pos) {
    std::string_view text = subject.as_str();
    std::size_t start = char_span_to_bytes(text, pos).first;
    const Regex* form;
    bool anchored = false;
    if (start == 0) {
        form = name == "match" ? &p->match_re : name == "search" ? &p->search_re : &p->fullmatch_re;
    } else {
        // \A holds only at offset 0, so later starts anchor the run itself; the
        // text before start stays visible to ^ and look-behind.
        form = name == "fullmatch" ? &p->end_re : &p->search_re;
        anchored = name != "search";
    }
    Runner run(form->get(), text);
    Captures caps;
    VN_TRY(bool found, run.find(start, anchored, caps));
    if (!found) return py::Value();
    return py::Value::from_match(new_match(*p, subject.str_box(), std::move(caps)));
}

// ---- [SECTION] The successive-match walk: findall, split, match_spans -----

py::Value group_str(std::string_view text, const Captures& caps, std::int64_t group) {
    // An unmatched or out-of-range group gives an empty string here, unlike group_value, which
    // gives a default py::Value for an unmatched group.
    if (group < 0 || static_cast<std::size_t>(group) >= caps.size() || !caps[group]) {
        return str_value("");
    }
    auto [b, e] = *caps[group];
    return str_value(text.substr(b, e - b));
}

namespace {

// The shape of an item depends on the pattern, not on the match: the whole match without groups,
// the group's text for one group, and a tuple of the groups for two or more.
py::Value findall_item(const CompiledPattern& p, std::string_view text, const Captures& caps) {
    if (p.group_count == 0) return group_str(text, caps, 0);
    if (p.group_count == 1) return group_str(text, caps, 1);
    std::vector<py::Value> items;
    items.reserve(static_cast<std::size_t>(p.group_count));
    for (std::int64_t g = 1; g <= p.group_count; ++g) items.push_back(group_str(text, caps, g));
    return py::new_tuple(std::move(items));
}

}  // namespace

py::Result<py::Value> findall(const PatternRef& p, const py::Value& subject, std::int64_t pos) {
    std::string_view text = subject.as_str();
    std::size_t start = char_span_to_bytes(text, pos).first;
    std::vector<py::Value> out;
    if (start == 0) {
        VN_CHECK(walk(*p, text, [&](const Captures& caps) {
            out.push_back(findall_item(*p, text, caps));
            return true;
        }));
    } else {
        // The search starts at an offset in the full text instead of in a cut-off piece, so
        // look-behind and ^ still see what comes before it.
        Runner run(p->search_re.get(), text);
        std::size_t offset = start;
        Captures caps;
        while (offset <= text.size()) {
            VN_TRY(bool found, run.find(offset, false, caps));
            if (!found) break;
            out.push_back(findall_item(*p, text, caps));
            auto [b, e] = *caps[0];
            offset = e > b             ? e
                     : e < text.size() ? e + utf8::seq_len(static_cast<unsigned char>(text[e]))
                                       : e + 1;
        }
    }
    return py::new_list(std::move(out));
}

// Collects the text between matches, with the groups of each separator in between. Splitting
// "a,b,c" at "," with maxsplit 1 stores "a", moves the cursor to 2 and stops at the second match,
// so the tail is "b,c".
py::Result<py::Value> split(const PatternRef& p, const py::Value& subject, std::int64_t maxsplit) {
    std::string_view text = subject.as_str();
    std::vector<py::Value> out;
    std::size_t cursor = 0;
    std::int64_t done = 0;
    VN_CHECK(walk(*p, text, [&](const Captures& caps) {
        // A maxsplit below 1 sets no limit. The test comes before anything is stored, so the match
        // that exceeds the limit leaves its text in the tail.
        if (maxsplit >= 1 && done >= maxsplit) return false;
        auto [b, e] = *caps[0];
        out.push_back(str_value(text.substr(cursor, b - cursor)));
        for (std::int64_t g = 1; g <= p->group_count; ++g) {
            if (static_cast<std::size_t>(g) < caps.size() && caps[g]) {
                out.push_back(group_str(text, caps, g));
            } else {
                // A group that took no part still gets an element, so each separator adds the same
                // number of items.
                out.push_back(py::Value());
            }
        }
        cursor = e;
        ++done;
        return true;
    }));
    // The tail is added even when it is empty, so a text without a match comes back as a list of
    // one element.
    out.push_back(str_value(text.substr(cursor)));
    return py::new_list(std::move(out));
}

py::Result<std::vector<std::pair<std::size_t, std::size_t>>> match_spans(const PatternRef& p,
                                                                         std::string_view text) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    VN_CHECK(walk(*p, text, [&](const Captures& caps) {
        // These are byte offsets into the text, not character positions.
        spans.push_back(*caps[0]);
        return true;
    }));
    return spans;
}

py::Result<std::vector<Captures>> captures_all(const PatternRef& p, std::string_view text) {
    std::vector<Captures> all;
    VN_CHECK(walk(*p, text, [&](const Captures& caps) {
        all.push_back(caps);
        return true;
    }));
    return all;
}

// ---- [SECTION] sub and replacement templates ------------------------------

py::Result<std::string_view> template_group(std::int64_t group_count, std::string_view text,
                                            const Captures& caps, std::int64_t group) {
    // A number above the pattern's group count is an error, while an existing group that did not
    // take part gives empty text. The view returned points into the subject text, so it must be
    // used while that text is alive.
    if (group > group_count) {
        return py::fail(re_error("invalid group reference " + std::to_string(group)));
    }
    if (group < 0 || static_cast<std::size_t>(group) >= caps.size() || !caps[group]) {
        return std::string_view();
    }
    auto [b, e] = *caps[group];
    return text.substr(b, e - b);
}

namespace {

// The group number of a \g<name> reference: digits (optionally after '+') that
// fit in 64 bits, else a group name; none for an unknown name.
std::optional<std::int64_t> group_ref(const CompiledPattern& p, std::string_view name) {
    std::string_view digits = name;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    // Digits take precedence over names, and "+1" means group 1. A number too large for 64 bits
    // fails the conversion and is then looked up as a name.
    if (!digits.empty() &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::int64_t v = 0;
        auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        if (r.ec == std::errc() && r.ptr == digits.data() + digits.size()) return v;
    }
    for (const auto& [n, g] : p.group_names) {
        if (n == name) return g;
    }
    return std::nullopt;
}

}  // namespace

// Copies the template and replaces its escapes for one match. Inside the switch, continue goes on
// with the next template character, while break leads to the handling of unknown escapes below it.
py::Result<std::string> expand_template(const CompiledPattern& p, std::string_view t,
                                        std::string_view text, const Captures& caps) {
    std::string out;
    std::size_t i = 0;
    while (i < t.size()) {
        std::size_t start = i;
        char32_t c = utf8::next(t, i);
        if (c != '\\') {
            out.append(t.substr(start, i - start));
            continue;
        }
        // A lone backslash at the end of the template is kept as text.
        if (i >= t.size()) {
            out += '\\';
            break;
        }
        std::size_t after_bs = i;
        char32_t d = utf8::next(t, i);
        if (d >= '0' && d <= '9') {
            std::int64_t g = d - '0';
            // Reads at most two digits: \12 is group 12, and a third digit stays ordinary text.
            if (i < t.size() && t[i] >= '0' && t[i] <= '9') {
                g = g * 10 + (t[i] - '0');
                ++i;
            }
            VN_TRY(std::string_view s, template_group(p.group_count, text, caps, g));
            out += s;
            continue;
        }
        switch (d) {
        case '\\':
            out += '\\';
            continue;
        case 'a':
            out += '\a';
            continue;
        case 'f':
            out += '\f';
            continue;
        case 'n':
            out += '\n';
            continue;
        case 'r':
            out += '\r';
            continue;
        case 't':
            out += '\t';
            continue;
        case 'v':
            out += '\v';
            continue;
        case 'g': {
            // In "\g<1>" the '>' is at 4 and i is 2. Skipping '<' puts name_start at 3, which
            // leaves the name "1". In "\g>" there is nothing to skip, so the name is empty and the
            // reference fails as unknown.
            std::size_t close = t.find('>', start);
            if (close == std::string_view::npos) return py::fail(re_error("missing >"));
            // The code point after 'g' (normally '<') is skipped whatever it is.
            std::size_t name_start = i;
            if (name_start < t.size() && name_start < close) {
                utf8::next(t, name_start);
            } else {
                name_start = close;
            }
            std::string_view name = t.substr(name_start, close - name_start);
            auto g = group_ref(p, name);
            if (!g) return py::fail(re_error("unknown group name '" + std::string(name) + "'"));
            VN_TRY(std::string_view s, template_group(p.group_count, text, caps, *g));
            out += s;
            i = close + 1;
            continue;
        }
        default:
            break;
        }
        // Unknown escapes of ASCII letters are errors. Other characters keep their backslash, so
        // "\." stays "\.".
        if (d < 0x80 && ((d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z'))) {
            return py::fail(re_error("bad escape \\" + std::string(1, static_cast<char>(d))));
        }
        out += '\\';
        out.append(t.substr(after_bs, i - after_bs));
    }
    return out;
}

// Builds the result from the text between matches and one replacement for each match. A string is
// expanded as a template; a function is called with a match object and its result is turned into
// text.
py::Result<py::Value> sub(const PatternRef& p, const py::Value& repl, const py::Value& subject) {
    std::string_view text = subject.as_str();
    std::string out;
    std::size_t cursor = 0;
    // The visitor can only return false to stop, so an error from a template or a function is kept
    // here and returned after the walk.
    std::optional<PyError> failure;
    VN_CHECK(walk(*p, text, [&](const Captures& caps) {
        auto [b, e] = *caps[0];
        out.append(text.substr(cursor, b - cursor));
        cursor = e;
        if (repl.is(py::Kind::Str)) {
            auto r = expand_template(*p, repl.as_str(), text, caps);
            if (!r.ok()) {
                failure = std::move(r).error();
                return false;
            }
            out += r.value();
        } else if (repl.is(py::Kind::Function)) {
            py::Value m = py::Value::from_match(new_match(*p, subject.str_box(), caps));
            auto r = py::call(repl, py::Args(&m, 1));
            if (!r.ok()) {
                failure = std::move(r).error();
                return false;
            }
            out += py::to_str(r.value());
        } else {
            // The type of repl is looked at only when a match is found; a text without matches is
            // returned unchanged whatever repl is.
            failure = PyError::type("repl must be a str or a function");
            return false;
        }
        return true;
    }));
    if (failure) return py::fail(std::move(*failure));
    out.append(text.substr(cursor));
    return py::new_str(std::move(out));
}

// ---- [SECTION] Match objects ----------------------------------------------

namespace {

// The group number chosen by a key, or none.
std::optional<std::size_t> group_index(const ReMatch& m, const py::Value& key) {
    // A string key is compared with group names only, so "1" does not select group 1. Negative
    // numbers and numbers past the last group give none.
    if (key.is(py::Kind::Str)) {
        for (const auto& [n, g] : m.group_names) {
            if (n == key.as_str()) return static_cast<std::size_t>(g);
        }
        return std::nullopt;
    }
    if (key.is(py::Kind::Int)) {
        std::int64_t g = key.as_int();
        if (g >= 0 && static_cast<std::size_t>(g) < m.spans.size())
            return static_cast<std::size_t>(g);
    }
    return std::nullopt;
}

// The index must already be within spans; callers get it from group_index, from a loop over spans
// or from the pattern's own name list.
py::Value group_value(const ReMatch& m, std::size_t g) {
    if (!m.spans[g]) return py::Value();
    auto [b, e] = *m.spans[g];
    return py::new_str(m.text().substr(b, e - b));
}

py::Value group_or_default(const ReMatch& m, std::size_t g, const py::Value& dflt) {
    if (!m.spans[g]) return dflt;
    return group_value(m, g);
}

}  // namespace

namespace {

// Shows the span in characters while the text is cut by bytes. Without a span for group 0 it falls
// back to (0, 0) and an empty string.
std::string match_repr(const py::Value& v) {
    const ReMatch& m = *v.as_match();
    const std::string_view subject = m.text();
    std::size_t s = 0, e = 0;
    std::string text = "''";
    if (!m.spans.empty() && m.spans[0]) {
        auto [bs, be] = *m.spans[0];
        s = utf8::chars_before(subject, bs);
        e = utf8::chars_before(subject, be);
        if (bs <= be && be <= subject.size()) text = py::repr_str(subject.substr(bs, be - bs));
    }
    return "<re.Match object; span=(" + std::to_string(s) + ", " + std::to_string(e) +
           "), match=" + text + ">";
}

}  // namespace

// Registers how regex and match values are printed and how a match is indexed. Indexing goes
// through match_group, so it accepts the same keys and gives the same errors as group with one
// argument.
void register_operations() {
    py::PayloadOps regex;
    regex.repr = [](const py::Value& p) {
        return "re.compile(" + py::repr_str(p.as_regex()->pattern) + ")";
    };
    py::register_payload_ops(py::Kind::Regex, regex);
    py::PayloadOps match;
    match.repr = match_repr;
    match.item = [](const py::Value& m, const py::Value& key) {
        return match_group(*m.as_match(), key);
    };
    py::register_payload_ops(py::Kind::Match, match);
}

// Unknown names and numbers out of range both give an index error, while a valid group that did
// not match gives a default py::Value.
py::Result<py::Value> match_group(const ReMatch& m, const py::Value& key) {
    auto g = group_index(m, key);
    if (!g) return py::fail(PyError::index());
    return group_value(m, *g);
}

py::Result<py::Value> match_method(const ReMatch& m, std::string_view name, const py::Value* args,
                                   std::size_t nargs) {
    if (name == "group") {
        if (nargs == 0) return group_value(m, 0);
        if (nargs == 1) return match_group(m, args[0]);
        std::vector<py::Value> items;
        for (std::size_t k = 0; k < nargs; ++k) {
            // The first bad key ends the call with its error, and the values gathered before it
            // are dropped.
            VN_TRY(py::Value v, match_group(m, args[k]));
            items.push_back(std::move(v));
        }
        return py::new_tuple(std::move(items));
    }
    if (name == "groups" || name == "groupdict") {
        // The optional argument stands in for groups that did not take part. A group that matched
        // empty text still gives an empty string.
        py::Value dflt = nargs > 0 ? args[0] : py::Value();
        if (name == "groups") {
            std::vector<py::Value> items;
            for (std::size_t g = 1; g < m.spans.size(); ++g)
                items.push_back(group_or_default(m, g, dflt));
            return py::new_tuple(std::move(items));
        }
        std::vector<py::DictEntry> entries;
        for (const auto& [n, g] : m.group_names) {
            entries.push_back(
                {py::new_str(n), group_or_default(m, static_cast<std::size_t>(g), dflt)});
        }
        return py::new_dict(std::move(entries));
    }
    if (name == "start" || name == "end" || name == "span") {
        std::size_t g = 0;
        if (nargs > 0) {
            auto k = group_index(m, args[0]);
            if (!k) return py::fail(PyError::index());
            g = *k;
        }
        // A group that did not take part reports -1 for both ends. Otherwise byte offsets become
        // character counts: after one two-byte character, byte offset 2 is reported as 1.
        std::int64_t s = -1;
        std::int64_t e = -1;
        if (m.spans[g]) {
            s = static_cast<std::int64_t>(utf8::chars_before(m.text(), m.spans[g]->first));
            e = static_cast<std::int64_t>(utf8::chars_before(m.text(), m.spans[g]->second));
        }
        if (name == "start") return py::new_int(s);
        if (name == "end") return py::new_int(e);
        std::vector<py::Value> items;
        items.push_back(py::new_int(s));
        items.push_back(py::new_int(e));
        return py::new_tuple(std::move(items));
    }
    return py::fail(PyError::unsupported("Match." + std::string(name)));
}

}  // namespace pyre
