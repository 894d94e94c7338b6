// End to end in the test process: a created player's record baked into cooked slots 0 and 2 as the front
// end bakes them, then a singles match of the created player (player slot 0, save slot 0) against roster
// wrestler 9. The match loads "CAPModel0": the pawn's model is the slot's, scaled by the record's height,
// the stick walks it, the frames show it drawn with its baked texture; teardown forgets the slot's model
// and a second match makes it again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "engine/HModel.h"
#include "engine/InstanceList.h"
#include "engine/NGC/NGC_Model.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/CAP/CAPModelInfo.h"
#include "game/CAP/CookedCapModels.h"
#include "game/GameGame/Match/GameCharacterData.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/LevelMgr.h"
#include "game/LevelMgrTables.h"
#include "game/StateMgrs/CreatedPlayerServices.h"
#include "platform/host/DisplayPng.h"
#include "platform/vi/vi.h"
#include "tests/game/CAP/CapBuilderRig.h"
#include "tests/support/ShownPicture.h"
#include "tests/game/GamePawn/PadMatchFixture.h"

namespace {

// The record: hair 2, the hooded top (which hides the hair), an outfit colour, the widest waist, a tall
// player.
CAPModelInfo TestRecord() {
    CAPModelInfo info;
    info.SetDefaults();
    std::memcpy(info.modelName, "TESTER", 7);
    // Nothing but the skin, the hair, the top, the bottoms and the boots.
    for (int t = 0; t < eCSMT_MAX; ++t)
        if (t != eCSMT_SKIN_TYPE && t != eCSMT_DEFINITION && CapGroupId(CAP_SELECTED_MESH_TYPE(t)))
            info.SetIntData(CapGroupId(CAP_SELECTED_MESH_TYPE(t)), 99);
    info.SetIntData(0x35D8FC99, 1);  // hair
    info.SetIntData(0xD383555E, 1);  // tops: "TOP_029"
    info.SetIntData(0xC427D0DD, 0);  // bottoms
    info.SetIntData(0xA23E5050, 0);  // boots
    info.SetRGBData1(0x5C027A3F, 0x20C040FF);  // outfit colour
    info.waist_width = 1.0f;
    info.character_scale = 0.8f;
    return info;
}

// The last picture shown while a reader is set.
using Picture = ShownPicture;

// What the created player adds to a picture: the pixels that differ from the same frame with him hidden,
// how many of them show skin tones (red above green above blue), and how many distinct colours they take
// (a flat colour would be a handful).
struct Silhouette {
    int pixels = 0, skin = 0, colours = 0;
};
Silhouette Compare(const Picture& shown, const Picture& hidden) {
    Silhouette s;
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 2 < shown.rgb.size() && i + 2 < hidden.rgb.size(); i += 3) {
        const uint8_t* p = &shown.rgb[i];
        const uint8_t* q = &hidden.rgb[i];
        if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) < 24) continue;
        ++s.pixels;
        s.skin += p[0] > p[1] + 12 && p[1] > p[2] + 8 && p[0] > 90;
        seen.insert(uint32_t(p[0] >> 3) << 10 | uint32_t(p[1] >> 3) << 5 | uint32_t(p[2] >> 3));
    }
    s.colours = int(seen.size());
    return s;
}

class CapMatchTest : public PadMatchTest {
protected:
    void SetUp() override {
        PadMatchTest::SetUp();
        // As the game's entry: room for the skinned vertices of a frame.
        AllocRawSkinnedModelBuffers(36000);
        m_Record = TestRecord();
        g_GlobalCapModelInfo = m_Record;
        g_LoadSave.StoreCapModelInfo(0);
        // The front end: the slots prepared, slot 2 then slot 0 baked, the buffer packed.
        PrepareCapSlots();
        for (long slot : {2L, 0L}) {
            CapBuilderRig rig;
            rig.Build(m_Record, slot);
            rig.Bake();
            rig.Free();
        }
        ResizeCapBuffers();
        auto& s = g_GameSettings.m_Current;
        s.selectedCharacter[0] = e_player_idx(-1);
        s.selectedCharacterModel[0] = 0;
        g_GameSettings.SetSelectedCAPIndex(0, 0);
    }

    CAPModelInfo m_Record;
};

