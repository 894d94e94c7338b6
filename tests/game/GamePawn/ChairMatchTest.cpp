// End to end: the chairs of a standard singles match. Wrestler 1 plays a classic controller (its left
// stick walks, B is GRAB, Y PUNCH, A ACTION): he walks to the ring's edge by a chair and picks it up over
// the ropes, walks up to wrestler 2 (who stands still) and swings it. Every armed blow that lands two
// seconds or more after the last warning is a weapon warning; the second blow breaks the chair. He lets
// the broken chair fall, GRAB beside it takes nothing, and he fetches the next chair. From the third
// offence on each warning draws the game's random number once, and the first draw of 50 or more (out of
// 0-100) disqualifies him: in the test process each outcome is predicted from a copy of the generator
// taken as the blow lands. Wrestler 2 wins, and the level ends by itself. In the test process also:
// wrestler 2's punch knocks the held chair out of wrestler 1's hands, and a Hardcore match's weapons lie
// in the trash can. As torvane runs: the same story in the trace lines and pictures, twice alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/QorRand.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GamePawn/GamePawnEvents.h"
#include "game/GamePawn/GameWeapon.h"
#include "game/GameRand.h"
#include "game/LevelMgr.h"
#include "tests/game/GamePawn/PadMatchFixture.h"
#include "tests/support/PawnTrace.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RunPictures.h"
#include "tests/support/SelectorScript.h"

namespace {

constexpr uint32_t kGrab = WPAD_CL_BUTTON_B, kPunch = WPAD_CL_BUTTON_Y, kAction = WPAD_CL_BUTTON_A;
// Within this floor distance of a chair he stops and presses GRAB (the machine reaches 130).
constexpr float kChairReach = 110.0f;
// Within this distance of wrestler 2 he swings.
constexpr float kSwingReach = 80.0f;
// Frames between two swings: more than the referee's two seconds of cool-down.
constexpr int kSwingEvery = 150;
constexpr int kMatchLimit = 6000;
// The mat's top; a dropped chair rests 0.1 above the floor under its last holder.
constexpr float kMatTop = 100.0f;

// Makes `To` a copy of `From` that draws on its own (its list pointers point into itself).
void CopyInto(CQorRand& To, const CQorRand& From) {
    for (int i = 0; i < 2; ++i) {
        To.m_QorRandom[i] = From.m_QorRandom[i];
        To.m_QorRandom[i].next = To.m_QorRandom[i].state + (From.m_QorRandom[i].next - From.m_QorRandom[i].state);
    }
    To.SetList(From.m_iQorRandomListIdx);
}

int Warnings(const AGamePawn* Pawn) {
    int Total = 0;
    for (int32_t i = 0; i < Pawn->aWarnings.Num(); ++i) Total += Pawn->aWarnings(i);
    return Total;
}

float FloorDistance(const AGamePawn* P, const FVector& At) { return std::hypot(At.x - P->Location.x, At.z - P->Location.z); }

class ChairMatch : public PadMatchTest {
protected:
    // The generator as it stands once an attack has landed and the commentary has heard of it: the
    // referee's draw for an armed attack is the next one.
    static CQorRand s_AtHit;
    static void (*s_Heard)(AGamePawn*);
    static void HearHit(AGamePawn* Attacker) {
        if (s_Heard) s_Heard(Attacker);
        CopyInto(s_AtHit, GameRand);
    }
    void SetUp() override {
        PadMatchTest::SetUp();
        s_Heard = GGamePawnEvents.SuccessfulHit;
        GGamePawnEvents.SuccessfulHit = &HearHit;
    }
    void TearDown() override {
        GGamePawnEvents.SuccessfulHit = s_Heard;
        PadMatchTest::TearDown();
    }

