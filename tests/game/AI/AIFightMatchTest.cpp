// End to end: the sample's fight behaviour. Two computer wrestlers ("AI On" both) walk up to each
// other, punch and reel until one of them is worn below three quarters of his body health; then the
// other kicks him down, walks to his legs and pins him; the worn wrestler's mini-game behaviour shakes
// his stick, too slowly to kick out, and the count of three ends the match, back to the selector. Against
// a human who stands still, the computer wrestler walks up and punches him; the human's kick floors it
// and his pin holds it at full health, so it shakes fast enough to kick out, gets up and attacks again.
// Both matches as torvane runs (each played again, a shorter way, to see that it plays the same) and in
// the test process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "game/AI/Src/GameAIController.h"
#include "game/BuffManager/Buffs/GameBuffKinds.h"
#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/LevelMgr.h"
#include "tests/game/GamePawn/PadMatchFixture.h"
#include "tests/support/PawnTrace.h"
#include "tests/support/SelectorScript.h"

namespace {

// The match must be decided within this many frames of its first.
constexpr int kFightMatchFrames = 6000;
// The selector is answered from frame 100; the match starts some 400 frames later, after the loading
// screen.
constexpr int kSelectorAt = 100;
constexpr int kRunFrames = kSelectorAt + 600 + kLoadingScreenFrames + kFightMatchFrames + 400;

// The human's classic controller: after the computer wrestler's first punch he steps up to it (his hit
// reaction carried him out of a kick's reach) and kicks (X) while it waits, ACTION (A) once it lies on
// the ground. In the test process he walks up and kicks when he stands again, and kicks again until a
// kick floors it; in the program he steps toward it for kStepFrames frames from kStepAt[k] frames after
// the first trace line (the match's first frame there) and kicks at kKicks[k]: the computer wrestler
// blocks the first kick and the second floors it. The two count from different frames, and the
// computer wrestler's wait and its defence are drawn from the game's random numbers in a different order
// in each.
constexpr int kPinAfterKick = 110;
constexpr int kStepFrames = 8;
constexpr int kKickCount = 2;
constexpr int kStepAt[kKickCount] = {181, 323}, kKicks[kKickCount] = {201, 343};
// The first frame of the match the selector script starts in the program (after the loading screen,
// whose picture's load and the weapon archive's take a frame more here than after the other scripts'
// answers).
constexpr int kMatchStart = 388 + kLoadingScreenFrames;
constexpr int kKickAt = kKicks[kKickCount - 1], kPinAt = kKickAt + kPinAfterKick;
// The frames of the two computer wrestlers' fight a second run plays to see that it plays the same.
constexpr int kFightFrames = 600;

std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The text after "Heap LevelFlow: <what>: " on its first line.
std::string HeapFigure(const std::string& text, const std::string& what) {
    const std::string key = "Heap LevelFlow: " + what + ": ";
    const std::vector<std::string> lines = Lines(text, key);
    return lines.empty() ? "" : lines.front().substr(key.size());
}

// The frame of a trace line "<Pawn|AI> <slot> at <frame>: ...", or -1.
int FrameOf(const std::string& line) {
    const size_t at = line.find(" at ");
    if (at == std::string::npos) return -1;
    char* end = nullptr;
    const long frame = std::strtol(line.c_str() + at + 4, &end, 10);
    return end != line.c_str() + at + 4 && *end == ':' ? int(frame) : -1;
}

// The wrestlers' trace lines and their AI's lines, in order.
std::vector<std::string> TraceLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        for (const char* head : {"Pawn ", "AI "}) {
            const size_t at = line.find(head);
            if (at != std::string::npos && FrameOf(line.substr(at)) >= 0) {
                lines.push_back(line.substr(at));
                break;
            }
        }
    return lines;
}

// The first trace line from `from` of `who` ("AI 1 at ", "Pawn 0 at ") holding `what`.
size_t Find(const std::vector<std::string>& lines, size_t from, const std::string& who, const std::string& what) {
    return FindPawnLine(lines, from, who, what);
}

std::string Who(const char* kind, int slot) { return std::string(kind) + " " + std::to_string(slot) + " at "; }


