// End to end as the torvane program: the debug selector's "Resource Viewer" driven with the first remote
// as the tool kit reads it (minus moves the focus, the d-pad the highlight, A confirms, B closes). File /
// Open lists the disc's folders from its catalogue; "data", "chars" and a costume archive load it;
// View / Texture shows a texture on the box beside its list with its name and size lines; after
// "uisfx.wad" is opened, View / Sound Effect lists its sounds and Play makes the sound heard; Quit fades
// out to the selector. The rows the remote walks are read from the sample disc's catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/RunPictures.h"
#include "tests/support/FileBytes.h"

namespace fs = std::filesystem;

namespace {

// The file picker's rows for the browsed directory `path` ("" or names each ending in a backslash):
// "[..]" below the root, the directories, then the files, each in catalogue order.
std::vector<std::string> PickerRows(const std::string& catalogue, const std::string& path) {
    std::vector<std::string> dirs, files;
    std::istringstream in(catalogue);
    for (std::string line; std::getline(in, line);) {
        const size_t slash = line.rfind('\\');
        const std::string dir = slash == std::string::npos ? "" : line.substr(0, slash + 1);
        const std::string name = line.substr(dir.size());
        if (line.empty() || dir != path) continue;
        (name.find('.') == std::string::npos ? dirs : files).push_back(name.find('.') == std::string::npos ? "[" + name + "]" : name);
    }
    std::vector<std::string> rows;
    if (!path.empty()) rows.push_back("[..]");
    rows.insert(rows.end(), dirs.begin(), dirs.end());
    rows.insert(rows.end(), files.begin(), files.end());
    return rows;
}

int ResourceRowOf(const std::vector<std::string>& rows, const std::string& text) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == text) return int(i);
    return -1;
}

// The moments of the script the checks look at.
struct ViewerMoments {
    int textureShown = 0;  // the texture view with its list, before B closes the list
    int soundListed = 0;   // the sound view's list
    int played = 0;        // Play pressed
    int quit = 0;          // Quit chosen
    int frames = 0;
};

class ViewerScript {
public:
    // Remote 0 (with its nunchuk) walks the selector and the viewer; `chars`, `data` and the rest are rows.
    std::string Build(int dataRow, int charsRow, int archiveRow, int upToParent, int soundArchiveRow,
                      ViewerMoments* at) {
        m_S << "1 remote 0 connect nunchuk\n";
        for (int i = 0; i < 12; ++i) Press("down");  // the selector's "Resource Viewer"
        Press("a", 60);
        Focus();
        Press("a", 30);  // File / Open . . .
        Downs(dataRow);
        Press("a", 20);
        Downs(charsRow);
        Press("a", 20);
        Downs(archiveRow);
        Press("a", 60);
        Focus();
        Press("right", 10);
        Press("right", 10);
        Downs(6);  // View / Texture
        Press("a", 60);
        at->textureShown = m_Frame - 20;
        Press("b", 30);  // the list closed: the view ends, the main menu bar again
        Focus();
        Press("a", 30);  // File / Open . . . reopens in the costume archive's directory at its row
        for (int i = 0; i < upToParent; ++i) Press("up", 6);
        Press("a", 20);
        Downs(soundArchiveRow);
        Press("a", 60);
        Focus();
        Press("right", 10);
        Press("right", 10);
        Downs(4);  // View / Sound Effect
        Press("a", 30);
        Press("a", 40);  // the one bank
        at->soundListed = m_Frame - 10;
        at->played = m_Frame;
        Press("a", 60);  // Play
        Focus();
        Press("down", 10);
        at->quit = m_Frame;
        Press("a", 10);  // File / Quit
        at->frames = m_Frame + 90;
        return m_S.str();
    }

private:
    void Press(const char* button, int gap = 8) {
        m_S << m_Frame << " remote 0 hold " << button << "\n" << m_Frame + 2 << " remote 0 hold\n";
        m_Frame += gap;
    }
    void Downs(int rows) {
        for (int i = 0; i < rows; ++i) Press("down", 6);
    }
    // Minus moves the tool focus to the menu bar, and every other press after the first switches the tool
    // windows off and the next on again: from an "off" turn it takes two presses.
    void Focus() {
        if (m_FocusOnce) {
            Press("minus", 20);
        } else {
            Press("minus", 10);
            Press("minus", 20);
        }
        m_FocusOnce = !m_FocusOnce;
    }

    std::ostringstream m_S;
    int m_Frame = 100;
    bool m_FocusOnce = false;
};

// The loudest left-channel sample between two retraces of a 32 kHz stereo capture.
int Peak(const std::string& wav, int from, int to) {
    constexpr size_t kHeader = 44;
    int peak = 0;
    for (size_t i = size_t(from) * 32000 / 60; i < size_t(to) * 32000 / 60; ++i) {
        const size_t at = kHeader + i * 4;
        if (at + 2 > wav.size()) break;
        int16_t v;
        std::memcpy(&v, wav.data() + at, 2);
        peak = std::max(peak, std::abs(int(v)));
    }
    return peak;
}

bool ResourceLight(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }

