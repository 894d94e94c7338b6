// The layout rows of the three tree kinds, and the byte sizes that follow from them.
#include "game/FSM/Src/ZQ_FSMLayout.h"

#include <cstring>

// The position of a row is its code, because ZQ_FSMLayoutRow indexes the table directly; the
// number at the start of a row merely repeats it. After it come the key, the class name and the
// fields in stored order. That order is a contract with the builder of the same code, so a field
// added, moved or retyped here needs the same change there. A row with empty braces, such as 14,
// is still a valid code that has no fields. Row 19 has a key but no class name, as it describes
// the absence of a logic.
const FZQ_RecordLayout GZQStateLogicLayout[49] = {
    {0, "PerformMove", "UGameAIStateLogic_PerformMove", {{"MovesList", ZQF_ListKey}}},
    {1, "SendEventToSelf", "UZQ_StateLogic_SendEventToSelf", {{"EventType", ZQF_Name32}}},
    {2, "SeekToTurnbuckle", "UGameAIStateLogic_SeekToTurnbuckle", {{"DestinationPointThreshold", ZQF_F32}, {"StopRunningDistance", ZQF_F32}, {"bRun", ZQF_U8}, {"bFarthestPossible", ZQF_U8}}},
    {3, "SetTimer", "UZQ_FSMStateLogic_SetTimer", {{"Timer", ZQF_Var}, {"SetValue", ZQF_F32}}},
    {4, "SeekToPlayer", "UGameAIStateLogic_SeekToPlayer", {{"UseVariable", ZQF_U8}, {"AffectsSpeed", ZQF_U8}, {"AffectsDirection", ZQF_U8}, {"AffectsOrientation", ZQF_U8}, {"SeekToTeammate", ZQF_U8}, {"Speed", ZQF_F32}, {"DestinationPointThreshold", ZQF_F32}}},
    {5, "DecrementTimer", "UZQ_FSMStateLogic_DecrementTimer", {{"Timer", ZQF_Var}, {"AffectedByTimeDilation", ZQF_U8}}},
    {6, "IncrementCounter", "UZQ_FSMStateLogic_IncrementCounter", {{"Counter", ZQF_Var}, {"IncrementAmount", ZQF_I32}}},
    {7, "SetViaFormula", "UZQ_FSMStateLogicSetViaFormula", {{"Variable", ZQF_Var}, {"Formula", ZQF_Formula}}},
    {8, "SetCounter", "UZQ_FSMStateLogic_SetCounter", {{"Counter", ZQF_Var}, {"SetValue", ZQF_I32}}},
    {9, "SeekToTargetArc", "UGameAIStateLogic_SeekToTargetArc", {{"UseVariable", ZQF_U8}, {"MaxOffsetFromTarget", ZQF_F32}, {"MaxVeerDistance", ZQF_F32}, {"MaxVeerOffset", ZQF_F32}, {"MaxDistanceWithoutScaling", ZQF_F32}}},
    {10, "StartMaintainingDistanceFromTarget", "UGameAIStateLogic_StartMaintainingDistanceFromTarget", {{"DistanceMin", ZQF_F32}, {"DistanceMax", ZQF_F32}, {"MinDesiredDistance", ZQF_F32}, {"ReactionDelay", ZQF_I32}, {"CirclingAngleMultiplier", ZQF_I32}, {"CirclingTimeMin", ZQF_F32}, {"CirclingTimeMax", ZQF_F32}, {"WaitingTimeMin", ZQF_F32}, {"WaitingTimeMax", ZQF_F32}, {"UseVariableMin", ZQF_U8}, {"UseVariableMax", ZQF_U8}, {"DistanceVarMin", ZQF_Var}, {"DistanceVarMax", ZQF_Var}, {"UseWorldPoint", ZQF_U8}, {"WorldPointType", ZQF_U8}}},
    {11, "RandomizeTimer", "UZQ_FSMStateLogic_RandomizeTimer", {{"Timer", ZQF_Var}, {"MinValue", ZQF_F32}, {"MaxValue", ZQF_F32}, {"bTickIndependently", ZQF_U8}}},
    {12, "RandomizeTimerFromVariables", "UZQ_FSMStateLogic_RandomizeTimerFromVariables", {{"Timer", ZQF_Var}, {"MinValueName", ZQF_Name64}, {"MinValueIndex", ZQF_I32}, {"MinValueScope", ZQF_U8}, {"MaxValueScope", ZQF_U8}, {"MaxValueName", ZQF_Name64}, {"MaxValueIndex", ZQF_I32}, {"MinValue", ZQF_Var}, {"MaxValue", ZQF_Var}, {"bTickIndependently", ZQF_U8}}},
    {13, "MaintainDistanceFromTarget", "UGameAIStateLogic_MaintainDistanceFromTarget", {{"DestPointRadius", ZQF_F32}, {"MinAngleToCircleLocation", ZQF_F32}, {"DistanceBeforeBackoutTurn", ZQF_F32}, {"AngleToBackoutTurn", ZQF_F32}, {"RopeTooCloseTreshold", ZQF_F32}}},
    {14, "EndMaintainingDistanceFromTarget", "UGameAIStateLogic_EndMaintainingDistanceFromTarget", {}},
    {15, "PlayShakeStickMinigame", "UGameAIStateLogic_PlayShakeStickMinigame", {{"NumShakesPerSecMin", ZQF_I32}, {"NumShakesPerSecMax", ZQF_I32}}},
    {16, "PlayBouncingBarMinigame", "UGameAIStateLogic_PlayBouncingBarMinigame", {{"DelayMin", ZQF_F32}, {"DelayMax", ZQF_F32}, {"AttemptPercentage", ZQF_F32}, {"InitDelay", ZQF_F32}}},
    {17, "BeginCombo", "UGameAIStateLogic_BeginCombo", {{"MovesList", ZQF_ListKey}}},
    {18, "IsComboDone", "UGameAIStateLogicCondition_IsComboDone", {}},
    {19, "Empty", nullptr, {}},
    {20, "ResetRingStatus", "UGameAIStateLogic_ResetRingStatus", {}},
    {21, "SetFlag", "UZQ_FSMStateLogic_SetFlag", {{"Flag", ZQF_Var}, {"SetValue", ZQF_U8}}},
    {22, "TestFlag", "UZQ_FSMStateLogicCondition_TestFlag", {{"Flag", ZQF_Var}, {"Tweakable", ZQF_U8}}},
    {23, "TimerExpired", "UZQ_FSMStateLogicCondition_TimerExpired", {{"Timer", ZQF_Var}}},
    {24, "SeekToCenterOfTheRing", "UGameAIStateLogic_SeekToCenterOfTheRing", {{"Speed", ZQF_F32}, {"DestinationPointThreshold", ZQF_F32}}},
    {25, "SeekToGetInsideRing", "UGameAIStateLogic_SeekToGetInsideRing", {{"DestinationPointThreshold", ZQF_F32}, {"bRun", ZQF_U8}}},
    {26, "SeekToRope", "UGameAIStateLogic_SeekToRope", {{"DestinationPointThreshold", ZQF_F32}, {"bRun", ZQF_U8}}},
    {27, "SeekToOpponentBodyZone", "UGameAIStateLogic_SeekToOpponentBodyZone", {{"Speed", ZQF_F32}, {"Zone", ZQF_U8}, {"DestinationPointThreshold", ZQF_F32}, {"bForceZone", ZQF_U8}}},
    {28, "SeekToWeapon", "UGameAIStateLogic_SeekToWeapon", {{"DestinationPointThreshold", ZQF_F32}, {"StopRunningDistance", ZQF_F32}, {"bRun", ZQF_U8}}},
    {29, "SeekToWorldPoint", "UGameAIStateLogic_SeekToWorldPoint", {{"DestinationPointThreshold", ZQF_F32}, {"WorldPointType", ZQF_U8}, {"bRun", ZQF_U8}}},
    {30, "SelectWeapon", "UGameAIStateLogic_SelectWeapon", {{"bNearest", ZQF_U8}, {"bRequiredSameSideOfRing", ZQF_U8}, {"bChair", ZQF_U8}, {"bTwoHanded", ZQF_U8}, {"bTwoHandedWide", ZQF_U8}, {"bLadder", ZQF_U8}, {"bTable", ZQF_U8}, {"IgnoreMinHealthDistance", ZQF_F32}, {"MinHealth", ZQF_I32}}},
    {31, "PlaySimonSaysMinigame", "UGameAIStateLogic_PlaySimonSaysMinigame", {{"DelayMin", ZQF_F32}, {"DelayMax", ZQF_F32}, {"ButtonSuccessPercentage", ZQF_F32}, {"InitDelay", ZQF_F32}}},
    {32, "SeekToWeakestBodyPart", "UGameAIStateLogic_SeekToWeakestBodyPart", {{"Speed", ZQF_F32}, {"DestinationPointThreshold", ZQF_F32}}},
    {33, "SetLockon", "UGameAIStateLogic_SetLockon", {{"bEnable", ZQF_U8}}},
    {34, "SeekToRopeBackwards", "UGameAIStateLogic_SeekToRopeBackwards", {{"DestinationPointThreshold", ZQF_F32}, {"bRun", ZQF_U8}}},
    {35, "SeekToRopeNearest", "UGameAIStateLogic_SeekToRopeNearest", {{"DestinationPointThreshold", ZQF_F32}, {"bRun", ZQF_U8}}},
    {36, "BrieflyTargetNearestOpponent", "UGameAIStateLogic_BrieflyTargetNearestOpponent", {{"TimeToOverride", ZQF_F32}}},
    {37, "ChangeGameDifficulty", "UGameAIStateLogic_ChangeGameDifficulty", {{"Delta", ZQF_I32}}},
    {38, "ScaleForDifficulty", "UGameAIStateLogic_ScaleForDifficulty", {{"UseVariableMin", ZQF_U8}, {"UseVariableMax", ZQF_U8}, {"DifficultyVarMin", ZQF_Var}, {"DifficultyVarMax", ZQF_Var}, {"Min", ZQF_F32}, {"Max", ZQF_F32}, {"Variable", ZQF_Var}}},
    {39, "SeekToInterceptPlayer", "UGameAIStateLogic_SeekToInterceptPlayer", {{"Speed", ZQF_F32}, {"AffectsSpeed", ZQF_U8}, {"AffectsDirection", ZQF_U8}, {"AffectsOrientation", ZQF_U8}, {"DestinationPointThreshold", ZQF_F32}}},
    {40, "CompareFormulaToVariable", "UZQ_FSMStateLogicConditionCompareFormulaToVariable", {{"Variable", ZQF_Var}, {"Formula", ZQF_Formula}, {"CompareType", ZQF_U8}}},
    {41, "CompareFormulaToConstant", "UZQ_FSMStateLogicConditionCompareFormulaToConstant", {{"IntConstant", ZQF_I32}, {"FloatConstant", ZQF_I32}, {"FloatConst", ZQF_F32}, {"ConstantType", ZQF_U8}, {"Formula", ZQF_Formula}, {"CompareType", ZQF_U8}}},
    {42, "IncrementTimer", "UZQ_FSMStateLogic_IncrementTimer", {{"Timer", ZQF_Var}, {"AffectedByTimeDilation", ZQF_U8}}},
    {43, "DecrementCounter", "UZQ_FSMStateLogic_DecrementCounter", {{"Counter", ZQF_Var}, {"DecrementAmount", ZQF_I32}}},
    {44, "StopRunning", "UGameAIStateLogic_StopRunning", {}},
    {45, "StopPlayingShakeStickMinigame", "UGameAIStateLogic_StopPlayingShakeStickMinigame", {}},
    {46, "SetTargetingCriteriaList", "UGameAIStateLogic_SetTargetingCriteriaList", {{"AITargetingCriteriaList", ZQF_TargetingList}}},
    {47, "EmulateControllerInput", "UGameAIStateLogic_EmulateControllerInput", {{"EmulatedInput", ZQF_U8Of4}}},
    {48, "AINamedTrigger", "UGameAIStateLogic_AINamedTrigger", {{"AITriggerName", ZQF_Name64}, {"triggerLifetime", ZQF_F32}}},
};

