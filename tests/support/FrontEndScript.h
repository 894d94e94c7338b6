// The input script that plays the front end from the debug selector's "Main Menu" into a match and back:
// both remotes with their nunchuks; start on the start screen; the sound options' crowd volume down to 0
// and the in-game help off, each accepted and saved (the first save creates the save file, the second
// overwrites it); a created player named "TESTER" on the keyboard, given the second hair, another eye
// colour and the widest waist on the create-a-player screen and saved; a standard
// one on one with remote 0 on the left and remote 1 on the right; each picks a wrestler, remote 1 two
// cells to the right; the arena two to the right is locked and refused, the one before it taken. The
// sample match's play (tests/support/SelectorScript.h) wins it for the first wrestler, the post-match
// boards are left with "Exit", and the selector's "Main Menu" goes straight to the main menu.
#pragma once

#include <map>
#include <sstream>
#include <string>

#include "tests/support/SelectorScript.h"

// The frames the script reaches its moments at (each the frame of the first press that follows, or the
// frame a picture of the moment is taken).
struct FrontEndMoments {
    int mainMenu = 0;      // the main menu up, "Exhibition" lit
    int typed = 0;         // "TESTER" on the keyboard, before plus
    int capShown = 0;      // the create-a-player screen up on its first category
    int capEdited = 0;     // the created player edited, in the save category before "save and leave"
    int sidesTaken = 0;    // controller select: remote 0 on the left, remote 1 on the right, before A
    int players = 0;       // player select up, nobody ready
    int matchPlay = 0;     // the sample's play starts
    int boards = 0;        // the post-match boards come up
    int frames = 0;        // the run's frame limit
};

// The retrace the match's loading screen ends at comes from the run's trace; the script's play starts
// this many frames after it, as the sample match's does.
constexpr int kPlayAfterLoadingEnd = 15;

class FrontEndScriptBuilder {
public:
    // `loadingEnd`: the retrace the match's loading screen ends at.
    explicit FrontEndScriptBuilder(int loadingEnd) : m_LoadingEnd(loadingEnd) {}

