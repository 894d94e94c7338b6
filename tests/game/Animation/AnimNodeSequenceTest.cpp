// The sequence node's play clock: advancing with and without looping, the end passed up the tree,
// positioning, notify events, the size variants' weights and the fatal starts.
#include <gtest/gtest.h>

#include <vector>

#include "GameTables.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/GameGame/Match/GameCharacterData.h"
#include "game/GamePawn/GamePawn.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// A parent that records the ends its child reports.
class EndRecorder : public UAnimNodeBlendBase {
public:
    // Only counts. The base handler is not called, so the report stops at this parent.
    void OnChildAnimEnd(UAnimNodeSequence*) override { ++Ends; }
    int Ends = 0;
};

// A notify that records the play position it was sent at.
class TimeNotify : public UAnimNotify {
public:
    explicit TimeNotify(std::vector<float>* Log) : m_Log(Log) {}
    // Reads the node's clock during the call, so the log shows where the clock stood when the
    // notify was sent, not the notify's own time.
    void Notify(UAnimNodeSequence* Seq) override { m_Log->push_back(Seq->CurrentTime); }
    std::vector<float>* m_Log;
};

// A sequence of a given length at a given play position, with a recording parent.
struct SeqRig {
    // Points the node at the sequence stored inside it, so no animation data has to be loaded. The
    // length is set before PlayAnim starts the clock at Time. The node keeps pointers into the rig
    // itself, so a rig must not be copied or moved.
    SeqRig(float Length, float Time, int Loop) {
        Seq.AnimSeq = &Seq.AnimSeqInstance;
        Seq.AnimSeqInstance.SequenceLength = Length;
        Seq.PlayAnim(Loop, 1.0f, Time);
        new (Seq.ParentNodes) UAnimNodeBlendBase*(&Parent);
    }
    UAnimNodeSequence Seq;
    EndRecorder Parent;
};

// AdvanceBy reports the end through OnAnimEnd; this node records its arguments.
class EndArgs : public UAnimNodeSequence {
public:
    // Records first, then runs the node's own handling, so the same call can also be checked by
    // its effects on the node and its parent.
    void OnAnimEnd(float Played, float Excess) override {
        Calls.push_back({Played, Excess});
        UAnimNodeSequence::OnAnimEnd(Played, Excess);
    }
    std::vector<std::pair<float, float>> Calls;
};

TEST(AnimNodeSequence, AdvancingWrapsWhenLoopingAndEndsOtherwise) {
    struct Case {
        const char* Name;
        float Length, From, Move;
        int Loop;
        float To;
        int Playing, Ends;
        float Played, Excess;
    };
    // From 1.9 a move of 0.2 reaches 2.1 in a sequence of 2.0: 0.1 is played up to the end and 0.1
    // is left over, or the clock wraps to 0.1. Backwards, 0.1 - 0.2 gives -0.1: the played part
    // stays positive, the excess keeps its sign, and looping wraps to 1.9.
    const Case Cases[] = {
        {"past the end", 2.0f, 1.9f, 0.2f, 0, 2.0f, 0, 1, 0.1f, 0.1f},
        {"past the end, looping", 2.0f, 1.9f, 0.2f, 1, 0.1f, 1, 0, 0.0f, 0.0f},
        {"backwards past 0", 2.0f, 0.1f, -0.2f, 0, 0.0f, 0, 1, 0.1f, -0.1f},
        {"backwards past 0, looping", 2.0f, 0.1f, -0.2f, 1, 1.9f, 1, 0, 0.0f, 0.0f},
        // A looping sequence without length has nowhere to wrap to: it has ended.
        {"a looping sequence of length 0", 0.0f, 0.0f, 0.2f, 1, 0.0f, 0, 1, 0.0f, 0.2f},
    };
    for (const Case& c : Cases) {
        EndArgs Seq;
        EndRecorder Parent;
        Seq.AnimSeq = &Seq.AnimSeqInstance;
        Seq.AnimSeqInstance.SequenceLength = c.Length;
        Seq.PlayAnim(c.Loop, 1.0f, c.From);
        new (Seq.ParentNodes) UAnimNodeBlendBase*(&Parent);
        // The second argument stays at 0.2 even where the move is negative.
        Seq.AdvanceBy(c.Move, 0.2f, 1);
        EXPECT_NEAR(Seq.CurrentTime, c.To, 1e-5f) << c.Name;
        EXPECT_EQ(Seq.bPlaying, c.Playing) << c.Name;
        EXPECT_EQ(Parent.Ends, c.Ends) << c.Name;
        // Stops the test here on a mismatch, since Calls[0] is read next.
        ASSERT_EQ(Seq.Calls.size(), size_t(c.Ends)) << c.Name;
        if (c.Ends) {
            EXPECT_NEAR(Seq.Calls[0].first, c.Played, 1e-5f) << c.Name;
            EXPECT_NEAR(Seq.Calls[0].second, c.Excess, 1e-5f) << c.Name;
        }
        EXPECT_FALSE(Seq.CurrentTime != Seq.CurrentTime) << c.Name;  // never NaN
    }
}