    // Wrestler 1's classic controller, one match frame at a time: a button is held four frames, and
    // nothing is pressed for eight frames after.
    struct FDriver {
        int Pressed = -1000, LastSwing = -1000;
        bool Swing = true;  // false: he only takes a chair and walks up to wrestler 2
        float Reach = kSwingReach;  // how near wrestler 2 he walks
        AGameWeapon* Broken = nullptr;  // the broken chair he let go, until GRAB beside it was tried
        int GrabBesideBroken = -1;      // the frame of that GRAB
        // Returns the button pressed this frame (0 for none).
        uint32_t Step(int Frame, ControllerHostRemote& Remote, AGamePawn* P, AGamePawn* Q) {
            PlugIn(Remote, WPAD_DEV_CLASSIC);
            if (Frame < Pressed + 4) return 0;
            Remote.classicButtons = 0;
            Remote.lstickX = Remote.lstickY = 0.0f;
            if (Frame < Pressed + 12 || UGameMatchManager::Singleton()->MatchWinner) return 0;
            auto Press = [&](uint32_t B) {
                Remote.classicButtons = B;
                Pressed = Frame;
                return B;
            };
            auto WalkTo = [&](const FVector& At) {
                const FViewStick Stick = StickThroughCurrentView(At.x - P->Location.x, At.z - P->Location.z, kWalkStick);
                Remote.lstickX = Stick.x;
                Remote.lstickY = Stick.y;
                return 0u;
            };
            const std::string S = StateOf(P);
            if (S == "WeaponIdle" || S == "WeaponWalk") {
                AGameWeapon* Chair = P->GameWeapon;
                if (Chair == nullptr) return 0;
                if (Chair->GetHealth(0) == 0) return Press(kAction);
                if (ApartOnFloor(P, Q) > Reach) return WalkTo(Q->Location);
                if (Swing && Frame - LastSwing > kSwingEvery && StateOf(Q) == "Idle") {
                    LastSwing = Frame;
                    return Press(kPunch);
                }
                return 0;
            }
            if (S != "Idle" && S != "Walk") return 0;
            if (Broken && (Broken->bIsAboveGround || Broken->LastOwner)) return 0;  // still falling
            if (Broken && GrabBesideBroken < 0) {
                GrabBesideBroken = Frame;
                return Press(kGrab);
            }
            if (GrabBesideBroken >= 0 && Frame <= GrabBesideBroken + 40) return 0;
            AGameWeapon* Next = P->GetClosestWeaponOfType(1);
            if (Next == nullptr) return 0;
            if (FloorDistance(P, Next->Location) > kChairReach) return WalkTo(Next->Location);
            Broken = nullptr;
            GrabBesideBroken = -1;
            return Press(kGrab);
        }
    };
};

CQorRand ChairMatch::s_AtHit;
void (*ChairMatch::s_Heard)(AGamePawn*) = nullptr;

TEST_F(ChairMatch, ChairsArePickedUpSwungBrokenAndDroppedUntilTheRefereeDisqualifiesTheirHolder) {
    struct FOffence {
        int Frame, WarningsBefore;
        bool Disqualified;
        bool Predicted;  // the draw after the blow landed is 50 or more
        std::string Message;  // wrestler 1's HUD message after it
    };
    std::vector<FOffence> Offences;
    std::ostringstream Log;
    FDriver Driver;
    int WarningsBefore = 0, Pickups = 0, Swings = 0, HitReacts = 0, Breaks = 0, Drops = 0;
    bool WasDisqualified = false, Held = false, TookNothing = false;
    std::string LastState[2];
    AGamePawn* Pawns[2] = {};
    AGamePawn* Winner = nullptr;
    AGameWeapon* Falling = nullptr;
    int WinType = -1;
    float RestHeight = -1.0f, WalkSpeed = 0.0f, HeldWalkSpeed = 0.0f, DroppedWalkSpeed = 0.0f;

    const bool Ended = RunMatchToItsEnd(kMatchLimit, [&](int Frame, ControllerHostRemote& Remote) {
        AGamePawn* P = g_Pawns[0];
        AGamePawn* Q = g_Pawns[1];
        ASSERT_NE(P, nullptr);
        ASSERT_NE(Q, nullptr);
        Pawns[0] = P;
        Pawns[1] = Q;
        if (Frame == 0) WalkSpeed = P->WalkSpeed;
        const UGameMatchManager* Match = UGameMatchManager::Singleton();
        if (Match->MatchWinner) {
            Winner = Match->MatchWinner;
            WinType = Match->WinType;
        }
        // What the last frame did.
        const int Now = Warnings(P);
        const bool Disqualified = P->bDisqualified != 0;
        if (Frame > 0 && (Now != WarningsBefore || (Disqualified && !WasDisqualified))) {
            CQorRand Copy;
            CopyInto(Copy, s_AtHit);
            Offences.push_back({Frame - 1, WarningsBefore, Disqualified, Copy.Rand() % 101 >= 50,
                                HUD.m_PlayerHUD[0].m_Messaging.m_Message.m_Text});
            Log << Frame - 1 << ": offence, warnings " << WarningsBefore << " -> " << Now
                << (Disqualified ? ", disqualified" : "") << "\n";
        }
        WarningsBefore = Now;
        WasDisqualified = Disqualified;
        const std::string S[2] = {StateOf(P), StateOf(Q)};
        for (int k : {0, 1}) {
            if (S[k] == LastState[k]) continue;
            Log << Frame << ": wrestler " << k + 1 << " " << S[k] << "\n";
            if (k == 0 && S[k] == "WeaponPickup") ++Pickups;
            if (k == 0 && S[k] == "WeaponSwing") ++Swings;
            if (k == 1 && S[k] == "HitReact") ++HitReacts;
            LastState[k] = S[k];
        }
        AGameWeapon* Chair = P->GameWeapon;
        if (Chair && !Held) {
            // Taken: held, his, a whole chair; his walk slows while he holds it.
            EXPECT_EQ(Chair->IsHeld, 1);
            EXPECT_EQ(Chair->LastOwner, P);
            EXPECT_EQ(Chair->WeaponType, 1);
            EXPECT_EQ(Chair->GetHealth(0), 1000);
            HeldWalkSpeed = P->WalkSpeed;
        }
        if (Chair && Chair->GetHealth(0) == 0 && Driver.Broken != Chair) {
            ++Breaks;
            Driver.Broken = Chair;
            Log << Frame << ": chair broken\n";
        }
        if (!Chair && Held) {
            ++Drops;
            Falling = Driver.Broken;
            Log << Frame << ": chair let go\n";
        }
        Held = Chair != nullptr;
        if (Falling && !Falling->bIsAboveGround && Falling->LastOwner == nullptr) {
            RestHeight = Falling->Location.y;
            DroppedWalkSpeed = P->WalkSpeed;
            Falling = nullptr;
        }
        if (Driver.GrabBesideBroken >= 0 && Frame == Driver.GrabBesideBroken + 40) TookNothing = !P->GameWeapon;
        Driver.Step(Frame, Remote, P, Q);
    });
    const std::string Text = Log.str();
    ASSERT_TRUE(Ended) << Text;
    // He took chairs and swung them; wrestler 2 reeled from every blow.
    EXPECT_GE(Pickups, 2) << Text;
    EXPECT_GE(Swings, 3) << Text;
    EXPECT_EQ(HitReacts, Swings) << Text;
    EXPECT_GE(Breaks, 1) << Text;
    EXPECT_GE(Drops, 1) << Text;
    EXPECT_FLOAT_EQ(HeldWalkSpeed, WalkSpeed * 0.9f);
    // The broken chair fell to rest 0.1 above the mat, letting it go gave him his walk back, and GRAB
    // beside it took nothing.
    EXPECT_NEAR(RestHeight, kMatTop + 0.1f, 0.01f) << Text;
    EXPECT_FLOAT_EQ(DroppedWalkSpeed, WalkSpeed);
    EXPECT_TRUE(TookNothing) << Text;
    // Two warnings; from the third offence a draw each, the first of 50 or more disqualifying him.
    ASSERT_GE(Offences.size(), 3u) << Text;
    for (size_t i = 0; i < Offences.size(); ++i) {
        const bool Last = i + 1 == Offences.size();
        EXPECT_EQ(Offences[i].WarningsBefore, int(i)) << i;
        EXPECT_EQ(Offences[i].Disqualified, i >= 2 && Offences[i].Predicted) << i << "\n" << Text;
        EXPECT_EQ(Offences[i].Disqualified, Last) << i << "\n" << Text;
        EXPECT_EQ(Offences[i].Message, Last ? "DISQUALIFIED!" : "WARNING!") << i;
    }
    // Wrestler 2 wins by disqualification; the level ends by itself.
    EXPECT_EQ(Winner, Pawns[1]);
    EXPECT_EQ(WinType, EMatchWinTypes_Disqualification);
    EXPECT_EQ(GameLevelMgr, nullptr);
}

TEST_F(ChairMatch, APunchKnocksTheHeldChairOutOfHisHandsAndHisWalkComesBack) {
    FDriver Driver;
    Driver.Swing = false;
    Driver.Reach = 77.0f;  // within the punch's reach
    float WalkSpeed = 0.0f, HeldWalkSpeed = 0.0f, WalkSpeedAfter = 0.0f;
    AGameWeapon* Chair = nullptr;
    int Punched = -1, Reeled = -1, LetGo = -1, HeldAfter = -1;
    std::ostringstream Log;
    RunMatchWithBothRemotes(600, [&](int Frame, ControllerHostRemote& First, ControllerHostRemote& Second) {
        AGamePawn* P = g_Pawns[0];
        AGamePawn* Q = g_Pawns[1];
        ASSERT_NE(P, nullptr);
        ASSERT_NE(Q, nullptr);
        Log << Frame << " " << StateOf(P) << "/" << StateOf(Q) << " walk speed " << P->WalkSpeed << "\n";
        if (Frame == 0) WalkSpeed = P->WalkSpeed;
        if (P->GameWeapon && !Chair) {
            Chair = P->GameWeapon;
            HeldWalkSpeed = P->WalkSpeed;
        }
        if (Reeled < 0 && Punched >= 0 && StateOf(P) == "HitReact") Reeled = Frame;
        if (LetGo < 0 && Chair && !P->GameWeapon) {
            LetGo = Frame;
            HeldAfter = Chair->IsHeld;
        }
        // Wrestler 2 punches once wrestler 1 stands before him with the chair.
        Second.buttons = Punched >= 0 && Frame < Punched + 4 ? WPAD_BUTTON_A : 0;
        if (Punched < 0 && StateOf(P) == "WeaponIdle" && ApartOnFloor(P, Q) <= Driver.Reach) {
            Punched = Frame;
            Second.buttons = WPAD_BUTTON_A;
        }
        if (LetGo < 0) {
            Driver.Step(Frame, First, P, Q);
            return;
        }
        // Once he stands again he walks back toward the ring's middle.
        const bool Up = StateOf(P) == "Idle" || StateOf(P) == "Walk";
        const FViewStick Stick = StickThroughCurrentView(-P->Location.x, -P->Location.z, kWalkStick);
        First.lstickX = Up ? Stick.x : 0.0f;
        First.lstickY = Up ? Stick.y : 0.0f;
        First.classicButtons = 0;
        if (StateOf(P) == "Walk" && WalkSpeedAfter == 0.0f) WalkSpeedAfter = P->WalkSpeed;
    });
    ASSERT_NE(Chair, nullptr) << Log.str();
    ASSERT_GE(Punched, 0) << Log.str();
    // Holding the chair he walks at nine tenths of his speed.
    EXPECT_FLOAT_EQ(HeldWalkSpeed, WalkSpeed * 0.9f);
    // The blow lands: he reels and lets go of the chair as the reaction starts.
    ASSERT_GT(Reeled, Punched) << Log.str();
    EXPECT_EQ(LetGo, Reeled) << Log.str();
    EXPECT_EQ(HeldAfter, 0);
    // Walking again he has his own speed back.
    EXPECT_FLOAT_EQ(WalkSpeedAfter, WalkSpeed) << Log.str();
}

TEST_F(ChairMatch, AHardcoreMatchPutsItsFourWeaponsFromTheExtraArchiveInTheCanAndHasNoReferee) {
    UGameMatchManager::Singleton()->SetMatchType(EMatchType_Brakmor);
    int Seen = 0;
    RunMatch(30, [&](int Frame, ControllerHostRemote&) {
        if (Frame != 10) return;
        UGameMatchManager* Match = UGameMatchManager::Singleton();
        EXPECT_EQ(Match->MatchType, EMatchType_Brakmor);
        EXPECT_FALSE(Match->IsMatchRuleOn(EMatchRule_Disqualification));
        ASSERT_EQ(GetNumWeapons(), 4);
        for (int i = 0; i < 4; ++i) {
            const AGameWeapon* W = GetGameWeapon(i);
            EXPECT_EQ(W->bIsInGarbageCan, 1) << i;
            EXPECT_FLOAT_EQ(W->Location.x, Hardcore_TrashCanLoc.x) << i;
            EXPECT_FLOAT_EQ(W->Location.z, Hardcore_TrashCanLoc.z) << i;
            EXPECT_EQ(W->IsHeld, 0) << i;
            // Every kind's model is in the extra archive; no chair among them.
            EXPECT_NE(W->weaponHModel, nullptr) << i;
            EXPECT_NE(W->minBounds.z, GameWeaponKinds[4].minBounds.z) << i;
            ++Seen;
        }
    });
    EXPECT_EQ(Seen, 4);
}

}  // namespace