// The selector's answers: wrestler 2 on AI, wrestler 1 too if `firstAI`.
std::string SelectorScript(bool firstAI) {
    std::ostringstream s;
    s << "1 remote 0 connect\n";
    SelectorSinglesAnswers(s, kSelectorAt, true, firstAI);
    return s.str();
}

// The two computer wrestlers' match ends by pin and its post-match boards come up at this frame; both
// boards are ready at once and the first remote's A takes "Exit".
constexpr int kComputerBoardsShown = 4814;

TEST(AIFightMatchRun, TwoComputerWrestlersFightToAPinWinTheSameEveryRun) {
    SKIP_MATCH_RUN_CHECKED_IN_PROCESS();
    const std::string command = TorvaneCommand() + " --trace-pawns --trace-flows --frames " + std::to_string(kRunFrames);
    std::ostringstream script;
    script << SelectorScript(true);
    PostMatchExit(script, kComputerBoardsShown, false, false, false);
    ProgramRun runs[2];
    runs[0] = RunWithInputScript(command, script.str());
    // The second run, up to the fight's first exchanges, prints the same.
    if (kRepeatRuns)
        runs[1] = RunWithInputScript(TorvaneCommand() + " --trace-pawns --trace-flows --frames " +
                                         std::to_string(kMatchStart + kFightFrames),
                                     script.str());
    const std::string& out = runs[0].out;
    ASSERT_EQ(runs[0].status, 0) << out;
    EXPECT_EQ(Count(out, "Switched to AI Control\n"), 2u);
    EXPECT_EQ(out.find("Could not open file"), std::string::npos);

    const std::vector<std::string> lines = TraceLines(out);
    ASSERT_FALSE(lines.empty()) << out;
    const int first = FrameOf(lines.front());
    // The pin tells the winner: the wrestler whose machine entered "Pin".
    const size_t pin = Find(lines, 0, "Pawn ", "state Pin,");
    ASSERT_LT(pin, lines.size()) << out;
    const int w = lines[pin][5] - '0', l = 1 - w;
    // Both approach and strike; the loser reels under the blows.
    for (int slot : {0, 1}) {
        EXPECT_LT(Find(lines, 0, Who("AI", slot), ": Fight Approach |"), lines.size()) << slot;
        EXPECT_LT(Find(lines, 0, Who("AI", slot), ": Fight Strike |"), lines.size()) << slot;
        EXPECT_LT(Find(lines, 0, Who("Pawn", slot), "state Walk,"), lines.size()) << slot;
        EXPECT_LT(Find(lines, 0, Who("Pawn", slot), "state Punch,"), lines.size()) << slot;
    }
    EXPECT_LT(Find(lines, 0, Who("Pawn", l), "state HitReact,"), pin);
    // The winner kicks, the loser goes down; the winner walks to his legs and pins; the loser is pinned.
    const size_t kick = Find(lines, 0, Who("Pawn", w), "state Kick,");
    const size_t down = Find(lines, kick, Who("Pawn", l), "state KnockedDown,");
    const size_t grounded = Find(lines, down, Who("Pawn", l), "state Grounded,");
    const size_t toZone = Find(lines, down, Who("AI", w), ": Fight ToZone |");
    const size_t pinState = Find(lines, toZone, Who("AI", w), ": Fight Pin |");
    ASSERT_LT(kick, pin) << out;
    ASSERT_LT(down, lines.size()) << out;
    ASSERT_LT(grounded, lines.size()) << out;
    ASSERT_LT(toZone, pin) << out;
    ASSERT_LT(pinState, lines.size()) << out;
    EXPECT_EQ(FrameOf(lines[pinState]), FrameOf(lines[pin]));
    const size_t pinned = Find(lines, grounded, Who("Pawn", l), "state Pinned,");
    ASSERT_LT(pinned, lines.size()) << out;
    // The loser's mini-game behaviour plays the pin's stick game.
    const size_t miniGames = Find(lines, pin, Who("AI", l), "| MiniGames ");
    ASSERT_LT(miniGames, lines.size()) << out;
    const size_t ticking = out.find("Ticking Minigame, Delay: ", out.find(lines[miniGames]));
    EXPECT_NE(ticking, std::string::npos);
    // The count of three: the pin kill, the victory, the level's end with its heap as it found it, and
    // the selector back, all within the match's frames.
    size_t at = out.find(lines[pinned]);
    for (const char* line : {"_+_+_+_ UGameMatchManager::AttemptKillPin\n", "Heap LevelFlow: Exit Level: ",
                             "Flow PS2DebugMenu level 1: 0 -> 1\n"}) {
        at = out.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << out;
    }
    EXPECT_LT(Find(lines, pinned, Who("Pawn", w), "state VictoryWait,"), lines.size());
    ASSERT_NE(HeapFigure(out, "Start"), "");
    EXPECT_EQ(HeapFigure(out, "Exit Level"), HeapFigure(out, "Start"));
    EXPECT_LE(FrameOf(lines.back()) - first, kFightMatchFrames);
    // The second run plays the same over its frames, the fight's first strikes among them.
    if (kRepeatRuns) {
        ASSERT_EQ(runs[1].status, 0) << runs[1].out;
        EXPECT_NE(runs[1].out.find(": Fight Strike |"), std::string::npos) << runs[1].out;
        EXPECT_TRUE(PrintsTheStartOf(runs[1], runs[0])) << runs[1].out;
    }
}

