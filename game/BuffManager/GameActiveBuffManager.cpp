// The active buff manager: nodes, binding, the per-frame update and the by-pawn, by-kind entry points.
#include "game/BuffManager/GameActiveBuffManager.h"

#include "engine/Heap.h"
#include "engine/NGC/NGC_Main.h"
#include "game/GamePawn/GamePawn.h"

// Builds a stock of unbound nodes up front, binds them to pawns as these arrive and routes each
// request to the right holder. Requests go from the pawn to its node and from there, through
// GetBuffHolderByType, to the holder that does the work, so a pawn must be bound by AddPlayerBuffs
// or AddWeaponBuffs before its buffs can start. A node with a null pawn is free and keeps its
// holders for the next pawn. The single instance and the default records are static and have to be
// reset together between matches.
GameActiveBuffManager* GameActiveBuffManager::m_pInstance = nullptr;

// Indexed by kind, in step with kHolderMakers. A kind built on the single-instance holder must
// have 1 here, because its AllocateBuffPool asserts that size; the 10 at position 4, for example,
// belongs to the multi-instance damage-over-time holder.
const unsigned int GameActiveBuffManager::kaiBuffPoolSizes[BT_MAX] = {
    0,                             // BT_INVALID
    10, 10, 1, 10, 1, 1, 1, 1, 1,  // 1 to 9
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 10 to 19
    1, 1, 10, 1, 1, 10, 10, 1, 1,  // 20 to 28
    10, 1,                         // 29, 30
};

namespace {

const char* const kFile = "GameActiveBuffManager";

// Gives every holder class the same function signature, so that construction can be picked from a
// table by kind. The caller owns the new holder.
template <class Holder>
GameBuffHolderBase* MakeHolder(AGamePawn* Pawn) {
    return new Holder(Pawn);
}

// The holder of each kind, by kind.
GameBuffHolderBase* (*const kHolderMakers[BT_MAX])(AGamePawn*) = {
    nullptr,
    MakeHolder<GameBuffOutgoingDamageHolder>,
    MakeHolder<GameBuffIncomingDamageHolder>,
    MakeHolder<GameBuffInstantStunHolder>,
    MakeHolder<GameBuffDamageOverTimeHolder>,
    MakeHolder<GameBuffImpactHolder>,
    MakeHolder<GameBuffImpactReadyHolder>,
    MakeHolder<GameBuffIrishWhipTimerHolder>,
    MakeHolder<GameBuffMomentumDamageHolder>,
    MakeHolder<GameBuffMomentumReversalHolder>,
    MakeHolder<GameBuffMomentumWalkSpeedHolder>,
    MakeHolder<GameBuffPinMiniGameHolder>,
    MakeHolder<GameBuffReactionCounterHolder>,
    MakeHolder<GameBuffStunMiniGameHolder>,
    MakeHolder<GameBuffSubmissionMiniGameHolder>,
    MakeHolder<GameBuffTagTeamInRingHolder>,
    MakeHolder<GameBuffTauntHolder>,
    MakeHolder<GameBuffCrosswireMiniGameHolder>,
    MakeHolder<GameBuffWeaponHolder>,
    MakeHolder<GameBuffWeaponBreakHolder>,
    MakeHolder<GameBuffCageShakeHolder>,
    MakeHolder<GameBuffStunNativeHolder>,
    MakeHolder<GameBuffSendTriggerHolder>,
    MakeHolder<GameBuffMetronomeMiniGameHolder>,
    MakeHolder<GameBuffMomentumChangeHolder>,
    MakeHolder<GameBuffTagPartnerHolder>,
    MakeHolder<GameBuffBuildupBuffHolder>,
    MakeHolder<GameBuffButtonMashMiniGameHolder>,
    MakeHolder<GameBuffCockyPinHolder>,
    MakeHolder<GameBuffModifyAttributesHolder>,
    MakeHolder<GameBuffGrabMiniGameHolder>,
};

}  // namespace

