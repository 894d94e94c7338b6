// The buff parameter file "BUFFS/BPRMS_BE.BIN" and the registry of the match's records.
//
// The file is a run of entries without a header: a 64-byte NUL-padded name, a big-endian type code
// and the record of that type, padded to the next multiple of 32 (at least one byte of padding).
// Records are read field by field through the field table of Parameters.h.
#pragma once

#include <cstdint>

#include "game/BuffManager/Parameters.h"
#include "game/UnMiniCore/UnTemplate.h"

class AnimFSMMachine;

constexpr int32_t BPRM_NAMELEN = 64;
// The width of a name text inside a record.
constexpr int32_t BPRM_TEXTLEN = 64;
// The width of a script event name in the metronome and button-mash records.
constexpr int32_t BPRM_EVENTLEN = 32;
// The width of a sound cue text.
constexpr int32_t BPRM_SOUNDLEN = 32;
extern const char* const kBuffParamFileName;  // "BUFFS/BPRMS_BE.BIN"

// The records of the current match by name. Several records may share a name; a lookup finds the one
// registered last.
extern TMap<FName, UGameBuffParametersBase*> gBuffParams;

// Reads the whole file into the registry (without emptying it first); 1 at the file's end, 0 when the
// file cannot be opened.
int LoadBuffParamInstances();
// Frees every registered record and empties the registry.
void UnloadBuffParamInstances();
// Reports every state name of the registered records (the kill-on-state lists) that the machine does not
// carry, naming the file and the record; such a name can never end a buff. Returns how many.
int32_t ReportUnknownBuffStateNames(AnimFSMMachine& Machine);
// The registered record of that name, or null.
UGameBuffParametersBase* FindBuffParam(FName& name);

// Reads a type code and the record after it from an open file; returns the bytes consumed. For type
// code 0 it prints a warning and leaves outBuff as it was. Also used for the records embedded in
// character data files, which carry no name and no padding. A file that ends inside a record stops
// the program with "LoadBuffInstances failed - unexpected EOF!".
int ReadBuffParams(int32_t file, UGameBuffParametersBase*& outBuff);
// The bytes ReadBuffParams would consume at the file's position, walked without building the record
// and without stopping the program: -1 when the record's type has no reader or the record does not
// fit in `limit` bytes (or in the file). The file's position is left where it was.
int32_t BuffParamsRecordBytes(int32_t file, uint32_t limit);

// The readers of the record classes: each allocates a record, stores it in `object`, reads its fields
// and returns their byte count.
int CreateFromFile_GameBuffParametersBase(int32_t& file, UGameBuffParametersBase*& object);
int CreateFromFile_GameBuffOutgoingDamageParams(int32_t& file, UGameBuffOutgoingDamageParams*& object);
int CreateFromFile_GameBuffIncomingDamageParams(int32_t& file, UGameBuffIncomingDamageParams*& object);
int CreateFromFile_GameBuffInstantStunParams(int32_t& file, UGameBuffInstantStunParams*& object);
int CreateFromFile_GameBuffDamageOverTimeParams(int32_t& file, UGameBuffDamageOverTimeParams*& object);
int CreateFromFile_GameBuffImpactParams(int32_t& file, UGameBuffImpactParams*& object);
int CreateFromFile_GameBuffIrishWhipTimerParams(int32_t& file, UGameBuffIrishWhipTimerParams*& object);
int CreateFromFile_GameBuffMomentumDamageParams(int32_t& file, UGameBuffMomentumDamageParams*& object);
int CreateFromFile_GameBuffMomentumReversalParams(int32_t& file, UGameBuffMomentumReversalParams*& object);
int CreateFromFile_GameBuffMomentumWalkSpeedParams(int32_t& file, UGameBuffMomentumWalkSpeedParams*& object);
int CreateFromFile_GameBuffReactionCounterParams(int32_t& file, UGameBuffReactionCounterParams*& object);
int CreateFromFile_GameBuffTagTeamInRingParams(int32_t& file, UGameBuffTagTeamInRingParams*& object);
int CreateFromFile_GameBuffTauntParams(int32_t& file, UGameBuffTauntParams*& object);
int CreateFromFile_GameBuffWeaponParams(int32_t& file, UGameBuffWeaponParams*& object);
int CreateFromFile_GameBuffWeaponBreakParams(int32_t& file, UGameBuffWeaponBreakParams*& object);
int CreateFromFile_GameBuffCageShakeParams(int32_t& file, UGameBuffCageShakeParams*& object);
int CreateFromFile_GameBuffStunNativeParams(int32_t& file, UGameBuffStunNativeParams*& object);
int CreateFromFile_GameBuffSendTriggerParams(int32_t& file, UGameBuffSendTriggerParams*& object);
int CreateFromFile_GameBuffMomentumChangeParams(int32_t& file, UGameBuffMomentumChangeParams*& object);
int CreateFromFile_GameBuffTagPartnerParams(int32_t& file, UGameBuffTagPartnerParams*& object);
int CreateFromFile_GameBuffBuildUpBuffParams(int32_t& file, UGameBuffBuildUpBuffParams*& object);
int CreateFromFile_GameBuffModifyAttributesParams(int32_t& file, UGameBuffModifyAttributesParams*& object);
int CreateFromFile_GameBuffPinMiniGameParams(int32_t& file, UGameBuffPinMiniGameParams*& object);
int CreateFromFile_GameBuffStunMiniGameParams(int32_t& file, UGameBuffStunMiniGameParams*& object);
int CreateFromFile_GameBuffSubmissionMiniGameParams(int32_t& file, UGameBuffSubmissionMiniGameParams*& object);
int CreateFromFile_GameBuffCrosswireMiniGameParams(int32_t& file, UGameBuffCrosswireMiniGameParams*& object);
int CreateFromFile_GameBuffMetronomeMiniGameParams(int32_t& file, UGameBuffMetronomeMiniGameParams*& object);
int CreateFromFile_GameBuffButtonMashMiniGameParams(int32_t& file, UGameBuffButtonMashMiniGameParams*& object);
int CreateFromFile_GameBuffCockyPinParams(int32_t& file, UGameBuffCockyPinParams*& object);
int CreateFromFile_GameBuffGrabMiniGameParams(int32_t& file, UGameBuffGrabMiniGameParams*& object);
// One stage of a metronome record, counted from its own first byte.
int CreateFromFile_GameBuffMetronomeMiniGameStageParams(int32_t& file,
                                                        UGameBuffMetronomeMiniGameStageParams*& object);
