// The thirty pooled buff kinds. The damage, momentum, stun, impact, tag-team, weapon and taunt kinds
// have their own behaviour (declared here, built in the files named after their families), and so have
// the counter, whip-timer, cocky-pin, cage-shake and submission kinds, the metronome and Crosswire
// games and the send-trigger kind.
//
// As in the base, every virtual stays inline and hands its work to a non-virtual function, so callers
// built with or without run-time type information link.
#pragma once

#include "engine/MathUtil.h"
#include "game/BuffManager/Buffs/GameActiveBuff.h"
#include "game/BuffManager/Interfaces/GameBuffBouncingBarInterface.h"
#include "game/BuffManager/Interfaces/GameBuffShakeStickInterface.h"
#include "game/BuffManager/Interfaces/GameBuffSimonSaysInterface.h"
#include "game/BuffManager/Parameters.h"

// A float amount as a whole number, truncated toward zero; beyond the int32 range it saturates and a
// value that is not a number gives 0.
inline int32_t BuffTruncate(float Value) { return MathTableIndex(Value); }

template <BuffTypes Kind>
class GameBuffKind : public GameActiveBuff {
public:
    explicit GameBuffKind(AGamePawn* _pPawn) : GameActiveBuff(_pPawn) {}
    BuffTypes GetBuffType() override { return Kind; }
};

// A kind whose effect on the wrestler starts when the buff is added (after the base's start) and is
// taken back when it is removed (before the base's end).
template <BuffTypes Kind>
class GameBuffEffectKind : public GameBuffKind<Kind> {
public:
    using GameBuffKind<Kind>::GameBuffKind;
    void OnAdd() override {
        GameActiveBuff::OnAdd();
        ApplyEffect();
    }
    void OnRemove() override {
        RemoveEffect();
        GameActiveBuff::OnRemove();
    }

protected:
    virtual void ApplyEffect() = 0;
    virtual void RemoveEffect() = 0;
};

// ---------------------------------------------------------------------------------------------------
// Damage modifiers.

// Multiplies the wrestler's outgoing damage, stun and momentum factors; a factor of 0.0 leaves its
// field alone.
class GameBuffOutgoingDamage final : public GameBuffEffectKind<BT_OUTGOING_DAMAGE> {
public:
    using GameBuffEffectKind::GameBuffEffectKind;
    int Init(UGameBuffParametersBase& params) override { return InitOutgoing(params); }
    void ApplyEffect() override { ApplyFactors(); }
    void RemoveEffect() override { RemoveFactors(); }
    void RecieveEvent(unsigned char Event, void* Data) override { ReceiveOutgoing(Event, Data); }
    void ScaleBuff(float fScale) override { ScaleFactors(fScale); }

    int InitOutgoing(UGameBuffParametersBase& params);
    void ApplyFactors();
    void RemoveFactors();
    void ReceiveOutgoing(unsigned char Event, void* Data);
    void ScaleFactors(float fScale);

    float m_fDamage = 1.0f;
    float m_fStun = 1.0f;
    float m_fMomentum = 1.0f;
    int32_t m_bShowIcon = 0;
    int32_t m_Icon = 0;
};

// Multiplies the wrestler's incoming damage and stun factors; a factor of 0.0 leaves its field alone.
class GameBuffIncomingDamage final : public GameBuffEffectKind<BT_INCOMING_DAMAGE> {
public:
    using GameBuffEffectKind::GameBuffEffectKind;
    int Init(UGameBuffParametersBase& params) override { return InitIncoming(params); }
    void ApplyEffect() override { ApplyFactors(); }
    void RemoveEffect() override { RemoveFactors(); }
    void ScaleBuff(float fScale) override { ScaleFactors(fScale); }

    int InitIncoming(UGameBuffParametersBase& params);
    void ApplyFactors();
    void RemoveFactors();
    void ScaleFactors(float fScale);

    float m_fDamage = 1.0f;
    float m_fStun = 1.0f;
};

// Hurts (or with negative amounts heals) the wrestler once per interval. Its add and remove steps do
// nothing: an ended buff keeps its slot until its cooldown runs out or the pool runs short.
class GameBuffDamageOverTime final : public GameBuffKind<BT_DOT> {
public:
    using GameBuffKind::GameBuffKind;
    int Init(UGameBuffParametersBase& params) override { return InitDamageOverTime(params); }
    void OnAdd() override {}
    void OnRemove() override {}
    void Tick(float fDeltaTime) override { TickDamage(fDeltaTime); }

    int InitDamageOverTime(UGameBuffParametersBase& params);
    void TickDamage(float fDeltaTime);

    float m_fTimeBetweenDamaging = 0.0f;
    float m_fElapsedTimeSinceLastDamage = 0.0f;
    float m_fHeadDamage = 0.0f, m_fBodyDamage = 0.0f, m_fArmsDamage = 0.0f, m_fLegsDamage = 0.0f;
    float m_fStunDamage = 0.0f;
    int32_t m_bUsePercent = 0;
};