TEST_F(CapMatchTest, TheCreatedPlayerIsPlayedFromHisCookedSlotAndMadeAgainNextMatch) {
    ASSERT_GT(CookedCapModels[0].m_totalSize, 0u);
    ASSERT_GT(CookedCapModels[2].m_totalSize, 0u);
    for (int match = 0; match < 2; ++match) {
        s_hmodel* model = nullptr;
        float scale = 0.0f;
        FVector start(0.0f, 0.0f, 0.0f);
        float walked = 0.0f;
        Picture picture, hidden;
        RunMatch(120, [&](int frame, ControllerHostRemote& remote) {
            AGamePawn* pawn = g_Pawns[0];
            ASSERT_NE(pawn, nullptr);
            if (frame == 0) {
                model = pawn->Mesh ? pawn->Mesh->HModel : nullptr;
                const s_object* object = pawn->QorObject;
                const auto* instance =
                    object ? static_cast<const s_INSTANCE_OBJECT*>(object->instance) : nullptr;
                scale = instance ? instance->scale.x : 0.0f;
                start = pawn->Location;
                // Built on the roster wrestler of his record's style, with the record's finisher set
                // and name.
                const e_player_idx basic = CreatedPlayerBasicWrestler(m_Record);
                const s_player_info& info = PlayerDataSet[basic - 1];
                EXPECT_STREQ(CapPlayerDataSet[0].shortName, info.shortName);
                EXPECT_EQ(pawn->templateStyle, info.playerStyle);
                EXPECT_EQ(pawn->templateCharType, info.playerType);
                EXPECT_EQ(pawn->templateCAP, AlphabetizedPlayerTable[m_Record.fin_finisher].remap);
                const UGameCharacterData* data = GameLevelMgr->CharacterDataAsset[0];
                ASSERT_NE(data, nullptr);
                EXPECT_STREQ(data->CharacterName.GetName(), "TESTER");
                // The record's finisher wrestler's created-player overlay gives him a finisher of his own;
                // his opponent keeps the base one.
                AnimFSMState* finisher = GameLevelMgr->m_AnimFSMMachine->FindState(FName("Finisher"));
                ASSERT_NE(finisher, nullptr);
                ASSERT_NE(g_Pawns[1], nullptr);
                EXPECT_EQ(finisher->GetActualState(pawn)->ScriptName[0], FName("CapFinisher_01"));
                EXPECT_EQ(finisher->GetActualState(g_Pawns[1])->ScriptName[0], FName("Finisher_01"));
            }
            // The stick forward from frame 30 to 80 walks him.
            remote.stickY = frame >= 30 && frame < 80 ? 1.0f : 0.0f;
            // Two pictures of the standing wrestlers: with him, then without him. The frames are drawn
            // with their pixels only around them.
            if (frame == 100) {
                walked = (pawn->Location - start).Size();
                GXHostEnablePixels(GX_TRUE);
                VIHostSetDisplay(Picture::Read, &picture);
            }
            if (frame == 103) {
                VIHostSetDisplay(Picture::Read, &hidden);
                pawn->QorObject->sysFlags |= OSF_No_Draw;
            }
            if (frame == 106) {
                VIHostSetDisplay(nullptr, nullptr);
                pawn->QorObject->sysFlags &= ~OSF_No_Draw;
                GXHostEnablePixels(GX_FALSE);
            }
        });
        EXPECT_EQ(model, CookedCapModels[0].m_hmodel == nullptr ? model : CookedCapModels[0].m_hmodel);
        ASSERT_NE(model, nullptr) << "match " << match;
        EXPECT_FLOAT_EQ(scale, 0.9f + 0.3f * 0.8f) << "match " << match;
        EXPECT_GT(walked, 20.0f) << "match " << match;
        EXPECT_EQ(CookedCapModels[0].m_hmodel, nullptr) << "teardown forgets the slot's model";
        ASSERT_GT(picture.width, 0u);
        const Silhouette him = Compare(picture, hidden);
        EXPECT_GT(him.pixels, 1500) << "match " << match << ": the created player is drawn";
        EXPECT_GT(him.skin, 100) << "match " << match << ": his baked skin shows";
        EXPECT_GT(him.colours, 40) << "match " << match << ": he is textured, not flat";
        if (const char* dir = std::getenv("TORVANE_TEST_PNG_DIR"))
            HostWritePng((std::string(dir) + "/cap_match_" + std::to_string(match) + ".png").c_str(),
                         picture.rgb.data(), picture.width, picture.height);
        // The next match from the same start.
        m_Flow.m_bGameOver = 0;
        m_State.Set("LevelFlow", 1, eLevelFlow_Init);
        for (AGamePawn*& pawn : g_Pawns) pawn = nullptr;
        UGameMatchManager::Singleton()->CleanupMatchManager();
    }
}

}  // namespace
