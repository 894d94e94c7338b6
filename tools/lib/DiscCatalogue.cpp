/*
 * Builds a sorted text list of a disc folder's contents, writes it into that folder, and checks a
 * written list by building the text again and comparing. Writing and checking share one builder,
 * so a file or folder added or removed after the write makes the check fail; the catalogue has to
 * be written last.
 */
#include "tools/lib/DiscCatalogue.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tools/lib/DiscWriter.h"

namespace {

// Joins the names with backslashes and lowers only ASCII capitals, so "Data/Ring.WAD" gives
// "data\ring.wad".
std::string CataloguePath(const std::filesystem::path& relative) {
    std::string line;
    for (const auto& part : relative) {
        if (!line.empty()) line += '\\';
        line += part.string();
    }
    std::transform(line.begin(), line.end(), line.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return line;
}

}  // namespace

std::string DiscCatalogueText(const std::string& disc) {
    // The catalogue is listed from the start and skipped in the loop, so the text is the same
    // before and after its file exists.
    std::vector<std::string> lines = {DISC_CATALOGUE_NAME};
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(disc, ec)) {
        const std::string line = CataloguePath(std::filesystem::relative(entry.path(), disc));
        if (line != DISC_CATALOGUE_NAME) lines.push_back(line);
    }
    // Directory iteration has no fixed order, and the check compares whole texts.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

bool DiscCatalogueWrite(const std::string& disc, std::string* error) {
    const std::string text = DiscCatalogueText(disc);
    return DiscWriteFile(disc, DISC_CATALOGUE_NAME, std::vector<uint8_t>(text.begin(), text.end()), error);
}

bool DiscCatalogueVerify(const std::string& disc, std::string* error) {
    std::ifstream in(std::filesystem::path(disc) / DISC_CATALOGUE_NAME, std::ios::binary);
    if (!in) {
        *error = std::string(DISC_CATALOGUE_NAME) + " is missing";
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is padded to the disc's 32-byte unit with zeros.
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    if (text != DiscCatalogueText(disc)) {
        *error = std::string(DISC_CATALOGUE_NAME) + " does not list the disc's folders and files";
        return false;
    }
    return true;
}