UGameBuffParametersBase* GameBuffImpactReady::s_pDefaultParams = nullptr;
UGameBuffStunNativeParams* GameBuffStunNative::s_pDefaultParams = nullptr;

namespace {

// A kind's default record: time-based, ending at once, no cooldown, no kill on hit or state.
void SetDefaultRecord(UGameBuffParametersBase* Params, BuffTypes Kind, const char* Owner) {
    // The report's text names the caller's static, and Owner tells which kind it belongs to.
    QOR_ASSERT(Params != nullptr, "s_pDefaultParams", Owner, __LINE__);
    Params->BuffType = Kind;
    Params->TimeBased = 1;
    Params->ShouldKillOnHit = 0;
    Params->ShouldKillOnState = 0;
    Params->Lifetime = 0;
    Params->TicksToCooldown = 0;
}

}  // namespace

void GameBuffImpactReady::InitializeImpactReady() {
    // A record that already exists is kept, so building another manager does not replace it.
    // ResetStatics has to clear the pointer before a new one is made.
    if (s_pDefaultParams != nullptr) return;
    s_pDefaultParams = new UGameBuffParametersBase();
    SetDefaultRecord(s_pDefaultParams, BT_IMPACT_READY, "GameBuffImpactReady");
}

void GameBuffStunNative::InitializeStunNative() {
    if (s_pDefaultParams != nullptr) return;
    s_pDefaultParams = new UGameBuffStunNativeParams();
    SetDefaultRecord(s_pDefaultParams, BT_STUN_NATIVE, "GameBuffStunNative");
    // The stun times rise by one with each worse state of health, from 9 for the healthiest to 13
    // for the critically injured.
    s_pDefaultParams->HealthiestStunTime = 9.0f;
    s_pDefaultParams->HealthyStunTime = 10.0f;
    s_pDefaultParams->SlightlyInjuredStunTime = 11.0f;
    s_pDefaultParams->SeverelyInjuredStunTime = 12.0f;
    s_pDefaultParams->CriticallyInjuredStunTime = 13.0f;
}

GameActiveBuffManager* GameActiveBuffManager::GetInstance() {
    // The constructor does the whole setup before m_pInstance is assigned. Code reached from that
    // setup must not call GetInstance: it would still find null and start building a second
    // manager.
    if (m_pInstance == nullptr) m_pInstance = new GameActiveBuffManager();
    return m_pInstance;
}

GameActiveBuffManager::GameActiveBuffManager() { InitializeActiveBuffManager(); }

GameActiveBuffManager::~GameActiveBuffManager() {
    for (int32_t n = 0; n < m_PawnBuffs.Num(); ++n) {
        TArray<GameBuffHolderBase*>& Holders = m_PawnBuffs(n).m_BuffHolders;
        // Nodes hold plain pointers, so emptying the array alone would leak the holders. The empty
        // position 0 of a wrestler's node is null, which delete accepts.
        for (int32_t h = 0; h < Holders.Num(); ++h) delete Holders(h);
    }
    m_PawnBuffs.Empty();
    if (m_pInstance == this) m_pInstance = nullptr;
}

void GameActiveBuffManager::InitializeActiveBuffManager() {
    HeapPrintAvail("Adding Player Buffs BEGIN");
    // Null pawns make these nodes free: four for wrestlers here and ten for weapons below, ready
    // for BindNode.
    for (int i = 0; i < 4; ++i) AddNewPlayerBuff(nullptr);
    HeapPrintAvail("Adding Player Buffs END");
    for (unsigned int i = 0; i < kuWeaponBuffPoolSize; ++i) AddNewWeaponBuff(nullptr);
    UGamePinRopeBreakInterface::InitializeRopeBreak();
    GameBuffImpactReady::InitializeImpactReady();
    GameBuffStunNative::InitializeStunNative();
    // Until this runs the name is none, so GameBuffWeapon has its fly-away trigger only once a
    // manager has been built.
    GameBuffWeapon::TriggerName_FlyAway = FName("ChairReactFlyAway");
}

