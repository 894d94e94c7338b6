// What the pooled-buff tests share: a manager with two bound wrestlers, probe buffs that record their
// callbacks, holders over them put into a wrestler's node, and records made in code.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/GamePawn/GamePawn.h"
#include "tests/support/EngineFixture.h"

// The callbacks the probes saw, in order: "add", "remove" and "reset", each with the probe's number.
inline std::vector<std::string>& ProbeLog() {
    static std::vector<std::string> Log;
    return Log;
}

// A slot list whose count and storage every probe notes as it is destroyed (null: none).
struct FSlotsSeen {
    int32_t Num;
    const void* Data;
};
inline const FArray*& WatchedSlots() {
    static const FArray* List = nullptr;
    return List;
}
inline std::vector<FSlotsSeen>& SlotsSeen() {
    static std::vector<FSlotsSeen> Seen;
    return Seen;
}

// The number the next probe gets; every test starts from 0.
inline int& ProbeCount() {
    static int N = 0;
    return N;
}

// A buff of kind K that logs its callbacks and can refuse Init or end itself in OnAdd. Holders delete
// their buffs as their own class, so the classes they pool are final: ProbeBuff, or a final class
// derived from ProbeBase.
template <BuffTypes K>
class ProbeBase : public GameActiveBuff {
public:
    explicit ProbeBase(AGamePawn* Pawn) : GameActiveBuff(Pawn), Number(ProbeCount()++) {}
    ~ProbeBase() {
        ProbeLog().push_back("destroy " + std::to_string(Number));
        if (WatchedSlots()) SlotsSeen().push_back({WatchedSlots()->ArrayNum, WatchedSlots()->Data});
    }

    int Init(UGameBuffParametersBase& Params) override {
        GameActiveBuff::Init(Params);
        return InitResult;
    }
    BuffTypes GetBuffType() override { return K; }
    void OnAdd() override {
        ProbeLog().push_back("add " + std::to_string(Number));
        GameActiveBuff::OnAdd();
        if (DeactivateInAdd) Deactivate(0);
    }
    void OnRemove() override {
        ProbeLog().push_back("remove " + std::to_string(Number));
        RemovedFor = m_pPawn;
        GameActiveBuff::OnRemove();
    }
    void OnReset() override {
        ProbeLog().push_back("reset " + std::to_string(Number));
        GameActiveBuff::OnReset();
    }

    int Number;
    int InitResult = 1;
    bool DeactivateInAdd = false;
    AGamePawn* RemovedFor = nullptr;
};

template <BuffTypes K>
class ProbeBuff final : public ProbeBase<K> {
public:
    using ProbeBase<K>::ProbeBase;
};

template <BuffTypes K>
using ProbeSingleHolder = GameBuffKindHolder<GameBuffHolder_SingleInstance<ProbeBuff<K>>, K>;
template <BuffTypes K>
using ProbeMultiHolder = GameBuffKindHolder<GameBuffHolder_MultiInstance<ProbeBuff<K>>, K>;

// A probe that logs every event it hears as "<its wrestler's player number> <event>", and after a
// button press the button.
template <BuffTypes K>
class EventLogProbe final : public ProbeBase<K> {
public:
    using ProbeBase<K>::ProbeBase;
    void RecieveEvent(unsigned char Event, void* Data) override {
        std::string Line = std::to_string(this->m_pPawn->PlayerNumber) + " " + std::to_string(Event);
        if (Event == BuffEvent_BUTTON_PRESS)
            Line += " " + std::to_string(static_cast<const UZQ_AnimFSMButtonTriggerBase*>(Data)->Button);
        ProbeLog().push_back(Line);
        ProbeBase<K>::RecieveEvent(Event, Data);
    }
};
template <BuffTypes K>
using EventLogHolder = GameBuffKindHolder<GameBuffHolder_SingleInstance<EventLogProbe<K>>, K>;

