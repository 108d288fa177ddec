// The methods of text values (str.find, str.split, str.upper, ...), called by
// name with positional arguments. Lengths, widths and positions count
// characters; searches compare UTF-8 bytes. Character classes and the full
// case mappings are Unicode's (through ICU).
#pragma once

#include <string>
#include <string_view>

#include "runtime/py.h"
#include "runtime/py_error.h"

namespace py {

// str.<name>(*args) on the text: a new value. Errors: Unsupported "str.{}" for
// a name that is not a text method; Type "missing argument", "a str is
// required", "an integer is required", "width", "zfill", "join"; Unsupported
// "an integer beyond 64 bits"; Value "substring not found"; the errors of
// py::iter_values for join.
Result<Value> call_str_method(std::string_view text, std::string_view name, Args args);

// Character classes used by the text methods (code points).
bool is_space_char(char32_t c);
bool is_alpha_char(char32_t c);
bool is_upper_char(char32_t c);
bool is_lower_char(char32_t c);

// Full Unicode case mappings of a whole text (lower-casing with Final_Sigma).
std::string str_upper(std::string_view s);
std::string str_lower(std::string_view s);
// First character upper-cased, the rest lower-cased as a text of its own.
std::string str_capitalize(std::string_view s);
// Each space-separated word capitalised; every space kept where it was.
std::string str_title(std::string_view s);

// Number of characters (bytes that are not UTF-8 continuation bytes).
std::size_t char_count(std::string_view s);

}  // namespace py