// The fight in the test process: what the match manager and the pin's mini-game tell at the end.
class AIFightMatch : public PadMatchTest {
protected:
    // The pinned wrestler's pin game, while it runs.
    static GameBuffPinMiniGame* PinGameOf(AGamePawn* Pawn) {
        GameActiveBuffManager* Manager = GameActiveBuffManager::m_pInstance;
        GameBuffHolderBase* Holder = Manager ? Manager->GetBuffHolderByType(Pawn, BT_PIN_GAME) : nullptr;
        if (!Holder || Holder->m_aoBuffList.Num() == 0 || !Holder->m_aoBuffList(0).m_pBuff) return nullptr;
        auto* Game = static_cast<GameBuffPinMiniGame*>(Holder->m_aoBuffList(0).m_pBuff);
        return Game->GetStatus() == BuffStatus_Active ? Game : nullptr;
    }
    static std::string BehaviourOf(AGamePawn* Pawn, EZQ_AIFSMBehaviorType Type) {
        if (!Pawn || !Pawn->Controller || !Pawn->Controller->AIFSMComponent->FSMInstance) return "";
        char Text[AI_DEBUG_TEXT_BYTES];
        GameAIBehaviourText(Pawn->Controller->AIFSMComponent->FSMInstance, Type, Text);
        return Text;
    }
    // Each wrestler's animation states and AI behaviours, in the order entered.
    struct FSeen {
        std::vector<std::string> States[2], Fight[2], Latent[2];
        int Shakes[2] = {0, 0}, Target[2] = {0, 0};  // the most shakes seen in a pin game, and its target
        bool Pinned[2] = {false, false};
        void Note(int Frame) {
            (void)Frame;
            for (int slot : {0, 1}) {
                AGamePawn* Pawn = g_Pawns[slot];
                auto Add = [](std::vector<std::string>& List, const std::string& Now) {
                    if (List.empty() || List.back() != Now) List.push_back(Now);
                };
                Add(States[slot], StateOf(Pawn));
                Add(Fight[slot], BehaviourOf(Pawn, aifsm_bt_Normal));
                Add(Latent[slot], BehaviourOf(Pawn, aifsm_bt_Latent));
                if (GameBuffPinMiniGame* Game = PinGameOf(Pawn)) {
                    Pinned[slot] = true;
                    Shakes[slot] = std::max(Shakes[slot], int(Game->m_ShakeStick.m_iCurrentShakeCount));
                    Target[slot] = Game->m_ShakeStick.GetShakeCountToWin();
                }
            }
        }
    };
    static bool Has(const std::vector<std::string>& Seen, const std::string& What) {
        return std::find(Seen.begin(), Seen.end(), What) != Seen.end();
    }
};