TEST(AnimNodeSequence, PositionIsClampedAndTheQueriesFollowTheRate) {
    SeqRig Rig(2.0f, 0.5f, 0);
    // The upper limit lies 0.0001 beyond the length, so 5.0 becomes 2.0001 and not 2.0.
    // PreviousTime moves along with the position.
    Rig.Seq.SetPosition(5.0f, 0);
    EXPECT_FLOAT_EQ(Rig.Seq.CurrentTime, 2.0001f);
    EXPECT_FLOAT_EQ(Rig.Seq.PreviousTime, 2.0001f);
    Rig.Seq.SetPosition(-1.0f, 0);
    EXPECT_EQ(Rig.Seq.CurrentTime, 0.0f);
    Rig.Seq.SetPosition(0.5f, 0);
    // The two rates multiply: 2.0 * 0.5 = 1.0. At position 0.5 of 2.0 that gives a normalized
    // position of 0.25, (2.0 - 0.5) / 1.0 = 1.5 seconds left and a playback length of 2.0.
    Rig.Seq.Rate = 2.0f;
    Rig.Seq.AnimSeqInstance.RateScale = 0.5f;
    EXPECT_FLOAT_EQ(Rig.Seq.GetGlobalPlayRate(), 1.0f);
    EXPECT_FLOAT_EQ(Rig.Seq.GetNormalizedPosition(), 0.25f);
    EXPECT_FLOAT_EQ(Rig.Seq.GetTimeLeft(), 1.5f);
    EXPECT_FLOAT_EQ(Rig.Seq.GetAnimPlaybackLength(), 2.0f);
    // With a rate of 0 the time queries answer 0 and do not divide by it.
    Rig.Seq.Rate = 0.0f;
    EXPECT_EQ(Rig.Seq.GetTimeLeft(), 0.0f);
    EXPECT_EQ(Rig.Seq.GetAnimPlaybackLength(), 0.0f);
    // Without a sequence there is no length to read, and the queries answer 0.
    Rig.Seq.AnimSeq = nullptr;
    EXPECT_EQ(Rig.Seq.GetNormalizedPosition(), 0.0f);
    EXPECT_EQ(Rig.Seq.GetRawAnimPlaybackLength(), 0.0f);
}

TEST(AnimNodeSequence, NotifiesFireInTimeOrderFromThePlayPositionAndWrapWhenLooping) {
    std::vector<float> Log;
    TimeNotify Notify(&Log);
    for (int Loop : {0, 1}) {
        Log.clear();
        // A fresh rig for each mode puts the clock back at 0.5. The notify and its log are
        // declared outside the loop, because the sequence keeps only a pointer to the notify.
        SeqRig Rig(2.0f, 0.5f, Loop);
        for (float t : {0.2f, 0.5f, 1.0f}) new (Rig.Seq.AnimSeqInstance.Notifies) FAnimNotifyEvent{t, &Notify};
        Rig.Seq.AdvanceBy(0.4f, 0.4f, 1);  // 0.5 (at the position) fires, 1.0 lies beyond
        EXPECT_EQ(Log.size(), 1u) << Loop;
        Log.clear();
        // 0.9 + 1.4 = 2.3. Without looping the clock stops at 2.0 and passes only 1.0. With
        // looping it wraps to 0.3, which passes 0.2 but not 0.5.
        Rig.Seq.AdvanceBy(1.4f, 1.4f, 1);  // from 0.9: 1.0, then 0.2 once wrapped
        EXPECT_EQ(Log.size(), size_t(Loop ? 2 : 1)) << Loop;
        // The flag must be down again once AdvanceBy returns, whether or not the clock wrapped.
        EXPECT_EQ(Rig.Seq.bIsIssuingNotifies, 0);
    }
}