// Builds a percentage over time (inside the listed ring volumes when it must) and, on its trigger
// name, starts another buff scaled by it.
class GameBuffBuildupBuff final : public GameBuffKind<BT_BUILD_UP> {
public:
    using GameBuffKind::GameBuffKind;
    ~GameBuffBuildupBuff() { m_aVolumesToConsider.Empty(); }
    int Init(UGameBuffParametersBase& params) override { return InitBuildup(params); }
    void Tick(float fDeltaTime) override { TickBuildup(fDeltaTime); }
    void ProcessBuffTriggerName(FName triggerName) override { ApplyOnTrigger(triggerName); }

    int InitBuildup(UGameBuffParametersBase& params);
    void TickBuildup(float fDeltaTime);
    void ApplyOnTrigger(FName triggerName);

    UGameBuffParametersBase* m_pBuffParamsToApply = nullptr;
    TArrayNoInit<uint8_t> m_aVolumesToConsider;
    float m_fCurrentPercentage = 0.0f;
    float m_fPercentChange_PerSecond = 0.0f;
    float m_fPercentChange_Limit = 0.0f;
    bool m_bApplyOnlyOnce = false;
    bool m_bMustBeInVolume = false;
    bool m_bZeroUponLeavingVolume = false;
    FName m_oApplyBuff_TriggerName;
};

// Adds health, energy and finisher meter once when it starts; nothing is taken back.
class GameBuffModifyAttributes final : public GameBuffKind<BT_MOD_ATTR> {
public:
    using GameBuffKind::GameBuffKind;
    int Init(UGameBuffParametersBase& params) override { return InitAttributes(params); }
    void OnAdd() override {
        GameActiveBuff::OnAdd();
        AddAttributes();
    }

    int InitAttributes(UGameBuffParametersBase& params);
    void AddAttributes();

    float m_HealthChange = 0.0f, m_EnergyChange = 0.0f, m_FinisherChange = 0.0f;
};

// ---------------------------------------------------------------------------------------------------
// Momentum.

// A buff whose strength its holder sets before every start (1.0 is full strength).
class GameDiminishingBuff : public GameActiveBuff {
public:
    explicit GameDiminishingBuff(AGamePawn* _pPawn) : GameActiveBuff(_pPawn) {}
    virtual void SetDiminish(float fValue) { m_fCurrentDiminish = fValue; }

    float m_fCurrentDiminish = 1.0f;
};

// Moves momentum at a rate per second towards a limit it never reaches.
class GameBuffMomentumChange final : public GameDiminishingBuff {
public:
    using GameDiminishingBuff::GameDiminishingBuff;
    int Init(UGameBuffParametersBase& params) override { return InitChange(params); }
    BuffTypes GetBuffType() override { return BT_MOMENTUM_CHANGE; }
    void Tick(float fDeltaTime) override { TickChange(fDeltaTime); }

    int InitChange(UGameBuffParametersBase& params);
    void TickChange(float fDeltaTime);

    float m_fMomentumChange_PerSecond = 0.0f;
    int32_t m_iMomentumChange_Limit = 0;
    float m_fAccumulatedChange = 0.0f;
};

// Multiplies the momentum damage and momentum stun factors.
class GameBuffMomentumDamage final : public GameBuffEffectKind<BT_MOMENTUM_DAMAGE> {
public:
    using GameBuffEffectKind::GameBuffEffectKind;
    int Init(UGameBuffParametersBase& params) override { return InitMomentumDamage(params); }
    void ApplyEffect() override { ApplyFactors(); }
    void RemoveEffect() override { RemoveFactors(); }

    int InitMomentumDamage(UGameBuffParametersBase& params);
    void ApplyFactors();
    void RemoveFactors();

    float m_fDamage = 1.0f;
    float m_fStun = 1.0f;
};

// Widens the reversal and counter windows and raises the health a reversal gives back.
class GameBuffMomentumReversal final : public GameBuffEffectKind<BT_MOMENTUM_REVERSAL> {
public:
    using GameBuffEffectKind::GameBuffEffectKind;
    int Init(UGameBuffParametersBase& params) override { return InitReversal(params); }
    void ApplyEffect() override { ApplyReversal(1); }
    void RemoveEffect() override { ApplyReversal(-1); }

    int InitReversal(UGameBuffParametersBase& params);
    // Adds (Sign 1) or takes off (Sign -1) the window modifier and the health gain.
    void ApplyReversal(int Sign);

    int32_t m_iHealthGain = 0;
    float m_fReversalWindowModifier = 0.0f;
};

// Multiplies the walking speed; a factor of 0.0 leaves it alone.
class GameBuffMomentumWalkSpeed final : public GameBuffEffectKind<BT_MOMENTUM_WALK_SPEED> {
public:
    using GameBuffEffectKind::GameBuffEffectKind;
    int Init(UGameBuffParametersBase& params) override { return InitWalkSpeed(params); }
    void ApplyEffect() override { MultiplyWalkSpeed(m_pPawn, m_fWalkSpeedMultiplier); }
    void RemoveEffect() override { DivideWalkSpeed(m_pPawn, m_fWalkSpeedMultiplier); }