void GameActiveBuffManager::AddNewPlayerBuff(AGamePawn* _pPawn) {
    PawnBuffNode Node;
    Node.m_pPawn = _pPawn;
    // One position per kind, so that the index equals the kind. Position 0 has no holder and stays
    // null, which is why walks over the holders test for null.
    Node.m_BuffHolders.AddZeroed(BT_MAX, sizeof(GameBuffHolderBase*));
    for (int32_t Kind = 1; Kind < BT_MAX; ++Kind) {
        GameBuffHolderBase* pHolder = kHolderMakers[Kind](_pPawn);
        QOR_ASSERT(pHolder != nullptr, "pHolder", kFile, __LINE__);
        pHolder->AllocateBuffPool(GetPoolSize(BuffTypes(Kind)));
        Node.m_BuffHolders(Kind) = pHolder;
    }
    Node.m_bIsWeapon = 0;
    // Appends a copy of the local node. The copy shares the holder pointers, and the local one can
    // go out of scope because PawnBuffNode deletes nothing.
    new (m_PawnBuffs) PawnBuffNode(Node);
}

void GameActiveBuffManager::AddNewWeaponBuff(AGamePawn* _pPawn) {
    PawnBuffNode Node;
    Node.m_pPawn = _pPawn;
    // The single holder sits at position 0, not at the index of its kind, so code that serves both
    // sorts of node must compare GetBuffType instead of indexing by kind.
    Node.m_BuffHolders.AddZeroed(1, sizeof(GameBuffHolderBase*));
    GameBuffHolderBase* pHolder = new GameBuffWeaponBreakHolder(_pPawn);
    QOR_ASSERT(pHolder != nullptr, "pHolder", kFile, __LINE__);
    pHolder->AllocateBuffPool(GetPoolSize(BT_WEAPON_BREAK));
    Node.m_BuffHolders(0) = pHolder;
    Node.m_bIsWeapon = 1;
    new (m_PawnBuffs) PawnBuffNode(Node);
}

namespace {

// Binds the first free node of the sort to the pawn, or builds one for it.
template <class Build>
void BindNode(TArray<PawnBuffNode>& Nodes, AGamePawn* Pawn, int bWeapon, const char* Message, Build&& BuildNew) {
    // Looks through both sorts of node first, so a pawn is never bound twice. A null pawn would
    // match the first free node and be reported as already bound.
    for (int32_t n = 0; n < Nodes.Num(); ++n) {
        if (Nodes(n).m_pPawn == Pawn) {
            DEBUG_PRINT("%s", Message);
            return;
        }
    }
    for (int32_t n = 0; n < Nodes.Num(); ++n) {
        PawnBuffNode& Node = Nodes(n);
        if (Node.m_pPawn != nullptr || (Node.m_bIsWeapon != 0) != (bWeapon != 0)) continue;
        for (int32_t h = 0; h < Node.m_BuffHolders.Num(); ++h)
            if (Node.m_BuffHolders(h)) Node.m_BuffHolders(h)->SetOwner(Pawn);
        Node.m_pPawn = Pawn;
        return;
    }
    // The stock is no upper limit: a fifth wrestler bound at the same time gets a node of its own,
    // with its holders built for that pawn from the start.
    BuildNew(Pawn);
}

}  // namespace

void GameActiveBuffManager::AddPlayerBuffs(AGamePawn* _pPawn) {
    BindNode(m_PawnBuffs, _pPawn, 0, "Buffs were already created for this pawn!\n",
             [this](AGamePawn* Pawn) { AddNewPlayerBuff(Pawn); });
}

