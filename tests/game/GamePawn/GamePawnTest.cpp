// The pawn class chain: class bits and casts, what construction leaves in every field, the weapon's
// input handler, and the pawn-wide names and shared trigger built once at start-up.
#include "game/GamePawn/GamePawn.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "game/GamePawn/GameWeapon.h"

namespace {

struct CastCase {
    const char* Kind;
    AGamePawn* (*Make)();
    uint64_t Mask;
    bool IsPlayer;
    bool IsWeapon;
    friend void PrintTo(const CastCase& c, std::ostream* os) { *os << c.Kind; }
};

class PawnClassBits : public testing::TestWithParam<CastCase> {};

TEST_P(PawnClassBits, AccumulateAlongTheChainAndDriveCast) {
    std::unique_ptr<AGamePawn> Pawn(GetParam().Make());
    EXPECT_EQ(Pawn->castMask, GetParam().Mask);
    EXPECT_EQ(Pawn->IsPlayerPawn(), GetParam().IsPlayer);
    EXPECT_EQ(Cast<AGamePawn>(Pawn.get()), Pawn.get());
    EXPECT_NE(Cast<AZQ_Pawn>(Pawn.get()), nullptr);
    EXPECT_NE(Cast<APawn>(Pawn.get()), nullptr);
    EXPECT_EQ(Cast<AGameWeapon>(Pawn.get()) != nullptr, GetParam().IsWeapon);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, PawnClassBits,
    testing::Values(CastCase{"Wrestler", [] { return new AGamePawn(); }, 0x1E00, true, false},
                    CastCase{"Breakable", []() -> AGamePawn* { return new AGameBreakable(); }, 0x3E00, false, false},
                    CastCase{"Weapon", []() -> AGamePawn* { return new AGameWeapon(); }, 0x7E00, false, true}),
    [](const testing::TestParamInfo<CastCase>& Info) { return Info.param.Kind; });

// Builds a pawn over memory full of 0xA5 so that a field construction does not write shows up.
template <class T>
struct DirtyBuilt {
    DirtyBuilt() {
        std::memset(Storage, 0xA5, sizeof(Storage));
        Object = new (Storage) T();
    }
    ~DirtyBuilt() { Object->~T(); }
    alignas(T) unsigned char Storage[sizeof(T)];
    T* Object;
};

// The bytes of a field record up to the end of its last field (the tail padding of a base may hold
// the next class's members).
template <class Fields>
bool AllZero(const Fields& F, size_t End) {
    const unsigned char* Bytes = reinterpret_cast<const unsigned char*>(&F);
    for (size_t i = 0; i < End; ++i)
        if (Bytes[i] != 0) return false;
    return true;
}
#define FIELDS_END(Fields, Last) (offsetof(Fields, Last) + sizeof(Fields::Last))

TEST(PawnConstruction, EveryPlainFieldOfTheChainStartsAtZero) {
    auto Built = std::make_unique<DirtyBuilt<AGamePawn>>();
    const AGamePawn& P = *Built->Object;
    EXPECT_TRUE(AllZero<AActorFields>(P, FIELDS_END(AActorFields, DeleteListeners)));
    EXPECT_TRUE(AllZero<AZQ_PawnFields>(P, FIELDS_END(AZQ_PawnFields, MaxRotationPerFrame)));
    EXPECT_TRUE(AllZero<AGamePawnFields>(P, FIELDS_END(AGamePawnFields, PawnInitialized)));
    // The pawn layer's own fields, Mesh included, start at zero as well.
    EXPECT_TRUE(AllZero<APawnFields>(P, FIELDS_END(APawnFields, Mesh)));
    // The attack records' own constructors leave their parts at zero too.
    EXPECT_EQ(P.ReactInfo.Attacker, nullptr);
    EXPECT_EQ(P.RigidBodyAttackInfos.mOpponentIndex, 0);
    EXPECT_EQ(P.InsideVolumes.VolumeName, 0u);
    EXPECT_EQ(P.InsideVolumes.SectionESplines.Num(), 0);
}

TEST(PawnConstruction, BreakableStartsActiveAndUnbreakable) {
    auto Built = std::make_unique<DirtyBuilt<AGameBreakable>>();
    AGameBreakable& B = *Built->Object;
    EXPECT_EQ(B.bIsBreakable, 0);
    EXPECT_EQ(B.bIsActive, 1);
    EXPECT_EQ(B.TriggerVolume, nullptr);
    B.SetSwitchedLOD(3);
    EXPECT_EQ(B.GetSwitchedLOD(), 0);
}

TEST(PawnConstruction, FreshPawnHasEmptyListsAndTheButtonTriggerDefaults) {
    AGamePawn P;
    EXPECT_EQ(P.CurrentBuffs.Num(), 0);
    EXPECT_EQ(P.PuppetSlavesList.Num(), 0);
    EXPECT_EQ(P.StateCustomFlags.m_aiCustomFlags.Num(), 0);
    EXPECT_EQ(P.StateCustomFlags.m_aiCustomFlags_NoReset.Num(), 0);
    EXPECT_EQ(P.ButtonTrigger.nTriggerType, 1);
    EXPECT_EQ(P.ButtonTrigger.EndTick, -1);
    EXPECT_EQ(P.ButtonTrigger.EndSpamTick, 10);
    EXPECT_EQ(P.ButtonTrigger.NumSpamButtonPresses, 2);
    EXPECT_EQ(P.ButtonTrigger.AllowSpamming, 1);
    EXPECT_EQ(P.ButtonTrigger.Buttons, nullptr);
    EXPECT_EQ(P.ButtonTrigger.ButtonsNum, 0);
    ASSERT_NE(P.InputHandler, nullptr);
    EXPECT_NE(P.InputHandler->IsDisabled(), 0);
}

TEST(PawnConstruction, WeaponGivesBackTheInputHandlerItDoesNotUse) {
    AGameWeapon W;
    EXPECT_EQ(W.InputHandler, nullptr);
}

TEST(PawnNames, StartUpBuildsEveryNameOnceAndTheSharedStopTrigger) {
    GamePawnStaticInit();
    ASSERT_NE(RunStopTrigger, nullptr);
    UZQ_AnimFSMTrigger* First = RunStopTrigger;
    GamePawnStaticInit();
    EXPECT_EQ(RunStopTrigger, First);
    EXPECT_STREQ(RunStopTrigger->InternalName.GetName(), "STOPRUNTRIGGER");
    EXPECT_EQ(RunStopTrigger->nTriggerType, 0);
    EXPECT_EQ(RunStopTrigger->qorTriggerType, 35);
    for (uint8_t Satisfied : RunStopTrigger->bSatisfied) EXPECT_EQ(Satisfied, 0);
    // Two copies of the apron names are one name each.
    EXPECT_TRUE(FName_ApronWalk == ApronWalkName);
    EXPECT_TRUE(FName_ApronIdle == ApronIdleName);
    EXPECT_FALSE(FName_ApronWalk == FName_ApronIdle);
    EXPECT_TRUE(PlayerUnHittableTrigger == FName("PLAYERUNHITTABLETRIGGER"));
    EXPECT_TRUE(PinTrigger == FName("PinMiniGameWon"));
    EXPECT_TRUE(WeaponCoounterSteal_2H_V == FName("WeaponCounterSteal_2H_V"));
}

}  // namespace