// ---- the torvane program ----

namespace {

namespace fs = std::filesystem;

// The script's frames: the match runs from about kMatch on.
constexpr int kMatch = 500 + kLoadingScreenFrames;
struct FStep {
    int At;           // frames after kMatch
    const char* What;  // "walk", "b", "y", "a"
    float dx = 0.0f, dz = 0.0f;  // a walk's direction across the floor
    int Frames = 4;   // how long the stick or button is held
};
// Wrestler 1's part: to the chair on the point (450, 0, 0) and back to wrestler 2, two swings, the drop,
// GRAB beside the broken chair, then to the chair on (0, 0, 450), back, and swings until the referee
// has disqualified him.
const FStep kSteps[] = {
    {30, "walk", 1.0f, 0.0f, 46}, {100, "b"},
    {200, "walk", -1.0f, 0.0f, 70}, {300, "y"}, {460, "y"}, {560, "a"}, {640, "b"},
    {700, "walk", 0.0f, 1.0f, 60}, {800, "b"},
    {900, "walk", 0.0f, -1.0f, 60}, {1000, "y"}, {1160, "y"}, {1260, "a"},
};

// The disqualification's post-match boards come up at this frame.
constexpr int kBoardsShown = 2232;

std::string ChairScript() {
    std::ostringstream s;
    s << "1 remote 0 connect\n";
    SelectorSinglesAnswers(s, 100, false);
    s << kMatch - 10 << " remote 0 connect classic\n";
    for (const FStep& Step : kSteps) {
        const int At = kMatch + Step.At;
        if (std::string(Step.What) == "walk") {
            const FViewStick v = StickThroughMatchView(Step.dx, Step.dz, 0.4f);
            s << At << " remote 0 lstick " << v.x << " " << v.y << "\n" << At + Step.Frames << " remote 0 lstick 0 0\n";
        } else {
            s << At << " remote 0 classic " << Step.What << "\n" << At + Step.Frames << " remote 0 classic\n";
        }
    }
    // Both players confirm their post-match boards, then the first remote's A takes "Exit".
    PostMatchExit(s, kBoardsShown, true, true);
    return s.str();
}

constexpr int kRunFrames = kBoardsShown + 200;

// The trace lines of the wrestlers ("Pawn ") and the weapons ("Weapon "), and "DISQUALIFIED" where the
// match manager reported the disqualification, in order.
std::vector<std::string> StoryLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.find("_+_+_+_ UGameMatchManager::AttemptKillDisqualification") != std::string::npos)
            lines.push_back("DISQUALIFIED");
        for (const char* head : {"Pawn ", "Weapon "}) {
            const size_t at = line.find(head);
            if (at != std::string::npos && line.find(" at ", at) != std::string::npos &&
                line.find(": ", at) != std::string::npos) {
                lines.push_back(line.substr(at));
                break;
            }
        }
    }
    return lines;
}