TEST_F(AIFightMatch, TwoComputerWrestlersFightUntilOneWinsByPin) {
    g_GameSettings.m_Current.playerIsAI[0] = 1;
    g_GameSettings.m_Current.playerIsAI[1] = 1;
    FSeen Seen;
    AGamePawn* Pawns[2] = {};
    AGamePawn* MatchWinner = nullptr;
    int WinType = -1, Dead[2] = {-1, -1}, DeathType[2] = {-1, -1};
    const bool Ended = RunMatchToItsEnd(kFightMatchFrames + 1200, [&](int Frame, ControllerHostRemote&) {
        ASSERT_NE(g_Pawns[0], nullptr);
        ASSERT_NE(g_Pawns[1], nullptr);
        Seen.Note(Frame);
        const UGameMatchManager* Match = UGameMatchManager::Singleton();
        MatchWinner = Match->MatchWinner;
        WinType = Match->WinType;
        for (int slot : {0, 1}) {
            Pawns[slot] = g_Pawns[slot];
            Dead[slot] = g_Pawns[slot]->bDead;
            DeathType[slot] = g_Pawns[slot]->DeathType;
        }
    });
    ASSERT_TRUE(Ended) << "the level did not end by itself; " << m_MatchFrames << " match frames";
    EXPECT_LE(m_MatchFrames, kFightMatchFrames);
    ASSERT_TRUE(MatchWinner == Pawns[0] || MatchWinner == Pawns[1]);
    const int w = MatchWinner == Pawns[0] ? 0 : 1, l = 1 - w;
    EXPECT_EQ(WinType, EMatchWinTypes_Pin);
    EXPECT_EQ(Dead[l], 1);
    EXPECT_EQ(DeathType[l], EMatchWinTypes_Pin);
    EXPECT_EQ(Dead[w], 0);
    EXPECT_TRUE(InOrder(Seen.Fight[w], {"Fight Approach", "Fight Strike", "Fight Kick", "Fight ToZone", "Fight Pin"}))
        << testing::PrintToString(Seen.Fight[w]);
    EXPECT_TRUE(InOrder(Seen.States[w], {"Walk", "Punch", "Kick", "Pin", "VictoryWait"}))
        << testing::PrintToString(Seen.States[w]);
    EXPECT_TRUE(InOrder(Seen.States[l], {"HitReact", "KnockedDown", "Grounded", "Pinned", "Dejected"}))
        << testing::PrintToString(Seen.States[l]);
    EXPECT_TRUE(Has(Seen.Latent[l], "MiniGames ShakeSlow")) << testing::PrintToString(Seen.Latent[l]);
    // He shook, but too slowly for the count.
    ASSERT_TRUE(Seen.Pinned[l]);
    EXPECT_GT(Seen.Shakes[l], 0);
    EXPECT_LT(Seen.Shakes[l], Seen.Target[l]);
    // The level is torn down.
    EXPECT_EQ(GameLevelMgr, nullptr);
}

// ---- a human standing still against the computer ----

