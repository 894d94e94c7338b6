// The level's placed objects as the level manager adds them: the match-specific groups used only in
// their kind of match, the cage walls raised with their rest positions kept, and a fifth cage wall
// left out; the four per-match singleton pointers forgotten at the end of a level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameData.h"
#include "game/BuffManager/Buffs/GameBuffKinds.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/LevelMgr.h"
#include "game/LevelMgrSingletons.h"
#include "tests/game/ObjectFixture.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/GamWriter.h"

namespace {

GamInstance Placed(const char* dataName, float x, float y, float z) {
    GamInstance in;
    in.name = dataName;
    in.type = INSTANCE_TYPE_INSTANCE_OBJECT;
    in.pos = {x, y, z, 1.0f};
    in.dataName = dataName;
    in.dataType = DATA_TYPE_HMODEL;
    in.dataCount = 1;
    in.baseObjectId = BASE_OBJECT_OBSTACLE;
    return in;
}

class LevelMgrSceneTest : public ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        // The level manager makes the object and physics pools of its own.
        ObjectShutdown();
        PhysicsShutdown();
        for (const char* Name : {"PROP", "CAGEMODELGROUP", "TRASHMODELGROUP", "TABLEMODELGROUP"}) RegisterProp(Name);
        UGameMatchManager::Singleton()->ResetMatchRules();
    }
    // Level data with a prop, five cage walls, a trash can and a table (and a light, not an object).
    static CGameData* Level() {
        GamSpec s;
        s.instances = {Placed("PROP", 0, 0, -5)};
        for (int i = 0; i < 5; ++i) s.instances.push_back(Placed("CAGEMODELGROUP", float(i), 0.5f, float(-i)));
        s.instances.push_back(Placed("TRASHMODELGROUP", 3, 0, 3));
        s.instances.push_back(Placed("TABLEMODELGROUP", -3, 0, 3));
        GamInstance Lamp;
        Lamp.name = "LAMP";
        Lamp.type = INSTANCE_TYPE_INSTANCE_SCENE_LIGHT;
        Lamp.dataName = "LAMP";
        s.instances.push_back(Lamp);
        const std::vector<uint8_t> Bytes = GamBytes(s);
        return GameDataLoad("GDSCENE", ChunkBlock(Bytes), uint32_t(Bytes.size()));
    }
    static std::vector<std::string> Names() {
        std::vector<std::string> Out;
        for (s_object* o = ObjectFirst(); o; o = static_cast<s_object*>(o->next))
            Out.push_back(o->instance ? o->instance->name : "");
        std::sort(Out.begin(), Out.end());
        return Out;
    }
};

TEST_F(LevelMgrSceneTest, MatchGroupsArePlacedOnlyInTheirMatch) {
    const struct {
        EMatchTypes type;
        std::vector<std::string> placed;
    } cases[] = {
        {EMatchType_Standard, {"PROP"}},
        {EMatchType_Brakmor, {"PROP", "TRASHMODELGROUP"}},
        {EMatchType_TablesMatch, {"PROP", "TABLEMODELGROUP"}},
        {EMatchType_SteelCage, {"CAGEMODELGROUP", "CAGEMODELGROUP", "CAGEMODELGROUP", "CAGEMODELGROUP", "PROP"}},
    };
    for (const auto& c : cases) {
        UGameMatchManager::Singleton()->SetMatchType(c.type);
        LevelMgr Mgr(nullptr);
        Mgr.m_GameData = Level();
        ASSERT_NE(Mgr.m_GameData, nullptr);
        ReportCapture Report;
        Mgr.LoadSceneObjects(Mgr.m_GameData->GetNumInstances());
        EXPECT_EQ(Names(), c.placed) << "match type " << int(c.type);
        if (c.type != EMatchType_SteelCage) {
            EXPECT_EQ(Mgr.m_NumCageParts, 0);
            continue;
        }
        // Four walls, raised to 4.183 and resting where the level data put them; the fifth is left out.
        ASSERT_EQ(Mgr.m_NumCageParts, 4);
        EXPECT_NE(Report.Text().find("LoadSceneObjects: cage wall 5 ignored, the cage has 4\n"), std::string::npos);
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(Mgr.m_CageParts[i], nullptr);
            EXPECT_FLOAT_EQ(Mgr.m_CageParts[i]->matrix.element[7], 4.183f);
            EXPECT_FLOAT_EQ(Mgr.m_CageParts[i]->matrix.element[3], float(i));
            EXPECT_FLOAT_EQ(gsCageRestPos[i].y, 0.5f);
            EXPECT_FLOAT_EQ(gsCageRestPos[i].z, float(-i));
        }
    }
}

TEST(ResetSingltons, ForgetsTheFourPointersAndTheDefaultBuffRecordsWithoutFreeingThem) {
    alignas(16) static char Memory[6][16];
    GameBuffImpactReady::s_pDefaultParams = reinterpret_cast<UGameBuffParametersBase*>(Memory[4]);
    GameBuffStunNative::s_pDefaultParams = reinterpret_cast<UGameBuffStunNativeParams*>(Memory[5]);
    GameActiveBuffManager::m_pInstance = reinterpret_cast<GameActiveBuffManager*>(Memory[0]);
    GameReasonPool::m_pInstance = reinterpret_cast<GameReasonPool*>(Memory[1]);
    GameSendTriggerPool::m_pInstance = reinterpret_cast<GameSendTriggerPool*>(Memory[2]);
    PSDS::pInstance = reinterpret_cast<PSDS*>(Memory[3]);
    ResetSingltons();
    EXPECT_EQ(GameActiveBuffManager::m_pInstance, nullptr);
    EXPECT_EQ(GameReasonPool::m_pInstance, nullptr);
    EXPECT_EQ(GameSendTriggerPool::m_pInstance, nullptr);
    EXPECT_EQ(PSDS::pInstance, nullptr);
    EXPECT_EQ(GameBuffImpactReady::s_pDefaultParams, nullptr);
    EXPECT_EQ(GameBuffStunNative::s_pDefaultParams, nullptr);
}

}  // namespace
