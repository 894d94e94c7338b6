// The script commands that start pooled buffs by the name of a buff parameter record, the submission
// rope-break check, and the damage, stun and impact commands.
#pragma once

#include <cstdint>

#include "game/Animation/Src/ZQ_AnimScriptCommands.h"

class UZQ_DamageSetter;

// ---- Typed buff starts

// A start by record name: the record (looked up on every run) says which kind starts; the class's own
// kind is named only in its messages.
class ZQ_AnimScriptCmd_ApplyGameBuffActiveBase : public ZQ_AnimScriptCmd {
public:
    ZQ_AnimScriptCmd_ApplyGameBuffActiveBase() : mBuff(AnimScriptNoneName()) {}
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;

    FName mBuff;
    int32_t bReset = 1;

protected:
    // The common run for the class of tag: the record, the acting pawn, the status test unless bReset,
    // then the start.
    void RunTyped(UZQ_AnimNodeScriptPlayer* player, int32_t tag);
};

// One member of the family: its tag and the common run.
template <int32_t TagValue>
class ZQ_AnimScriptCmd_ApplyGameBuffTyped : public ZQ_AnimScriptCmd_ApplyGameBuffActiveBase {
public:
    static constexpr int32_t Tag = TagValue;
    int32_t GetTag() const override { return Tag; }
    void Run(UZQ_AnimNodeScriptPlayer* player) override { RunTyped(player, Tag); }
};

// Reads its parameters and never acts.
template <int32_t TagValue>
class ZQ_AnimScriptCmd_ApplyGameBuffInert : public ZQ_AnimScriptCmd_ApplyGameBuffActiveBase {
public:
    static constexpr int32_t Tag = TagValue;
    int32_t GetTag() const override { return Tag; }
    void Run(UZQ_AnimNodeScriptPlayer*) override {}
};

// Also writes bShowIcon into the record before anything else can end the run.
class ZQ_AnimScriptCmd_ApplyGameBuffOutgoingDamage : public ZQ_AnimScriptCmd_ApplyGameBuffTyped<0x0996B1AF> {
public:
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    int32_t bShowIcon = 1;
};