// Rows 31 to 40 and 56 have a null key, which makes ZQ_FSMLayoutRow treat them as absent. They
// must stay in place, because removing one would shift the codes after it. Some keys also occur in
// the state table with other codes: TimerExpired is 7 here and 23 there, and TestFlag is 8 here
// and 22 there. A key or code therefore means nothing without its tree kind. Keys are compared
// letter for letter, so changing a spelling such as AttackNumOccurances would make look-ups by the
// present key fail.
const FZQ_RecordLayout GZQTransitionLogicLayout[82] = {
    {0, "And", "UZQ_LogicGateAnd", {{"Children", ZQF_LogicList}}},
    {1, "Not", "UZQ_LogicGateNot", {{"Children", ZQF_LogicList}}},
    {2, "Or", "UZQ_LogicGateOr", {{"Children", ZQF_LogicList}}},
    {3, "Nor", "UZQ_LogicGateNor", {{"Children", ZQF_LogicList}}},
    {4, "Identity", "UZQ_LogicIdentity", {{"IdentityValue", ZQF_U8Of4}}},
    {5, "EventReceived", "UZQ_FSMLogic_EventReceived", {{"EventToCheckFor", ZQF_Name32}}},
    {6, "IsInState", "UZQ_FSMLogicIsInState", {{"StateAsset", ZQF_Name32}}},
    {7, "TimerExpired", "UZQ_FSMLogic_TimerExpired", {{"Timer", ZQF_Var}, {"ResetTimer", ZQF_U8}, {"ResetValue", ZQF_F32}}},
    {8, "TestFlag", "UZQ_FSMLogic_TestFlag", {{"Flag", ZQF_Var}, {"Inverse", ZQF_U8}}},
    {9, "CompareFormulaToConstant", "UZQ_FSMLogicCompareFormulaToConstant", {{"IntConstant", ZQF_I32}, {"FloatConstant", ZQF_I32}, {"FloatConst", ZQF_F32}, {"ConstantType", ZQF_U8}, {"CompareType", ZQF_U8}, {"Formula", ZQF_Formula}}},
    {10, "CompareFormulaToVariable", "UZQ_FSMLogicCompareFormulaToVariable", {{"Variable", ZQF_Var}, {"CompareType", ZQF_U8}, {"Formula", ZQF_Formula}}},
    {11, "TargetPositionInRange", "UGameAITransitionLogic_TargetPositionInRange", {{"MinRange", ZQF_F32}, {"MaxRange", ZQF_F32}, {"UseCylinderCheck", ZQF_U8}, {"UseVariableMin", ZQF_U8}, {"UseVariableMax", ZQF_U8}, {"bTeammate", ZQF_U8}, {"CylinderMinZRange", ZQF_F32}, {"CylinderMaxZRange", ZQF_F32}, {"DistanceVarMin", ZQF_Var}, {"DistanceVarMax", ZQF_Var}}},
    {12, "PercentageChance", "UGameAITransitionLogic_PercentageChance", {{"CompareTo", ZQF_F32}, {"UseVariable", ZQF_U8}, {"Var", ZQF_Var}}},
    {13, "CurrentMoveFinished", "UGameAITransitionLogic_CurrentMoveFinished", {}},
    {14, "IsTargetInFront", "UGameAITransitionLogic_IsTargetInFront", {{"Angle", ZQF_F32}}},
    {15, "IsTargetInReactState", "UGameAITransitionLogic_IsTargetInReactState", {{"DesiredState", ZQF_U8}, {"bTeammate", ZQF_U8}}},
    {16, "IsTargetOnGround", "UGameAITransitionLogic_IsTargetOnGround", {}},
    {17, "HasMyAnimationFinished", "UGameAITransitionLogic_HasMyAnimationFinished", {}},
    {18, "IsMyStateType", "UGameAITransitionLogic_IsMyStateType", {{"DesiredState", ZQF_U8}, {"bTeammate", ZQF_U8}}},
    {19, "IsOpponentOutsideRing", "UGameAITransitionLogic_IsOpponentOutsideRing", {{"bSelf", ZQF_U8}, {"bTeammate", ZQF_U8}}},
    {20, "GetHealth", "UGameAITransitionLogic_GetHealth", {{"Bodypart", ZQF_U8}, {"OpType", ZQF_U8}, {"Health", ZQF_I32}, {"OwnPawn", ZQF_U8}}},
    {21, "AmIInReactState", "UGameAITransitionLogic_AmIInReactState", {{"DesiredState", ZQF_U8}, {"bTeammate", ZQF_U8}}},
    {22, "TaggedIn", "UGameAITransitionLogic_TaggedIn", {{"bSelf", ZQF_U8}}},
    {23, "HaveTeammate", "UGameAITransitionLogic_HaveTeammate", {}},
    {24, "IsTargetStateType", "UGameAITransitionLogic_IsTargetStateType", {{"DesiredState", ZQF_U8}}},
    {25, "IsInsideRing", "UGameAITransitionLogic_IsInsideRing", {{"bSelf", ZQF_U8}, {"bTeammate", ZQF_U8}}},
    {26, "CanMove", "UGameAITransitionLogic_CanMove", {{"bMyTarget", ZQF_U8}}},
    {27, "IsOnApron", "UGameAITransitionLogic_IsOnApron", {{"bSelf", ZQF_U8}}},
    {28, "IsOnXWire", "UGameAITransitionLogic_IsOnXWire", {{"bSelf", ZQF_U8}}},
    {29, "IsInIrishWhipRun", "UGameAITransitionLogic_IsInIrishWhipRun", {{"bSelf", ZQF_U8}}},
    {30, "IsInTargetBodyZone", "UGameAITransitionLogic_IsInTargetBodyZone", {{"DetectionRadius", ZQF_I32}, {"Zone", ZQF_U8}}},
    {31, nullptr, nullptr, {}},
    {32, nullptr, nullptr, {}},
    {33, nullptr, nullptr, {}},
    {34, nullptr, nullptr, {}},
    {35, nullptr, nullptr, {}},
    {36, nullptr, nullptr, {}},
    {37, nullptr, nullptr, {}},
    {38, nullptr, nullptr, {}},
    {39, nullptr, nullptr, {}},
    {40, nullptr, nullptr, {}},
    {41, "FrameWideRandom", "UGameAITransitionLogic_FrameWideRandom", {{"Var", ZQF_Var}, {"CompareTo", ZQF_F32}, {"UseVariable", ZQF_U8}}},
    {42, "AmIOnTeam", "UGameAITransitionLogic_AmIOnTeam", {{"TeamIndex", ZQF_I32}}},
    {43, "AvailableWeapon", "UGameAITransitionLogic_AvailableWeapon", {}},
    {44, "DestinationInRange", "UGameAITransitionLogic_DestinationInRange", {{"MinRange", ZQF_F32}, {"MaxRange", ZQF_F32}, {"UseCylinderCheck", ZQF_U8}, {"UseVariableMin", ZQF_U8}, {"UseVariableMax", ZQF_U8}, {"CylinderMinZRange", ZQF_F32}, {"CylinderMaxZRange", ZQF_F32}, {"DistanceVarMin", ZQF_Var}, {"DistanceVarMax", ZQF_Var}}},
    {45, "HoldingWeapon", "UGameAITransitionLogic_HoldingWeapon", {{"bSelf", ZQF_U8}}},
    {46, "IsOnTheSameXWire", "UGameAITransitionLogic_IsOnTheSameXWire", {}},
    {47, "IsOpponentApproaching", "UGameAITransitionLogic_IsOpponentApproaching", {}},
    {48, "IsOpponentFacingMe", "UGameAITransitionLogic_IsOpponentFacingMe", {{"Tolerance", ZQF_F32}}},
    {49, "IsStunned", "UGameAITransitionLogic_IsStunned", {{"bSelf", ZQF_U8}}},
    {50, "AttackNumOccurances", "UGameAITransitionLogic_AttackNumOccurances", {{"bSelf", ZQF_U8}, {"NumOccurances", ZQF_I32}}},
    {51, "IsImpactReady", "UGameAITransitionLogic_IsImpactReady", {}},
    {52, "IsMyDifficultyLevel", "UGameAITransitionLogic_IsMyDifficultyLevel", {{"DifficultyLevel", ZQF_U8}}},
    {53, "NumberOfUninterruptedAttacks", "UGameAITransitionLogic_NumberOfUninterruptedAttacks", {{"bSelf", ZQF_U8}, {"NumOccurances", ZQF_I32}}},
    {54, "NumberOfUninterruptedAttacksReceived", "UGameAITransitionLogic_NumberOfUninterruptedAttacksReceived", {{"bSelf", ZQF_U8}, {"NumOccurances", ZQF_I32}}},
    {55, "WeaponInsideRing", "UGameAITransitionLogic_WeaponInsideRing", {}},
    {56, nullptr, nullptr, {}},
    {57, "IsReversalWindowOpen", "UGameAITransitionLogic_IsReversalWindowOpen", {}},
    {58, "DistanceAngleCheck", "UGameAITransitionLogic_DistanceAngleCheck", {{"ConeWidthDegrees", ZQF_F32}, {"MaxDistance", ZQF_F32}, {"MinDistance", ZQF_F32}, {"AngleOffset", ZQF_F32}, {"bUseConeWidthVariable", ZQF_U8}, {"bUseMaxDistanceVariable", ZQF_U8}, {"bUseMinDistanceVariable", ZQF_U8}, {"bUseAngleOffsetVariable", ZQF_U8}, {"ConeWidthVariable", ZQF_Var}, {"MaxDistanceVariable", ZQF_Var}, {"MinDistanceVariable", ZQF_Var}, {"AngleOffsetVariable", ZQF_Var}}},
    {59, "IsCurrentStateCombatType", "UGameAITransitionLogic_IsCurrentStateCombatType", {{"CombatTypeToCheck", ZQF_U8}, {"bSelf", ZQF_U8}}},
    {60, "IsInSubmission", "UGameAITransitionLogic_IsInSubmission", {{"bTeammate", ZQF_U8}, {"bVictim", ZQF_U8}}},
    {61, "IsTargetTargetingMe", "UGameAITransitionLogic_IsTargetTargetingMe", {}},
    {62, "CompareHealth", "UGameAITransitionLogic_CompareHealth", {{"bMyTarget", ZQF_U8}, {"bMyTeammate", ZQF_U8}, {"bUseVariableForHealtValue", ZQF_U8}, {"HealthValue", ZQF_F32}, {"Bodypart", ZQF_U8}, {"ComparisonOperation", ZQF_U8}, {"HealthValueVar", ZQF_Var}}},
    {63, "IsHittable", "UGameAITransitionLogic_IsHittable", {{"bTeammate", ZQF_U8}, {"bTarget", ZQF_U8}}},
    {64, "IsInVolume", "UGameAITransitionLogic_IsInVolume", {{"bTeammate", ZQF_U8}, {"bTarget", ZQF_U8}, {"ZoneType", ZQF_U8}}},
    {65, "IsInAnimStates", "UGameAITransitionLogic_IsInAnimStates", {{"bTeammate", ZQF_U8}, {"bTarget", ZQF_U8}, {"States", ZQF_NameList}}},
    {66, "ShouldSaveMatch", "UGameAITransitionLogic_ShouldSaveMatch", {{"Flag", ZQF_U8}, {"SaveCondition", ZQF_U8}}},
    {67, "IsPawnOnCage", "UGameAITransitionLogic_IsPawnOnCage", {{"bSelf", ZQF_U8}, {"bTeammate", ZQF_U8}}},
    {68, "TagCooldown", "UGameAITransitionLogic_TagCooldown", {{"bTeammate", ZQF_U8}, {"bValidOpponent", ZQF_U8}}},
    {69, "CompareCombatStats", "UGameAITransitionLogic_CompareCombatStats", {{"WhichStat", ZQF_U8}, {"CompareTo", ZQF_F32}, {"EnableLogging", ZQF_U8}, {"UseVariable", ZQF_U8}, {"Var", ZQF_Var}}},
    {70, "IsCounterVolumeOpen", "UGameAITransitionLogic_IsCounterVolumeOpen", {{"bTeammate", ZQF_U8}, {"bTarget", ZQF_U8}}},
    {71, "GetPlayerSkillLevel", "UGameAITransitionLogic_GetPlayerSkillLevel", {{"SkillLevel", ZQF_U8}, {"OpType", ZQF_U8}}},
    {72, "GetPlayerClass", "UGameAITransitionLogic_GetPlayerClass", {{"PlayerClassType", ZQF_U8}, {"bSelf", ZQF_U8}}},
    {73, "GetEnergy", "UGameAITransitionLogic_GetEnergy", {{"Energy", ZQF_I32}, {"OpType", ZQF_U8}, {"OwnPawn", ZQF_U8}}},
    {74, "GetDistanceDeltaToTarget", "UGameAITransitionLogic_GetDistanceDeltaToTarget", {{"DistanceDelta", ZQF_F32}, {"OpType", ZQF_U8}, {"UseDistanceDeltaVar", ZQF_U8}, {"DistanceDeltaVar", ZQF_Var}}},
    {75, "GetMatchType", "UGameAITransitionLogic_GetMatchType", {{"MatchType", ZQF_U8}}},
    {76, "WorldPointInRange", "UGameAITransitionLogic_WorldPointInRange", {{"Range", ZQF_F32}, {"UseRangeVar", ZQF_U8}, {"RangeVar", ZQF_Var}, {"WorldPointType", ZQF_U8}}},
    {77, "CombatHistogram", "UGameAITransitionLogic_CombatHistogram", {{"OwnPawn", ZQF_U8}, {"CombatEvent", ZQF_U8}, {"Units", ZQF_U8}, {"Comparison", ZQF_U8}, {"Period", ZQF_I32}, {"Value", ZQF_I32}}},
    {78, "GetMatchRule", "UGameAITransitionLogic_GetMatchRule", {{"MatchRule", ZQF_U8}}},
    {79, "IsMyTargetOverwhelmed", "UGameAITransitionLogic_IsMyTargetOverwhelmed", {{"Me", ZQF_U8}, {"LastSeconds", ZQF_F32}, {"DamageTaken", ZQF_I32}, {"HitsTaken", ZQF_I32}}},
    {80, "GetCustomFlag", "UGameAITransitionLogic_GetCustomFlag", {{"CustomFlagName", ZQF_Name64}, {"OwnPawn", ZQF_U8}}},
    {81, "WasLastAttackSuccessful", "UGameAITransitionLogic_WasLastAttackSuccessful", {{"bSelf", ZQF_U8}}},
};

