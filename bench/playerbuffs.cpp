// The wrestlers' own buffs: the frame's buff pass of four wrestlers holding three buffs each, against
// ticking the same buffs through their kinds directly (the pass's dispatch and list walk are the
// difference); and the older pin's start (its composition built by name and attached) against a
// pooled pin mini-game's start from its record.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Clock.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/QorThread.h"
#include "engine/SysId.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsPlayerBuffs.h"
#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/BuffManager/GameBuffsKinds.h"
#include "game/BuffManager/Parameters.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Long enough that no timer runs out while the benchmark runs.
constexpr float kForever = 1.0e9f;

void BootKernel() {
    static bool Booted = false;
    if (Booted) return;
    Booted = true;
    HardwareColdReset();
    ClockColdReset();
    DrawColdReset(VIDEO_MODE_640x480);
    SysIdReset();
    ThreadWarmReset(64);
    FName::bExternalMemory = 0;
    AnimScriptStaticInit();
    GamePawnStaticInit();
}

// Four wrestlers at full health lying in "Grounded", each holding what the scripts give there: the
// ground count-damage buff, an attack bonus and the tag-team regeneration (both state lists looked at
// every tick), their timers long enough never to run out.
struct FFourWrestlers {
    FFourWrestlers() {
        BootKernel();
        g_GameSettings.m_Current.iNumPlayers = 4;
        Grounded.InternalName = FName("Grounded");
        for (int i = 0; i < 4; ++i) {
            AGamePawn& P = Pawns[i];
            P.PlayerNumber = i;
            for (FGameHealthPart* Part : {&P.m_Body, &P.m_Head, &P.m_Arms, &P.m_Legs}) Part->Current = Part->total = 1000;
            P.DamageMultiplier = P.StunMultiplier = P.ImpactMultiplier = 1.0f;
            Machines[i].CurrentState = &Grounded;
            P.AnimFSM = &Machines[i];
            for (const char* Name : {"Game_Buffs.GameBuff_Ground_Count_Damage", "Game_Buffs.GameAttackBonusBuff",
                                     "Game_Buffs.GameBuff_TagTeamRegen"}) {
                FName Composition(Name);
                UGamePlayerBuff* Buff = CreatePlayerBuff(Composition);
                Buff->InitializedFromName = Composition;
                P.AddBuff(Buff);
            }
            static_cast<UGameCountDamageOverTimeBuff*>(P.CurrentBuffs(0))->GameTimer->fTime = kForever;
            static_cast<UGameAttackBonusBuff*>(P.CurrentBuffs(1))->GameTimer->fTime = kForever;
            static_cast<UGameTagTeamRegenBuff*>(P.CurrentBuffs(2))->GameTimer->fTime = kForever;
        }
    }
    ~FFourWrestlers() {
        for (AGamePawn& P : Pawns) {
            P.FreePlayerBuffs();
            P.AnimFSM = nullptr;
        }
    }
    AGamePawn Pawns[4];
    AnimFSMMachineInstance Machines[4];
    AnimFSMState Grounded;
};

void BM_PlayerBuffPass(benchmark::State& State) {
    FFourWrestlers W;
    for (auto _ : State)
        for (AGamePawn& P : W.Pawns) P.TickPlayerBuffs(kFrame);
    State.SetItemsProcessed(State.iterations() * 12);
}
BENCHMARK(BM_PlayerBuffPass);

void BM_PlayerBuffKindsTickedDirectly(benchmark::State& State) {
    FFourWrestlers W;
    for (auto _ : State)
        for (AGamePawn& P : W.Pawns) {
            static_cast<UGameCountDamageOverTimeBuff*>(P.CurrentBuffs(0))->Tick(kFrame);
            static_cast<UGameAttackBonusBuff*>(P.CurrentBuffs(1))->Tick(kFrame);
            static_cast<UGameTagTeamRegenBuff*>(P.CurrentBuffs(2))->Tick(kFrame);
        }
    State.SetItemsProcessed(State.iterations() * 12);
}
BENCHMARK(BM_PlayerBuffKindsTickedDirectly);

// A pinned wrestler and his opponent, as the pins find them.
struct FPinPair {
    FPinPair() {
        BootKernel();
        g_GameSettings.m_Current.iNumPlayers = 2;
        for (int i = 0; i < 2; ++i) {
            AGamePawn& P = Pawns[i];
            P.PlayerNumber = i;
            P.TeamNumber = i + 1;
            for (FGameHealthPart* Part : {&P.m_Body, &P.m_Head, &P.m_Arms, &P.m_Legs}) Part->Current = Part->total = 1000;
            g_Pawns[i] = &P;
        }
        Pawns[0].TargetPawn = &Pawns[1];
        Pawns[1].TargetPawn = &Pawns[0];
    }
    ~FPinPair() {
        for (AGamePawn& P : Pawns) P.FreePlayerBuffs();
        g_Pawns[0] = g_Pawns[1] = nullptr;
    }
    AGamePawn Pawns[2];
};

// Built, attached (its start runs) and, once the wrestler lets it go, freed.
void BM_OlderPinCompositionBuiltAndAdded(benchmark::State& State) {
    FPinPair Pair;
    AGamePawn& Pinned = Pair.Pawns[1];
    FName Name("Game_Buffs.GameBuff_PinMiniGame");
    for (auto _ : State) {
        UGamePlayerBuff* Pin = CreatePlayerBuff(Name);
        Pin->InitializedFromName = Name;
        benchmark::DoNotOptimize(Pinned.AddBuff(Pin));
        Pinned.FreePlayerBuffs();
    }
}
BENCHMARK(BM_OlderPinCompositionBuiltAndAdded);

// The pooled pin's start from a record like the sample's "PIN_STD": the held buff is reset and
// started again each time.
void BM_PooledPinStarted(benchmark::State& State) {
    FPinPair Pair;
    AGamePawn& Pinned = Pair.Pawns[1];
    GameActiveBuffManager* Manager = GameActiveBuffManager::GetInstance();
    for (AGamePawn& P : Pair.Pawns) Manager->AddPlayerBuffs(&P);
    auto Record = std::make_unique<UGameBuffPinMiniGameParams>();
    Record->BuffType = BT_PIN_GAME;
    Record->Lifetime = 210;
    Record->TimeBased = 1;
    Record->ShakeStick.nShakeCount = 50;
    for (auto _ : State) benchmark::DoNotOptimize(Manager->StartBuffFromParams(Record.get(), &Pinned));
    delete GameActiveBuffManager::m_pInstance;
    GameActiveBuffManager::ResetStatics();
}
BENCHMARK(BM_PooledPinStarted);

}  // namespace