class ResourceViewerRun : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/torvane-rviewer-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
        std::string catalogue = FileText(fs::path(TORVANE_DEFAULT_DISC) / "files.txt");
        catalogue.erase(std::find(catalogue.begin(), catalogue.end(), '\0'), catalogue.end());
        const std::vector<std::string> root = PickerRows(catalogue, ""), data = PickerRows(catalogue, "data\\"),
                                       chars = PickerRows(catalogue, "data\\chars\\");
        m_Root = root;
        const int dataRow = ResourceRowOf(root, "[data]"), charsRow = ResourceRowOf(data, "[chars]"),
                  archiveRow = ResourceRowOf(chars, "mana1.wad"), soundRow = ResourceRowOf(data, "uisfx.wad");
        ASSERT_GE(dataRow, 0);
        ASSERT_GE(charsRow, 0);
        ASSERT_GE(archiveRow, 0);
        ASSERT_GE(soundRow, 0);
        m_Script = ViewerScript().Build(dataRow, charsRow, archiveRow, archiveRow, soundRow, &m_At);
        std::ofstream(m_Dir / "viewer.txt") << m_Script;
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    ProgramRun Run(const std::string& name) {
        fs::create_directory(m_Dir / name);
        const std::string shots = std::to_string(m_At.textureShown) + "," + std::to_string(m_At.soundListed) + "," +
                                  std::to_string(m_At.quit - 2) + "," + std::to_string(m_At.quit + 20);
        return RunCommand(TorvaneCommand() + " --trace-flows --frames " + std::to_string(m_At.frames) + " --input " +
                          (m_Dir / "viewer.txt").string() + " --audio-out " + (m_Dir / name / "audio.wav").string() +
                          ScreenshotArgs((m_Dir / name).string(), shots));
    }

    fs::path m_Dir;
    std::vector<std::string> m_Root;
    ViewerMoments m_At;
    std::string m_Script;
};

TEST_F(ResourceViewerRun, OpensArchivesShowsATextureAndPlaysASoundThenQuitsToTheSelector) {
    // The catalogue's root lists the disc's folders first.
    ASSERT_GE(m_Root.size(), 2u);
    EXPECT_EQ(m_Root[0].front(), '[');
    EXPECT_NE(ResourceRowOf(m_Root, "[data]"), -1);

    const ProgramRun run = Run("first");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string& out = run.out;
    const size_t costume = out.find("Open WAD Aysnc mana1");
    const size_t sounds = out.find("Open WAD Aysnc uisfx");
    ASSERT_NE(costume, std::string::npos) << out;
    ASSERT_NE(sounds, std::string::npos) << out;
    EXPECT_LT(costume, sounds);
    EXPECT_EQ(out.find("RViewer: unable to load"), std::string::npos) << out;
    // Quit ends the viewer: the selector's flow starts again.
    const size_t selector = out.find("Flow PS2DebugMenu level 1: 1 -> 0", sounds);
    EXPECT_NE(selector, std::string::npos) << out;

    const fs::path shots = m_Dir / "first";
    // The texture on its box in the middle of the screen, its name and size lines at the bottom left.
    const Picture texture = ReadPicture(shots, m_At.textureShown);
    ASSERT_FALSE(texture.Empty());
    EXPECT_GT(texture.CountIn(240, 100, 480, 300, ResourceLight), 200) << "the texture's light pixels on the box";
    EXPECT_GT(texture.CountIn(20, 310, 160, 330, ResourceLight), 20) << "the texture's name";
    EXPECT_GT(texture.CountIn(20, 390, 200, 410, ResourceLight), 20) << "the size line";
    EXPECT_GT(texture.CountIn(20, 60, 230, 240, [](const uint8_t* p) { return p[2] > p[0] + 40; }), 100)
        << "the list's blue title bar beside the texture";

    // The sound list's window in the middle of the screen.
    const Picture list = ReadPicture(shots, m_At.soundListed);
    ASSERT_FALSE(list.Empty());
    EXPECT_GT(list.CountIn(190, 100, 450, 340, [](const uint8_t* p) { return p[2] > p[0] + 40; }), 300)
        << "the sound dialog's title bar and highlighted row";

    // Play is heard; nothing was before the viewer opened the bank.
    const std::string wav = FileText(shots / "audio.wav");
    EXPECT_LT(Peak(wav, 0, m_At.soundListed), 100);
    EXPECT_GT(Peak(wav, m_At.played, m_At.played + 40), 2000);

    // Quit fades the picture out to black before the selector comes back.
    const Picture before = ReadPicture(shots, m_At.quit - 2), fading = ReadPicture(shots, m_At.quit + 20);
    ASSERT_FALSE(before.Empty());
    ASSERT_FALSE(fading.Empty());
    auto brightness = [](const Picture& p) {
        uint64_t sum = 0;
        for (uint8_t v : p.rgb) sum += v;
        return sum;
    };
    EXPECT_LT(brightness(fading) * 10, brightness(before) * 7);
    EXPECT_GT(fading.CountIn(0, 0, 640, 448, [](const uint8_t* p) { return p[0] > 8; }), 0) << "not black yet";

    if (!kRepeatRuns) return;
    const ProgramRun again = Run("second");
    ASSERT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(again.out, out);
    EXPECT_EQ(FileText(m_Dir / "second" / "audio.wav"), wav);
    const Picture textureAgain = ReadPicture(m_Dir / "second", m_At.textureShown);
    EXPECT_EQ(textureAgain.rgb, texture.rgb);
}

}  // namespace