// The order must match GZQFormulaBuilders, which lists its builders by position alone. For the
// four binary operators, Left is the record read into child 0 and Right the one read into child 1.
// DebugPrint holds one nested formula directly, while Negate holds a list, and so their fixed
// sizes differ: 4 bytes for DebugPrint and 4 + 4 = 8 for Negate.
const FZQ_RecordLayout GZQFormulaLayout[13] = {
    {0, "Multiply", "UZQ_FormulaOperatorMultiply", {{"Left", ZQF_Formula}, {"Right", ZQF_Formula}}},
    {1, "Divide", "UZQ_FormulaOperatorDivide", {{"Left", ZQF_Formula}, {"Right", ZQF_Formula}}},
    {2, "ConstantFloat", "UZQ_FormulaConstantFloat", {{"ConstantValue", ZQF_F32}}},
    {3, "IntVariable", "UZQ_FSMFormulaIntVariable", {{"Variable", ZQF_Var}}},
    {4, "Add", "UZQ_FormulaOperatorAdd", {{"Left", ZQF_Formula}, {"Right", ZQF_Formula}}},
    {5, "Subtract", "UZQ_FormulaOperatorSubtract", {{"Left", ZQF_Formula}, {"Right", ZQF_Formula}}},
    {6, "ConstantInt", "UZQ_FormulaConstantInt", {{"ConstantValue", ZQF_I32}}},
    {7, "RandomFloat", "UZQ_FormulaRandomFloat", {{"LowerBound", ZQF_F32}, {"UpperBound", ZQF_F32}}},
    {8, "RandomInteger", "UZQ_FormulaRandomInteger", {{"LowerBound", ZQF_I32}, {"UpperBound", ZQF_I32}}},
    {9, "FloatVariable", "UZQ_FSMFormulaFloatVariable", {{"Variable", ZQF_Var}}},
    {10, "FloatVariableWithDefault", "UZQ_FSMFormulaFloatVariableWithDefault", {{"Variable", ZQF_Var}, {"DefaultValue", ZQF_F32}, {"HasBeenSetName", ZQF_Name32}, {"HasBeenSetIndex", ZQF_I32}, {"HasBeenSetVariable", ZQF_Var}}},
    {11, "DebugPrint", "UZQ_FormulaOperatorDebugPrint", {{"Operand", ZQF_Formula}}},
    {12, "Negate", "UZQ_FormulaOperatorNegate", {{"Operands", ZQF_FormulaList}}},
};

