// End to end as the torvane program: the selector's "Resource Viewer", File / Open of a costume archive,
// View / Model lists its models and shows the first one in the middle of the screen; the remote's pointer
// dragged with B (mouse button 1) turns it; the icon toolbar runs along the bottom; File / Cancel goes
// back to the model list. Rows are read from the sample disc's catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/RunPictures.h"

namespace fs = std::filesystem;

namespace {

// The file picker's rows for `path`: "[..]" below the root, the folders, then the files.
std::vector<std::string> Rows(const std::string& catalogue, const std::string& path) {
    std::vector<std::string> dirs, files;
    std::istringstream in(catalogue);
    for (std::string line; std::getline(in, line);) {
        const size_t slash = line.rfind('\\');
        const std::string dir = slash == std::string::npos ? "" : line.substr(0, slash + 1);
        const std::string name = line.substr(dir.size());
        if (line.empty() || dir != path) continue;
        if (name.find('.') == std::string::npos)
            dirs.push_back("[" + name + "]");
        else
            files.push_back(name);
    }
    std::vector<std::string> rows;
    if (!path.empty()) rows.push_back("[..]");
    rows.insert(rows.end(), dirs.begin(), dirs.end());
    rows.insert(rows.end(), files.begin(), files.end());
    return rows;
}

int RowOf(const std::vector<std::string>& rows, const std::string& text) {
    const auto at = std::find(rows.begin(), rows.end(), text);
    return at == rows.end() ? -1 : int(at - rows.begin());
}

struct Moments {
    int shown = 0, turned = 0, listed = 0, frames = 0;
};

std::string Script(int dataRow, int charsRow, int archiveRow, Moments* at) {
    std::ostringstream s;
    int f = 100;
    auto press = [&](const char* b, int gap = 8) {
        s << f << " remote 0 hold " << b << "\n" << f + 2 << " remote 0 hold\n";
        f += gap;
    };
    auto downs = [&](int n) {
        for (int i = 0; i < n; ++i) press("down", 6);
    };
    s << "1 remote 0 connect nunchuk\n";
    for (int i = 0; i < 12; ++i) press("down");  // the selector's "Resource Viewer"
    press("a", 60);
    press("minus", 10);  // the tool focus on the menu bar
    press("minus", 20);
    press("a", 30);  // File / Open . . .
    downs(dataRow);
    press("a", 20);
    downs(charsRow);
    press("a", 20);
    downs(archiveRow);
    press("a", 60);
    press("minus", 20);
    press("right", 10);
    press("right", 10);
    downs(1);  // View / Model
    press("a", 30);
    press("a", 60);  // the first model
    at->shown = f - 10;
    // B held while the pointer moves right from the model's middle: mouse button 1 drags the trackball.
    s << f << " remote 0 pointer 0.0 0.0\n";
    f += 10;
    s << f << " remote 0 hold b\n";
    f += 4;
    for (int k = 1; k <= 10; ++k, f += 2) s << f << " remote 0 pointer " << 0.03 * k << " 0.0\n";
    s << f << " remote 0 hold\n";
    f += 10;
    at->turned = f;
    s << f << " remote 0 pointer off\n";
    f += 10;
    press("minus", 10);  // the tool windows back on (every other press turns them off), the menu bar focused
    press("minus", 20);
    downs(1);
    press("a", 40);  // File / Cancel, below "Load Animation Bank"
    at->listed = f - 10;
    at->frames = f + 10;
    return s.str();
}

bool Light(const uint8_t* p) { return p[0] > 150 && p[1] > 150 && p[2] > 150; }
bool Blue(const uint8_t* p) { return p[2] > p[0] + 40; }

TEST(ModelViewerRun, ACostumesModelIsShownTurnedByADragAndCancelReturnsToTheList) {
    char pattern[] = "/tmp/torvane-modelview-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    std::ifstream in(fs::path(TORVANE_DEFAULT_DISC) / "files.txt", std::ios::binary);
    std::string catalogue((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    catalogue.erase(std::find(catalogue.begin(), catalogue.end(), '\0'), catalogue.end());
    const int dataRow = RowOf(Rows(catalogue, ""), "[data]"), charsRow = RowOf(Rows(catalogue, "data\\"), "[chars]"),
              archiveRow = RowOf(Rows(catalogue, "data\\chars\\"), "mana1.wad");
    ASSERT_GE(dataRow, 0);
    ASSERT_GE(charsRow, 0);
    ASSERT_GE(archiveRow, 0);
    Moments at;
    std::ofstream(dir / "viewer.txt") << Script(dataRow, charsRow, archiveRow, &at);
    const std::string shots = std::to_string(at.shown) + "," + std::to_string(at.turned) + "," + std::to_string(at.listed);
    const ProgramRun run = RunCommand(TorvaneCommand() + " --trace-flows --frames " + std::to_string(at.frames) +
                                      " --input " + (dir / "viewer.txt").string() + ScreenshotArgs(dir.string(), shots));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("Open WAD Aysnc mana1"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("RViewer: unable to load"), std::string::npos) << run.out;

    const Picture shown = ReadPicture(dir, at.shown), turned = ReadPicture(dir, at.turned),
                  listed = ReadPicture(dir, at.listed);
    ASSERT_FALSE(shown.Empty());
    ASSERT_FALSE(turned.Empty());
    ASSERT_FALSE(listed.Empty());
    // The model stands in the middle facing the camera, arms out to both sides.
    EXPECT_GT(shown.CountIn(300, 200, 340, 240, Light), 800) << "the model's pixels at the frame's centre";
    EXPECT_GT(shown.CountIn(170, 130, 240, 160, Light), 200) << "an arm out to the left";
    EXPECT_GT(shown.CountIn(400, 130, 470, 160, Light), 200) << "an arm out to the right";
    // The icon toolbar along the bottom, below the model's feet: light icon strokes in its squares.
    EXPECT_GT(shown.CountIn(64, 396, 576, 428, Light), 400) << "the toolbar's icons";
    // Turned about the vertical, the arms no longer reach out to both sides.
    EXPECT_LT(turned.CountIn(400, 130, 470, 160, Light), 50) << "the right arm turned away";
    EXPECT_GT(turned.CountIn(280, 200, 360, 300, Light), 800) << "the model still in the middle";
    // Cancel: the model list's window again, no model behind it.
    EXPECT_GT(listed.CountIn(150, 100, 490, 340, Blue), 300) << "the model list's title bar and highlighted row";
    fs::remove_all(dir);
}

}  // namespace
