// The time line and the flow, branching and timing commands, played through a script player.
#include <gtest/gtest.h>

#include "game/Main.h"
#include "tests/game/Animation/AnimScriptFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

constexpr int32_t kTimeLineEnd = ZQ_AnimScriptCmd_End::Tag;
constexpr int32_t kElse = ZQ_AnimScriptCmd_Else::Tag;
constexpr int32_t kRand = ZQ_AnimScriptCmd_ExecuteIfRand::Tag;
// A command that counts its runs on the pawn: the energy meter drops by 1 per run.
constexpr int32_t kCount = ZQ_AnimScriptCmd_EnergyCostModifier::Tag;

// Each test loads a small script file, gives one of its scripts to the player and steps it by
// setting the time. What ran is read back from the pawn's energy meter.
class TimeLine : public AnimScriptTest {
protected:
    ZQ_AnimScript* Play(const AnsFileData& file, const char* name) {
        Load(file);
        FName n(name);
        ZQ_AnimScript* script = FindAnimScript(n);
        // Only the script is set here. The player's command index stays as it was, so a test that
        // changes scripts midway has to reset it.
        rig.player.mScript = script;
        return script;
    }
    // Runs the time line at time t (seconds) and returns its result.
    int RunAt(float t, float* delta = nullptr) {
        rig.player.mCurrentTime = t;
        // Run takes time and delta by reference and changes them when the time line holds or
        // jumps, so it gets copies, and the results are kept for the checks.
        float time = t;
        float d = 1.0f / 64.0f;
        const int r = rig.player.mScript->Run(&rig.player, time, d);
        if (delta) *delta = d;
        lastTime = time;
        return r;
    }
    // The result is the sum of the counters' amounts, not a number of commands: one run of
    // Counter(1) and one of Counter(10) give 11. It relies on the meter starting at 100.
    float Runs() const { return 100.0f - rig.stats.m_EnergyLevel; }

    PawnRig rig;
    float lastTime = 0.0f;
};

// Different amounts let a single total tell which commands ran.
AnsRecord Counter(int32_t n = 1) { return Rec(kCount, {FI(n)}); }

TEST_F(TimeLine, ADisabledCommandIsPassedOver) {
    AnsFileData file = OneSet({Counter(), Counter(10)}, {Script("S", {Ref(0, 1), Ref(0, 0)})});
    Load(file);
    // The flag is cleared on the loaded command itself. Entry 0 of the script refers to command 1,
    // so the disabled counter of 10 comes first.
    commandArray[1]->mEnabled = 0;
    FName s("S");
    rig.player.mScript = FindAnimScript(s);
    EXPECT_EQ(RunAt(0.0f), 0);
    EXPECT_EQ(Runs(), 1.0f);
    // The index moved past both entries, so a disabled command is consumed and does not block the
    // ones behind it.
    EXPECT_EQ(rig.player.mCmdIndex, 2);
}

TEST_F(TimeLine, TheDueRuleFollowsThePlayRate) {
    // Frames are seconds times 60. Entries at 3 and 10 leave room to probe shortly before each of
    // them.
    Play(OneSet({Counter()}, {Script("S", {Ref(0, 0), Ref(3, 0), Ref(10, 0)})}), "S");
    rig.anim.Rate = 0.0f;
    RunAt(0.0f);
    EXPECT_EQ(Runs(), 1.0f);
    RunAt(3.0f / 64.0f);  // frame 2.8125: not due at rate 0
    EXPECT_EQ(Runs(), 1.0f);
    RunAt(1.0f / 16.0f);  // frame 3.75
    EXPECT_EQ(Runs(), 2.0f);
    // At rate 2 a command is due a whole frame early.
    rig.anim.Rate = 2.0f;
    // This is frame 8.5, more than one frame before the entry at 10. The next step, frame 9, is
    // exactly one frame before it and is enough.
    RunAt(8.5f / 60.0f);
    EXPECT_EQ(Runs(), 2.0f);
    RunAt(9.0f / 60.0f);
    EXPECT_EQ(Runs(), 3.0f);
    // At frame 60 all entries have been passed, and without an End command the run still returns
    // 0.
    EXPECT_EQ(RunAt(1.0f), 0);
}

