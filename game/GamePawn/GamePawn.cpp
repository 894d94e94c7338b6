// The wrestler pawn: construction, the pawn-wide names and the match's player slots.
#include "game/GamePawn/GamePawn.h"

AGamePawn* g_Pawns[4] = {};

FName FNAME_Reference, FNAME_Hips, FName_ALL;
FName FName_ApronWalk, FName_ApronIdle, ApronWalkName, ApronIdleName;
FName FName_ApronSideStep_Left_01, FName_ApronSideStep_Right_01, FName_Breakout_ApronIdle;
FName FName_CageIdle, FName_Breakout_CageIdle;
FName FName_CageMoveUp, FName_CageMoveDown, FName_CageMoveLeft, FName_CageMoveRight;
FName PuppetTrigger, MultiPuppetInvalidTrigger, CounterTrigger, GrabCounterTrigger;
FName PlayerUnHittableTrigger, SFX_Critical, PuppetBreakupTrigger;
FName FName_IMPACT, FName_GameStunMiniGameBuff, PinTrigger;
FName Idle_Counter_Chair, Idle_Counter_2H, Idle_Counter_2HWide;
FName WeaponCounterSteal_Chair_V, WeaponCoounterSteal_2H_V, WeaponCounterSteal_2HWide_V;
FName Idle_Vs_WeaponIdle_Grab, Idle_Vs_WeaponIdle_Strong_Grab;
FName Idle_Vs_WeaponIdle_WeaponStruggleChairCyc_A, Idle_Vs_WeaponIdle_WeaponStruggleChairOut_A;
FName Idle_Vs_WeaponIdle_WeaponStruggle2HCyc_A, Idle_Vs_WeaponIdle_WeaponStruggle2HOut_A;
FName Idle_Vs_WeaponIdle_WeaponStruggle2HWideCyc_A, Idle_Vs_WeaponIdle_WeaponStruggle2HWideOut_A;

UZQ_AnimFSMTrigger* RunStopTrigger = nullptr;

namespace {

struct FPawnName {
    FName* Name;
    const char* Text;
};

const FPawnName kPawnNames[] = {
    {&FNAME_Reference, "reference"},
    {&FNAME_Hips, "hips"},
    {&FName_ALL, "ALL"},
    {&FName_ApronWalk, "ApronWalk"},
    {&FName_ApronIdle, "ApronIdle"},
    {&ApronWalkName, "ApronWalk"},
    {&ApronIdleName, "ApronIdle"},
    {&FName_ApronSideStep_Left_01, "ApronSideStep_Left_01"},
    {&FName_ApronSideStep_Right_01, "ApronSideStep_Right_01"},
    {&FName_Breakout_ApronIdle, "Breakout_ApronIdle"},
    {&FName_CageIdle, "CageIdle"},
    {&FName_Breakout_CageIdle, "Breakout_CageIdle"},
    {&FName_CageMoveUp, "CageMoveUp"},
    {&FName_CageMoveDown, "CageMoveDown"},
    {&FName_CageMoveLeft, "CageMoveLeft"},
    {&FName_CageMoveRight, "CageMoveRight"},
    {&PuppetTrigger, "PuppetTrigger"},
    {&MultiPuppetInvalidTrigger, "MultiPuppetInvalidTrigger"},
    {&CounterTrigger, "CounterTrigger"},
    {&GrabCounterTrigger, "GrabCounterTrigger"},
    {&PlayerUnHittableTrigger, "PLAYERUNHITTABLETRIGGER"},
    {&SFX_Critical, "SFX_UI_HUD_CRITICAL_01"},
    {&PuppetBreakupTrigger, "PuppetBreakupTrigger"},
    {&FName_IMPACT, "IMPACT"},
    {&FName_GameStunMiniGameBuff, "GameStunMiniGameBuff"},
    {&PinTrigger, "PinMiniGameWon"},
    {&Idle_Counter_Chair, "Idle_Counter_Chair"},
    {&Idle_Counter_2H, "Idle_Counter_2H"},
    {&Idle_Counter_2HWide, "Idle_Counter_2HWide"},
    {&WeaponCounterSteal_Chair_V, "WeaponCounterSteal_Chair_V"},
    {&WeaponCoounterSteal_2H_V, "WeaponCounterSteal_2H_V"},
    {&WeaponCounterSteal_2HWide_V, "WeaponCounterSteal_2HWide_V"},
    {&Idle_Vs_WeaponIdle_Grab, "Idle_Vs_WeaponIdle_Grab"},
    {&Idle_Vs_WeaponIdle_Strong_Grab, "Idle_Vs_WeaponIdle_Strong_Grab"},
    {&Idle_Vs_WeaponIdle_WeaponStruggleChairCyc_A, "Idle_Vs_WeaponIdle_WeaponStruggleChairCyc_A"},
    {&Idle_Vs_WeaponIdle_WeaponStruggleChairOut_A, "Idle_Vs_WeaponIdle_WeaponStruggleChairOut_A"},
    {&Idle_Vs_WeaponIdle_WeaponStruggle2HCyc_A, "Idle_Vs_WeaponIdle_WeaponStruggle2HCyc_A"},
    {&Idle_Vs_WeaponIdle_WeaponStruggle2HOut_A, "Idle_Vs_WeaponIdle_WeaponStruggle2HOut_A"},
    {&Idle_Vs_WeaponIdle_WeaponStruggle2HWideCyc_A, "Idle_Vs_WeaponIdle_WeaponStruggle2HWideCyc_A"},
    {&Idle_Vs_WeaponIdle_WeaponStruggle2HWideOut_A, "Idle_Vs_WeaponIdle_WeaponStruggle2HWideOut_A"},
};

}  // namespace

void GamePawnStaticInit() {
    if (RunStopTrigger != nullptr) return;
    for (const FPawnName& Entry : kPawnNames) *Entry.Name = FName(Entry.Text);
    RunStopTrigger = new UZQ_AnimFSMTrigger();
    RunStopTrigger->InternalName = FName("STOPRUNTRIGGER");
    RunStopTrigger->nTriggerType = 0;
    RunStopTrigger->qorTriggerType = 35;
    RunStopTrigger->bPuppetOnHit = 0;
    for (uint8_t& Satisfied : RunStopTrigger->bSatisfied) Satisfied = 0;
}

AGamePawn::AGamePawn() : AGamePawnFields(), InputHandler(nullptr) {
    AddClass(TClassBit<AGamePawn>::Bit);
    InputHandler = new UZQ_InputHandler();
}
