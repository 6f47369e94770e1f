/*
 * Checks splitting text at a separator and picking a list out of a marked section such as {1,2}.
 * Results are appended to a vector owned by the caller, and the bracket version also reports
 * whether it found a usable list.
 */
#include "utils/StringHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;

TEST(StringHelper, SplitAtSeparator) {
    struct Case {
        std::string text, separator;
        Pieces pieces;
    };
    const Case cases[] = {
        {"a,b,,c", ",", {"a", "b", "", "c"}},
        {"a,", ",", {"a", ""}},
        {"", ",", {""}},
        {"abc", ",", {"abc"}},
        {"x::y:z", "::", {"x", "y:z"}},
        {"::", "::", {"", ""}},
        {"a,b", "", {"a,b"}}, // an empty separator would match everywhere: the whole text
    };
    // Each separator found adds a piece, even an empty one, so "a,b,,c" with three commas gives
    // four pieces.
    for (const Case& c : cases) {
        Pieces out;
        StringHelper::split(c.text, c.separator, out);
        EXPECT_EQ(out, c.pieces) << "'" << c.text << "' at '" << c.separator << "'";
    }
}

// A caller that reuses a vector has to clear it first, or the old pieces stay in front.
TEST(StringHelper, SplitAppendsWithoutClearing) {
    Pieces out{"keep"};
    StringHelper::split("1;2", ";", out);
    EXPECT_EQ(out, (Pieces{"keep", "1", "2"}));
}

TEST(StringHelper, BracketedLists) {
    struct Case {
        std::string text;
        bool ok;
        Pieces items;
    };
    const Case cases[] = {
        {"{3,5,7}", true, {"3", "5", "7"}},
        {"x{1}y", true, {"1"}},
        {"{a,,b}", true, {"a", "", "b"}},
        {"{ 1 }", true, {" 1 "}},
        {"{}", false, {}},
        {"{a{b}", false, {}},
        {"{a}b}", true, {"a"}}, // the first closing mark ends the list
        {"}a{", false, {}},
        {"abc", false, {}},
        {"{abc", false, {}},
        {"", false, {}},
    };
    // Refused text must leave the output empty as well as return false. A second opening mark
    // before the closing one is refused, but text after the first closing mark is ignored.
    for (const Case& c : cases) {
        Pieces out;
        EXPECT_EQ(StringHelper::splitWithForm(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.items) << c.text;
    }
}

TEST(StringHelper, BracketedListsWithOtherMarks) {
    Pieces out;
    EXPECT_TRUE(StringHelper::splitWithForm("pos=[1,2]", "[", "]", out));
    EXPECT_EQ(out, (Pieces{"1", "2"}));
    out.clear();
    EXPECT_TRUE(StringHelper::splitWithForm("<<a,b>>", "<<", ">>", out));
    EXPECT_EQ(out, (Pieces{"a", "b"}));
    out.clear();
    // Identical marks cannot be told apart and an empty mark would match anywhere, so both are
    // refused and add nothing.
    EXPECT_FALSE(StringHelper::splitWithForm("|a|", "|", "|", out));
    EXPECT_FALSE(StringHelper::splitWithForm("{a}", "", "}", out));
    EXPECT_TRUE(out.empty());
}

} // namespace
