// What the counter, whip, cocky-pin, cage and submission kind tests share: two wrestlers in the match's
// first two slots, each with a computer controller the test drives and a state machine whose free
// transitions listen for the trigger names the kinds send, bound to a buff manager.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/AI/Src/GameAIController.h"
#include "game/BuffManager/Buffs/GameBuffKinds.h"
#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GameSettings.h"
#include "game/ZQ_Input/input.h"
#include "tests/game/AnimFSM/AnimFSMFixture.h"

class MiniGameKindTest : public AnimFSMTest {
protected:
    static constexpr const char* kTriggers[] = {
        "SubmissionMiniGameWon", "SubmissionMiniGameLost", "SubmissionMiniGameMissed", "SubmissionRopeBreak",
        "SubmissionBreakUp",     "WhipDone",               "CageReacts"};

    void SetUp() override {
        AnimFSMTest::SetUp();
        std::string Yaml = "machine: {StartingState: Idle}\nstates: [{name: Idle}, {name: Done}]\ntransitions: [";
        const char* Separator = "";
        for (const std::string& Name : TriggerNames()) {
            Yaml += std::string(Separator) + "{from: None, to: Done, triggers: [{class: UZQ_AnimFSMTrigger, name: " + Name +
                    "}]}";
            Separator = ", ";
        }
        for (const std::string& Trigger : TypedTriggers()) {
            Yaml += std::string(Separator) + "{from: None, to: Done, triggers: [" + Trigger + "]}";
            Separator = ", ";
        }
        Yaml += "]\n";
        ASSERT_NE(Load(Yaml), nullptr);
        m_Players = g_GameSettings.m_Current.iNumPlayers;
        g_GameSettings.m_Current.iNumPlayers = 2;
        m_Manager = GameActiveBuffManager::GetInstance();
        for (int i = 0; i < 2; ++i) {
            AGamePawn* P = Pawn(uint8_t(i));
            m_P[i] = P;
            g_Pawns[i] = P;
            P->TeamNumber = i + 1;
            P->bIsAIControlled = 1;
            P->Controller = &m_Controllers[i];
            for (FGameHealthPart* Part : {&P->m_Body, &P->m_Head, &P->m_Arms, &P->m_Legs})
                Part->Current = Part->total = 1000;
            m_Manager->AddPlayerBuffs(P);
        }
        m_P[0]->TargetPawn = m_P[1];
        m_P[1]->TargetPawn = m_P[0];
        for (PlayerHUDElement& Panel : HUD.m_PlayerHUD) Panel.m_BouncingBar = BouncingBarWidget();
    }
    void TearDown() override {
        for (AGamePawn* P : m_P) {
            P->Controller = nullptr;
            P->OwningPuppetMaster = nullptr;
            P->PuppetSlavesList.Empty();
        }
        g_Pawns[0] = g_Pawns[1] = nullptr;
        g_GameSettings.m_Current.iNumPlayers = m_Players;
        // The buffs go first, as with a match's heaps: nothing runs on the wrestlers' way out.
        delete GameActiveBuffManager::m_pInstance;
        delete GameBuffImpactReady::s_pDefaultParams;
        delete GameBuffStunNative::s_pDefaultParams;
        GameActiveBuffManager::ResetStatics();
        for (PlayerHUDElement& Panel : HUD.m_PlayerHUD) Panel.m_BouncingBar = BouncingBarWidget();
        AnimFSMTest::TearDown();
    }

    // The trigger names the machine's free transitions listen for, and more free transitions' triggers
    // given whole (a kind's trigger objects).
    virtual std::vector<std::string> TriggerNames() const { return {std::begin(kTriggers), std::end(kTriggers)}; }
    virtual std::vector<std::string> TypedTriggers() const { return {}; }

    // Whether the wrestler's machine has been sent the trigger since the last ClearTriggers.
    bool Sent(const AGamePawn* P, const char* Name) {
        for (int32_t i = 0; i < m_Machine->FreeTransitions.Num(); ++i) {
            AnimFSMTransition* T = m_Machine->FreeTransitions(i);
            if (T->Triggers(0)->InternalName == FName(Name)) return T->Triggers(0)->bSatisfied[P->PlayerNumber] != 0;
        }
        ADD_FAILURE() << "no transition for " << Name;
        return false;
    }
    // The triggers of TriggerNames the wrestler has been sent, in its order.
    std::string SentList(const AGamePawn* P) {
        std::string List;
        for (const std::string& Name : TriggerNames())
            if (Sent(P, Name.c_str())) List += std::string(List.empty() ? "" : " ") + Name;
        return List;
    }
    void ClearTriggers() {
        for (int32_t i = 0; i < m_Machine->FreeTransitions.Num(); ++i)
            for (int p = 0; p < 4; ++p) m_Machine->FreeTransitions(i)->Triggers(0)->bSatisfied[p] = 0;
    }

    void Run(int Frames, float Delta = 1.0f / 60.0f) {
        for (int i = 0; i < Frames; ++i) m_Manager->Tick(Delta);
    }
    int Start(UGameBuffParametersBase* Record, AGamePawn* P) { return m_Manager->StartBuffFromParams(Record, P); }
    int Active(BuffTypes Kind, AGamePawn* P) { return m_Manager->GetNumActiveInstances(Kind, P); }
    template <class B>
    B* BuffOf(BuffTypes Kind, AGamePawn* P) {
        return static_cast<B*>(m_Manager->GetBuffHolderByType(P, Kind)->m_aoBuffList(0).m_pBuff);
    }

    AGamePawn* m_P[2] = {};
    AGameAIController m_Controllers[2];
    GameActiveBuffManager* m_Manager = nullptr;
    decltype(g_GameSettings.m_Current.iNumPlayers) m_Players = 0;
};

template <class R>
std::unique_ptr<R> MakeMiniGameRecord(BuffTypes Kind, int32_t Lifetime = 600, bool TimeBased = true) {
    auto Record = std::make_unique<R>();
    Record->BuffType = Kind;
    Record->Lifetime = Lifetime;
    Record->TimeBased = TimeBased ? 1 : 0;
    return Record;
}
