/*
 * Feeds a table of byte strings to utf8Text and compares each result with the expected text.
 * Well-formed UTF-8 comes back unchanged, while a byte outside a valid sequence becomes a
 * backslash, an x and two upper-case hex digits. A literal backslash turns into \x5C, which keeps
 * escaped text distinguishable from a name that already looked escaped.
 */
#include <gtest/gtest.h>

#include "output/PathText.hpp"

using namespace chromosome_analyze;

TEST(PathText, InvalidBytesAreEscapedAndValidUtf8Kept)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"plain", "a/cell.png", "a/cell.png"},
        {"two-byte e acute", "caf\xC3\xA9.png", "caf\xC3\xA9.png"},
        {"four-byte U+1F600", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"Latin-1 e acute", "caf\xE9.png", "caf\\xE9.png"},
        {"backslash, so that the escape above stays unique", "caf\\xE9.png", "caf\\x5CxE9.png"},
        {"sequence cut by the end", "a\xE2\x82", "a\\xE2\\x82"},
        {"lone continuation byte", "\x80x", "\\x80x"},
        {"overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"surrogate U+D800", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8Text(c.bytes), c.text);
    }
}