void GameActiveBuffManager::AddWeaponBuffs(AGamePawn* _pPawn) {
    BindNode(m_PawnBuffs, _pPawn, 1, "Buffs were already created for this weapon!\n",
             [this](AGamePawn* Pawn) { AddNewWeaponBuff(Pawn); });
}

void GameActiveBuffManager::Tick(float DeltaTime) {
    if (GamePaused()) return;
    // Nodes appended during an update lie behind this backward walk and wait for the next frame.
    // The node is looked up anew at each step, as growing the array could move it and leave a kept
    // reference dangling.
    for (int32_t n = m_PawnBuffs.Num() - 1; n >= 0; --n) {
        if (m_PawnBuffs(n).m_pPawn == nullptr) continue;
        // A weapon node's only holder sits at position 0, which this walk never reaches: weapons'
        // buffs are not updated.
        for (int32_t h = 1; h < m_PawnBuffs(n).m_BuffHolders.Num(); ++h) {
            GameBuffHolderBase* Holder = m_PawnBuffs(n).m_BuffHolders(h);
            if (Holder) Holder->UpdateHolder(DeltaTime);
        }
    }
}

// Returns null when the pawn is not bound or its node lacks the kind, as when a weapon is asked
// for anything but its weapon-break holder. The entry points below turn that into 0, an inactive
// status or no action.
GameBuffHolderBase* GameActiveBuffManager::GetBuffHolderByType(AGamePawn* _pPawn, BuffTypes eType) {
    QOR_ASSERT(_pPawn != nullptr, "_pPawn", kFile, __LINE__);
    for (int32_t n = 0; n < m_PawnBuffs.Num(); ++n) {
        PawnBuffNode& Node = m_PawnBuffs(n);
        if (Node.m_pPawn != _pPawn) continue;
        for (int32_t h = 0; h < Node.m_BuffHolders.Num(); ++h) {
            GameBuffHolderBase* Holder = Node.m_BuffHolders(h);
            if (Holder && Holder->GetBuffType() == eType) return Holder;
        }
    }
    return nullptr;
}

// A result of 1 means that the holder took the request, not that the buff runs: both holder
// templates return 1 even if the buff's Init gave 0 and it was not activated.
int GameActiveBuffManager::StartBuffFromParams(UGameBuffParametersBase* pParams, AGamePawn* _pPawn) {
    QOR_ASSERT(pParams && _pPawn, "pParams && _pPawn", kFile, __LINE__);
    GameBuffHolderBase* Holder = GetBuffHolderByType(_pPawn, BuffTypes(pParams->BuffType));
    return Holder ? Holder->AttachBuff(pParams) : 0;
}

// A single-instance holder stops its one buff if it came from this record; a multi-instance holder
// stops every buff that did.
int GameActiveBuffManager::KillBuffsFromParams(UGameBuffParametersBase* pParams, AGamePawn* _pPawn) {
    QOR_ASSERT(pParams && _pPawn, "pParams && _pPawn", kFile, __LINE__);
    GameBuffHolderBase* Holder = GetBuffHolderByType(_pPawn, BuffTypes(pParams->BuffType));
    return Holder ? Holder->RemoveBuffByParams(pParams) : 0;
}

// Inactive can also mean that no holder or no matching buff was found. With several matches in a
// pool, the first slot's status is returned.
BuffStatus GameActiveBuffManager::GetBuffStatusFromParams(UGameBuffParametersBase* pParams, AGamePawn* _pPawn) {
    QOR_ASSERT(pParams && _pPawn, "pParams && _pPawn", kFile, __LINE__);
    GameBuffHolderBase* Holder = GetBuffHolderByType(_pPawn, BuffTypes(pParams->BuffType));
    return Holder ? Holder->GetBuffStatusFromParams(pParams) : BuffStatus_Inactive;
}