    int InitWalkSpeed(UGameBuffParametersBase& params);
    // The walk-speed factor of the walk-speed, impact and weapon kinds; 0.0 changes nothing.
    static void MultiplyWalkSpeed(AGamePawn* Pawn, float Factor);
    static void DivideWalkSpeed(AGamePawn* Pawn, float Factor);

    float m_fWalkSpeedMultiplier = 1.0f;
};

// ---------------------------------------------------------------------------------------------------
// Stuns.

// A stun time shortened by the wrestler's momentum state (0 to 4; other states keep it).
float ReduceStunTimeByMomentum(float Time, int MomentumState);

// Stuns the wrestler for a time in ticks picked by the body's damage band.
class GameBuffInstantStun final : public GameBuffEffectKind<BT_INSTANT_STUN> {
public:
    using GameBuffEffectKind::GameBuffEffectKind;
    int Init(UGameBuffParametersBase& params) override { return InitInstantStun(params); }
    void ApplyEffect() override { StunPawn(); }
    void RemoveEffect() override { UnstunPawn(); }

    int InitInstantStun(UGameBuffParametersBase& params);
    void StunPawn();
    void UnstunPawn();

    int32_t m_iHealthiestStunTime = 0, m_iHealthyStunTime = 0, m_iSlightlyInjuredStunTime = 0,
            m_iSeverelyInjuredStunTime = 0, m_iCriticallyInjuredStunTime = 0;
};

// Stuns the wrestler for a time in seconds picked by the body's damage band; a won stun mini-game
// ends it.
class GameBuffStunNative final : public GameBuffKind<BT_STUN_NATIVE> {
public:
    using GameBuffKind::GameBuffKind;
    int Init(UGameBuffParametersBase& params) override { return InitNativeStun(params); }
    void OnAdd() override {
        GameActiveBuff::OnAdd();
        StunPawn();
    }
    void OnRemove() override { RemoveNativeStun(); }
    void RecieveEvent(unsigned char Event, void* Data) override { ReceiveNativeStun(Event, Data); }

    int InitNativeStun(UGameBuffParametersBase& params);
    void StunPawn();
    void RemoveNativeStun();
    void ReceiveNativeStun(unsigned char Event, void* Data);

    // Builds the kind's default record (stun times 9 to 13 s) once; later calls leave it as it is.
    static void InitializeStunNative();
    static UGameBuffStunNativeParams* s_pDefaultParams;

    int32_t m_bIsInOnRemove = 0;
};

// ---------------------------------------------------------------------------------------------------
// Impact.

// The full-meter state: momentum pinned at the maximum and a changed walking speed; its end leaves
// the meter at half.
class GameBuffImpact final : public GameBuffEffectKind<BT_IMPACT> {
public:
    using GameBuffEffectKind::GameBuffEffectKind;
    int Init(UGameBuffParametersBase& params) override { return InitImpact(params); }
    void ApplyEffect() override { StartImpact(); }
    void RemoveEffect() override { EndImpact(); }
    void Tick(float fDeltaTime) override { TickImpact(fDeltaTime); }

    int InitImpact(UGameBuffParametersBase& params);
    void StartImpact();
    void EndImpact();
    void TickImpact(float fDeltaTime);

    float m_fWalkSpeedMultiplier = 1.0f;
};

// Lasts while the wrestler is flagged ready for impact and ends once the hits it takes reach the
// wrestler's impact damage threshold.
class GameBuffImpactReady final : public GameBuffKind<BT_IMPACT_READY> {
public:
    using GameBuffKind::GameBuffKind;
    int Init(UGameBuffParametersBase& params) override { return InitImpactReady(params); }
    void OnRemove() override {
        GameActiveBuff::OnRemove();
        ClearReady();
    }
    void Tick(float fDeltaTime) override { TickImpactReady(fDeltaTime); }

    int InitImpactReady(UGameBuffParametersBase& params);
    void ClearReady();
    void TickImpactReady(float fDeltaTime);

    // Builds the kind's default record once; later calls leave it as it is.
    static void InitializeImpactReady();
    static UGameBuffParametersBase* s_pDefaultParams;
};

// ---------------------------------------------------------------------------------------------------
// Tag team.

// While it runs on a wrestler, another buff runs on the wrestler's tag partner.
class GameBuffTagPartner final : public GameBuffKind<BT_TAG_PARTNER> {
public:
    using GameBuffKind::GameBuffKind;
    int Init(UGameBuffParametersBase& params) override { return InitTagPartner(params); }
    void OnRemove() override {
        KillPartnerBuff();
        GameActiveBuff::OnRemove();
    }

    int InitTagPartner(UGameBuffParametersBase& params);
    void KillPartnerBuff();

