// The steel cage's walls as obstacle objects and the frame that fades them: each wall keeps its model's
// box in the world (its minimum corner first, also when the wall is turned, and where the wall stands
// once the cage is lowered); a wall is half transparent while the line from any wrestler toward the
// camera crosses it, and opaque otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/GameData.h"
#include "game/GameCamera/GameRailCamera.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/LevelMgr.h"
#include "tests/game/ObjectFixture.h"
#include "tools/lib/GamWriter.h"

namespace {

// The cage of these tests: the two-unit bar (its box x from -1 to 1, 2 high, flat in z) as each wall, placed at
// the rest height 0.5: one 3 units toward +z facing the centre, one turned half round at -3, one turned a
// quarter round at +x.
GamInstance Wall(float x, float z, GamVec4 quat) {
    GamInstance in;
    in.name = "CAGEWALL";
    in.type = INSTANCE_TYPE_INSTANCE_OBJECT;
    in.pos = {x, 0.5f, z, 1.0f};
    in.quat = quat;
    in.dataName = "CAGEMODELGROUP";
    in.dataType = DATA_TYPE_HMODEL;
    in.dataCount = 1;
    in.baseObjectId = BASE_OBJECT_OBSTACLE;
    return in;
}

class CageWallTest : public ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        // The level manager makes the object and physics pools of its own.
        ObjectShutdown();
        PhysicsShutdown();
        PhmSpec Bar = SkinnedBar(1.0f);
        Bar.min = {-1.0f, 0.0f, 0.0f, 0.0f};
        Bar.max = {1.0f, 2.0f, 0.0f, 0.0f};
        ASSERT_NE(LoadPhm("CAGEMODELGROUP", Bar), nullptr);
        UGameMatchManager::Singleton()->ResetMatchRules();
        UGameMatchManager::Singleton()->SetMatchType(EMatchType_SteelCage);
        const float s = std::sqrt(0.5f);
        GamSpec LevelData;
        LevelData.instances = {Wall(0, 3, {0, 0, 0, 1}), Wall(0, -3, {0, 1, 0, 0}), Wall(3, 0, {0, s, 0, s})};
        const std::vector<uint8_t> Bytes = GamBytes(LevelData);
        m_Mgr = new LevelMgr(nullptr);
        m_Mgr->m_GameData = GameDataLoad("GDSCENE", ChunkBlock(Bytes), uint32_t(Bytes.size()));
        ASSERT_NE(m_Mgr->m_GameData, nullptr);
        m_Mgr->LoadSceneObjects(m_Mgr->m_GameData->GetNumInstances());
        ASSERT_EQ(m_Mgr->m_NumCageParts, 3);
        for (int i = 0; i < 2; ++i) {
            g_Pawns[i] = new AGamePawn();
            g_Pawns[i]->Location = FVector(0.0f, 100.0f, 0.0f);
        }
    }
    void TearDown() override {
        for (AGamePawn*& P : g_Pawns) {
            delete P;
            P = nullptr;
        }
        gCameraCurrentLocation = FVector(0.0f, 0.0f, 0.0f);
        UGameMatchManager::Singleton()->ResetMatchRules();
        ObjectShutdown();
        PhysicsShutdown();
        delete m_Mgr;
        ObjectFixture::TearDown();
    }
    const s_obstacle_locals& Box(int wall) const {
        return *static_cast<const s_obstacle_locals*>(m_Mgr->m_CageParts[wall]->localVars);
    }
    float Alpha(int wall) const { return m_Mgr->m_CageParts[wall]->fadeParms.alpha; }

    LevelMgr* m_Mgr = nullptr;
};

void ExpectCorner(const s_Vector3& Got, float x, float y, float z, const char* What) {
    EXPECT_NEAR(Got.x, x, 1e-4f) << What;
    EXPECT_NEAR(Got.y, y, 1e-4f) << What;
    EXPECT_NEAR(Got.z, z, 1e-4f) << What;
}

