// Two wrestlers that can hit each other without a model file: each carries a hand-made collision-sphere
// set on an empty animated model, placed in world space by the test. The scale table and the recording
// stand-ins start fresh in every case.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/Collision.h"
#include "engine/HModel.h"
#include "game/GameGame/Match/GameCombatHistogram.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnCollision.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "tests/game/GamePawn/PawnFixture.h"

// One sphere of a hand-made set: its group, world centre, radius and capsule link.
struct FTestSphere {
    uint32_t Group;
    s_Vector3 World;
    float Radius;
    int8_t Link = -1;
};

// A collision-sphere set hung on a pawn through an empty model.
class FPawnSpheres {
public:
    void Attach(AGamePawn& Pawn, const std::vector<FTestSphere>& List) {
        Spheres.assign(List.size(), s_collision_sphere{});
        for (size_t i = 0; i < List.size(); ++i) {
            s_collision_sphere& s = Spheres[i];
            s.world = s.relative = List[i].World;
            s.group = List[i].Group;
            s.radius = List[i].Radius;
            s.link = List[i].Link;
            s.groupIndex = PawnGroupIdIndex(List[i].Group);
        }
        Info = s_collision_info{};
        Info.world = IDMatrix4;
        Info.numSpheres = uint32_t(Spheres.size());
        Info.sphereList = Spheres.data();
        Model = s_hmodel{};
        Model.collisionInfo = &Info;
        Mesh.HModel = &Model;
        Mesh.Owner = &Pawn;
        Pawn.Mesh = &Mesh;
    }

    std::vector<s_collision_sphere> Spheres;
    s_collision_info Info{};
    s_hmodel Model{};
    USkeletalMeshComponent Mesh;
};

class HitTest : public PawnTest {
protected:
    void SetUp() override {
        PawnTest::SetUp();
        CollisionResetScaleTable();
        CombatHistogram::DestroyInstance();
        for (AGamePawn* Pawn : {&m_Pawn, &m_Other}) {
            FGameHealthPart* Parts[4] = {&Pawn->m_Body, &Pawn->m_Head, &Pawn->m_Arms, &Pawn->m_Legs};
            for (FGameHealthPart* Part : Parts) Part->Current = Part->total = 1000;
            Pawn->MaximumMomentum = 1000.0f;
            Pawn->DamageMultiplier = Pawn->StunMultiplier = Pawn->ImpactMultiplier = Pawn->MomentumDamageMultiplier =
                Pawn->MomentumStunMultiplier = Pawn->IncomingDamageMultiplier = Pawn->IncomingStunMultiplier = 1.0f;
            Pawn->bCanBeHit = 1;
            Pawn->fWarningCooldownTime = 2.0f;
        }
        m_Pawn.PlayerNumber = 0;
        m_Other.PlayerNumber = 1;
    }
    void TearDown() override {
        m_Pawn.Mesh = m_Other.Mesh = nullptr;
        CollisionResetScaleTable();
        CombatHistogram::DestroyInstance();
        PawnTest::TearDown();
    }

    // The events the combat histogram holds for a player slot, and over all four slots.
    static std::vector<SCombatEvent> Logged(unsigned int Player) {
        const CombatHistogram* H = CombatHistogram::Existing();
        return H ? H->Player(Player).CombatEventQueue : std::vector<SCombatEvent>();
    }
    static size_t LoggedCount() {
        size_t n = 0;
        for (unsigned int p = 0; p < 4; ++p) n += Logged(p).size();
        return n;
    }

    FPawnSpheres m_PawnSpheres, m_OtherSpheres;
};