    UGameBuffParametersBase* m_pBuffParamsToApply = nullptr;
    int32_t m_bBuffApplied = 0;
    int32_t m_bMustBeTaggedIn = 0, m_bMustBeTaggedOut = 0, m_bMustBeInCorner = 0, m_bPartnerMustBeInCorner = 0;
};

// The time a tagged-in wrestler may stay in the ring; its end hands a human wrestler to the computer
// and sets the tag cooldown.
class GameBuffTagTeamInRing final : public GameBuffKind<BT_TAG_TEAM> {
public:
    using GameBuffKind::GameBuffKind;
    int Init(UGameBuffParametersBase& params) override { return InitInRing(params); }
    // The base add step is not run.
    void OnAdd() override { WarnInRing(); }
    void OnRemove() override {
        EndInRing();
        GameActiveBuff::OnRemove();
    }

    int InitInRing(UGameBuffParametersBase& params);
    void WarnInRing();
    void EndInRing();

    float m_fCoolDownTime = 0.0f;
};

// ---------------------------------------------------------------------------------------------------
// Weapons.

// Runs on a wrestler carrying a weapon: a walk-speed factor, and a hit makes it drop the weapon.
class GameBuffWeapon final : public GameBuffEffectKind<BT_WEAPON> {
public:
    using GameBuffEffectKind::GameBuffEffectKind;
    int Init(UGameBuffParametersBase& params) override { return InitWeapon(params); }
    void ApplyEffect() override { GameBuffMomentumWalkSpeed::MultiplyWalkSpeed(m_pPawn, m_fWalkSpeedMultiplier); }
    void RemoveEffect() override { GameBuffMomentumWalkSpeed::DivideWalkSpeed(m_pPawn, m_fWalkSpeedMultiplier); }
    void RecieveEvent(unsigned char Event, void* Data) override { ReceiveWeapon(Event, Data); }

    int InitWeapon(UGameBuffParametersBase& params);
    void ReceiveWeapon(unsigned char Event, void* Data);

    // "ChairReactFlyAway", made with the manager's other shared names.
    static FName TriggerName_FlyAway;

    float m_fWalkSpeedMultiplier = 1.0f;
};

// The damage a weapon takes per hit and the triggers it sends as it breaks; what it does with a hit
// is not decided, so it only ends by the base rules.
class GameBuffWeaponBreak final : public GameBuffKind<BT_WEAPON_BREAK> {
public:
    using GameBuffKind::GameBuffKind;
    ~GameBuffWeaponBreak() { m_Triggers.Empty(); }
    int Init(UGameBuffParametersBase& params) override { return InitWeaponBreak(params); }

    int InitWeaponBreak(UGameBuffParametersBase& params);

    float m_fDamage = 0.0f;
    TArrayNoInit<FTriggerAtHealth> m_Triggers;
    bool m_ResetHealthOnDone = false;
};

// ---------------------------------------------------------------------------------------------------
// Taunt.

// Regenerates health while the taunt plays; a taunt that runs to its end grants a timed attack bonus
// and momentum and takes momentum from the target.
class GameBuffTaunt final : public GameBuffKind<BT_TAUNT> {
public:
    using GameBuffKind::GameBuffKind;
    int Init(UGameBuffParametersBase& params) override { return InitTaunt(params); }
    void RecieveEvent(unsigned char Event, void* Data) override { ReceiveTaunt(Event, Data); }

    int InitTaunt(UGameBuffParametersBase& params);
    void ReceiveTaunt(unsigned char Event, void* Data);
    // Limits one body part's regeneration by its cap (percent of the part's total; 0 or less: none)
    // and counts it into the part's total healed.
    void HealthCap(float& fToHeal, float& fTotalHealed, float fPercentCap, int iBodyPart);

    float m_fDamage = 0.0f, m_fStun = 0.0f, m_fMomentum = 0.0f;
    int32_t m_iAttackerGain = 0;
    int32_t m_iVictimLoss = 0;
    float m_fTotalHealedHead = 0.0f, m_fTotalHealedBody = 0.0f, m_fTotalHealedArms = 0.0f, m_fTotalHealedLegs = 0.0f;
    float m_fHeadPercentCap = 0.0f, m_fBodyPercentCap = 0.0f, m_fArmsPercentCap = 0.0f, m_fLegsPercentCap = 0.0f;
    float m_fAttackBonusDuation = 0.0f;
    int32_t m_bShouldDiminish = 0;
};

// ---------------------------------------------------------------------------------------------------
// Mash mini-games: the pin escape, the stun game, the button-mash duel and the grab escape.

// Sends a trigger name to a wrestler's animation state machine (none for a missing wrestler or machine).
void SendMiniGameTrigger(AGamePawn* Pawn, const FName& Name);