// Turns a kind and a code into a row, or null when there is none. The other look-ups and the
// builder registration go through this function, so the rule for what counts as a valid code is
// kept in one place. The returned pointer refers to a constant static table: it stays valid for
// the whole run and must not be freed.
const FZQ_RecordLayout* ZQ_FSMLayoutRow(EZQ_TreeKind Kind, int32_t Code) {
    const FZQ_RecordLayout* Rows = nullptr;
    // The row count is chosen together with the table, because the three differ in length: 49, 82
    // and 13 rows. The tables state those lengths as plain numbers while the switch uses the named
    // constants, so a table that gains or loses rows needs both changed. A constant larger than
    // its table would let the check below pass codes that lie beyond the end.
    int32_t Count = 0;
    switch (Kind) {
        case ZQT_StateLogic: Rows = GZQStateLogicLayout, Count = ZQ_STATE_LOGIC_CODES; break;
        case ZQT_TransitionLogic: Rows = GZQTransitionLogicLayout, Count = ZQ_TRANSITION_LOGIC_CODES; break;
        case ZQT_Formula: Rows = GZQFormulaLayout, Count = ZQ_FORMULA_CODES; break;
        // A kind with no table of its own gives null here, before Rows could be used while still
        // null.
        default: return nullptr;
    }
    // The order of the tests matters: the range is proved first, and the key is read after that,
    // so a negative or too large code does not touch the table. For example, transition code 56 is
    // in range but has no key and gives null, state code 49 is one past the last row and gives
    // null, and formula code 12 gives the Negate row.
    if (Code < 0 || Code >= Count || !Rows[Code].Key) return nullptr;
    return &Rows[Code];
}

