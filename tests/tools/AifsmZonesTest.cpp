// The body-zone and keep-distance records through the compiler and the game's loader: the fields land
// in their members (the circling angle's cosine taken after the read), and the compiler refuses zones
// and world-point types the game cannot index.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/AI/Src/GameAIBodyZones.h"
#include "game/AI/Src/GameAIMaintainDistanceFromTarget.h"
#include "tests/game/FSM/FSMLoaderFixture.h"
#include "tools/lib/AifsmYaml.h"

namespace {

class AifsmZonesTest : public FSMLoaderTest {
protected:
    UZQ_StateLogic* ReadState(const AiNode& node) {
        const std::vector<uint8_t> bytes = NodeBytes(node);
        long file = Open(bytes);
        UZQ_StateLogic* out = nullptr;
        EXPECT_EQ(ReadStateLogicChain(file, &out, 0), long(bytes.size()));
        FileClose(int32_t(file));
        return out;
    }
    UZQ_AsyncLogic* ReadTransition(const AiNode& node) {
        const std::vector<uint8_t> bytes = NodeBytes(node);
        long file = Open(bytes);
        UZQ_AsyncLogic* out = nullptr;
        EXPECT_EQ(ReadTransitionLogicChain(file, &out, nullptr), long(bytes.size()));
        FileClose(int32_t(file));
        return out;
    }
};

TEST_F(AifsmZonesTest, KeepDistanceFieldsLandInTheirMembers) {
    AiNode start = AiMakeNode(ZQT_StateLogic, "StartMaintainingDistanceFromTarget");
    start.Field("DistanceMin").f = 150.0f;
    start.Field("DistanceMax").f = 300.0f;
    start.Field("MinDesiredDistance").f = 40.0f;
    start.Field("ReactionDelay").i = 7;
    start.Field("CirclingAngleMultiplier").i = 12;
    start.Field("CirclingTimeMin").f = 1.0f;
    start.Field("CirclingTimeMax").f = 2.0f;
    start.Field("WaitingTimeMin").f = 0.5f;
    start.Field("WaitingTimeMax").f = 1.5f;
    start.Field("UseVariableMax").i = 1;
    start.Field("DistanceVarMax").var = {"Far", 1, 8, 3};
    start.Field("UseWorldPoint").i = 1;
    start.Field("WorldPointType").i = 35;
    AiNode keep = AiMakeNode(ZQT_StateLogic, "MaintainDistanceFromTarget");
    keep.Field("DestPointRadius").f = 25.0f;
    keep.Field("MinAngleToCircleLocation").f = 0.75f;
    keep.Field("DistanceBeforeBackoutTurn").f = 80.0f;
    keep.Field("AngleToBackoutTurn").f = 45.0f;
    keep.Field("RopeTooCloseTreshold").f = 60.0f;
    start.children = {keep, AiMakeNode(ZQT_StateLogic, "EndMaintainingDistanceFromTarget")};
    std::unique_ptr<UZQ_StateLogic> logic(ReadState(start));
    auto* s = static_cast<UGameAIStateLogic_StartMaintainingDistanceFromTarget*>(logic.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->DistanceMin, 150.0f);
    EXPECT_EQ(s->DistanceMax, 300.0f);
    EXPECT_EQ(s->MinDesiredDistance, 40.0f);
    EXPECT_EQ(s->ReactionDelay, 7);
    EXPECT_EQ(s->CirclingAngleMultiplier, 12);
    EXPECT_EQ(s->CirclingTimeMax, 2.0f);
    EXPECT_EQ(s->WaitingTimeMin, 0.5f);
    EXPECT_EQ(s->UseVariableMax, 1);
    EXPECT_EQ(s->DistanceVarMax.VarOffset, 8);
    EXPECT_EQ(s->UseWorldPoint, 1);
    EXPECT_EQ(s->WorldPointType, 35);
    ASSERT_EQ(s->Children.Num(), 2);
    auto* k = static_cast<UGameAIStateLogic_MaintainDistanceFromTarget*>(s->Children(0));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->DestPointRadius, 25.0f);
    EXPECT_EQ(k->MinAngleToCircleLocation, 0.75f);
    EXPECT_EQ(k->MinAngleToCircleLocationCos, std::cos(0.75f));
    EXPECT_EQ(k->DistanceBeforeBackoutTurn, 80.0f);
    EXPECT_EQ(k->AngleToBackoutTurn, 45.0f);
    EXPECT_EQ(k->RopeTooCloseTreshold, 60.0f);
    EXPECT_NE(s->Children(1), nullptr);
}