// The pinned wrestler's kick-out game: it mashes against the pinning wrestler while the referee
// counts; reaching the target is a kick-out, else the pin succeeds and may end the match.
class GameBuffPinMiniGame final : public GameBuffKind<BT_PIN_GAME> {
public:
    explicit GameBuffPinMiniGame(AGamePawn* _pPawn);
    int Init(UGameBuffParametersBase& params) override { return InitPin(params); }
    void OnAdd() override { AddPin(); }
    void OnRemove() override { RemovePin(); }
    void Tick(float fDeltaTime) override { TickPin(fDeltaTime); }
    void RecieveEvent(unsigned char Event, void* Data) override { ReceivePin(Event, Data); }

    int InitPin(UGameBuffParametersBase& params);
    void AddPin();
    void RemovePin();
    void TickPin(float fDeltaTime);
    void ReceivePin(unsigned char Event, void* Data);

    // "PinMiniGameWon".
    static FName TriggerName_GameWon;
    // The delay after the start at which a rope break is called, in seconds.
    static constexpr float s_fRopeBreakDelayTime = 0.125f;

    GameBuffShakeStickInterface m_ShakeStick;
    FGameBuffSoundEvent m_PinCount1, m_PinCount2, m_PinCount3, m_KickOut, m_MatchOver, m_RopeBreak;
    FGameBuffShakeStickMomentumParams MomentumMod;
    uint8_t m_bCalled2CountSound : 1;
    uint8_t m_bCalled3CountSound : 1;
    uint8_t m_bGameWon : 1;
    uint8_t m_bShouldCallRopeBreak : 1;
    uint8_t m_bRopeBreakCalled : 1;
    uint8_t m_bSuccessEndsMatch : 1;
    uint8_t m_bDisplay3Count : 1;
    FName PinMinigameLostTrigger, PinRopeBreakTrigger, PinMiniGameWonTrigger;
};

// A stunned wrestler's recovery: it runs until the wrestler is unstunned (or the base rules end it)
// and on removal sends the won or lost trigger. Its counter is never started: it is built complete
// and stick-only, so the removal always sends the won trigger and leaves a full-HUD game's widget.
class GameBuffStunMiniGame final : public GameBuffKind<BT_STUN_GAME> {
public:
    explicit GameBuffStunMiniGame(AGamePawn* _pPawn);
    int Init(UGameBuffParametersBase& params) override { return InitStunGame(params); }
    void OnAdd() override {
        GameActiveBuff::OnAdd();
        m_bIsInOnRemove = 0;
    }
    void OnRemove() override { RemoveStunGame(); }
    void RecieveEvent(unsigned char Event, void* Data) override { ReceiveStunGame(Event, Data); }

    int InitStunGame(UGameBuffParametersBase& params);
    void RemoveStunGame();
    void ReceiveStunGame(unsigned char Event, void* Data);

    // "StunMiniGameWon" and "StunMiniGameLost".
    static FName TriggerName_GameWon, TriggerName_GameLost;

    GameBuffShakeStickInterface m_ShakeStick;
    int32_t m_bIsInOnRemove = 0;
};

// A mashing race between the wrestler and its target at the start: the first to reach the count wins
// (the buff's wrestler when both do in one frame); the lifetime running out is a draw.
class GameBuffButtonMashMiniGame final : public GameBuffKind<BT_BUTTONMASH_GAME> {
public:
    explicit GameBuffButtonMashMiniGame(AGamePawn* _pPawn);
    int Init(UGameBuffParametersBase& params) override { return InitButtonMash(params); }
    void OnAdd() override { AddButtonMash(); }
    void OnRemove() override { RemoveButtonMash(); }
    void Tick(float fDeltaTime) override { TickButtonMash(fDeltaTime); }

    int InitButtonMash(UGameBuffParametersBase& params);
    void AddButtonMash();
    void RemoveButtonMash();
    void TickButtonMash(float fDeltaTime);
    // Takes the trigger objects' names and the event names; 0 when a trigger name is "NONE".
    int ValidateParams(UGameBuffButtonMashMiniGameParams* inParams);

    // "GrabButtonMash_Win", "GrabButtonMash_Lose" and "GrabButtonMash_Draw".
    static FName FName_GrabButtonMash_Win, FName_GrabButtonMash_Lose, FName_GrabButtonMash_Draw;

    GameBuffShakeStickInterface m_ShakeStickP1;
    GameBuffShakeStickInterface m_ShakeStickP2;
    int32_t m_bGameWon = 0;
    FName m_TriggerName_Won, m_TriggerName_Loss, m_TriggerName_Draw;
    FName m_sSceneEvent_Start, m_sSceneEvent_Win, m_sSceneEvent_Lose, m_sSceneEvent_Draw, m_sSceneEvent_ButtonPress,
        m_sSceneEvent_BuildOff;
    AGamePawn* m_pOpponentPawn = nullptr;
};