// Finds a row by its key with a linear search in code order, comparing case and all, and gives
// null when no row matches. Key must point to a terminated string, as it goes straight to strcmp.
// A caller who needs the code gets it from the row found, whose first value is its own code.
const FZQ_RecordLayout* ZQ_FSMLayoutFind(EZQ_TreeKind Kind, const char* Key) {
    // The bound is that of the longest table and serves all three kinds. For formulas, codes 13 to
    // 81 get null from ZQ_FSMLayoutRow and are passed over, so the extra turns cost a little time
    // but cannot match. Reserved transition rows are skipped the same way, which keeps their null
    // keys away from strcmp. If another table ever grew longer than the transition table, this
    // bound would have to grow too, or its last rows could not be found by key.
    for (int32_t Code = 0; Code < ZQ_TRANSITION_LOGIC_CODES; ++Code)
        if (const FZQ_RecordLayout* Row = ZQ_FSMLayoutRow(Kind, Code))
            if (std::strcmp(Row->Key, Key) == 0) return Row;
    return nullptr;
}

// Counts the fields up to the first one of kind ZQF_None. The entries a table row does not list
// are zero-initialised, and that is what ends the list, so the tables need no written end mark. An
// entry of that kind in the middle of a row would hide the fields after it. The limit is tested
// before the entry is read, which covers a row that uses all its slots and has no end entry. The
// longest row here is state code 10 with 15 fields, so ZQ_MAX_RECORD_FIELDS may not be smaller
// than that.
int32_t ZQ_FSMLayoutFieldCount(const FZQ_RecordLayout& Row) {
    int32_t n = 0;
    while (n < ZQ_MAX_RECORD_FIELDS && Row.Fields[n].Kind != ZQF_None) ++n;
    return n;
}

