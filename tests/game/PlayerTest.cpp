// The wrestler's scene object: the pawn its creation builds and links, its place and scale, the
// shared model's centre fixed once, the model that must carry collision spheres, the removal that
// drops the pawn's link, the lit drawing and the distance dimming of its lights.
#include "game/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/HMatrix.h"
#include "engine/HModel.h"
#include "game/Animation/Src/AnimScriptPawnLinks.h"
#include "engine/Model.h"
#include "game/AI/Src/GameAISubsystem.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GameSettings.h"
#include "game/LevelMgr.h"
#include "tests/game/ObjectFixture.h"
#include "tests/game/WrestlerModelFixture.h"

namespace {

class PlayerTest : public ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        PlayerObjectStartup();
        UGameMatchManager::Singleton()->ResetMatchRules();
        UGameMatchManager::Singleton()->SetMatchType(EMatchType_Standard);
        g_GameSettings.m_Current.iNumPlayers = 2;
        g_GameSettings.m_Current.selectedArena = 1;
    }
    void TearDown() override {
        ObjectShutdown();
        for (AGamePawn*& Pawn : g_Pawns) {
            PlayerFreePawnParts(Pawn);
            delete Pawn;
            Pawn = nullptr;
        }
        PlayerObjectShutdown();
        // The pawns leave the computer's list of participants with the level, as the level's end takes it.
        UGameAISubsystem::ShutdownSubsystem();
        ObjectFixture::TearDown();
    }
    // A player object of slot `slot` wearing the model `model`, as the level manager adds one.
    s_object* AddPlayer(int32_t slot, const char* model) {
        LEAVES_MATCH_HEAP_BLOCKS;
        auto* Instance = static_cast<s_INSTANCE_OBJECT*>(CInstanceList::AllocDynamic(uint32_t(sizeof(s_INSTANCE_OBJECT)), 0));
        Instance->name = "Player";
        Instance->type = INSTANCE_TYPE_INSTANCE_OBJECT;
        Instance->scale = {1, 1, 1, 0};
        // The field holds up to its width, NUL-padded.
        std::memset(Instance->dataName, 0, sizeof Instance->dataName);
        std::memcpy(Instance->dataName, model, std::min(std::strlen(model), sizeof Instance->dataName));
        const uint32_t Flags = PlayerCreateFlagsPack({1, slot, 0, slot + 1, 2});
        return ObjectAdd(&IDMatrix4, BASE_OBJECT_PLAYER, Instance, nullptr, reinterpret_cast<void*>(uintptr_t(Flags)));
    }
};

TEST(PlayerLight, DimsWithTheSquaredDistanceFromTheOrigin) {
    const struct {
        s_Vector3 centre;
        float f;
        uint32_t grey;
    } cases[] = {
        {{0, 0, 0, 0}, 1.0f, 255},    // at the origin: taken as distance 1, full light
        {{3, 4, 0, 0}, 1.0f, 255},    // 25: clamped to 1
        {{0, 0, 10, 0}, 0.5f, 127},   // 100
        {{10, 0, 10, 0}, 0.25f, 63},  // 200
    };
    for (const auto& c : cases) {
        const float f = PlayerLightAttenuation(c.centre);
        EXPECT_FLOAT_EQ(f, c.f) << c.centre.x << ", " << c.centre.z;
        EXPECT_EQ(PlayerAttenuatedGrey(f), c.grey);
    }
}

TEST_F(PlayerTest, CreationBuildsALinkedPawnOnItsSpawnPoint) {
    ASSERT_NE(LoadPhm("WRESTA", WrestlerBar(true)), nullptr);
    s_object* Object = AddPlayer(1, "WRESTA");
    ASSERT_NE(Object, nullptr);
    AGamePawn* Pawn = g_Pawns[1];
    ASSERT_NE(Pawn, nullptr);
    EXPECT_EQ(Pawn->QorObject, Object);
    EXPECT_EQ(Pawn->PawnMatrix, &Object->matrix);
    EXPECT_EQ(Pawn->TeamNumber, 2);
    EXPECT_EQ(Pawn->PlayerIdx, 2);
    EXPECT_EQ(Pawn->templateStyle, PlayerDataSet[1].playerStyle);
    ASSERT_NE(Pawn->Mesh, nullptr);
    EXPECT_EQ(Pawn->Mesh->HModel, Object->data[0].ptr);
    EXPECT_EQ(Pawn->Mesh->Owner, Pawn);
    EXPECT_EQ(Pawn->Mesh->HModel->hmatrix->skelMirrorTable, SkelMirrorTable);
    ASSERT_NE(Pawn->RotationInfo, nullptr);
    EXPECT_EQ(Pawn->RotationInfo->bActive, 0);
    // Spawn point 6 of a singles match, in metres; the pawn's location adds the model's origin.
    EXPECT_FLOAT_EQ(Object->matrix.element[3], -0.903343f);
    EXPECT_FLOAT_EQ(Object->matrix.element[7], 1.0f);
    EXPECT_FLOAT_EQ(Object->matrix.element[11], 0.00835785f);
    EXPECT_FLOAT_EQ(Pawn->Location.y, 179.31f);
    EXPECT_EQ(Pawn->Rotation.Yaw, 0.0f);
    EXPECT_FLOAT_EQ(Object->scale.x, 0.01f);
    EXPECT_EQ(Object->drawHandler, PlayerDrawFunc);
    EXPECT_EQ(Object->cacheRadius, Object->radius + 0.5f);
    EXPECT_TRUE(Object->def & DEF_Ignore_Time_Scale);
    const auto* Locals = static_cast<const s_PLAYER_LOCALS*>(Object->localVars);
    ASSERT_NE(Locals, nullptr);
    EXPECT_EQ(Locals->pawn, Pawn);
    EXPECT_EQ(Locals->playerNum, 1);
    EXPECT_EQ(Locals->attenuateLighting, 1);
    ASSERT_NE(Object->physics, nullptr);
    EXPECT_EQ(Object->physics->collidableMask, 0x100u);
    // Input stays off until the match starts.
    EXPECT_EQ(Pawn->InputHandler->IsDisabled(), 1);

    ObjectRemove(Object);
    EXPECT_EQ(Pawn->QorObject, nullptr);
}

