// The condition unit and event message of the animation state machine. As a condition it sits in a
// transition's trigger list and reports, per player slot, whether it holds; as an event it is filled in
// by the code that reports something to a pawn's machine and offered to the triggers that can match it.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnFName.h"

class APawn;

class UZQ_AnimFSMTrigger {
public:
    // Makes the object a trigger with a None name; the factory or the event's sender fills the rest.
    UZQ_AnimFSMTrigger();
    // Runs CleanUp. Virtual on this host so every kind is released through its own class.
    virtual ~UZQ_AnimFSMTrigger();

    // Whether the trigger holds for the pawn now; the default reports the pawn's latched flag.
    virtual int Tick(float dt, APawn* pPawn);
    // Offered an event for the pawn; the default latches when the event carries the same name.
    virtual void TrySatisfy(UZQ_AnimFSMTrigger* pTrig, APawn* pPawn);
    virtual void ClearSatisfy(uint8_t pawnID);
    // Hook run at the end of Init.
    virtual void SpecificTriggerInit();

    // Names the trigger (a null name keeps the old one), clears the four flags, sets both type codes.
    void Init(const char* StringName, uint8_t qorTrigType, uint8_t nTrigType);
    // Stops the body-zone debug display when it runs; touches nothing of the trigger.
    void CleanUp();

    uint8_t bSatisfied[4];
    uint8_t nTriggerType;
    uint8_t qorTriggerType;
    uint8_t bFacialTrigger;
    uint8_t bPuppetOnHit;
    // Whether this kind's Tick only reports the latched flag (1 unless the kind gives Tick a condition of
    // its own, whose constructor clears it); the machine then reads the flag in place of the call.
    uint8_t bTickReadsFlag;
    FName InternalName;
};

// The player slot (0 to 3) of a pawn.
uint8_t AnimFSMPlayerSlot(const APawn* pPawn);

// The debug switch of the body-zone display; off unless set from the pawn debug menu.
extern uint8_t g_ShowBZD[4];