// The frame of a line "<who> <slot> at <frame>: ...".
int FrameOf(const std::string& line) {
    const size_t at = line.find(" at ");
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + 4);
}

// The first line at or after `from` holding all of `what`; lines.size() when none.
size_t Next(const std::vector<std::string>& lines, size_t from, std::initializer_list<const char*> what) {
    for (size_t i = from; i < lines.size(); ++i) {
        bool all = true;
        for (const char* w : what) all = all && lines[i].find(w) != std::string::npos;
        if (all) return i;
    }
    return lines.size();
}

// The pictures looked at: before the pick-up, the first chair held before him, the broken chair on
// the mat.
constexpr int kBeforeShown = 740, kHeldShown = 930, kOnTheMatShown = 1300;

// Pixels of the unlit chair's grey, and of the lit mat, below the HUD.
int CountPixels(const Picture& p, bool (*is)(const uint8_t*)) { return p.CountIn(0, kBelowHud, int(p.width), int(p.height), is); }
bool ChairGrey(const uint8_t* p) { return p[0] == 140 && p[1] == 140 && p[2] == 140; }
bool LitMat(const uint8_t* p) { return Near(p, 0xB8C8E1, 6); }

ProgramRun RunChairs(int frames, const fs::path& shots) {
    std::string command = TorvaneCommand() + " --trace-pawns --trace-flows --frames " + std::to_string(frames);
    command += ScreenshotArgs(shots.string(), std::to_string(kBeforeShown) + "," + std::to_string(kHeldShown) +
                                                  "," + std::to_string(kOnTheMatShown));
    return RunWithInputScript(command, ChairScript());
}

