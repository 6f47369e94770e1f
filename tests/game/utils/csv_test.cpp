/*
 * Pins down how CSVParse cuts text into cells and rows, and how cells are looked up afterwards.
 * The two grammar tests run tables of cases through splitLine, for a single line, and parse, for a
 * whole buffer, and compare the results as Rows. The fixture tests cover lookup by header name,
 * repeated loads into one object and the messages that loading logs.
 */
#include "support/EngineTest.h"
#include "utils/CSVParse.h"

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

class CSVParseTest : public enginetest::EngineTest {};

// Wraps the cells as a single row so that a failed comparison prints in the same form as for whole
// files.
Rows splitLine(const std::string& line) {
    CSVParse csv;
    std::vector<std::string> cells;
    csv.split(cells, line);
    return {cells};
}

// A failed load gives no rows, the same result as a load that found none.
Rows parse(const std::string& bytes) {
    CSVParse csv;
    Rows rows;
    if (!csv.loadData(bytes.data(), bytes.size())) return rows;
    for (unsigned r = 0; r < csv.getRows(); ++r) {
        // Out-of-range cells all share one empty string, so a row's width is the last column whose
        // pointer differs from it.
        std::vector<std::string> cells;
        // Column 1000000 is far outside any test row, so this is the shared empty string's
        // address. An empty cell inside a row has a different address and still counts: ",,,"
        // gives a width of 4.
        const char* none = csv.getData(r, 1000000);
        unsigned width = 0;
        for (unsigned c = 0; c < 1000; ++c)
            if (csv.getData(r, c) != none) width = c + 1;
        for (unsigned c = 0; c < width; ++c)
            cells.push_back(csv.getData(r, c));
        rows.push_back(cells);
    }
    return rows;
}

// The cases fix the result for irregular quoting too. A doubled quote closes the cell instead of
// standing for a quote character, and a quote in the middle of an unquoted cell is kept as text.
TEST(CSVGrammar, LineGivesCells) {
    struct Case {
        const char* line;
        std::vector<std::string> cells;
    };
    const Case cases[] = {
        {"a,b,", {"a", "b", ""}},
        {",a", {"", "a"}},
        {"a,,b", {"a", "", "b"}},
        {",,,", {"", "", "", ""}},
        {"\"x,y\",z", {"x,y", "z"}},
        {"a,\"b\"", {"a", "b"}},
        {"\"a\"b,c", {"a", "", "c"}},
        {"a,\"bc,d", {"a", "", "bc", "d"}},
        {"\"say \"\"hi\"\"\",z", {"say ", "hi\"\"\"", "z"}},
        {" id, x ", {" id", " x "}},
        {"\"", {"", ""}}, // an unclosed quote at the end: an empty cell, then the empty rest
        {"a\"b\",c", {"a\"b\"", "c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitLine(c.line), Rows{c.cells}) << "line: " << c.line;
}

// A carriage return ends a row. In CR LF data the line feed therefore opens the next piece, where
// dropping one line feed removes it; a piece left empty gives no row, while one holding just
// separators does.
TEST(CSVGrammar, FileGivesRows) {
    struct Case {
        const char* name;
        std::string bytes;
        Rows rows;
    };
    const Case cases[] = {
        {"CR LF", "id,content\r\n1,Hello\r\n", {{"id", "content"}, {"1", "Hello"}}},
        {"bare CR", "id,content\r1,Hello\r", {{"id", "content"}, {"1", "Hello"}}},
        {"no final line end", "id,content\r\n1,Hello", {{"id", "content"}, {"1", "Hello"}}},
        {"blank lines", "id\r\n\r\n\r\n1\r\n\r\n", {{"id"}, {"1"}}},
        {"LF only is one row", "a,b\nc,d\n", {{"a", "b\nc", "d"}}},
        {"only the last LF of a piece goes", "a\n\nb\r\n", {{"a\nb"}}},
        {"separators only", ",,,\r\n", {{"", "", "", ""}}},
        {"bytes kept as they are", "\xEF\xBB\xBFid\tx\r\n", {{"\xEF\xBB\xBFid\tx"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.bytes), c.rows) << c.name;
}

TEST_F(CSVParseTest, ReadsCellsByHeaderName) {
    // The header repeats "id" and the last row has one cell, which sets up the duplicate and
    // short-row checks below.
    const std::string bytes = "id,content,id\r\n1,Hello,x\r\n2\r\n";
    CSVParse csv;
    ASSERT_TRUE(csv.loadData(bytes.data(), bytes.size()));
    EXPECT_TRUE(logs().contains("-------------********************** true"));
    EXPECT_EQ(csv.getRows(), 3u);
    EXPECT_STREQ(csv.getDatas(1, "content"), "Hello");
    EXPECT_EQ(csv.findColsData(0, "id"), 0); // the first of two equal names wins
    EXPECT_STREQ(csv.getDatas(1, "id"), "1");
    // Names are case-sensitive, and -1 stands for both an unknown name and a row that does not
    // exist.
    EXPECT_EQ(csv.findColsData(0, "ID"), -1);
    EXPECT_EQ(csv.findColsData(5, "id"), -1);
    // A failed lookup gives an empty string, not null, so callers cannot tell it from a blank
    // cell.
    EXPECT_STREQ(csv.getDatas(1, "missing"), "");
    EXPECT_STREQ(csv.getDatas(2, "content"), ""); // short row
    EXPECT_STREQ(csv.getDatas(3, "id"), "");      // past the last row
    EXPECT_STREQ(csv.getData(0, 3), "");
}

TEST_F(CSVParseTest, CellPointersStayValidWhileRowsAreAdded) {
    CSVParse csv;
    const std::string first = "k,v\r\n";
    ASSERT_TRUE(csv.loadData(first.data(), first.size()));
    // Taken before the table grows: if adding rows moved the cell text, the later check would read
    // through a stale pointer.
    const char* header = csv.getData(0, 1);
    std::string more;
    for (int i = 0; i < 2000; ++i)
        more += std::to_string(i) + ",x\r\n";
    // A second load appends, giving 1 + 2000 rows. Row 0 is still the header, so "k" still
    // resolves, and row 2000 holds the cell written for i = 1999.
    ASSERT_TRUE(csv.loadData(more.data(), more.size()));
    EXPECT_EQ(csv.getRows(), 2001u);
    EXPECT_STREQ(header, "v");
    EXPECT_STREQ(csv.getDatas(2000, "k"), "1999");
}

TEST_F(CSVParseTest, EmptyDataFailsAndLineFeedOnlyDataWarns) {
    CSVParse csv;
    EXPECT_FALSE(csv.loadData("", 0));
    EXPECT_TRUE(logs().contains("-------------********************** false"));
    EXPECT_EQ(csv.getRows(), 0u);

    const std::string lf = "id,content\n1,Hello\n";
    // Missing carriage returns cause a warning, not a failure: the load succeeds, but the whole
    // text becomes one row. The third argument is the name shown in the warning.
    EXPECT_TRUE(csv.loadData(lf.data(), lf.size(), "configs/lf.csv"));
    EXPECT_TRUE(logs().contains("configs/lf.csv has line feeds but no carriage return"));
    EXPECT_EQ(csv.getRows(), 1u);

    // Without this the warning from the previous load would still be in the log and fail the last
    // check.
    logs().clear();
    const std::string crlf = "id\r\n1\r\n";
    EXPECT_TRUE(csv.loadData(crlf.data(), crlf.size()));
    EXPECT_FALSE(logs().contains("no carriage return"));
}

} // namespace