// A grabbed wrestler's escape: it mashes against the grabber; escaping before the time runs out wins.
// Optionally the grab hurts: an opening hit from the grabber's move and bonus damage at a period.
class GameBuffGrabMiniGame final : public GameBuffKind<BT_GRAB_GAME> {
public:
    explicit GameBuffGrabMiniGame(AGamePawn* _pPawn);
    int Init(UGameBuffParametersBase& params) override { return InitGrab(params); }
    void OnAdd() override { AddGrab(); }
    void OnRemove() override { RemoveGrab(); }
    void Tick(float fDeltaTime) override { TickGrab(fDeltaTime); }

    int InitGrab(UGameBuffParametersBase& params);
    void AddGrab();
    void RemoveGrab();
    void TickGrab(float fDeltaTime);
    // One bonus hit of the per-second amount from the grabber; nothing without damage or a grabber.
    void ApplyBonusDamage();

    GameBuffShakeStickInterface m_ShakeStick;
    FName m_GrabMiniGameWonTrigger, m_GrabMiniGameLostTrigger;
    FGameBuffSoundEvent m_Grab_In, m_Grab_Out, m_Grab_Button;
    FName m_Grab_In_Scene_Event, m_Grab_Out_Scene_Event, m_Grab_Button_Scene_Event, m_Grab_Win_Scene_Event,
        m_Grab_Lose_Scene_Event;
    int32_t m_bApplyDamage = 0;
    int32_t m_nTotalBonusDamage = 0;
    float m_fFrequencyTickBonusDamageInSeconds = 0.0f;
    float m_fBonusDamagePerSecond = 0.0f;
    int32_t m_bGameWon = 0;
    float m_fTimeSinceDamage = 0.0f;
};

// ---------------------------------------------------------------------------------------------------
// Counter, whip timer, cocky pin, cage shake and the submission game.

// Opens a counter volume when the wrestler presses one of its buttons; ends on the first counter-volume
// hit or the first hit taken.
class GameBuffReactionCounter final : public GameBuffKind<BT_REACTION_COUNTER> {
public:
    using GameBuffKind::GameBuffKind;
    ~GameBuffReactionCounter() { m_Buttons.Empty(); }
    int Init(UGameBuffParametersBase& params) override { return InitReactionCounter(params); }
    void OnRemove() override { RemoveReactionCounter(); }
    void RecieveEvent(unsigned char Event, void* Data) override { ReceiveReactionCounter(Event, Data); }

    int InitReactionCounter(UGameBuffParametersBase& params);
    void RemoveReactionCounter();
    void ReceiveReactionCounter(unsigned char Event, void* Data);

    float m_fWidth = 0.0f, m_fLength = 0.0f, m_fHeight = 0.0f;
    float m_fRotation = 0.0f;
    float m_fOffsetX = 0.0f, m_fOffsetY = 0.0f, m_fOffsetZ = 0.0f;
    int32_t m_bUseHitVolumesForCounterVolumes = 0;
    TArrayNoInit<int32_t> m_Buttons;  // EPlayerButtonType values
};

// The run after an Irish whip: its end (unless the buff is restarted) sends the trigger that ends the
// run.
class GameBuffIrishWhipTimer final : public GameBuffKind<BT_IRISH> {
public:
    using GameBuffKind::GameBuffKind;
    int Init(UGameBuffParametersBase& params) override { return InitIrishWhipTimer(params); }
    void OnAdd() override {
        GameActiveBuff::OnAdd();
        StartRun();
    }
    void OnRemove() override { EndRun(); }

    int InitIrishWhipTimer(UGameBuffParametersBase& params);
    void StartRun();
    void EndRun();

    FName m_TriggerName = BuffNameNone();
};

// A showboating pin: the referee's count one at the start, two and three a set time apart, then the
// match-over cue and the end.
class GameBuffCockyPin final : public GameBuffKind<BT_PIN_COCKY> {
public:
    using GameBuffKind::GameBuffKind;
    int Init(UGameBuffParametersBase& params) override { return InitCockyPin(params); }
    void OnAdd() override {
        GameActiveBuff::OnAdd();
        StartCount();
    }
    void Tick(float fDeltaTime) override { TickCount(fDeltaTime); }

    int InitCockyPin(UGameBuffParametersBase& params);
    void StartCount();
    void TickCount(float fDeltaTime);

    FGameBuffSoundEvent m_PinCount1, m_PinCount2, m_PinCount3, m_MatchOver;
    float m_fSecondsBetweenCount = 0.0f;
    int32_t m_bCalled2CountSound = 0;
    int32_t m_bCalled3CountSound = 0;
};

// Shaking the cage: a number of shakes is free, after that each shake may make the cage react.
class GameBuffCageShake final : public GameBuffKind<BT_CAGE_SHAKE> {
public:
    using GameBuffKind::GameBuffKind;
    int Init(UGameBuffParametersBase& params) override { return InitCageShake(params); }
    void RecieveEvent(unsigned char Event, void* Data) override { ReceiveCageShake(Event, Data); }

    int InitCageShake(UGameBuffParametersBase& params);
    void ReceiveCageShake(unsigned char Event, void* Data);