// A reaction counter's volume: 10 x 20 x 30, turned by 0.5, offset by (1, 2, 3).
inline void GiveCounterVolume(UGameBuffReactionCounterParams& Record) {
    Record.mWidth = 10.0f;
    Record.mLength = 20.0f;
    Record.mHeight = 30.0f;
    Record.mRotation = 0.5f;
    Record.mOffsetX = 1.0f;
    Record.mOffsetY = 2.0f;
    Record.mOffsetZ = 3.0f;
}

// A record of a kind, of the kind's record class (a plain record for kinds without one), owned by the
// test and freed as its own class.
struct FBuffRecordDeleter {
    void operator()(UGameBuffParametersBase* Record) const { DeleteBuffParams(Record); }
};
using BuffRecordPtr = std::unique_ptr<UGameBuffParametersBase, FBuffRecordDeleter>;

inline BuffRecordPtr MakeRecord(BuffTypes Kind, int32_t Lifetime = 600, bool TimeBased = true,
                                int32_t TicksToCooldown = 0) {
    UGameBuffParametersBase* R = BuffRecordClassOf(int32_t(Kind), static_cast<UGameBuffParametersBase*>(nullptr),
                                                   [](auto* Tag) -> UGameBuffParametersBase* {
                                                       return new std::remove_pointer_t<decltype(Tag)>();
                                                   });
    if (R == nullptr) R = new UGameBuffParametersBase();
    R->BuffType = Kind;
    R->Lifetime = Lifetime;
    R->TimeBased = TimeBased ? 1 : 0;
    R->TicksToCooldown = TicksToCooldown;
    return BuffRecordPtr(R);
}

class BuffManagerTest : public EngineKernelTest {
protected:
    BuffManagerTest() {
        ProbeCount() = 0;
        ProbeLog().clear();
    }
    void SetUp() override {
        EngineKernelTest::SetUp();
        ProbeLog().clear();
        m_Manager = GameActiveBuffManager::GetInstance();
        m_Manager->AddPlayerBuffs(&m_Pawn);
        m_Manager->AddPlayerBuffs(&m_Other);
    }
    void TearDown() override {
        // A match drops all of this with its heaps; here the test destroys it.
        delete GameActiveBuffManager::m_pInstance;
        delete GameBuffImpactReady::s_pDefaultParams;
        delete GameBuffStunNative::s_pDefaultParams;
        GameActiveBuffManager::ResetStatics();
        ProbeLog().clear();
    }
    // The node bound to a pawn.
    PawnBuffNode& NodeOf(AGamePawn* Pawn) {
        for (int32_t n = 0; n < m_Manager->m_PawnBuffs.Num(); ++n)
            if (m_Manager->m_PawnBuffs(n).m_pPawn == Pawn) return m_Manager->m_PawnBuffs(n);
        ADD_FAILURE() << "pawn not bound";
        return m_Manager->m_PawnBuffs(0);
    }
    // Replaces the pawn's holder of the holder's kind with a new holder H and fills its pool.
    template <class H>
    H* Install(unsigned int PoolSize, AGamePawn* Pawn = nullptr) {
        if (Pawn == nullptr) Pawn = &m_Pawn;
        H* Holder = new H(Pawn);
        const BuffTypes Kind = Holder->GetBuffType();
        PawnBuffNode& Node = NodeOf(Pawn);
        delete Node.m_BuffHolders(Kind);
        Node.m_BuffHolders(Kind) = Holder;
        ProbeCount() = 0;
        Holder->AllocateBuffPool(PoolSize);
        ProbeLog().clear();
        return Holder;
    }
    template <BuffTypes K>
    static ProbeBuff<K>* Probe(GameBuffHolderBase* Holder, int32_t Slot) {
        return static_cast<ProbeBuff<K>*>(Holder->m_aoBuffList(Slot).m_pBuff);
    }

    AGamePawn m_Pawn;
    AGamePawn m_Other;
    GameActiveBuffManager* m_Manager = nullptr;
};