TEST(ChairMatchRun, ChairsWarningsAndTheDisqualificationTellTheirStoryInTheTraceAndThePictures) {
    SKIP_MATCH_RUN_CHECKED_IN_PROCESS();
    char pattern[] = "/tmp/torvane-chairs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const ProgramRun Run = RunChairs(kRunFrames, dir);
    const Picture Before = ReadPicture(dir, kBeforeShown), Held = ReadPicture(dir, kHeldShown),
                  OnTheMat = ReadPicture(dir, kOnTheMatShown);
    fs::remove_all(dir);
    ASSERT_EQ(Run.status, 0) << Run.out;
    const std::string& out = Run.out;
    const std::vector<std::string> L = StoryLines(out);
    // Four chairs, one on each point, none drawn until somebody holds it.
    for (const char* point : {"at 450.0 0.0 0.0", "at 0.0 0.0 -450.0", "at -450.0 0.0 0.0", "at 0.0 0.0 450.0"})
        EXPECT_LT(Next(L, 0, {"Weapon ", ": spawned WPN_SCHAIR ", point}), L.size()) << point;
    // GRAB at the edge by the first chair picks it up; two swings by wrestler 2 each make him reel and
    // cost the chair 500; the second leaves it broken.
    const size_t pickup = Next(L, 0, {"Pawn 0 at ", "state WeaponPickup"});
    const size_t held = Next(L, pickup, {"Weapon ", ": held by player 0"});
    ASSERT_LT(held, L.size()) << out;
    const std::string chair = L[held].substr(0, L[held].find(" at "));
    EXPECT_LT(Next(L, held, {"Pawn 0 at ", "state WeaponIdle"}), L.size());
    size_t at = held;
    for (const char* health : {": health 500", ": health 0"}) {
        const size_t swing = Next(L, at, {"Pawn 0 at ", "state WeaponSwing"});
        const size_t reel = Next(L, swing, {"Pawn 1 at ", "state HitReact"});
        const size_t worn = Next(L, swing, {chair.c_str(), health});
        ASSERT_LT(std::max(reel, worn), L.size()) << health << "\n" << out;
        EXPECT_EQ(FrameOf(L[reel]), FrameOf(L[worn]));
        at = std::max(reel, worn);
    }
    // ACTION lets it fall to rest 0.1 above the mat; GRAB beside it takes nothing: he stands until he
    // walks to the next chair.
    const size_t drop = Next(L, at, {"Pawn 0 at ", "state WeaponDrop"});
    const size_t dropped = Next(L, drop, {chair.c_str(), ": dropped by player 0"});
    const size_t rests = Next(L, dropped, {chair.c_str(), ": rests at height 100.10"});
    const size_t stands = Next(L, rests, {"Pawn 0 at ", "state Idle"});
    ASSERT_LT(stands + 1, L.size()) << out;
    const size_t next = Next(L, stands + 1, {"Pawn 0 at ", "state "});
    ASSERT_LT(next, L.size()) << out;
    EXPECT_NE(L[next].find("state Walk,"), std::string::npos) << L[next];
    // The next chair; its first blow is the third offence: the referee's draw disqualifies him and
    // wrestler 2 wins.
    const size_t second = Next(L, next, {"Weapon ", ": held by player 0"});
    ASSERT_LT(second, L.size()) << out;
    EXPECT_EQ(L[second].find(chair + " "), std::string::npos) << L[second];
    const size_t swing = Next(L, second, {"Pawn 0 at ", "state WeaponSwing"});
    const size_t dq = Next(L, swing, {"DISQUALIFIED"});
    const size_t win = Next(L, dq, {"Pawn 1 at ", "state VictoryWait"});
    ASSERT_LT(win, L.size()) << out;
    EXPECT_EQ(Next(L, 0, {"DISQUALIFIED"}), dq);
    // The level ends and the selector comes back.
    at = out.find("Heap LevelFlow: Exit Level: ");
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_NE(out.find("Flow PS2DebugMenu level 1: 0 -> 1\n", at), std::string::npos) << out;
    // The pictures: no chair before anybody holds one; the chair in his hands and on the mat; the mat
    // as brightly lit with the chair drawn as before.
    ASSERT_FALSE(Before.rgb.empty());
    ASSERT_FALSE(Held.rgb.empty());
    ASSERT_FALSE(OnTheMat.rgb.empty());
    EXPECT_LT(CountPixels(Before, ChairGrey), 500);
    EXPECT_GT(CountPixels(Held, ChairGrey), 1500);
    EXPECT_GT(CountPixels(OnTheMat, ChairGrey), 1500);
    EXPECT_GT(CountPixels(Held, LitMat), CountPixels(Before, LitMat) / 2);
    EXPECT_GT(CountPixels(OnTheMat, LitMat), CountPixels(Before, LitMat) / 2);
}

TEST(ChairMatchRun, TheChairsPlayTheSameEveryRun) {
    SKIP_UNLESS_RUNS_REPEAT();
    char pattern[] = "/tmp/torvane-chairs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    fs::create_directory(dir / "a");
    fs::create_directory(dir / "b");
    // Up to the broken chair on the mat.
    const ProgramRun First = RunChairs(kOnTheMatShown + 1, dir / "a");
    const ProgramRun Second = RunChairs(kOnTheMatShown + 1, dir / "b");
    const Picture A = ReadPicture(dir / "a", kHeldShown), B = ReadPicture(dir / "b", kHeldShown);
    fs::remove_all(dir);
    ASSERT_EQ(First.status, 0) << First.out;
    EXPECT_NE(First.out.find(": rests at height 100.10"), std::string::npos) << First.out;
    EXPECT_EQ(Second.out, First.out);
    ASSERT_FALSE(A.rgb.empty());
    EXPECT_EQ(A.rgb, B.rgb);
}

}  // namespace