TEST_F(PlayerTest, ACreatedWrestlerSteppingKeepsHisHeightAndHisModelFollowsHim) {
    ASSERT_NE(LoadPhm("WRESTA", WrestlerBar(true)), nullptr);
    s_object* Object = AddPlayer(1, "WRESTA");
    ASSERT_NE(Object, nullptr);
    AGamePawn* Pawn = g_Pawns[1];
    ASSERT_NE(Pawn, nullptr);
    // The model's origin in metres goes with the one in units.
    EXPECT_FLOAT_EQ(Pawn->Mesh->SkeletalMesh->Vect3Origin.y, 0.7931f);
    const float X = Pawn->Location.x, Mx = Object->matrix.element[3];
    Pawn->Move(FVector(4.2f, 0.0f, 0.0f));
    EXPECT_NEAR(Pawn->Location.x, X + 4.2f, 2e-3f);
    EXPECT_FLOAT_EQ(Pawn->Location.y, 179.31f);
    EXPECT_NEAR(Object->matrix.element[3], Mx + 0.042f, 2e-5f);
    EXPECT_NEAR(Object->matrix.element[7], 1.0f, 1e-5f);
    EXPECT_NEAR(Object->matrix.element[11], 0.00835785f, 1e-5f);
    for (int i : {12, 13, 14}) EXPECT_EQ(Object->matrix.element[i], 0.0f) << i;
}

TEST_F(PlayerTest, TwoWrestlersInOneCostumeFixTheSharedModelsCentreOnce) {
    s_model* Model = LoadPhm("WRESTA", WrestlerBar(true));
    ASSERT_NE(Model, nullptr);
    ASSERT_NE(AddPlayer(0, "WRESTA"), nullptr);
    ASSERT_NE(AddPlayer(1, "WRESTA"), nullptr);
    // Metres, with y and z swapped, once.
    EXPECT_FLOAT_EQ(Model->centerOffset.x, 0.1f);
    EXPECT_FLOAT_EQ(Model->centerOffset.y, 0.3f);
    EXPECT_FLOAT_EQ(Model->centerOffset.z, 0.2f);
}

TEST_F(PlayerTest, AModelWithoutCollisionSpheresIsFatal) {
    ASSERT_NE(LoadPhm("WRESTB", WrestlerBar(false)), nullptr);
    EXPECT_DEATH(AddPlayer(0, "WRESTB"), "Player HModel Has not collision info : hmodel->collisionInfo == NULL!\n");
}

TEST_F(PlayerTest, TheWrestlerIsDrawnWhereHeStands) {
    ASSERT_NE(LoadPhm("WRESTA", WrestlerBar(true)), nullptr);
    s_object* Object = AddPlayer(0, "WRESTA");
    ASSERT_NE(Object, nullptr);
    // Spawn point 0 is (0.9, 1, 0), facing yaw 180: the bar stands 2 m up from there, turned so that its
    // face looks along x. Looking at it from 6 m away on that axis:
    s_Matrix4 Camera;
    const s_Vector3 Eye = {6.9f, 2.0f, 0.0f, 0.0f}, Target = {0.9f, 2.0f, 0.0f, 0.0f};
    Matrix4LookAt(&Camera, &Eye, &Target);
    DrawSetCamera(&Camera, &Eye, &Target);
    ObjectUpdate(Object);
    insertObjectGeom = 0;
    auto ColourAt = [](float y, float z) {
        s_Vector3 Screen;
        const s_Vector3 World = {0.9f, y, z, 0.0f};
        DrawWorld2Screen(&Screen, &World);
        return Peek(uint16_t(std::lround(Screen.x)), uint16_t(std::lround(Screen.y))) & 0xFFFFFF;
    };
    const uint32_t Before = ColourAt(2.0f, 0.0f), Aside = ColourAt(2.0f, 1.5f);
    EXPECT_EQ(ObjectDraw(Object), 1);
    EXPECT_NE(ColourAt(2.0f, 0.0f), Before);
    EXPECT_EQ(ColourAt(2.0f, 1.5f), Aside);
    // With the drawing switch off the object draws nothing.
    insertObjectGeom = 1;
    g_ObjDraw = 0;
    EXPECT_EQ(PlayerDrawFunc(Object, &IDMatrix4, 0), 0);
    g_ObjDraw = 1;
}

}  // namespace
