// Repairing text that is not all UTF-8: each byte that starts no well-formed
// sequence becomes U+FFFD, everything well formed stays as it is.
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace VN_FILE_ID {

TEST(Utf8Repair, EachBadByteBecomesOneReplacement) {
    const std::string kR = "\xEF\xBF\xBD";
    struct Case {
        std::string in, out;
    } const kCases[] = {
        {"plain ascii", "plain ascii"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a\xFF"
         "b",
         "a" + kR + "b"},
        // An overlong "/" and an encoded surrogate are refused byte by byte.
        {"\xC0\xAF", kR + kR},
        {"\xED\xA0\x80", kR + kR + kR},
        // A sequence cut by the end of the text.
        {"x\xE2\x82", "x" + kR + kR},
        {"", ""},
    };
    for (const Case& c : kCases) EXPECT_EQ(utf8::with_replacements(c.in), c.out) << c.in;
}

}  // namespace VN_FILE_ID
}  // namespace
