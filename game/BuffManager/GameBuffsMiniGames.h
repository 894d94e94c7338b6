// The older mini-game player buffs: submission (333), pin (335), Crosswire (340) and stun (344).
// Stand-in: the four classes with their kind codes and empty operations, until the mini-games land.
#pragma once

#include "game/BuffManager/GameBuffsPlayer.h"

class UGameSubmissionMiniGameBuff : public UGamePlayerBuff {
public:
    UGameSubmissionMiniGameBuff() { BuffType = PLAYERBUFF_SUBMISSION_MINIGAME; }
    void Tick(float) {}
    void OnAdd() {}
    void RecieveEvent(EBuffEventType, void*) {}
    void OnRemove() {}
};

class UGamePinMiniGameBuff : public UGamePlayerBuff {
public:
    UGamePinMiniGameBuff() { BuffType = PLAYERBUFF_PIN_MINIGAME; }
    void Tick(float) {}
    void OnAdd() {}
    void RecieveEvent(EBuffEventType, void*) {}
    void OnRemove() {}
};

class UGameCrosswireMiniGameBuff : public UGamePlayerBuff {
public:
    UGameCrosswireMiniGameBuff() { BuffType = PLAYERBUFF_CROSSWIRE_MINIGAME; }
    void Tick(float) {}
    void OnAdd() {}
    void RecieveEvent(EBuffEventType, void*) {}
    void OnRemove() {}
};

class UGameStunMiniGameBuff : public UGamePlayerBuff {
public:
    UGameStunMiniGameBuff() { BuffType = PLAYERBUFF_STUN_MINIGAME; }
    void Tick(float) {}
    void OnAdd() {}
    void RecieveEvent(EBuffEventType, void*) {}
    void OnRemove() {}
};