TEST_F(TimeLine, InterpolationHoldsWhileThePlayerBlends) {
    ZQ_AnimScript* script = Play(OneSet({Rec(ZQ_AnimScriptCmd_Interpolate::Tag, {FF(0), FF(1), FI(257)}), Counter()},
                                        {Script("S", {Ref(0, 0), Ref(0, 1)})}),
                                 "S");
    // While this mode is set the Interpolate command stays current, so the counter on the same
    // frame must wait behind it.
    rig.player.mInterpMode = 1;
    EXPECT_EQ(RunAt(0.0f), 0);
    EXPECT_EQ(rig.player.mCmdIndex, 0);
    EXPECT_EQ(Runs(), 0.0f);
    rig.player.mInterpMode = 0;
    RunAt(0.0f);
    EXPECT_EQ(Runs(), 1.0f);
    // Both outputs start at -1 so that the zeros below are known to have been written by the
    // lookup.
    int index = -1, queued = -1;
    ZQ_AnimScriptCmd_Interpolate* interp = script->GetInterpolateCmd(index, queued);
    ASSERT_NE(interp, nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(queued, 0);
    EXPECT_EQ(interp->mDuration, 2.0f);  // raised to two frames
    EXPECT_EQ(script->GetPlayRateCmd(index, queued), nullptr);
}

TEST_F(TimeLine, EndHoldsAndSleepWaitsItsFrames) {
    Play(OneSet({Rec(kTimeLineEnd), Rec(ZQ_AnimScriptCmd_Sleep::Tag, {FF(20)}), Counter()},
                {Script("S", {Ref(10, 1), Ref(10, 2), Ref(30, 0)})}),
         "S");
    float delta = 1.0f;
    // 0.4 seconds is frame 24. The Sleep is due since frame 10 and lasts 20 frames, so it keeps
    // the index at 0 and takes away the step's delta.
    EXPECT_EQ(RunAt(0.4f, &delta), 0);  // the Sleep at 10 holds until frame 30, with no tolerance
    EXPECT_EQ(delta, 0.0f);
    EXPECT_EQ(Runs(), 0.0f);
    EXPECT_EQ(rig.player.mCmdIndex, 0);
    // Frame 29.9 is a tenth of a frame short and still waits, unlike an ordinary command, which
    // may run slightly early.
    EXPECT_EQ(RunAt(29.9f / 60.0f), 0);
    EXPECT_EQ(Runs(), 0.0f);
    // Just past frame 30 one call leaves the Sleep, runs the counter and reaches the End, which
    // returns 1 and stops the animation.
    EXPECT_EQ(RunAt(30.0f / 60.0f + 0.001f), 1);
    EXPECT_EQ(Runs(), 1.0f);
    // The time was passed in as 0.501 and comes back as the End's own frame, 30 / 60.
    EXPECT_FLOAT_EQ(lastTime, 0.5f);
    EXPECT_EQ(rig.player.mCmdIndex, 2);
    EXPECT_EQ(rig.anim.bPlaying, 0);
    EXPECT_EQ(RunAt(1.0f), 1);  // the End stays current
}

TEST_F(TimeLine, GotoFrameLoopsAndASelfJumpIsFatal) {
    ZQ_AnimScript* script = Play(OneSet({Counter(), Rec(ZQ_AnimScriptCmd_GotoFrame::Tag, {FF(0)}),
                                         Rec(ZQ_AnimScriptCmd_GotoFrame::Tag, {FF(10)})},
                                        {Script("S", {Ref(0, 0), Ref(20, 1)}), Script("Self", {Ref(10, 2)})}),
                                 "S");
    // The lookup gives the first entry at or after the frame. With entries at 0 and 20, frame -3
    // gives 0, frame 15 gives 1, and frame 25 gives 2, the number of entries.
    EXPECT_EQ(script->FindCmdIndexAtFrame(-3.0f), 0);
    EXPECT_EQ(script->FindCmdIndexAtFrame(15.0f), 1);
    EXPECT_EQ(script->FindCmdIndexAtFrame(25.0f), 2);
    RunAt(0.0f);
    float delta = 1.0f;
    RunAt(20.0f / 60.0f, &delta);  // jumps back to 0 and runs frame 0 again in the same call
    EXPECT_EQ(Runs(), 2.0f);
    EXPECT_EQ(delta, 0.0f);
    // After the jump the counter at frame 0 has run and the GotoFrame at 20 is current again,
    // ready for the next round.
    EXPECT_EQ(rig.player.mCmdIndex, 1);
    FName self("Self");
    rig.player.mScript = FindAnimScript(self);
    // The index belongs to the player and still points into the former script, so it is set back
    // by hand.
    rig.player.mCmdIndex = 0;
    // The command sits at frame 10 and jumps to frame 10, so it would find itself again without
    // end. The assertion stops this and names the script.
    EXPECT_DEATH(RunAt(10.0f / 60.0f), BareAssert("0", "ZQ_AnimScript", "GotoFrame loop in script Self\n"));
}

TEST_F(TimeLine, RunSimpleRunsTheFrameZeroCommandsAtAnyRate) {
    ZQ_AnimScript* script = Play(OneSet({Counter()}, {Script("S", {Ref(0, 0), Ref(0, 0), Ref(1, 0)})}), "S");
    rig.anim.Rate = 0.0f;
    rig.player.mScript = nullptr;
    // An arbitrary index shows that RunSimple neither starts from the player's position nor
    // changes it. It does set the player's script.
    rig.player.mCmdIndex = 7;
    EXPECT_EQ(script->RunSimple(&rig.player, 0.0f, 0.0f), 0);
    // Both entries at frame 0 ran even at rate 0, and the one at frame 1 did not.
    EXPECT_EQ(Runs(), 2.0f);
    EXPECT_EQ(rig.player.mScript, script);
    EXPECT_EQ(rig.player.mCmdIndex, 7);
}

TEST_F(TimeLine, GotoScriptSwitchesThePlayer) {
    Play(OneSet({Rec(ZQ_AnimScriptCmd_GotoScript::Tag, {FS("T")}), Counter()},
                {Script("S", {Ref(4, 0)}), Script("T", {Ref(0, 1)})}),
         "S");
    // Without a play-animation child the jump starts no animation: only the time line moves over.
    rig.pawn.CurrentAnimSeq = nullptr;
    rig.player.RemoveChildAnimPlayer(0);
    // The switch ends the call with 1. The index of 0 shows that the counter at the start of T has
    // not been passed yet.
    EXPECT_EQ(RunAt(5.0f / 60.0f), 1);
    FName t("T");
    EXPECT_EQ(rig.player.mScript, FindAnimScript(t));
    EXPECT_EQ(rig.player.mCmdIndex, 0);
    EXPECT_EQ(rig.player.mGotoScriptCount, 1);
}

// ---- Conditionals

// Frame-0 script: an if (ExecuteIfRand with the chance given) owning one counter of 1, an else owning
// a counter of 10.
TEST_F(TimeLine, AFailingIfRunsTheElseBlockWithoutRunningTheElse) {
    // Inline entries give the frame, the tag, the branch letter and the number of entries they
    // own; the if also gets its chance in percent.
    Play(OneSet({Counter(1), Counter(10)},
                {Script("S", {Inline(0, kRand, 'I', 1, 0.0f), Ref(0, 0), Inline(0, kElse, 'I', 1), Ref(0, 1)})}),
         "S");
    RunAt(0.0f);
    // The failing if passes over its counter and the else entry behind it and lands on the counter
    // of 10. Running the else itself would skip that block, as the next test shows.
    EXPECT_EQ(Runs(), 10.0f);
    EXPECT_EQ(rig.player.mCmdIndex, 4);
}

TEST_F(TimeLine, AHoldingIfArmsTheElseIfsAndTheElseSkipsItself) {
    // if (holds) {1} elseif {2 entries} elseif {3 entries} else {1 entry}
    AnsFileData file = OneSet({Counter(1), Counter(100)},
                              {Script("S", {Inline(0, kRand, 'I', 1, 100.0f), Ref(0, 0),
                                            Inline(0, kRand, 'E', 2, 100.0f), Ref(0, 1), Ref(0, 1),
                                            Inline(0, kRand, 'E', 3, 100.0f), Ref(0, 1), Ref(0, 1), Ref(0, 1),
                                            Inline(0, kElse, 'I', 1), Ref(0, 1)})});
    Play(file, "S");
    RunAt(0.0f);
    // All chances are 100, so an else-if that tested its condition would hold and add 100 or more.
    // The total of 1 shows that they were skipped untested.
    EXPECT_EQ(Runs(), 1.0f);
    // Inline commands follow the two shared ones in the array, so 3 is the first else-if. Its
    // offset of 6 covers its own 2 entries, the second else-if and that one's 3 entries, which
    // leads to the else.
    EXPECT_EQ(ScriptPlayerGetSkipOffset(&rig.player, commandArray[3]), 6);
    EXPECT_EQ(rig.player.mCmdIndex, 11);
}

TEST_F(TimeLine, AFailingIfDisarmsAnArmedElseIf) {
    Play(OneSet({Counter(1), Counter(10)},
                {Script("S", {Inline(0, kRand, 'I', 1, 0.0f), Ref(0, 0), Inline(0, kRand, 'E', 1, 100.0f), Ref(0, 1)})}),
         "S");
    // This arms the else-if as an earlier pass would. If the offset stayed, its block would be
    // skipped although the if now fails.
    ScriptPlayerSetSkipOffset(&rig.player, commandArray[3], 1);
    RunAt(0.0f);
    // An offset of -1 means not armed.
    EXPECT_EQ(ScriptPlayerGetSkipOffset(&rig.player, commandArray[3]), -1);
    EXPECT_EQ(Runs(), 10.0f);  // the else-if tested its own condition and held
}

TEST_F(TimeLine, ArmingBelongsToEachPlayer) {
    Play(OneSet({Counter(1), Counter(10)},
                {Script("S", {Inline(0, kRand, 'I', 1, 100.0f), Ref(0, 0), Inline(0, kRand, 'E', 1, 100.0f), Ref(0, 1)})}),
         "S");
    PawnRig other;
    other.player.mScript = rig.player.mScript;
    // This player's if holds and arms the else-if; the other player's pass leaves that arming alone.
    float t = 0.0f, d = 0.0f;
    rig.player.mScript->Run(&rig.player, t, d);
    EXPECT_EQ(Runs(), 1.0f);
    // The command object is shared by both players, so the offset has to be kept per player and
    // not in the command.
    EXPECT_EQ(ScriptPlayerGetSkipOffset(&other.player, commandArray[3]), -1);
}

TEST_F(TimeLine, ExecuteIfRandAtZeroAndAHundredPercent) {
    ZQ_AnimScriptCmd_ExecuteIfRand* never = MakeCmd<ZQ_AnimScriptCmd_ExecuteIfRand>(Image().S32(0).S32(1).F32(0.0f).Bytes());
    ZQ_AnimScriptCmd_ExecuteIfRand* always = MakeCmd<ZQ_AnimScriptCmd_ExecuteIfRand>(Image().S32(0).S32(1).F32(100.0f).Bytes());
    // A fixed seed makes the draws repeatable and gives the sequence below its starting point.
    GSRandSeed = 12345;
    int held = 0;
    // Each round adds 0 from the one command and 1 from the other, so 200 rounds give 200.
    for (int i = 0; i < 200; ++i) held += never->RunConditional(&rig.player) + always->RunConditional(&rig.player);
    EXPECT_EQ(held, 200);
    // Every draw advances the shared seed once.
    uint32_t seed = 12345;
    // Two commands over 200 rounds make 400 draws. A chance of 0 or 100 still uses one; skipping
    // it would shift the random numbers that follow. The multiplication wraps at 32 bits.
    for (int i = 0; i < 400; ++i) seed = seed * 196314165u + 907633515u;
    EXPECT_EQ(GSRandSeed, seed);
}

// ---- Timing and blending

TEST_F(TimeLine, PlayRateLeavesLocomotionStatesAlone) {
    auto* rate = MakeCmd<ZQ_AnimScriptCmd_PlayRate>(Image().F32(2.0f).Bytes());
    rig.state.InternalName = FName("Run");
    rate->Run(&rig.player);
    EXPECT_EQ(rig.anim.Rate, 1.0f);
    rig.state.InternalName = FName("Grapple");
    rate->Run(&rig.player);
    EXPECT_EQ(rig.anim.Rate, 2.0f);
    auto* reset = MakeCmd<ZQ_AnimScriptCmd_PlayRateReset>(Image().Bytes());
    // The reset works on the pawn's current animation, so without one the rate of 2 stays.
    rig.pawn.CurrentAnimSeq = nullptr;
    reset->Run(&rig.player);
    EXPECT_EQ(rig.anim.Rate, 2.0f);
    rig.pawn.CurrentAnimSeq = &rig.anim;
    reset->Run(&rig.player);
    EXPECT_EQ(rig.anim.Rate, 1.0f);
    // A pawn without a current state changes nothing.
    rig.hasState = false;
    rate->Run(&rig.player);
    EXPECT_EQ(rig.anim.Rate, 1.0f);
}

TEST_F(TimeLine, DynamicPlayRateScalesByTheSpeedTier) {
    auto* dyn = MakeCmd<ZQ_AnimScriptCmd_DynamicPlayRate>(Image().F32(1.2f).F32(300.0f).S32(1).Bytes());
    rig.pawn.nRunSpeedIndex = 4;
    rig.pawn.RunSpeedMultipliers[4] = 0.5f;
    rig.pawn.WalkSpeed = 7.0f;
    rig.pawn.InjuredSpeed = 8.0f;
    dyn->Run(&rig.player);
    // Tier 4 has the multiplier 0.5, which gives 1.2 * 0.5 = 0.6 for the rate and 300 * 0.5 = 150
    // for the run speed. The base fields checked below keep the unscaled 1.2 and 300.
    EXPECT_FLOAT_EQ(rig.anim.Rate, 0.6f);
    EXPECT_EQ(rig.pawn.RunSpeed, 150.0f);
    EXPECT_FLOAT_EQ(rig.pawn.fBaseWalkAnimationPlayrate, 1.2f);
    EXPECT_EQ(rig.pawn.fBaseWalkVelocity, 300.0f);
    EXPECT_EQ(rig.pawn.WalkSpeed, 7.0f);
    EXPECT_EQ(rig.pawn.InjuredSpeed, 8.0f);
    // The command loads with this selector value and fails when it runs.
    auto* bad = MakeCmd<ZQ_AnimScriptCmd_DynamicPlayRate>(Image().F32(1.0f).F32(1.0f).S32(3).Bytes());
    EXPECT_DEATH(bad->Run(&rig.player), EscapeRegex("Assertion Failure: \"0\"\n  File: ZQ_AnimScriptCommands"));
}

TEST_F(TimeLine, InterpolationOverridesTruncateTowardZero) {
    auto* over = MakeCmd<ZQ_AnimScriptCmd_SetInterpolateQ>(Image().F32(-0.5f).F32(1.5f).S32(257).Bytes());
    over->Run(&rig.player);
    // -0.5 becomes 0 and, further down, -1.5 becomes -1; rounding down would give -1 and -2. The
    // 257 is cut to its low byte, 1.
    EXPECT_EQ(rig.player.mInterpQFrame, 0);
    EXPECT_EQ(rig.player.mInterpQDuration, 1);
    EXPECT_EQ(rig.player.mInterpQTransitionCurveTypeID, 1);
    EXPECT_EQ(rig.pawn.NumberOfAnchors, 1.0f);
    EXPECT_EQ(rig.pawn.NumberOfZAnchors, 1.0f);
    auto* back = MakeCmd<ZQ_AnimScriptCmd_SetInterpolateQ>(Image().F32(-1.5f).F32(3.0f).S32(0).Bytes());
    back->Run(&rig.player);
    EXPECT_EQ(rig.player.mInterpQFrame, -1);
    for (float d : {0.0f, 1.0f, 1.5f, 2.5f}) {
        auto* interp = MakeCmd<ZQ_AnimScriptCmd_InterpolateQ>(Image().F32(0.0f).F32(d).S32(0).Bytes());
        // Durations below two frames are raised to 2, while 2.5 stays a fraction. The override
        // above is not raised: its 1.5 became 1.
        EXPECT_EQ(interp->mDuration, d < 2.0f ? 2.0f : d);
        EXPECT_EQ(interp->GetTag(), 0x0A870AA8);
    }
}

}  // namespace