TEST_F(AifsmZonesTest, BodyZoneFieldsLandInTheirMembers) {
    AiNode zone = AiMakeNode(ZQT_StateLogic, "SeekToOpponentBodyZone");
    zone.Field("Speed").f = 3.0f;
    zone.Field("Zone").i = 2;
    zone.Field("DestinationPointThreshold").f = 45.0f;
    zone.Field("bForceZone").i = 1;
    AiNode weakest = AiMakeNode(ZQT_StateLogic, "SeekToWeakestBodyPart");
    weakest.Field("Speed").f = 2.0f;
    weakest.Field("DestinationPointThreshold").f = 75.0f;
    zone.children = {weakest};
    std::unique_ptr<UZQ_StateLogic> logic(ReadState(zone));
    auto* z = static_cast<UGameAIStateLogic_SeekToOpponentBodyZone*>(logic.get());
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->Speed, 3.0f);
    EXPECT_EQ(z->Zone, AIZN_Legs);
    EXPECT_EQ(z->DestinationPointThreshold, 45.0f);
    EXPECT_EQ(z->bForceZone, 1);
    auto* w = static_cast<UGameAIStateLogic_SeekToWeakestBodyPart*>(z->Children(0));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Speed, 2.0f);
    EXPECT_EQ(w->DestinationPointThreshold, 75.0f);

    AiNode test = AiMakeNode(ZQT_TransitionLogic, "IsInTargetBodyZone");
    test.Field("DetectionRadius").i = 70000;
    test.Field("Zone").i = 1;
    std::unique_ptr<UZQ_AsyncLogic> leaf(ReadTransition(test));
    auto* t = static_cast<UGameAITransitionLogic_IsInTargetBodyZone*>(leaf.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->DetectionRadius, 70000);
    EXPECT_EQ(t->Zone, AIZN_Side);
}

TEST(AifsmZoneLimits, TheCompilerRefusesZonesAbove2AndWorldPointTypesAbove35) {
    FName::bExternalMemory = 0;
    const struct {
        EZQ_TreeKind Kind;
        const char* Key;
        const char* Field;
        int32_t Highest;
        const char* Reason;
    } Cases[] = {
        {ZQT_StateLogic, "SeekToOpponentBodyZone", "Zone", 2, "Zone: 3 above 2"},
        {ZQT_TransitionLogic, "IsInTargetBodyZone", "Zone", 2, "Zone: 3 above 2"},
        {ZQT_StateLogic, "StartMaintainingDistanceFromTarget", "WorldPointType", 35, "WorldPointType: 36 above 35"},
    };
    for (const auto& Case : Cases) {
        for (int32_t Value : {Case.Highest, Case.Highest + 1}) {
            AiAsset asset = OneStateAsset();
            asset.machines[0].states[0].varsSize = 8;  // room for the unused distance variables
            AiTransition begin;
            begin.name = "Begin";
            begin.target = 0;
            asset.machines[0].pre.push_back(begin);
            asset.machines[0].prePairs.push_back({-1, 0});
            AiNode node = AiMakeNode(Case.Kind, Case.Key);
            node.Field(Case.Field).i = Value;
            if (Case.Kind == ZQT_StateLogic) {
                asset.machines[0].states[0].blocks[1] = node;
            } else {
                asset.machines[0].pre[0].logic = node;
            }
            std::string error;
            const bool Accepted = AiCheckAsset(asset, &error);
            EXPECT_EQ(Accepted, Value == Case.Highest) << Case.Key << " " << Value << ": " << error;
            if (!Accepted) {
                EXPECT_NE(error.find(Case.Reason), std::string::npos) << error;
            }
        }
    }
}

}  // namespace
