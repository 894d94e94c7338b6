// What the send-trigger tests share: the mini-game kinds' two wrestlers and machine (its free
// transitions listen for "GoNow" and "GoLater"), reason and send-trigger records made in code and owned
// by the test, states the test puts its wrestlers in, and the two pools destroyed at the end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/AnimFSM/AnimFSM.h"
#include "game/BuffManager/SendTrigger/GameSendTriggerInterface.h"
#include "tests/game/BuffManager/Buffs/MiniGameKindFixture.h"
#include "tests/support/ReportCapture.h"

class SendTriggerTest : public MiniGameKindTest {
protected:
    std::vector<std::string> TriggerNames() const override { return {"GoNow", "GoLater"}; }

    void SetUp() override {
        MiniGameKindTest::SetUp();
        m_StateA.InternalName = FName("StateA");
        m_StateB.InternalName = FName("StateB");
        for (int i = 0; i < 2; ++i) m_Saved[i] = m_P[i]->AnimFSM->CurrentState;
    }
    void TearDown() override {
        for (int i = 0; i < 2; ++i) m_P[i]->AnimFSM->CurrentState = m_Saved[i];
        MiniGameKindTest::TearDown();
        // A match leaves the pools to its heaps; here the test destroys them.
        delete GameSendTriggerPool::m_pInstance;
        GameSendTriggerPool::m_pInstance = nullptr;
        delete GameReasonPool::m_pInstance;
        GameReasonPool::m_pInstance = nullptr;
        m_Triggers.clear();
        m_Reasons.clear();
    }

    // Puts a wrestler in one of the test's states (null: none).
    void Enter(AGamePawn* P, AnimFSMState* State) { P->AnimFSM->CurrentState = State; }

    // Reason records, owned by the test. Rel is the conditional relationship (0 or, 1 and).
    UGameReasonTime* Time(float Amount, uint8_t Type, uint8_t Rel = kReasonOr) {
        auto* R = Own(std::make_unique<UGameReasonTime>(), Rel);
        R->m_fTime = Amount;
        R->m_ttTimeType = Type;
        return R;
    }
    UGameReasonBuff* BuffStatusReason(uint8_t Status, uint8_t Rel = kReasonOr) {
        auto* R = Own(std::make_unique<UGameReasonBuff>(), Rel);
        R->m_bsBuffStatus = Status;
        return R;
    }
    UGameReasonDamage* Damage(int32_t Value, uint8_t Direction, uint8_t Type, uint8_t Rel = kReasonOr) {
        auto* R = Own(std::make_unique<UGameReasonDamage>(), Rel);
        R->m_nDamageValue = Value;
        R->m_ddDamageDirection = Direction;
        R->m_dtDamgeType = Type;
        return R;
    }
    UGameReasonStateChange* States(const std::vector<const char*>& Enter, const std::vector<const char*>& Exit,
                                   bool AnyChange = false, uint8_t Rel = kReasonOr) {
        auto* R = Own(std::make_unique<UGameReasonStateChange>(), Rel);
        for (const char* N : Enter) new (R->m_szOnEnterStates) FName(N);
        for (const char* N : Exit) new (R->m_szOnExitStates) FName(N);
        R->m_bCurrentState = AnyChange;
        return R;
    }
    UGameReasonBase* PlainReason() { return Own(std::make_unique<UGameReasonBase>(), kReasonOr); }

    // A send-trigger record sending Name (null: none) and raising Event (null: none) for the reasons.
    UGameSendTrigger* Trigger(const char* Name, std::vector<UGameReasonBase*> Reasons, const char* Event = nullptr) {
        m_Triggers.push_back(std::make_unique<UGameSendTrigger>());
        UGameSendTrigger* T = m_Triggers.back().get();
        if (Name) T->TriggerToSendName = FName(Name);
        if (Event) T->SceneTriggerName = FName(Event);
        for (UGameReasonBase* R : Reasons) new (T->Reason) UGameReasonBase*(R);
        return T;
    }

    // How often a text occurs in another.
    static int Occurrences(const std::string& Text, const std::string& Part) {
        int N = 0;
        for (size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + Part.size())) ++N;
        return N;
    }

    AnimFSMState m_StateA, m_StateB;
    AnimFSMState* m_Saved[2] = {};
    std::vector<std::unique_ptr<UGameReasonBase>> m_Reasons;
    std::vector<std::unique_ptr<UGameSendTrigger>> m_Triggers;

private:
    template <class R>
    R* Own(std::unique_ptr<R> Record, uint8_t Rel) {
        Record->ConditionalRelationship = Rel;
        R* Raw = Record.get();
        m_Reasons.push_back(std::move(Record));
        return Raw;
    }
};