    std::string Build(FrontEndMoments* at) {
        m_S << "1 remote 0 connect nunchuk\n1 remote 1 connect nunchuk\n";
        m_Frame = 100;
        SelectorMainMenu();
        Wait(300);
        Press("plus");  // the start screen
        Wait(150);
        at->mainMenu = m_Frame;

        // Options, sound options, down to the crowd, all the way left, A (saved); gameplay options, down to
        // the help, left (off), A; back to the main menu.
        for (int i = 0; i < 4; ++i) Press("down", 0, 12);
        Press("a", 0, 40);
        Press("a", 0, 40);
        for (int i = 0; i < 3; ++i) Press("down", 0, 12);
        for (int i = 0; i < 25; ++i) Press("left", 0, 10);
        Press("a", 0, 40);
        // The first save makes the save file: "Yes" to creating it, then the two notices.
        Press("left", 0, 10);
        Press("a", 0, 60);
        Press("a", 0, 40);
        Press("a", 0, 120);
        Press("down", 0, 12);
        Press("a", 0, 40);
        for (int i = 0; i < 3; ++i) Press("down", 0, 12);
        Press("left", 0, 12);
        Press("a", 0, 40);
        // The second saves over it: "Yes" to overwriting; the saved notice goes by itself.
        Press("left", 0, 10);
        Press("a", 0, 240);
        Press("b", 0, 60);

        // Create mode (the main menu is back on its first entry), create: the keyboard from its first key.
        for (int i = 0; i < 3; ++i) Press("down", 0, 12);
        Press("a", 0, 40);
        Press("a", 0, 60);
        for (const char c : std::string("TESTER")) Key(c);
        Wait(20);
        at->typed = m_Frame;
        Press("plus", 0, 120);

        // The create-a-player screen: the head category's hair list, the grid's second hair (confirmed
        // after its preview), the eye colour three hues on (stored after a second at rest, confirmed), the
        // body's waist slider to its end, back out to the save category, save and leave.
        Wait(120);
        at->capShown = m_Frame;
        Press("2", 0, 20);
        for (int i = 0; i < 3; ++i) Press("down", 0, 12);
        Press("a", 0, 20);
        Press("a", 0, 30);
        Press("right", 0, 45);
        Press("a", 0, 20);
        Press("b", 0, 20);
        Press("up", 0, 12);
        Press("a", 0, 30);
        for (int i = 0; i < 3; ++i) Press("right", 0, 10);
        Wait(45);
        Press("a", 0, 30);
        Press("2", 0, 20);
        Press("a", 0, 20);
        for (int i = 0; i < 4; ++i) Press("down", 0, 12);
        Press("a", 0, 30);
        for (int i = 0; i < 5; ++i) Press("right", 0, 10);
        Press("b", 0, 20);
        Press("b", 0, 20);
        Press("b", 0, 30);
        at->capEdited = m_Frame;
        // Saving the created player writes the save file under its popup before the screen leaves.
        Press("a", 0, 300);

        // Exhibition, standard, one on one.
        Wait(60);
        Press("a", 0, 40);
        Press("a", 0, 40);
        Press("a", 0, 100);
        Press("left", 0, 20);
        Press("right", 1, 20);
        at->sidesTaken = m_Frame;
        Press("a", 0, 150);

        // Player select: remote 0 takes its wrestler; remote 1 moves two cells right and takes its own;
        // remote 0's A, once both are ready, goes on.
        at->players = m_Frame;
        Press("a", 0, 20);
        Press("right", 1, 15);
        Press("right", 1, 30);
        Press("a", 1, 30);
        Press("a", 0, 150);

        // Arena select: right twice onto a locked arena, A (refused), left, A.
        Press("right", 0, 20);
        Press("right", 0, 30);
        Press("a", 0, 30);
        Press("left", 0, 30);
        Press("a", 0, 60);

        // The match: the sample's play wins it; the boards are confirmed and left with "Exit".
        at->matchPlay = m_LoadingEnd + kPlayAfterLoadingEnd;
        std::ostringstream match;
        SamplePlay(match, at->matchPlay);
        at->boards = at->matchPlay + kSamplePlayBoards;
        PostMatchExit(match, at->boards, true, true);
        // The remote without its classic controller answers the selector again.
        match << at->boards + 200 << " remote 0 connect nunchuk\n";
        m_S << match.str();
        m_Frame = at->boards + 260;
        SelectorMainMenu();
        at->frames = m_Frame + 300;
        return SortedByFrame(m_S.str());
    }

private:
    void Wait(int frames) { m_Frame += frames; }
    // Remote `remote` presses `button` for two frames; the next press comes `gap` frames later.
    void Press(const char* button, int remote = 0, int gap = 8) {
        PressRemote(m_S, m_Frame, remote, button);
        m_Frame += gap;
    }
    // The selector's top list: ten rows down to "Main Menu", A.
    void SelectorMainMenu() {
        for (int i = 0; i < 10; ++i) Press("down");
        Press("a");
    }
    // The highlight moved to the key of `c` on the keyboard's rows, A.
    void Key(char c) {
        static const char* const kRows[4] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL-", "ZXCVBNM,.'"};
        int row = 0, column = 0;
        for (int r = 0; r < 4; ++r)
            for (int k = 0; kRows[r][k]; ++k)
                if (kRows[r][k] == c) row = r, column = k;
        for (; m_Row < row; ++m_Row) Press("down", 0, 10);
        for (; m_Row > row; --m_Row) Press("up", 0, 10);
        for (; m_Column < column; ++m_Column) Press("right", 0, 10);
        for (; m_Column > column; --m_Column) Press("left", 0, 10);
        Press("a", 0, 10);
    }
    // The script's lines in frame order (the match's lines were written apart).
    static std::string SortedByFrame(const std::string& text) {
        std::istringstream in(text);
        std::multimap<int, std::string> lines;
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.emplace(std::stoi(line), line);
        std::string out;
        for (const auto& [frame, line] : lines) out += line + "\n";
        return out;
    }

    std::ostringstream m_S;
    int m_Frame = 0;
    int m_Row = 0, m_Column = 0;
    int m_LoadingEnd;
};