    int32_t m_ShakesAllowed = 0;
    int32_t m_InitialShakesAllowed = 0;
    float m_ReactChance = 0.0f;  // percent
    FName m_ChanceSuccessTrigger = BuffNameNone();
};

// The rope-break timer of a submission hold near the ropes: it counts whole seconds up on the
// holder's HUD and breaks the hold once its limit has passed.
class SubmissionRopeBreak {
public:
    // The time a hold near the ropes may last.
    static constexpr float s_fRopeBreakWarningTime = 5.0f;

    SubmissionRopeBreak() { InitSubmissionRopeBreak(s_fRopeBreakWarningTime); }
    void InitSubmissionRopeBreak(float fTimeLimit);
    void ResetSubmissionRopeBreak();
    // Starts (true) or stops the timer from zero; the same value again changes nothing.
    void ActivateSubmissionRopeBreak(bool bVal);
    void TickSubmissionRopeBreak(AGamePawn* pPawn, float fDeltaTime);
    // The two wrestlers of the hold, seen from either of them: a puppet master holds the first
    // wrestler of his slave list; anyone else is held by his own master. Either may come back null.
    static void FindHoldPair(AGamePawn* pPawn, AGamePawn*& Grabber, AGamePawn*& Victim);

    float m_fTimeAccumulated = 0.0f;
    float m_fTimeLimit = 0.0f;
    bool m_bRopeBreakActive = false;
};

// The duel of button sequences during a submission hold, started on the wrestler in the hold: the
// victim escapes by finishing a sequence first or when the holder has missed too often; after a set
// number of sequences the holder finishes, the victim gives up.
class GameBuffSubmissionMiniGame final : public GameBuffKind<BT_SUBMISSION_GAME> {
public:
    explicit GameBuffSubmissionMiniGame(AGamePawn* _pPawn);
    int Init(UGameBuffParametersBase& params) override { return InitSubmission(params); }
    void OnAdd() override { StartSubmission(); }
    void OnRemove() override { EndSubmission(); }
    void Tick(float fDeltaTime) override { TickSubmission(fDeltaTime); }
    void RecieveEvent(unsigned char Event, void* Data) override { ReceiveSubmission(Event, Data); }

    int InitSubmission(UGameBuffParametersBase& params);
    void StartSubmission();
    void EndSubmission();
    void TickSubmission(float fDeltaTime);
    void ReceiveSubmission(unsigned char Event, void* Data);

    static FName s_WonTriggerName, s_LostTriggerName, s_MissedTriggerName, s_RopeBreakTriggerName,
        s_BreakUpTriggerName, s_SubmissionCancelButton;

    GameBuffSimonSaysInterface m_SimonSays;
    SubmissionRopeBreak m_oRopeBreak;
    FGameBuffSoundEvent m_SubSound;
    int32_t m_iMaxCount = 0;
    int32_t m_iCount = 0;
};

// ---------------------------------------------------------------------------------------------------
// The bouncing-bar games: the metronome and Crosswire kinds play one round of the timing bar per run;
// a hit adds to a meter on the wrestler that carries over from run to run.

// The swing time of a bar game from its stored base time b, its speed multiplier and the wrestler's
// meter in percent: b * (b / (b + m * r)) with m the meter / 100 and r = multiplier * b - b; 0 (the
// swing starts over) when b, m or r is 0 or the formula has no value.
float BouncingBarTimeFromMeter(float fBaseTime, float fSpeedMultiplier, float fMeterPercent);

// The metronome: a full meter completes a stage; completing the last stage wins the match for the
// wrestler as a steel-cage win.
class GameBuffMetronomeMiniGame final : public GameBuffKind<BT_METRONOME_GAME> {
public:
    explicit GameBuffMetronomeMiniGame(AGamePawn* _pPawn);
    ~GameBuffMetronomeMiniGame() { m_tStages.Empty(); }
    int Init(UGameBuffParametersBase& params) override { return InitMetronome(params); }
    void OnAdd() override { AddMetronome(); }
    void OnRemove() override { RemoveMetronome(); }
    void Tick(float fDeltaTime) override { TickMetronome(fDeltaTime); }
    void RecieveEvent(unsigned char Event, void* Data) override { ReceiveMetronome(Event, Data); }

    int InitMetronome(UGameBuffParametersBase& params);
    void AddMetronome();
    void RemoveMetronome();
    void TickMetronome(float fDeltaTime);
    void ReceiveMetronome(unsigned char Event, void* Data);
    int ValidateParams(UGameBuffMetronomeMiniGameParams* inParams);
    // The bar's fill from a meter percentage, clamped to 0..100.
    void SetMeterPercentage(float percent);
    // The swing time from the stored base time and the wrestler's meter.
    void SetBounceSpeedFromMeter();

    // "MetronomeMiniGameLost" and "MetronomeMiniGameWon".
    static FName FName_MetronomeMiniGameLost, FName_MetronomeMiniGameWon;