// Gives the bytes a field takes in the fixed part of its record, which depends on the kind alone
// and not on the value stored. A new field kind needs a case here, since a kind that is left out
// counts as 0 and makes the sizes of its records too small without any error.
int32_t ZQ_FSMFieldBytes(EZQ_FieldKind Kind) {
    switch (Kind) {
        case ZQF_I32:
        case ZQF_F32:
        case ZQF_U8Of4:
        case ZQF_ListKey:
        case ZQF_FormulaList:
        case ZQF_LogicList:
        // The list kinds above count as four bytes however many entries the list has, so a gate
        // with two children and one with ten have the same fixed size.
        case ZQF_TargetingList: return 4;
        case ZQF_U8:
        // A name list has a fixed part of one byte, unlike the other lists with four. It is used
        // by transition code 65, whose size is 4 + 1 + 1 + 1 = 7.
        case ZQF_NameList: return 1;
        case ZQF_Var: return ZQ_VARIABLE_RECORD_BYTES;
        case ZQF_Name32: return 32;
        case ZQF_Name64: return 64;
        // A nested formula, ZQF_Formula, ends up here and counts as 0, because its bytes belong to
        // a record with a row of its own. ZQF_None gives 0 as well.
        default: return 0;
    }
}

// Adds up the part of a record whose size follows from its row alone; nested formulas and the
// entries of lists are not in the sum. Fields are packed with no padding, so odd totals are
// normal: state code 4 has five one-byte fields and two floats, which gives 4 + 5 + 8 + 4 = 21. In
// the same way, transition code 80 gives 4 + 64 + 1 = 69, and formula code 7 gives 4 + 4 + 4 = 12.
int32_t ZQ_FSMRecordFixedBytes(EZQ_TreeKind Kind, const FZQ_RecordLayout& Row) {
    // The sum starts at four bytes that a record has whatever its kind, so a row without fields is
    // not of size 0. A Multiply formula is exactly these four bytes, as its two operands count as
    // 0.
    int32_t Bytes = 4;
    for (int32_t i = 0; i < ZQ_FSMLayoutFieldCount(Row); ++i) Bytes += ZQ_FSMFieldBytes(Row.Fields[i].Kind);
    // State logics take four bytes more than the other kinds, which is why Kind is needed besides
    // the row. State code 1 gives 4 + 32 + 4 = 40, while transition code 5, with the same single
    // name field, gives 36. Leaving this out would make the size of each state logic four bytes
    // short.
    if (Kind == ZQT_StateLogic) Bytes += 4;
    return Bytes;
}
