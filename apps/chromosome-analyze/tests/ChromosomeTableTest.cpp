/*
 * Checks the two outputs built from an image's JSON report, the CSV table and the HTML page,
 * against one hand-written entry. Both tests start from the same constant; the page test changes a
 * copy, so neither affects the other.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "report/ChromosomeTable.hpp"
#include "report/ReportPage.hpp"

using namespace chromosome_analyze;

namespace {

std::size_t fieldsOf(const std::string& line)
{
    // Counts the commas outside quotes.
    bool quoted = false;
    // One more field than there are commas. A doubled quote inside a quoted field flips the state
    // twice and so leaves it unchanged.
    std::size_t fields = 1;
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            ++fields;
    }
    return fields;
}

// The file name holds a comma and quotes to force CSV quoting. The cluster has nulls and also
// lacks keys such as `arm_lengths`, so both forms of a missing value are covered.
const nlohmann::ordered_json kEntry = nlohmann::ordered_json::parse(R"({
  "file": "/data/a, \"b\".png", "width": 10, "height": 10, "error": null,
  "outputs": {"report": "a.json", "overlay": "a-overlay.png", "karyogram": null, "page": "a-page.js"},
  "chromosomes": [
    {"id": 1, "kind": "chromosome", "status": 0, "axis_length": 80.5, "relative_length": 60.0,
     "arm_lengths": [20.0, 60.5], "centromeric_index": 0.25, "arm_ratio": 3.025, "arm_class": "st",
     "first": {"point": [4, 7], "confidence": 91.5}, "settings": {"sigma": 12.5, "max_offset": 8}},
    {"id": 2, "kind": "cluster", "status": null, "axis_length": null, "first": null, "settings": null}],
  "karyotype": {"formula": "2n = 1: 1st", "automatic": true, "chromosomes": 1}})");

} // namespace

TEST(ChromosomeTable, OneRowPerEntryQuotedAndEmptyWhereTheReportHasNull)
{
    const std::string header = chromosomeTableHeader();
    const std::string rows = chromosomeTableRows(kEntry);
    EXPECT_EQ(rows, "\"/data/a, \"\"b\"\".png\",1,chromosome,0,80.5,60.0,20.0,60.5,0.25,3.025,st,4,7,91.5,12.5,8\r\n"
                    "\"/data/a, \"\"b\"\".png\",2,cluster,,,,,,,,,,,,,\r\n");
    // The header ends in \r\n, which is cut off before counting. The arm lengths and the point
    // take two columns each, giving 16 in all.
    const std::size_t columns = fieldsOf(header.substr(0, header.size() - 2));
    std::size_t start = 0;
    for (std::size_t end = rows.find("\r\n"); end != std::string::npos; end = rows.find("\r\n", start)) {
        EXPECT_EQ(fieldsOf(rows.substr(start, end - start)), columns);
        // Skips the two characters of the line end, so the next search starts at the following
        // row.
        start = end + 2;
    }
}

TEST(ReportPage, IndexHoldsWhatTheCardsShowAndNoTextEndsTheScript)
{
    nlohmann::ordered_json entry = kEntry;
    entry["file"] = "</script><script>alert(1)</script>.png";
    const nlohmann::ordered_json record = pageIndexEntry(entry);
    // The name follows the output files, which still start with "a", as the file name was replaced
    // above.
    EXPECT_EQ(record["name"], "a");
    EXPECT_EQ(record["chromosomes"], 1);
    EXPECT_EQ(record["not_chromosomes"], 1);
    EXPECT_EQ(record["formula"], "2n = 1: 1st");
    const std::string page = reportPageHtml(nlohmann::ordered_json::array({record}));
    EXPECT_EQ(page.find("alert(1)</script>"), std::string::npos);
    // Each "<" of the file name must arrive as a JSON escape, which the browser reads back as text
    // without ending the script element.
    EXPECT_NE(page.find("\\u003c/script>\\u003cscript>alert(1)"), std::string::npos);
    // The first http text in the page must be the SVG namespace, which is a name and is not
    // fetched.
    EXPECT_EQ(page.find("http://"), page.find("http://www.w3.org/2000/svg")) << "the page must load nothing";
    EXPECT_EQ(page.find("https://"), std::string::npos);
}
