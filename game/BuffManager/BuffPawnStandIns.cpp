// Stand-ins for the wrestler's health, momentum and tag-team services and for the other areas' services
// that the pooled buffs call, until those areas provide them.
#include "game/BuffManager/BuffPawnStandIns.h"

#include "game/Animation/Src/AnimScriptPawnLinks.h"
#include "game/GameGame/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"

namespace {

FGameHealthPart* PartOf(AGamePawn* Pawn, unsigned char Bodypart) {
    switch (Bodypart) {
        case 0: return &Pawn->m_Body;
        case 1: return &Pawn->m_Head;
        case 2: return &Pawn->m_Arms;
        case 3: return &Pawn->m_Legs;
        default: return nullptr;
    }
}

void ClampHealth(FGameHealthPart& Part) {
    if (Part.Current < 0) Part.Current = 0;
    if (Part.Current > Part.total) Part.Current = Part.total;
}

void ClampMomentum(AGamePawn* Pawn) {
    if (Pawn->Momentum < 0.0f) Pawn->Momentum = 0.0f;
    if (Pawn->Momentum > Pawn->MaximumMomentum) Pawn->Momentum = Pawn->MaximumMomentum;
}

int TagTeamRuleOn() {
    UGameMatchManager* Match = UGameMatchManager::Singleton();
    return Match->IsMatchRuleOn(EMatchRule_2v2) || Match->IsMatchRuleOn(EMatchRule_2v2Tornado);
}

}  // namespace

int AGamePawn::GetHealth(unsigned char Bodypart) {
    FGameHealthPart* Part = PartOf(this, Bodypart);
    return Part ? Part->Current : -1;
}

int AGamePawn::GetHealthTotal(unsigned char Bodypart) {
    FGameHealthPart* Part = PartOf(this, Bodypart);
    return Part ? Part->total : -1;
}

int AGamePawn::AddHealth(unsigned char Bodypart, int Value) {
    FGameHealthPart* Part = PartOf(this, Bodypart);
    if (Part == nullptr) return -1;
    Part->Current += Value;
    ClampHealth(*Part);
    return Part->Current;
}

uint8_t AGamePawn::GetBodyPartDamageStatus(FGameHealthPart part) {
    const float p = part.total > 0 ? float(100 * part.Current) / float(part.total) : 0.0f;
    if (p < 20.0f) return 4;
    if (p < 40.0f) return 3;
    if (p < 60.0f) return 2;
    if (p < 80.0f) return 1;
    return 0;
}

void AGamePawn::SuccessfulHit(FGameAttackInfo& rAttack) {
    AddHealth(0, -rAttack.DamageBody);
    AddHealth(1, -rAttack.DamageHead);
    AddHealth(2, -rAttack.DamageArms);
    AddHealth(3, -rAttack.DamageLegs);
    CurrentStunDamage += rAttack.StunDamage;
    if (CurrentStunDamage < 0) CurrentStunDamage = 0;
}

void AGamePawn::SetCurrentMomentum(int value) {
    Momentum = float(value);
    ClampMomentum(this);
}

int AGamePawn::AddMomentum(int value) {
    Momentum += float(int(float(value) * ImpactMultiplier));
    ClampMomentum(this);
    return int(Momentum);
}

int AGamePawn::RemoveMomentum(int value) {
    Momentum -= float(value);
    ClampMomentum(this);
    bPlayImpactSound = 1;
    return int(Momentum);
}

int AGamePawn::IsPawnInTaggedOutArea() { return 0; }

AGamePawn* AGamePawn::GetTagTeamTeammate() {
    if (!TagTeamRuleOn()) return nullptr;
    for (AGamePawn* Pawn : g_Pawns)
        if (Pawn != nullptr && Pawn != this && Pawn->TeamNumber == TeamNumber) return Pawn;
    return nullptr;
}

void AGamePawn::SetTagTeamBuffTimerDone() {
    if (bIsAIControlled || TagStatus != 0) return;
    SwitchToAIControl();
    bTempAIControl = 1;
}

void BuffStatAddEnergy(AGamePawn* Pawn, float Amount) {
    if (Pawn->StatTracker) Pawn->StatTracker->RemoveEnergy(-Amount);
}

void BuffStatAddFinisher(AGamePawn*, float) {}

float BuffStatMatchTime(AGamePawn*) { return 0.0f; }

void GameIconManager::AddIcon(int, int) {}

void UpdatePawnTagTeamInRingWarning(AGamePawn*) {}
