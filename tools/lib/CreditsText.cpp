/*
 * Makes the credits string table from a YAML list. Loading checks each entry and turns headers and
 * titles into fixed-position markup; the chunk step then appends the end marker, packs the table
 * and points the first credits symbol at it.
 */
#include "tools/lib/CreditsText.h"

#include "engine/QorLanguage.h"
#include "tools/lib/YamlReader.h"

std::string CreditsLine(const std::string& kind, const std::string& text) {
    if (kind != "header" && kind != "title") return text;
    // The markup's prefix fills the first 28 characters; the size sits at 35, the text starts at 39.
    std::string line = "<FONT FACE=\"EUROSTILE\"";
    // The opening tag is 22 characters, so six spaces pad it to 28; "size = " then ends at 35, and
    // two digits plus " >" end at 39. Both sizes must stay two digits wide or the text shifts.
    line.resize(28, ' ');
    line += "size = ";
    line += kind == "header" ? "40" : "30";
    line += " >";
    return line + text + "</FONT>";
}

bool CreditsLoad(const std::string& path, std::vector<std::string>* lines, std::string* error) {
    YamlReader in(path);
    try {
        const YAML::Node root = in.Load();
        if (!root.IsSequence() || root.size() == 0) in.Fail(root, "the credits are a list of lines");
        for (const YAML::Node& entry : root) {
            std::string line;
            if (entry.IsMap()) {
                if (entry.size() != 1) in.Fail(entry, "a line is {header: text} or {title: text}");
                // Taking the first pair is enough because the map was just checked to hold exactly
                // one.
                const auto pair = *entry.begin();
                const std::string kind = in.Text(pair.first, "kind");
                if (kind != "header" && kind != "title") in.Fail(pair.first, "a line is a header or a title");
                const std::string text = in.Text(pair.second, "text");
                // The visible text ends at the next "<", so one inside it would cut the line
                // short.
                if (text.find('<') != std::string::npos) in.Fail(pair.second, "a header or a title holds no \"<\"");
                line = CreditsLine(kind, text);
            } else {
                // An empty list entry becomes a blank line.
                line = entry.IsNull() ? std::string() : in.Text(entry, "line", true);
            }
            if (line == "CREDITS_END") in.Fail(entry, "CREDITS_END ends the table by itself");
            // Measured after the markup is added: its 46 characters leave 81 of the 127 for a
            // header's or title's text.
            if (line.size() > CREDITS_LINE_MAX)
                in.Fail(entry, "the line has " + std::to_string(line.size()) + " characters; the screen holds " +
                                   std::to_string(CREDITS_LINE_MAX));
            // Lines are appended as they pass, so those before a refused entry remain in the list.
            lines->push_back(line);
        }
    } catch (const YamlError& e) {
        *error = e.text;
        return false;
    }
    return true;
}

bool CreditsChunk(const std::vector<std::string>& lines, WadChunk* chunk, std::vector<int32_t>* symbolValues,
                  std::string* error) {
    std::vector<std::string> table = lines;
    table.push_back("CREDITS_END");
    *chunk = {CREDITS_STRING_TABLE_NAME, "TXT",
              TxtBytes(LANGUAGE_American | LANGUAGE_English, CREDITS_STRING_TABLE_ID, table),
              uint32_t(CREDITS_STRING_TABLE_ID)};
    // New slots are filled with -1, the mark of an unassigned symbol tested below.
    if (symbolValues->size() <= CREDITS_FIRST_SYMBOL) symbolValues->resize(CREDITS_FIRST_SYMBOL + 1, -1);
    int32_t& v = (*symbolValues)[CREDITS_FIRST_SYMBOL];
    // Calling this twice on the same values is refused too, since the first call fills the slot.
    if (v != -1) {
        *error = "the credits' first symbol " + std::to_string(CREDITS_FIRST_SYMBOL) + " already stands for something";
        return false;
    }
    // The table id goes in the upper 16 bits and string index 0 in the lower: 42 << 16 = 0x2A0000.
    v = CREDITS_STRING_TABLE_ID << 16;
    return true;
}