TEST_F(AIFightMatch, AComputerWrestlerPinnedAtFullHealthKicksOutAndAttacksAgain) {
    g_GameSettings.m_Current.playerIsAI[1] = 1;
    FSeen Seen;
    int KickOut = -1, AttackAgain = -1, Kicks = 0, DownAt = -1;
    bool Decided = false;  // the match had a winner at some frame (the level's teardown clears it)
    bool Reeled = false;   // the human has reeled under the computer wrestler's first punch
    // The human, once he stands again after that punch, walks up to the computer wrestler on his classic
    // controller's left stick and kicks (X); a kick it blocks, counters or steps out of is tried again
    // once he stands again. kPinAfterKick frames after the kick that floors it he pins it (A).
    // He starts a little worn (kTouched hundredths of his body health): the computer wrestler grapples
    // only an opponent it has barely touched, and the exchange watched here is its pin, not a grapple.
    constexpr int kTouched = 90;
    enum { Wait, Walk, Kick, Pin, Done } Phase = Wait;
    int KickAt = -1;
    RunMatch(1200, [&](int Frame, ControllerHostRemote& Remote) {
        if (UGameMatchManager::Singleton()->MatchWinner) Decided = true;
        if (Frame == 0) {
            PlugIn(Remote, WPAD_DEV_CLASSIC);
            g_Pawns[0]->SetHealth(0, g_Pawns[0]->GetHealth(0) * kTouched / 100);
        }
        ASSERT_NE(g_Pawns[1], nullptr);
        Seen.Note(Frame);
        const std::string Human = StateOf(g_Pawns[0]), Computer = StateOf(g_Pawns[1]);
        if (Human == "HitReact") Reeled = true;
        HoldClassic(Remote, 0);
        Remote.lstickX = Remote.lstickY = 0.0f;
        switch (Phase) {
            case Wait:
                if (Reeled && Human == "Idle" && Computer != "KnockedDown") Phase = Walk;
                break;
            case Walk:
                if (Human != "Idle" && Human != "Walk") break;
                if (ApartOnFloor(g_Pawns[0], g_Pawns[1]) > 80.0f) {
                    const FViewStick Stick = StickToward(g_Pawns[0], g_Pawns[1], kWalkStick);
                    Remote.lstickX = Stick.x;
                    Remote.lstickY = Stick.y;
                } else if (Human == "Idle") {
                    Phase = Kick;
                    KickAt = Frame;
                    ++Kicks;
                }
                break;
            case Kick:
                if (Frame < KickAt + 4) HoldClassic(Remote, WPAD_CL_BUTTON_X);
                if (Computer == "KnockedDown") {
                    Phase = Pin;
                    DownAt = KickAt;
                } else if (Frame > KickAt + 40 && Human == "Idle") {
                    Phase = Kicks < 10 ? Walk : Done;
                }
                break;
            case Pin:
                if (Frame >= DownAt + kPinAfterKick && Frame < DownAt + kPinAfterKick + 4)
                    HoldClassic(Remote, WPAD_CL_BUTTON_A);
                if (Frame >= DownAt + kPinAfterKick + 4) Phase = Done;
                break;
            case Done: break;
        }
        if (KickOut < 0 && Seen.Pinned[1] && Computer == "GetUp") KickOut = Frame;
        if (KickOut >= 0 && AttackAgain < 0 && BehaviourOf(g_Pawns[1], aifsm_bt_Normal) == "Fight Strike")
            AttackAgain = Frame;
    });
    ASSERT_GE(DownAt, 0) << Kicks << " kicks, none floored it; " << testing::PrintToString(Seen.States[1]);
    EXPECT_TRUE(InOrder(Seen.States[0], {"HitReact", "Kick", "Pin"})) << testing::PrintToString(Seen.States[0]);
    EXPECT_TRUE(InOrder(Seen.States[1], {"Walk", "Punch", "KnockedDown", "Grounded", "Pinned", "GetUp"}))
        << testing::PrintToString(Seen.States[1]);
    EXPECT_TRUE(Has(Seen.Latent[1], "MiniGames ShakeFast")) << testing::PrintToString(Seen.Latent[1]);
    // It shook in the pin; the count it reached ends the game in the frame it is reached.
    ASSERT_TRUE(Seen.Pinned[1]);
    EXPECT_GT(Seen.Shakes[1], 0);
    EXPECT_GT(KickOut, DownAt + kPinAfterKick);
    EXPECT_GT(AttackAgain, KickOut) << testing::PrintToString(Seen.Fight[1]);
    EXPECT_FALSE(Decided);
}

