// The name keyboard: editing the entry, the names it refuses, its states and its look.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/GameGame/Presentation/GenericWindow.h"
#include "game/StateMgrs/ScreenFlows/KeyboardScreen.h"
#include "tests/game/StateMgrs/ScreenFlows/FrontEndFixture.h"

namespace {

// The entry as text, the marker shown as '|', bounded to its 16 bytes.
std::string Entry(const KeyboardScreenFlow& k) { return std::string(k.entryBuffer, strnlen(k.entryBuffer, 16)); }

void SetEntry(KeyboardScreenFlow& k, const char* text) {
    std::memset(k.entryBuffer, 0, sizeof k.entryBuffer);
    std::memcpy(k.entryBuffer, text, strnlen(text, 16));
}

}  // namespace

class KeyboardScreenTest : public FrontEndTest {
protected:
    void SetUp() override {
        BootFrontEnd(false);
        GenPop.Init();
        RealDeltaTime = 1.0f / 60.0f;
        m_Keyboard = new KeyboardScreenFlow;
        m_Keyboard->initResources();
    }
    void TearDown() override {
        if (m_Keyboard) m_Keyboard->freeResources();
        delete m_Keyboard;
        m_Keyboard = nullptr;
        FrontEndTest::TearDown();
    }
    // One frame of the keyboard at level 4 with buttons newly pressed on the first controller.
    int Frame(uint32_t pressed = 0) {
        Pad[0].bnew = Pad[0].brepeat = PadAny.bnew = PadAny.brepeat = pressed;
        const int done = m_Keyboard->run(m_State, kLevel);
        Pad[0].bnew = Pad[0].brepeat = PadAny.bnew = PadAny.brepeat = 0;
        return done;
    }
    static constexpr int kLevel = 4;
    KeyboardScreenFlow* m_Keyboard = nullptr;
};

