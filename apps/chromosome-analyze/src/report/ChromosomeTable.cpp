/*
 * Turns the report entries of images into CSV lines and appends them to one file. rowOf picks the
 * values of a chromosome out of the JSON, field turns each into text, and chromosomeTableRows
 * joins the lines of an image. ChromosomeTable writes the header on construction, takes rows
 * through add from several threads under `mutex`, and gives the file its final name in finish.
 */
#include "report/ChromosomeTable.hpp"

#include <iterator>

#include "report/JsonMember.hpp"

namespace chromosome_analyze {

namespace {

using Json = nlohmann::ordered_json;

// The order has to match `fields` in rowOf, position by position; both have 16 entries and nothing
// checks this. Some names differ from the report's: "length" is axis_length and "reach" is
// max_offset.
constexpr const char* kColumns[] = {"file",           "id",          "kind",       "status",
                                    "length",         "relative_length", "p_length", "q_length",
                                    "centromeric_index", "arm_ratio",   "arm_class",  "first_x",
                                    "first_y",        "first_confidence", "sigma",   "reach"};

std::string quoted(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    // Quotes inside are doubled and the whole is wrapped: a,"b" becomes "a,""b""".
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// A report value as a field: numbers as the report writes them, text quoted where needed.
std::string field(const Json& value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return quoted(value.get<std::string>());
    return value.dump();
}


const Json& element(const Json& array, std::size_t index)
{
    // Static because a reference to it is returned. A missing element thus reads as null and ends
    // up as an empty field, for example index 1 of an array with one element.
    static const Json none;
    return array.is_array() && index < array.size() ? array[index] : none;
}

std::string rowOf(const Json& file, const Json& chromosome)
{
    const Json& arms = jsonMember(chromosome, "arm_lengths");
    const Json& point = jsonMember(jsonMember(chromosome, "first"), "point");
    const Json& settings = jsonMember(chromosome, "settings");
    const Json* fields[] = {&file,
                            &jsonMember(chromosome, "id"),
                            &jsonMember(chromosome, "kind"),
                            &jsonMember(chromosome, "status"),
                            &jsonMember(chromosome, "axis_length"),
                            &jsonMember(chromosome, "relative_length"),
                            &element(arms, 0),
                            &element(arms, 1),
                            &jsonMember(chromosome, "centromeric_index"),
                            &jsonMember(chromosome, "arm_ratio"),
                            &jsonMember(chromosome, "arm_class"),
                            &element(point, 0),
                            &element(point, 1),
                            &jsonMember(jsonMember(chromosome, "first"), "confidence"),
                            &jsonMember(settings, "sigma"),
                            &jsonMember(settings, "max_offset")};
    std::string row;
    // The comma goes before each field but the first, so a row has 15 commas even when fields are
    // empty and the columns stay aligned.
    for (std::size_t i = 0; i < std::size(fields); ++i)
        row += (i == 0 ? "" : ",") + field(*fields[i]);
    return row + "\r\n";
}

} // namespace

std::string chromosomeTableHeader()
{
    std::string header;
    for (const char* column : kColumns)
        header += (header.empty() ? "" : ",") + std::string(column);
    return header + "\r\n";
}

std::string chromosomeTableRows(const Json& entry)
{
    std::string rows;
    const Json& file = jsonMember(entry, "file");
    const Json& chromosomes = jsonMember(entry, "chromosomes");
    // An entry without an array of chromosomes adds no line, so its image does not appear in the
    // table.
    if (!chromosomes.is_array())
        return rows;
    for (const Json& chromosome : chromosomes)
        rows += rowOf(file, chromosome);
    return rows;
}

ChromosomeTable::ChromosomeTable(const std::filesystem::path& outDir) : file(outDir, kChromosomeTableFile)
{
    file.write(chromosomeTableHeader());
}

void ChromosomeTable::add(const Json& entry)
{
    // The rows are built before the lock is taken, so threads wait only for the write. A single
    // write per image keeps its rows together; images follow in the order in which their calls get
    // the lock.
    const std::string rows = chromosomeTableRows(entry);
    const std::lock_guard<std::mutex> lock(mutex);
    file.write(rows);
}

std::string ChromosomeTable::finish()
{
    // The lock waits for an add in progress but not for one that has yet to start, so finish
    // belongs after the last add.
    const std::lock_guard<std::mutex> lock(mutex);
    return file.commit() ? std::string() : file.error();
}

} // namespace chromosome_analyze