// clang-format off
class ZQ_AnimScriptCmd_ApplyGameBuffIncomingDamage : public ZQ_AnimScriptCmd_ApplyGameBuffTyped<0x0996A5AF> {};
class ZQ_AnimScriptCmd_ApplyGameBuffInstantStun : public ZQ_AnimScriptCmd_ApplyGameBuffTyped<0x0996A9AE> {};
class ZQ_AnimScriptCmd_ApplyGameBuffCountDamage : public ZQ_AnimScriptCmd_ApplyGameBuffInert<0x099699AF> {};
class ZQ_AnimScriptCmd_ApplyGameBuffDamageOverTime : public ZQ_AnimScriptCmd_ApplyGameBuffTyped<0x09969E80> {};
class ZQ_AnimScriptCmd_ApplyGameBuffImpact : public ZQ_AnimScriptCmd_ApplyGameBuffTyped<0x0996A814> {};
class ZQ_AnimScriptCmd_ApplyGameBuffIrishWhipTimer : public ZQ_AnimScriptCmd_ApplyGameBuffTyped<0x0996A960> {};
class ZQ_AnimScriptCmd_ApplyGameBuffPinMiniGame : public ZQ_AnimScriptCmd_ApplyGameBuffTyped<0x0996B4D0> {};
class ZQ_AnimScriptCmd_ApplyGameBuffCockyPin : public ZQ_AnimScriptCmd_ApplyGameBuffTyped<0x09969C96> {};
class ZQ_AnimScriptCmd_ApplyGameBuffGrabMiniGame : public ZQ_AnimScriptCmd_ApplyGameBuffTyped<0x0996A4CA> {};
class ZQ_AnimScriptCmd_ApplyGameBuffReactionCounter : public ZQ_AnimScriptCmd_ApplyGameBuffTyped<0x0996B78B> {};
class ZQ_AnimScriptCmd_ApplyGameBuffButtonMashMiniGame : public ZQ_AnimScriptCmd_ApplyGameBuffTyped<0x0996B96F> {};
class ZQ_AnimScriptCmd_ApplyGameBuffSendTrigger : public ZQ_AnimScriptCmd_ApplyGameBuffTyped<0x0996BC72> {};
class ZQ_AnimScriptCmd_ApplyGameBuffStunMiniGame : public ZQ_AnimScriptCmd_ApplyGameBuffTyped<0x0996BDAF> {};
class ZQ_AnimScriptCmd_ApplyGameBuffSubmissionMiniGame : public ZQ_AnimScriptCmd_ApplyGameBuffTyped<0x0996B92F> {};
class ZQ_AnimScriptCmd_ApplyGameBuffTagPartner : public ZQ_AnimScriptCmd_ApplyGameBuffTyped<0x0996BEC2> {};
class ZQ_AnimScriptCmd_ApplyGameBuffTagTeamInRing : public ZQ_AnimScriptCmd_ApplyGameBuffTyped<0x0996BACC> {};
class ZQ_AnimScriptCmd_ApplyGameBuffTaunt : public ZQ_AnimScriptCmd_ApplyGameBuffTyped<0x0996C004> {};
class ZQ_AnimScriptCmd_ApplyGameBuffWeapon : public ZQ_AnimScriptCmd_ApplyGameBuffTyped<0x0996C506> {};
class ZQ_AnimScriptCmd_ApplyGameBuffWeaponBreak : public ZQ_AnimScriptCmd_ApplyGameBuffTyped<0x0996C45B> {};
class ZQ_AnimScriptCmd_ApplyGameBuffCrosswireMiniGame : public ZQ_AnimScriptCmd_ApplyGameBuffTyped<0x0996BFF8> {};
class ZQ_AnimScriptCmd_ApplyGameBuffMetronomeMiniGame : public ZQ_AnimScriptCmd_ApplyGameBuffTyped<0x0996AE00> {};
class ZQ_AnimScriptCmd_ApplyGameBuffMomentumChange : public ZQ_AnimScriptCmd_ApplyGameBuffTyped<0x0996B020> {};
class ZQ_AnimScriptCmd_ApplyGameBuffModifyAttributes : public ZQ_AnimScriptCmd_ApplyGameBuffInert<0x0996AD32> {};
class ZQ_AnimScriptCmd_ApplyGameBuffBuildup : public ZQ_AnimScriptCmd_ApplyGameBuffTyped<0x09969975> {};
class ZQ_AnimScriptCmd_ApplyGameBuffCageShake : public ZQ_AnimScriptCmd_ApplyGameBuffTyped<0x09969920> {};
// clang-format on

// Starts the buff on the tag-team partner, when the conditions that are asked for hold; always starts
// or restarts it, whatever bReset says.
class ZQ_AnimScriptCmd_ApplyGameBuffToTagPartner : public ZQ_AnimScriptCmd_ApplyGameBuffActiveBase {
public:
    static constexpr int32_t Tag = 0x0996B0E4;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t bMustBeTaggedOut = 0, bMustBeTaggedIn = 0, bMustBeInCorner = 0, bPartnerMustBeInCorner = 0;
};

// Asks whether the wrestler in a submission hold lies close enough to a rope and, when he does, sends
// the start of the rope-break count to the holder and then to him. Runs from either wrestler's script;
// a missing player node, mesh or pawn is fatal.
class ZQ_AnimScriptCmd_CheckSubmissionRopeBreak : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA8EAD3;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mChance = 1.0f;  // read and kept; the check does not use it
};

// ---- Damage, stun and impact

// An attack on the wrestler that plays the script, credited to the attacker of its reaction.
class ZQ_AnimScriptCmd_ApplyDamage : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x098C2D98;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mHealthPart = 0, mDamageValue = 0, bOverRide = 0, mStunValue = 0;
    int32_t mImpactValue = 0;  // read and kept; the run does not use it
};

// Stun on the acting pawn's target, scaled by the acting pawn's StunMultiplier.
class ZQ_AnimScriptCmd_ApplyStun : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x098D7DF6;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mStunAmount = 20;
};

// Momentum for the acting pawn itself.
class ZQ_AnimScriptCmd_ApplyImpact : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x098D6814;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mImpactAmount = 20;
};