TEST_F(KeyboardScreenTest, EditingKeepsFifteenCharactersAndOneMarkerInSixteenBytes) {
    struct Case {
        const char* rule;
        const char* start;
        bool backspace;
        int result;
        const char* entry;
    };
    const Case cases[] = {
        {"typing goes in at the marker", "AB|", false, 1, "ABX|"},
        {"inside the text the rest is kept", "A|BC", false, 1, "AX|BC"},
        {"the 16th character is refused", "ABCDEFGHIJKLMNO|", false, 0, "ABCDEFGHIJKLMNO|"},
        {"backspace removes the character before the marker", "AB|C", true, 1, "A|C"},
        {"backspace at 0 does nothing with text after it", "|ABC", true, 0, "|ABC"},
    };
    for (const Case& c : cases) {
        SetEntry(*m_Keyboard, c.start);
        const int result = c.backspace ? m_Keyboard->deleteCharAtCursor() : m_Keyboard->insertCharAtCursor('X');
        EXPECT_EQ(result, c.result) << c.rule;
        EXPECT_EQ(Entry(*m_Keyboard), c.entry) << c.rule;
    }

    // Cursor moves: left swaps with the character before, right with the one after, never past the ends.
    SetEntry(*m_Keyboard, "AB|");
    m_Keyboard->moveCursor(eCursorDirection_Right);
    EXPECT_EQ(Entry(*m_Keyboard), "AB|");
    m_Keyboard->moveCursor(eCursorDirection_Left);
    m_Keyboard->moveCursor(eCursorDirection_Left);
    m_Keyboard->moveCursor(eCursorDirection_Left);
    EXPECT_EQ(Entry(*m_Keyboard), "|AB");
    m_Keyboard->moveCursor(eCursorDirection_ToEnd);
    EXPECT_EQ(Entry(*m_Keyboard), "AB|");
    m_Keyboard->moveCursor(eCursorDirection_ToStart);
    EXPECT_EQ(Entry(*m_Keyboard), "|AB");
    EXPECT_EQ(m_Keyboard->deleteCharAtCursor(), 0);

    // A full entry has no terminator: the saved name is cut at 15 characters and has no marker.
    SetEntry(*m_Keyboard, "ABCDEFG|HIJKLMNO");
    EXPECT_EQ(m_Keyboard->getEntryBufferLength(), 15);
    EXPECT_EQ(m_Keyboard->getCursor(), 7);
    EXPECT_STREQ(m_Keyboard->saveEntry(), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(KeyboardScreenResult[15], 0);
}

TEST_F(KeyboardScreenTest, RefusesRosterNamesAndRefusedWordsAndTextsInAnyLetterCase) {
    struct Case {
        const char* name;
        int accepted;
    };
    const Case cases[] = {
        {"TESTER|", 1},       {"BIG OTHO|", 0},     {"bIg oThO|", 0},   {"BIG OTHOS|", 1},  {"ADMIN|", 0},
        {"THE ADMIN X|", 0},  {"ADMIN X|", 0},      {"X ADMIN|", 0},    {"BADMINTON|", 1},  {"XADMIN|", 1},
        {"SUPERCRUDE|", 0},   {"HE|CK", 0},
    };
    for (const Case& c : cases) {
        SetEntry(*m_Keyboard, c.name);
        EXPECT_EQ(m_Keyboard->ValidateName(), c.accepted) << c.name;
    }
}

TEST_F(KeyboardScreenTest, AcceptAndCancelEndTheScreenAnEmptyAcceptIsIgnoredARefusedNameShowsTheMessage) {
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(m_State.Get(kLevel), eKeyboardScreen_TransitionIn);
    EXPECT_EQ(Entry(*m_Keyboard), "|");

    // An empty name: the accept is ignored.
    EXPECT_EQ(Frame(kKeyboardAccept), 0);
    EXPECT_EQ(m_State.Get(kLevel), eKeyboardScreen_TransitionIn);

    // The highlight wraps: up from row 0 is row 3, left from column 0 is column 9 ("'").
    Frame(PAD_UP);
    Frame(PAD_LEFT);
    EXPECT_EQ(m_Keyboard->m_Selection.y, 3.0f);
    EXPECT_EQ(m_Keyboard->m_Selection.x, 9.0f);
    Frame(PAD_A);
    EXPECT_EQ(Entry(*m_Keyboard), "'|");
    Frame(PAD_B);

    // "BIG OTHO" typed and refused: the message box, then typing goes on with the name kept.
    for (const char* c = "BIG OTHO"; *c; ++c) {
        if (*c == ' ') {
            Frame(kKeyboardSpaceRemote);
            continue;
        }
        m_Keyboard->m_Selection = {0.0f, 0.0f};
        for (int r = 0; r < 4; ++r)
            if (const char* at = std::strchr(g_KeyboardLines[r], *c))
                m_Keyboard->m_Selection = {float(at - g_KeyboardLines[r]), float(r)};
        Frame(PAD_A);
    }
    EXPECT_EQ(Entry(*m_Keyboard), "BIG OTHO|");
    Frame(kKeyboardAccept);
    EXPECT_EQ(m_State.Get(kLevel), eKeyboardScreen_ImproperNameIdle);
    Frame();
    EXPECT_NE(GenPop.m_Mode, eDialogMode_Disabled);
    for (int i = 0; i < 120 && m_State.Get(kLevel) == eKeyboardScreen_ImproperNameIdle; ++i) Frame(i % 2 ? PAD_A : 0);
    EXPECT_EQ(m_State.Get(kLevel), eKeyboardScreen_Idle);
    EXPECT_EQ(Entry(*m_Keyboard), "BIG OTHO|");

    // A good name ends the screen with MenuDone; a cancel with None.
    SetEntry(*m_Keyboard, "TESTER|");
    Frame(kKeyboardAccept);
    EXPECT_EQ(m_State.Get(kLevel), eKeyboardScreen_TransitionOut);
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(m_Keyboard->mNextScreen, eMenuScreen_MenuDone);
    EXPECT_EQ(m_State.Get(kLevel), eKeyboardScreen_TransitionIn);
    EXPECT_STREQ(m_Keyboard->saveEntry(), "TESTER");

    Frame(kKeyboardCancel);
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(m_Keyboard->mNextScreen, eMenuScreen_None);
}

TEST_F(KeyboardScreenTest, TheScreenShowsTheTypedNameOnItsKeys) {
    // The keyboard opens over the main menu, which has faded in.
    DrawFade(FADE_IN, 0.0f, 0x000000FF, 0);
    Frame();
    SetEntry(*m_Keyboard, "TESTER|");
    Frame();
    const ShownPicture shown = ShownPicture::Over(10);
    SavePicture(shown, "keyboard");
    ASSERT_GT(shown.width, 0u);
    // The window's black inside, its grey border and white letters and keys.
    EXPECT_GT(shown.Count(0x7A7A7A, 0, 0, int(shown.width), int(shown.height), 8), 400);
    EXPECT_GT(shown.Count(0xFFFFFF, 80, 120, 560, 160, 16), 20);
}

using KeyboardScreenDeathTest = KeyboardScreenTest;

TEST_F(KeyboardScreenDeathTest, ASecondInstanceAndALostStateStopTheProgram) {
    EXPECT_DEATH({ KeyboardScreenFlow second; }, "KeyboardScreenFlow re-initialized before being released.");
    m_State.Set("test", kLevel, 9);
    EXPECT_DEATH(Frame(), "KeyboardScreenFlow::run\\(\\) is lost!");
}
