// The trigger base class: latched per-player flags, matching of named events, and the row lookups of
// the trigger record layout.
#include "game/AnimFSM/AnimFSMTrigger.h"

#include <cstring>

#include "engine/Draw.h"
#include "engine/QorThread.h"
#include "game/AnimFSM/AnimFSMBodyZone.h"
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/AnimFSM/AnimFSMTriggerLayout.h"

uint8_t g_ShowBZD[4] = {};

uint8_t AnimFSMPlayerSlot(const APawn* pPawn) { return static_cast<const AGamePawn*>(pPawn)->PlayerNumber; }

UZQ_AnimFSMTrigger::UZQ_AnimFSMTrigger()
    : bSatisfied{0, 0, 0, 0}, nTriggerType(0), qorTriggerType(0), bFacialTrigger(0), bPuppetOnHit(0),
      bTickReadsFlag(1), InternalName(FName_NONE) {}

UZQ_AnimFSMTrigger::~UZQ_AnimFSMTrigger() { CleanUp(); }

namespace {

// The body-zone display: the frame pass whose points are stored and the display task, shared by all
// triggers.
uint32_t BZDLastPass = ~0u;
s_thread* BZDRenderThreadPtr = nullptr;

// The display runs while any pawn's switch is on.
bool AnyBodyZoneDisplay() {
    for (const uint8_t On : g_ShowBZD)
        if (On) return true;
    return false;
}

void StopBodyZoneDisplay() {
    if (BZDRenderThreadPtr == nullptr) return;
    ThreadKill(BZDRenderThreadPtr);
    BZDRenderThreadPtr = nullptr;
}

}  // namespace

int UZQ_AnimFSMTrigger::Tick(float, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    if (P < 4 && g_ShowBZD[P]) {
        if (PassCount != BZDLastPass) {
            StoreDebugBZD(true, pPawn);
            StoreDebugBZD(false, pPawn);
            BZDLastPass = PassCount;
        }
        if (BZDRenderThreadPtr == nullptr)
            BZDRenderThreadPtr = ThreadInsertPriorityDebug("BZDRenderThread", nullptr, nullptr, BZDRenderThread, nullptr, 4000);
    } else if (!AnyBodyZoneDisplay()) {
        StopBodyZoneDisplay();
    }
    return bSatisfied[AnimFSMPlayerSlot(pPawn)];
}

void UZQ_AnimFSMTrigger::TrySatisfy(UZQ_AnimFSMTrigger* pTrig, APawn* pPawn) {
    if (pTrig->InternalName == InternalName) bSatisfied[AnimFSMPlayerSlot(pPawn)] = 1;
}

void UZQ_AnimFSMTrigger::ClearSatisfy(uint8_t pawnID) { bSatisfied[pawnID] = 0; }

// The base trigger has nothing of its own to set up; kinds with state of their own override this.
void UZQ_AnimFSMTrigger::SpecificTriggerInit() {}

void UZQ_AnimFSMTrigger::Init(const char* StringName, uint8_t qorTrigType, uint8_t nTrigType) {
    if (StringName) InternalName = FName(StringName);
    for (uint8_t& Flag : bSatisfied) Flag = 0;
    qorTriggerType = qorTrigType;
    nTriggerType = nTrigType;
    SpecificTriggerInit();
}

void UZQ_AnimFSMTrigger::CleanUp() { StopBodyZoneDisplay(); }

const FAnimFSMTriggerLayout* AnimFSMTriggerLayoutForCode(int32_t Code) {
    for (int32_t i = 0; i < GAnimFSMTriggerLayoutCount; ++i)
        if (GAnimFSMTriggerLayouts[i].Code == Code) return &GAnimFSMTriggerLayouts[i];
    return nullptr;
}

const FAnimFSMTriggerLayout* AnimFSMTriggerLayoutForClass(const char* ClassName) {
    for (int32_t i = 0; i < GAnimFSMTriggerLayoutCount; ++i)
        if (std::strcmp(GAnimFSMTriggerLayouts[i].ClassName, ClassName) == 0) return &GAnimFSMTriggerLayouts[i];
    return nullptr;
}

int32_t AnimFSMTriggerFieldIndex(const FAnimFSMTriggerLayout& Row, const char* Name) {
    for (int32_t i = 0; i < Row.NumFields; ++i)
        if (std::strcmp(Row.Fields[i].Name, Name) == 0) return i;
    return -1;
}

uint32_t AnimFSMTriggerFieldBytes(const FAnimFSMTriggerField& Field) {
    switch (Field.Kind) {
        case ATF_U8: return 1;
        case ATF_U32U8:
        case ATF_S32:
        case ATF_F32: return 4;
        default: return 0;
    }
}
