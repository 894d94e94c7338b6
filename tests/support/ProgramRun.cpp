// Process tests: running programs and reading the pictures they wrote.
#include "tests/support/ProgramRun.h"

#include <png.h>
#include <sys/wait.h>

#include <cstdio>

// Runs shell commands, compares and parses the text they print, and decodes PNG files.
// RunCommand's combined output is what PrintsTheStartOf and StatesOf read. Failures come back as
// values: the default status, false or an empty vector.
ProgramRun RunCommand(const std::string& command) {
    ProgramRun r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool PrintsTheStartOf(const ProgramRun& shorter, const ProgramRun& longer) {
    // The last line: "torvane: N frames shown, stopping".
    const std::string& out = shorter.out;
    if (out.empty() || out.back() != '\n') return false;
    // Searching from size - 2 skips the final newline, so this finds the end of the line before
    // the last.
    const size_t last = out.rfind('\n', out.size() - 2);
    const size_t start = last == std::string::npos ? 0 : last + 1;
    // A start of 0 means the stopping line is the whole output, which leaves nothing to compare
    // and counts as a failure.
    if (start == 0 || out.compare(start, 9, "torvane: ") != 0 || out.find(" frames shown, stopping\n", start) == std::string::npos)
        return false;
    return longer.out.compare(0, start, out, 0, start) == 0;
}

std::vector<uint8_t> ReadPngRgb(const std::string& path, uint32_t* width, uint32_t* height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    // Must be set before PNG_IMAGE_SIZE, which computes the buffer size from the format.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    *width = image.width;
    *height = image.height;
    return rgb;
}

std::vector<int> StatesOf(const std::string& out, const std::string& flow, int level) {
    const std::string head = "Flow " + flow + " level " + std::to_string(level) + ": ";
    std::vector<int> states;
    for (size_t at = out.find(head); at != std::string::npos; at = out.find(head, at + 1)) {
        int before = 0, after = 0;
        // Both numbers must parse for the line to count; only the state after the arrow is kept.
        if (std::sscanf(out.c_str() + at + head.size(), "%d -> %d", &before, &after) == 2) states.push_back(after);
    }
    return states;
}
