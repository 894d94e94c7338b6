// The thirty pooled buff kinds. Until their own behaviour is built each kind is the buff base with its
// kind's value; the impact-ready and native-stun kinds also keep the default record that the manager
// prepares for them.
#pragma once

#include "game/BuffManager/Buffs/GameActiveBuff.h"

class UGameBuffStunNativeParams;

template <BuffTypes Kind>
class GameBuffKind : public GameActiveBuff {
public:
    explicit GameBuffKind(AGamePawn* _pPawn) : GameActiveBuff(_pPawn) {}
    BuffTypes GetBuffType() override { return Kind; }
};

class GameBuffOutgoingDamage final : public GameBuffKind<BT_OUTGOING_DAMAGE> { using GameBuffKind::GameBuffKind; };
class GameBuffIncomingDamage final : public GameBuffKind<BT_INCOMING_DAMAGE> { using GameBuffKind::GameBuffKind; };
class GameBuffInstantStun final : public GameBuffKind<BT_INSTANT_STUN> { using GameBuffKind::GameBuffKind; };
class GameBuffDamageOverTime final : public GameBuffKind<BT_DOT> { using GameBuffKind::GameBuffKind; };
class GameBuffImpact final : public GameBuffKind<BT_IMPACT> { using GameBuffKind::GameBuffKind; };
class GameBuffImpactReady final : public GameBuffKind<BT_IMPACT_READY> {
public:
    using GameBuffKind::GameBuffKind;
    // Builds the kind's default record once; later calls leave it as it is.
    static void InitializeImpactReady();
    static UGameBuffParametersBase* s_pDefaultParams;
};
class GameBuffIrishWhipTimer final : public GameBuffKind<BT_IRISH> { using GameBuffKind::GameBuffKind; };
class GameBuffMomentumDamage final : public GameBuffKind<BT_MOMENTUM_DAMAGE> { using GameBuffKind::GameBuffKind; };
class GameBuffMomentumReversal final : public GameBuffKind<BT_MOMENTUM_REVERSAL> { using GameBuffKind::GameBuffKind; };
class GameBuffMomentumWalkSpeed final : public GameBuffKind<BT_MOMENTUM_WALK_SPEED> { using GameBuffKind::GameBuffKind; };
class GameBuffPinMiniGame final : public GameBuffKind<BT_PIN_GAME> { using GameBuffKind::GameBuffKind; };
class GameBuffReactionCounter final : public GameBuffKind<BT_REACTION_COUNTER> { using GameBuffKind::GameBuffKind; };
class GameBuffStunMiniGame final : public GameBuffKind<BT_STUN_GAME> { using GameBuffKind::GameBuffKind; };
class GameBuffSubmissionMiniGame final : public GameBuffKind<BT_SUBMISSION_GAME> { using GameBuffKind::GameBuffKind; };
class GameBuffTagTeamInRing final : public GameBuffKind<BT_TAG_TEAM> { using GameBuffKind::GameBuffKind; };
class GameBuffTaunt final : public GameBuffKind<BT_TAUNT> { using GameBuffKind::GameBuffKind; };
class GameBuffCrosswireMiniGame final : public GameBuffKind<BT_CROSSWIRE> { using GameBuffKind::GameBuffKind; };
class GameBuffWeapon final : public GameBuffKind<BT_WEAPON> { using GameBuffKind::GameBuffKind; };
class GameBuffWeaponBreak final : public GameBuffKind<BT_WEAPON_BREAK> { using GameBuffKind::GameBuffKind; };
class GameBuffCageShake final : public GameBuffKind<BT_CAGE_SHAKE> { using GameBuffKind::GameBuffKind; };
class GameBuffStunNative final : public GameBuffKind<BT_STUN_NATIVE> {
public:
    using GameBuffKind::GameBuffKind;
    // Builds the kind's default record (stun times 9 to 13 s) once; later calls leave it as it is.
    static void InitializeStunNative();
    static UGameBuffStunNativeParams* s_pDefaultParams;
};
class GameBuffSendTrigger final : public GameBuffKind<BT_SEND_TRIGGER> { using GameBuffKind::GameBuffKind; };
class GameBuffMetronomeMiniGame final : public GameBuffKind<BT_METRONOME_GAME> { using GameBuffKind::GameBuffKind; };
class GameBuffMomentumChange final : public GameBuffKind<BT_MOMENTUM_CHANGE> { using GameBuffKind::GameBuffKind; };
class GameBuffTagPartner final : public GameBuffKind<BT_TAG_PARTNER> { using GameBuffKind::GameBuffKind; };
class GameBuffBuildupBuff final : public GameBuffKind<BT_BUILD_UP> { using GameBuffKind::GameBuffKind; };
class GameBuffButtonMashMiniGame final : public GameBuffKind<BT_BUTTONMASH_GAME> { using GameBuffKind::GameBuffKind; };
class GameBuffCockyPin final : public GameBuffKind<BT_PIN_COCKY> { using GameBuffKind::GameBuffKind; };
class GameBuffModifyAttributes final : public GameBuffKind<BT_MOD_ATTR> { using GameBuffKind::GameBuffKind; };
class GameBuffGrabMiniGame final : public GameBuffKind<BT_GRAB_GAME> { using GameBuffKind::GameBuffKind; };

// The rope-break rule's allowed distance from the ropes.
class UGamePinRopeBreakInterface {
public:
    static void InitializeRopeBreak();
    static float s_fAllowableDistanceFromRopes;
};