    struct tStageInfo {
        FName StageCompletedTrigger;
        int32_t bKillBuffOnStageCompletion;
    };

    GameBuffBouncingBallInterface m_BouncingBall;
    int32_t m_bTriggerSent = 0;
    float m_fStoredBaseTimeLength = 0.0f;
    int32_t m_nNumberOfStages = 0;
    float m_fSuccessZoneLength = 0.0f;
    float m_fBarTimeLength = 0.0f, m_fWaitToStartTime = 0.0f;
    int32_t m_iNumberOfCycles = 0;
    float m_fSuccessRewardPercentage = 0.0f, m_fBouncingBarSpeedMultiplier = 0.0f;
    FGameBuffSoundEvent m_MetronomeSound;
    FName m_FMiniGameCompletedTrigger = BuffNameNone();
    FName m_FTriggerNameLost = BuffNameNone(), m_FTriggerNameWon = BuffNameNone();
    FName m_sSceneEvent_Start = BuffNameNone(), m_sSceneEvent_BuildOff = BuffNameNone(),
          m_sSceneEvent_Fail = BuffNameNone(), m_sSceneEvent_Success = BuffNameNone();
    // Per stage: its completed trigger and whether completing it ends the run. Built anew by every
    // Init and kept through the removal, which runs before the stage just completed is read.
    TArrayNoInit<tStageInfo> m_tStages;
};

// The Crosswire: a hit raises the wrestler's meter; at 100 his machine hears the match-winning event.
class GameBuffCrosswireMiniGame final : public GameBuffKind<BT_CROSSWIRE> {
public:
    explicit GameBuffCrosswireMiniGame(AGamePawn* _pPawn);
    int Init(UGameBuffParametersBase& params) override { return InitCrosswire(params); }
    void OnAdd() override { AddCrosswire(); }
    void OnRemove() override { RemoveCrosswire(); }
    void Tick(float fDeltaTime) override { TickCrosswire(fDeltaTime); }
    void RecieveEvent(unsigned char Event, void* Data) override { ReceiveCrosswire(Event, Data); }

    int InitCrosswire(UGameBuffParametersBase& params);
    void AddCrosswire();
    void RemoveCrosswire();
    void TickCrosswire(float fDeltaTime);
    void ReceiveCrosswire(unsigned char Event, void* Data);
    void SetBounceSpeedFromMeter();

    // "CrosswireMiniGameWon" and "CrosswireMiniGameLost".
    static FName TriggerName_GameWon, TriggerName_GameLost;

    GameBuffBouncingBallInterface m_BouncingBall;
    float m_fSuccessRewardPercentage = 0.0f;
    float m_fBouncingBarSpeedMultiplier = 0.0f;
    FGameBuffSoundEvent m_CrosswireSound;
    bool m_bTriggerSent = false;
    float m_fStoredBaseTimeLength = 0.0f;
    // The bar's one hit zone, the record's zone size (the bar keeps a pointer to it).
    TArrayNoInit<float> m_afSuccessZoneLength;
};

// ---------------------------------------------------------------------------------------------------
// The send-trigger buff: it watches the send triggers of its record and, as each fires, sends its
// trigger name to the wrestler's machine and raises its game event; it ends once none is left.
class GameSendTriggerInterface;
class UGameSendTrigger;

class GameBuffSendTrigger final : public GameBuffKind<BT_SEND_TRIGGER> {
public:
    explicit GameBuffSendTrigger(AGamePawn* _pPawn);
    ~GameBuffSendTrigger() { m_stiSendTriggers.Empty(); }
    int Init(UGameBuffParametersBase& params) override { return InitSendTrigger(params); }
    void OnAdd() override { AddSendTrigger(); }
    void OnRemove() override { RemoveSendTrigger(); }
    void Tick(float fDeltaTime) override { TickSendTrigger(fDeltaTime); }

    int InitSendTrigger(UGameBuffParametersBase& params);
    void AddSendTrigger();
    void RemoveSendTrigger();
    void TickSendTrigger(float fDeltaTime);
    int ValidateParams(UGameBuffSendTriggerParams* inParams);
    void ProcessSendTrigger(float fDeltaTime, int inIndex);
    void SetCurrentTriggerName(int inIndex);

    int32_t m_nNumOfTriggers = 0;
    FName m_CurrentTriggerName = BuffNameNone();
    FName m_CurrentSceneEventName = BuffNameNone();
    TArrayNoInit<GameSendTriggerInterface*> m_stiSendTriggers;
    int32_t m_bSequential = 0;
};

// The rope-break rule's allowed distance from the ropes, and the test whether a wrestler is close
// enough to a rope line for a rope break to count (1) or not (0).
class UGamePinRopeBreakInterface {
public:
    static void InitializeRopeBreak();
    static int32_t CheckRopeBreak(AGamePawn* Pawn);
    static float s_fAllowableDistanceFromRopes;
};
