// End to end as the torvane program: the selector's "Resource Viewer", File / Open of a costume archive,
// View / Model lists its models and shows the first one in the middle of the screen; the remote's pointer
// dragged with B (mouse button 1) turns it; the icon toolbar runs along the bottom; File / Cancel goes
// back to the model list. Then File / Open of the sample world's level archive, View / World shows the
// arena with the green sphere before it; Mode / Object and A held drive the sphere into the ring with the
// camera following; File / Quit goes back to the selector. Rows are read from the sample disc's catalogue.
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
    int shown = 0, turned = 0, listed = 0, world = 0, driven = 0, quit = 0, frames = 0;
};

struct Picks {
    int data = 0, chars = 0, archive = 0, levels = 0, world = 0;
};

std::string Script(const Picks& row, Moments* at) {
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
    downs(row.data);
    press("a", 20);
    downs(row.chars);
    press("a", 20);
    downs(row.archive);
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
    press("b", 30);  // the model list closed: the main menu bar again
    press("minus", 20);
    press("a", 30);  // File / Open . . . reopens in the costume archive's directory at its row
    for (int i = 0; i < row.archive; ++i) press("up", 6);
    press("a", 20);
    downs(row.levels);
    press("a", 20);
    downs(row.world);
    press("a", 60);
    press("minus", 20);  // the tool windows off and on again, the menu bar focused
    press("minus", 20);
    press("right", 10);
    press("right", 10);
    downs(7);  // View / World
    press("a", 30);
    press("a", 60);  // the one world
    at->world = f - 5;
    press("minus", 20);
    for (int i = 0; i < 3; ++i) press("right", 10);
    downs(1);
    press("a", 20);  // Mode / Object
    // A held drives the sphere forwards for half a second.
    s << f << " remote 0 hold a\n";
    f += 30;
    s << f << " remote 0 hold\n";
    f += 2;
    at->driven = f;
    for (int i = 0; i < 3; ++i) press("left", 10);
    downs(2);
    press("a", 10);  // File / Quit
    at->quit = f;
    at->frames = f + 60;
    return s.str();
}

bool Light(const uint8_t* p) { return p[0] > 150 && p[1] > 150 && p[2] > 150; }
// The mannequin's costume red and skin, lit: red well above blue.
bool Mannequin(const uint8_t* p) { return p[0] > 120 && p[0] > p[2] + 40; }
bool Blue(const uint8_t* p) { return p[2] > p[0] + 40; }
bool Green(const uint8_t* p) { return p[1] > p[0] + 30 && p[1] > p[2] + 30; }
bool Mat(const uint8_t* p) { return p[0] > 120 && p[2] > 150 && p[2] > p[0]; }
bool Post(const uint8_t* p) { return p[0] > 120 && p[1] > 100 && p[2] < 80; }

TEST(ModelViewerRun, AModelIsShownAndTurnedThenAWorldShowsItsSphereDrivenInObjectModeAndQuitLeaves) {
    char pattern[] = "/tmp/torvane-modelview-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    std::ifstream in(fs::path(TORVANE_DEFAULT_DISC) / "files.txt", std::ios::binary);
    std::string catalogue((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    catalogue.erase(std::find(catalogue.begin(), catalogue.end(), '\0'), catalogue.end());
    Picks row;
    row.data = RowOf(Rows(catalogue, ""), "[data]");
    row.chars = RowOf(Rows(catalogue, "data\\"), "[chars]");
    row.archive = RowOf(Rows(catalogue, "data\\chars\\"), "mana1.wad");
    row.levels = RowOf(Rows(catalogue, "data\\"), "[levels]");
    row.world = RowOf(Rows(catalogue, "data\\levels\\"), "arenaw.wad");
    for (int r : {row.data, row.chars, row.archive, row.levels, row.world}) ASSERT_GE(r, 0);
    Moments at;
    std::ofstream(dir / "viewer.txt") << Script(row, &at);
    const std::string shots = std::to_string(at.shown) + "," + std::to_string(at.turned) + "," +
                              std::to_string(at.listed) + "," + std::to_string(at.world) + "," + std::to_string(at.driven);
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
    EXPECT_GT(shown.CountIn(300, 200, 340, 240, Mannequin), 800) << "the model's pixels at the frame's centre";
    EXPECT_GT(shown.CountIn(170, 130, 240, 160, Mannequin), 200) << "an arm out to the left";
    EXPECT_GT(shown.CountIn(400, 130, 470, 160, Mannequin), 200) << "an arm out to the right";
    // The icon toolbar along the bottom, below the model's feet: light icon strokes in its squares.
    EXPECT_GT(shown.CountIn(64, 396, 576, 428, Light), 400) << "the toolbar's icons";
    // Turned about the vertical, the arms no longer reach out to both sides.
    EXPECT_LT(turned.CountIn(400, 130, 470, 160, Mannequin), 50) << "the right arm turned away";
    EXPECT_GT(turned.CountIn(280, 200, 360, 300, Mannequin), 800) << "the model still in the middle";
    // Cancel: the model list's window again, no model behind it.
    EXPECT_GT(listed.CountIn(150, 100, 490, 340, Blue), 300) << "the model list's title bar and highlighted row";

    // The world: its archive loaded after the costume's, and Quit brings the selector back.
    const size_t world = run.out.find("Open WAD Aysnc arenaw");
    ASSERT_NE(world, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Flow PS2DebugMenu level 1: 1 -> 0", world), std::string::npos) << run.out;
    const Picture arena = ReadPicture(dir, at.world), driven = ReadPicture(dir, at.driven);
    ASSERT_FALSE(arena.Empty());
    ASSERT_FALSE(driven.Empty());
    // The green sphere in the middle, above the ring's light mat between its posts, seen from afar.
    const int sphere = arena.CountIn(280, 190, 360, 260, Green);
    EXPECT_GT(sphere, 600) << "the sphere";
    EXPECT_GT(arena.CountIn(200, 230, 440, 255, Mat), 600) << "the ring's mat behind the sphere";
    EXPECT_GT(arena.CountIn(200, 200, 440, 260, Post), 150) << "the ring posts";
    EXPECT_EQ(arena.CountIn(0, 270, 640, 330, Mat), 0) << "the floor before the ring";
    // Driven forwards over the ring: the chase camera stands nearer, the mat fills the lower band.
    EXPECT_GT(driven.CountIn(280, 190, 360, 260, Green), sphere + 400) << "the sphere, nearer";
    EXPECT_GT(driven.CountIn(0, 270, 640, 330, Mat), 10000) << "the mat below the sphere";
    fs::remove_all(dir);
}

}  // namespace