// A computer wrestler in reach of a human who stands still, but turned away from him (as a celebration
// can leave him), turns to him before he punches: every punch it throws is thrown at the human before it
// (within 45 degrees of its facing), and one lands. Before, it punched the air behind it again and again,
// and a match left to it and an idle opponent never ended.
TEST_F(AIFightMatch, AComputerWrestlerTurnedAwayInReachFacesTheIdleHumanBeforeItPunches) {
    g_GameSettings.m_Current.playerIsAI[1] = 1;
    constexpr int kPlaced = 5, kTouched = 90;
    const float InFront = std::cos(50.0f * 3.14159265f / 180.0f);  // 45 degrees and a margin
    int Punches = 0, ReeledAt = -1;
    std::vector<float> Away;  // the angle's cosine at each punch thrown with the human aside or behind
    std::string WasComputer;
    RunMatchUntil(900, [&](int Frame, ControllerHostRemote&) {
        AGamePawn* Human = g_Pawns[0];
        AGamePawn* Computer = g_Pawns[1];
        EXPECT_NE(Human, nullptr);
        EXPECT_NE(Computer, nullptr);
        if (Human == nullptr || Computer == nullptr) return true;
        if (Frame == kPlaced) {
            FaceOff(70.0f);
            Human->SetHealth(0, Human->GetHealth(0) * kTouched / 100);
            FRotator Away = Computer->Rotation;
            Away.Yaw += 180.0f;
            Computer->ZQ_DesiredRotation = Away;
            Computer->SetRotation(Away);
        }
        const std::string Now = StateOf(Computer);
        if (Frame > kPlaced && Now == "Punch" && WasComputer != "Punch") {
            ++Punches;
            FVector ToHim = Human->Location - Computer->Location, Facing = Computer->Rotation.Vector();
            ToHim.y = Facing.y = 0.0f;
            const float Cos = ToHim.DotProduct(Facing) / std::sqrt(ToHim.SizeSquared() * Facing.SizeSquared());
            if (Cos < InFront) Away.push_back(Cos);
        }
        WasComputer = Now;
        if (ReeledAt < 0 && StateOf(Human) == "HitReact") ReeledAt = Frame;
        return ReeledAt >= 0;
    });
    EXPECT_TRUE(Away.empty()) << Away.size() << " of " << Punches
                              << " punches thrown away from him, the first at a cosine of "
                              << (Away.empty() ? 0.0f : Away.front());
    EXPECT_GE(ReeledAt, 0) << Punches << " punches and none landed";
}

// The pin's stick game is played by both wrestlers: the pinned one shakes to get out, the pinning one to
// hold him down. A human held below three quarters of his body health stands still until the computer
// wrestler kicks him down and pins him, then shakes his stick as fast as it counts and kicks out: the
// computer wrestler's mini-game behaviour plays while it pins and leaves its slot once the pin is over,
// so the strike's recovery and the targeting take the slot again. Every pin of the match is watched.
TEST_F(AIFightMatch, APinningComputerWrestlersStickGameEndsWithThePin) {
    g_GameSettings.m_Current.playerIsAI[1] = 1;
    constexpr int kWorn = 70;                  // the human's body health, in hundredths of his full health
    constexpr int kLeaveWithin = 30;           // frames after the pin's end
    int Full = 0, Pins = 0, PinEnd = -1, Lingered = 0, ShookPinning = 0;
    std::string WasIt, LatentAtEnd;
    RunMatchUntil(6000, [&](int Frame, ControllerHostRemote& Remote) {
        AGamePawn* Human = g_Pawns[0];
        AGamePawn* Computer = g_Pawns[1];
        if (Frame == 0) Full = Human->GetHealth(0);
        Human->SetHealth(0, Full * kWorn / 100);
        const std::string Me = StateOf(Human), It = StateOf(Computer);
        const std::string Latent = BehaviourOf(Computer, aifsm_bt_Latent);
        Remote.buttons = 0;
        Remote.stickX = Remote.stickY = 0.0f;
        if (Me == "Pinned") Remote.stickX = (Frame / 3) % 2 ? 1.0f : -1.0f;
        if (It == "Pin" && Latent.rfind("MiniGames Shake", 0) == 0) ++ShookPinning;
        if (WasIt == "Pin" && It != "Pin") {
            ++Pins;
            PinEnd = Frame;
        }
        if (PinEnd >= 0 && Frame == PinEnd + kLeaveWithin) {
            if (Latent.rfind("MiniGames", 0) == 0) {
                ++Lingered;
                LatentAtEnd = Latent;
            }
            PinEnd = -1;
        }
        WasIt = It;
        // Two pins he kicked out of are enough; the match may also end in the computer's win.
        return Pins >= 2 || UGameMatchManager::Singleton()->MatchWinner != nullptr;
    });
    ASSERT_GE(Pins, 1) << "the computer wrestler never pinned";
    EXPECT_GT(ShookPinning, 0) << "the pinning computer wrestler never played the stick game";
    EXPECT_EQ(Lingered, 0) << Lingered << " of " << Pins << " pins over and still " << LatentAtEnd << " "
                           << kLeaveWithin << " frames later";
}