// The holder is found through the buff's own pawn, which must still be set and bound. A
// single-instance holder keeps its slot in use while cooldown time is left; a multi-instance one
// frees the slot at once.
void GameActiveBuffManager::ReleaseBuff(GameActiveBuff* pBuff) {
    QOR_ASSERT(pBuff != nullptr, "pBuff", kFile, __LINE__);
    GameBuffHolderBase* Holder = GetBuffHolderByType(pBuff->m_pPawn, pBuff->GetBuffType());
    if (Holder) Holder->ReleaseBuff(pBuff);
}

void GameActiveBuffManager::ProcessBuffTriggerName(APawn* pPawn, FName triggerName) {
    if (pPawn == nullptr) return;
    for (int32_t n = 0; n < m_PawnBuffs.Num(); ++n) {
        PawnBuffNode& Node = m_PawnBuffs(n);
        if (Node.m_pPawn == nullptr || static_cast<APawn*>(Node.m_pPawn) != pPawn) continue;
        // Starts at position 0, unlike Tick, so a weapon's holder receives triggers as well.
        for (int32_t h = 0; h < Node.m_BuffHolders.Num(); ++h)
            if (Node.m_BuffHolders(h)) Node.m_BuffHolders(h)->ProcessBuffTriggerName(triggerName);
    }
}

unsigned int GameActiveBuffManager::GetPoolSize(BuffTypes type) {
    QOR_ASSERT(type < BT_MAX, "type < BT_MAX", kFile, __LINE__);
    return kaiBuffPoolSizes[type];
}

// Sets the flag that AttachBuff and ReserveBuff test, so new starts are refused while a running
// buff is not stopped here.
void GameActiveBuffManager::EnableBuffType(BuffTypes type, int bEnable, AGamePawn* pPawn) {
    QOR_ASSERT(pPawn != nullptr, "pPawn", kFile, __LINE__);
    if (GameBuffHolderBase* Holder = GetBuffHolderByType(pPawn, type)) Holder->m_bEnabled = bEnable;
}

int GameActiveBuffManager::IsBuffTypeEnabled(BuffTypes type, AGamePawn* pPawn) {
    QOR_ASSERT(pPawn != nullptr, "pPawn", kFile, __LINE__);
    GameBuffHolderBase* Holder = GetBuffHolderByType(pPawn, type);
    return Holder ? Holder->IsBuffTypeEnabled() : 0;
}

int GameActiveBuffManager::GetNumActiveInstances(BuffTypes type, AGamePawn* pPawn) {
    QOR_ASSERT(pPawn != nullptr, "pPawn", kFile, __LINE__);
    GameBuffHolderBase* Holder = GetBuffHolderByType(pPawn, type);
    return Holder ? Holder->GetNumActiveInstances() : 0;
}

// Deletes nothing, since the memory is already gone. A pointer left standing would make
// GetInstance and the Initialize functions skip their work and hand out freed memory.
void GameActiveBuffManager::ResetStatics() {
    m_pInstance = nullptr;
    GameBuffImpactReady::s_pDefaultParams = nullptr;
    GameBuffStunNative::s_pDefaultParams = nullptr;
}

void GameActiveBuffManager::PawnDestroyed(AGamePawn* pPawn) {
    // Reads m_pInstance directly, because GetInstance would build a whole manager just to handle a
    // pawn destroyed when none exists.
    if (m_pInstance == nullptr || pPawn == nullptr) return;
    for (int32_t n = 0; n < m_pInstance->m_PawnBuffs.Num(); ++n) {
        PawnBuffNode& Node = m_pInstance->m_PawnBuffs(n);
        if (Node.m_pPawn != pPawn || Node.m_bIsWeapon) continue;
        // The holders let go before the node's pawn is cleared, so a lookup by this pawn in the
        // meantime still finds the node. Afterwards BindNode can give it to another wrestler.
        for (int32_t h = 0; h < Node.m_BuffHolders.Num(); ++h)
            if (Node.m_BuffHolders(h)) Node.m_BuffHolders(h)->SetOwner(nullptr);
        Node.m_pPawn = nullptr;
    }
}