TEST_F(CageWallTest, EachWallKeepsItsModelsBoxWhereItStandsMinimumFirst) {
    // Created raised (at 4.183), the walls' boxes hang there; lowered, they stand at their rest height.
    ExpectCorner(Box(0).bounds[0], -1.0f, 4.183f, 3.0f, "raised wall, minimum");
    ExpectCorner(Box(0).bounds[1], 1.0f, 6.183f, 3.0f, "raised wall, maximum");
    m_Mgr->LowerCage();
    ExpectCorner(Box(0).bounds[0], -1.0f, 0.5f, 3.0f, "wall 1, minimum");
    ExpectCorner(Box(0).bounds[1], 1.0f, 2.5f, 3.0f, "wall 1, maximum");
    // Turned half round, its model's minimum corner lands on the maximum's side: the box still starts
    // at its minimum.
    ExpectCorner(Box(1).bounds[0], -1.0f, 0.5f, -3.0f, "wall 2, minimum");
    ExpectCorner(Box(1).bounds[1], 1.0f, 2.5f, -3.0f, "wall 2, maximum");
    ExpectCorner(Box(2).bounds[0], 3.0f, 0.5f, -1.0f, "wall 3, minimum");
    ExpectCorner(Box(2).bounds[1], 3.0f, 2.5f, 1.0f, "wall 3, maximum");
    // An obstacle is always drawn, never removed off screen, and takes User1, whose value's bit 0 casts
    // its shadow or not.
    s_object* W = m_Mgr->m_CageParts[0];
    EXPECT_NE(W->sysFlags & OSF_Always_Draw, 0u);
    EXPECT_EQ(W->sysFlags & (OSF_Auto_Remove | OSF_Remove_Off_Screen), 0u);
    for (const uint32_t Value : {0u, 3u, 2u}) {
        uint32_t Extra = Value;
        EXPECT_EQ(ObjectSendEvent(W, nullptr, OBJECT_EVENT_User1, 0, &Extra), 0);
        EXPECT_EQ((W->flags & BOF_Cast_Shadow) != 0, (Value & 1u) != 0) << Value;
    }
}

struct FadeCase {
    const char* Rule;
    FVector First, Second, Camera;  // the wrestlers' locations (Y up) and the camera's (Z up), in their units
    float Alpha[3];
};

TEST_F(CageWallTest, AWallCrossedByAnyWrestlersLineToTheCameraIsHalfTransparent) {
    m_Mgr->LowerCage();
    const FadeCase Cases[] = {
        {"CameraBeyondWall1", FVector(0, 100, 0), FVector(0, 100, 0), FVector(0, 600, 150), {0.5f, 1.0f, 1.0f}},
        {"CameraBeyondWall2", FVector(0, 100, 0), FVector(0, 100, 0), FVector(0, -600, 150), {1.0f, 0.5f, 1.0f}},
        {"CameraBeyondWall3", FVector(0, 100, 0), FVector(0, 100, 0), FVector(600, 0, 150), {1.0f, 1.0f, 0.5f}},
        // The first wrestler's line passes beside wall 1 (at x 1.25 where it stands); the second's crosses it.
        {"OnlyTheSecondsLineCrosses", FVector(250, 100, 0), FVector(0, 100, 0), FVector(0, 600, 150), {0.5f, 1.0f, 1.0f}},
        {"NeitherLineCrosses", FVector(250, 100, 0), FVector(-250, 100, 0), FVector(0, 600, 150), {1.0f, 1.0f, 1.0f}},
        {"CameraHighAbove", FVector(0, 100, 0), FVector(50, 100, 50), FVector(0, 0, 2000), {1.0f, 1.0f, 1.0f}},
    };
    for (const FadeCase& c : Cases) {
        g_Pawns[0]->Location = c.First;
        g_Pawns[1]->Location = c.Second;
        gCameraCurrentLocation = c.Camera;
        m_Mgr->FadeCageWalls();
        for (int w = 0; w < 3; ++w) EXPECT_EQ(Alpha(w), c.Alpha[w]) << c.Rule << ", wall " << w + 1;
    }
}

TEST_F(CageWallTest, TheFrameFadesTheWallsOnlyInASteelCageMatch) {
    m_Mgr->LowerCage();
    gCameraCurrentLocation = FVector(0, 600, 150);
    UGameMatchManager::Singleton()->SetMatchType(EMatchType_Standard);
    m_Mgr->GameLoop();
    EXPECT_EQ(Alpha(0), 1.0f);
    UGameMatchManager::Singleton()->SetMatchType(EMatchType_SteelCage);
    m_Mgr->GameLoop();
    EXPECT_EQ(Alpha(0), 0.5f);
    gCameraCurrentLocation = FVector(0, -600, 150);
    m_Mgr->GameLoop();
    EXPECT_EQ(Alpha(0), 1.0f);
    EXPECT_EQ(Alpha(1), 0.5f);
}

}  // namespace