// The same as a torvane run.
std::string HumanAgainstAIScript(int matchStart) {
    std::ostringstream s;
    const FViewStick Toward = StickThroughMatchView(-1.0f, 0.0f, 0.4f);
    s << SelectorScript(false) << matchStart + 94 << " remote 0 connect classic\n";
    for (int k = 0; k < kKickCount; ++k)
        s << matchStart + kStepAt[k] << " remote 0 lstick " << Toward.x << " " << Toward.y << "\n"
          << matchStart + kStepAt[k] + kStepFrames << " remote 0 lstick 0 0\n"
          << matchStart + kKicks[k] << " remote 0 classic x\n" << matchStart + kKicks[k] + 4 << " remote 0 classic\n";
    s << matchStart + kPinAt << " remote 0 classic a\n" << matchStart + kPinAt + 4 << " remote 0 classic\n";
    return s.str();
}

TEST(AIFightMatchRun, AComputerWrestlerKicksOutOfAPinAtFullHealthTheSameEveryRun) {
    SKIP_MATCH_RUN_CHECKED_IN_PROCESS();
    const std::string command = TorvaneCommand() + " --trace-pawns --frames " +
                                std::to_string(kMatchStart + kPinAt + 900);
    ProgramRun runs[2];
    runs[0] = RunWithInputScript(command, HumanAgainstAIScript(kMatchStart));
    // The second run, up to the human's kick, prints the same.
    if (kRepeatRuns)
        runs[1] = RunWithInputScript(TorvaneCommand() + " --trace-pawns --frames " +
                                         std::to_string(kMatchStart + kKickAt + 20),
                                     HumanAgainstAIScript(kMatchStart));
    const std::string& out = runs[0].out;
    ASSERT_EQ(runs[0].status, 0) << out;
    const std::vector<std::string> lines = TraceLines(out);
    // The presses count from the match's first frame, where the first trace lines stand.
    ASSERT_FALSE(lines.empty()) << out;
    const int start = FrameOf(lines.front());
    ASSERT_EQ(start, kMatchStart);
    const size_t punch = Find(lines, 0, "Pawn 1 at ", "state Punch,");
    const size_t reel = Find(lines, punch, "Pawn 0 at ", "state HitReact,");
    // The first kicks meet the computer wrestler's guard; the last floors it.
    const size_t blocked = Find(lines, reel, "Pawn 0 at ", "state Kick,");
    const size_t guard = Find(lines, blocked, "Pawn 1 at ", "state BlockHit,");
    const size_t down = Find(lines, guard, "Pawn 1 at ", "state KnockedDown,");
    ASSERT_LT(down, lines.size()) << out;
    size_t kick = down;
    while (kick > guard && FindPawnLine(lines, kick, "Pawn 0 at ", "state Kick,") != kick) --kick;
    ASSERT_GT(kick, guard) << out;
    const size_t pinned = Find(lines, down, "Pawn 1 at ", "state Pinned,");
    const size_t getUp = Find(lines, pinned, "Pawn 1 at ", "state GetUp,");
    const size_t again = Find(lines, getUp, "AI 1 at ", ": Fight Strike |");
    for (size_t at : {punch, reel, kick, down, pinned, getUp, again}) ASSERT_LT(at, lines.size()) << out;
    // The press reaches the machine once the button trigger has told a press from a spam. The script's
    // frames count the game's controller reads, the trace's the retraces: the loads before the match
    // take retraces in which nothing reads the controllers (the weapon archive's load one of them), so
    // the press the script puts at kKickAt after the start is read 11 retraces after that, and the kick
    // follows the read by two frames.
    EXPECT_GT(FrameOf(lines[kick]), start + kKickAt);
    EXPECT_LE(FrameOf(lines[kick]), start + kKickAt + 13);
    EXPECT_NE(out.find("Ticking Minigame, Delay: ", out.find(lines[pinned])), std::string::npos);
    EXPECT_EQ(out.find("AttemptKillPin"), std::string::npos);
    if (kRepeatRuns) {
        ASSERT_EQ(runs[1].status, 0) << runs[1].out;
        EXPECT_NE(runs[1].out.find("state Kick,"), std::string::npos) << runs[1].out;
        EXPECT_TRUE(PrintsTheStartOf(runs[1], runs[0])) << runs[1].out;
    }
}

}  // namespace
