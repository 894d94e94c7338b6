// What the buff kind tests share: the manager fixture with its wrestlers put into a start-of-match
// state, records of a kind made in code, and helpers to start, tick and find the kinds' buffs.
#pragma once

#include <memory>

#include "tests/game/BuffManager/BuffFixture.h"

template <class R>
std::unique_ptr<R> MakeKindRecord(BuffTypes Kind, int32_t Lifetime = 600, bool TimeBased = true) {
    auto Record = std::make_unique<R>();
    Record->BuffType = Kind;
    Record->Lifetime = Lifetime;
    Record->TimeBased = TimeBased ? 1 : 0;
    return Record;
}

class BuffKindTest : public BuffManagerTest {
protected:
    void SetUp() override {
        BuffManagerTest::SetUp();
        for (AGamePawn* Pawn : {&m_Pawn, &m_Other}) {
            Pawn->DamageMultiplier = Pawn->StunMultiplier = Pawn->MomentumMultiplier = 1.0f;
            Pawn->IncomingDamageMultiplier = Pawn->IncomingStunMultiplier = 1.0f;
            Pawn->MomentumDamageMultiplier = Pawn->MomentumStunMultiplier = Pawn->ImpactMultiplier = 1.0f;
            Pawn->WalkSpeed = 200.0f;
            Pawn->MaximumMomentum = 1000.0f;
            for (FGameHealthPart* Part : {&Pawn->m_Body, &Pawn->m_Head, &Pawn->m_Arms, &Pawn->m_Legs})
                Part->Current = Part->total = 1000;
            Pawn->StunLimit = 1000;
        }
    }
    // Updates every bound wrestler's holders Frames times by Delta seconds.
    void Run(int Frames, float Delta = 1.0f / 60.0f) {
        for (int i = 0; i < Frames; ++i) m_Manager->Tick(Delta);
    }
    GameBuffHolderBase* HolderOf(BuffTypes Kind, AGamePawn* Pawn = nullptr) {
        return m_Manager->GetBuffHolderByType(Pawn ? Pawn : &m_Pawn, Kind);
    }
    // The buff of a holder's slot, as its kind.
    template <class B>
    B* BuffOf(BuffTypes Kind, int32_t Slot = 0, AGamePawn* Pawn = nullptr) {
        return static_cast<B*>(HolderOf(Kind, Pawn)->m_aoBuffList(Slot).m_pBuff);
    }
    int Start(UGameBuffParametersBase* Record, AGamePawn* Pawn = nullptr) {
        return m_Manager->StartBuffFromParams(Record, Pawn ? Pawn : &m_Pawn);
    }
    int Active(BuffTypes Kind, AGamePawn* Pawn = nullptr) { return m_Manager->GetNumActiveInstances(Kind, Pawn ? Pawn : &m_Pawn); }
};