TEST(AnimNodeSequence, SizeVariantsWeighTheTwoWrestlersScales) {
    struct Case {
        float Attacker, Victim;
        float Alpha0, Alpha1, Alpha2;
    };
    // Scales of 0.9 and 1.2 give interpolants of 0 and 1, and the full weight is held at 0.999
    // with 0.001 left on the plain animation. In the last case 1.0 gives about 0.333 and 1.01
    // about 0.367; they differ by 0.033, below 0.05, so the plain animation takes everything.
    const Case Cases[] = {
        {0.9f, 1.2f, 0.999f, 0.001f, 0.0f},  // the smaller attacker's variant, clamped
        {1.2f, 0.9f, 0.0f, 0.001f, 0.999f},
        {1.0f, 1.01f, 0.0f, 1.0f, 0.0f},  // interpolants within 0.05: the plain animation
    };
    for (const Case& c : Cases) {
        AGamePawn Attacker, Victim;
        UGameCharacterData AttackerData, VictimData;
        AttackerData.Scale = c.Attacker;
        VictimData.Scale = c.Victim;
        Attacker.CharacterDataAsset = &AttackerData;
        Victim.CharacterDataAsset = &VictimData;
        UAnimNodeSequence Seq;
        // The size interpolants without a current state stay as they were set.
        Seq.AttackerIntepolant = (c.Attacker - 0.9f) / 0.3f;
        Seq.VictimIntepolant = (c.Victim - 0.9f) / 0.3f;
        Seq.SetBlendRatios(&Attacker);
        const bool Plain = c.Alpha1 == 1.0f;
        EXPECT_NEAR(Seq.alpha0, c.Alpha0, 1e-4f) << c.Attacker;
        EXPECT_NEAR(Seq.alpha1, Plain ? 1.0f : c.Alpha1, 1e-4f) << c.Attacker;
        EXPECT_NEAR(Seq.alpha2, c.Alpha2, 1e-4f) << c.Attacker;
    }
}

TEST(AnimNodeSequence, TheScriptNamesTheAnimationAndTwoNamesAreExchanged) {
    ZQ_AnimScript Script;
    // This name is replaced by the other one on its way into the node, while the resource index 3
    // passes through unchanged.
    Script.mAnimName = FName_NGrndRollLeftFaceup_Shared_01_copy;
    Script.mAnimResourceIndex = 3;
    UAnimNodeSequence Seq;
    Seq.SetAnim(&Script);
    EXPECT_TRUE(Seq.AnimSeqName == FName_GrndRollLeftFaceup_Shared_01);
    EXPECT_EQ(Seq.AnimSeqIndex, 3);
    EXPECT_EQ(Seq.AnimLinkupIndex, -1);
}

TEST(AnimNodeSequenceDeathTest, UnsupportedCallsAndRowsOutsideTheTableAreFatal) {
    UAnimNodeSequence Seq;
    EXPECT_DEATH(Seq.SetAnim(FName("Walk")), BareAssert("0", "AnimNodeSequence", "This function is obsolete!!\n"));
    Seq.AnimSeqName = FName("Missing_01");
    // The rows just outside the table on both sides. The high one fails the same resource >= 0
    // assertion as -1, so it has to be turned into a negative resource and must not be read from
    // the table.
    for (int16_t Row : {int16_t(-1), int16_t(QOR_ANIM_COUNT)}) {
        Seq.AnimSeqIndex = Row;
        EXPECT_DEATH(Seq.SetPendingAnim(),
                     BareAssert("(resource >= 0)", "AnimNodeSequence", "Unable to load animation Missing_01\n"))
            << Row;
    }
}

}  // namespace
