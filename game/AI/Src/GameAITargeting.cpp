// Targeting rules, criteria lists, their reader and the state logic that puts a list in force.
#include "game/AI/Src/GameAITargeting.h"

#include <cmath>
#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "game/AI/Src/GameAIMath.h"
#include "game/AI/Src/GameAISubsystem.h"
#include "game/AI/Src/ZQ_AIFSMLoader.h"
#include "game/GamePawn/GamePawn.h"

// Scores one wrestler as a target for another by a set of small rules read from a binary file. The
// reader takes a type id, looks up its row here, makes the matching rule object, reads its own
// fields against the row and then its two common scores. The state logic puts the finished list in
// force on the subsystem, which adds up the results of Evaluate for each peer. Rows are found by
// using the type id as an index, so their order must match the ids, and the field order in a row
// must match the file.
const FZQ_RecordLayout GGameAITargetingRuleLayout[GAIT_COUNT] = {
    {0, "Aggro", "UGameAITargetingRule_Aggro", {{"AggroMultiplier", ZQF_F32}}},
    {1, "DistanceToOpponent", "UGameAITargetingRule_DistanceToOpponent", {{"Distance", ZQF_F32}}},
    {2, "OpponentHasWeapon", "UGameAITargetingRule_OpponentHasWeapon", {}},
    {3, "OpponentHealth", "UGameAITargetingRule_OpponentHealth", {{"ScoreAt_0_25", ZQF_I32}, {"ScoreAt_25_50", ZQF_I32}, {"ScoreAt_50_75", ZQF_I32}, {"ScoreAt_75_100", ZQF_I32}}},
    {4, "OpponentIsFacingMe", "UGameAITargetingRule_OpponentIsFacingMe", {{"ToleranceInDegrees", ZQF_F32}}},
    {5, "OpponentIsPlayer", "UGameAITargetingRule_OpponentIsPlayer", {}},
    {6, "OpponentLocation", "UGameAITargetingRule_OpponentLocation", {{"ScoreInsideRing", ZQF_I32}, {"ScoreOutsideRing", ZQF_I32}}},
    {7, "OpponentsTarget", "UGameAITargetingRule_OpponentsTarget", {}},
    {8, "OpponentStatus", "UGameAITargetingRule_OpponentStatus", {{"ReactionState", ZQF_U8}}},
    {9, "OpponentTargetedByAnother", "UGameAITargetingRule_OpponentTargetedByAnother", {}},
};

namespace {

constexpr const char* kFile = "GameAITargeting";
// 180 divided by pi, needed because the rule files give their tolerance in degrees.
constexpr float kDegreesPerRadian = 57.2958f;

int Pick(bool Condition, const UGameAITargetingRule& Rule) { return Condition ? Rule.ScoreOnTrue : Rule.ScoreOnFalse; }

// The vector made unit length; a squared length of exactly 1 stays, below 1e-8 it becomes zero.
FVector Normalised(FVector V) {
    if (!V.Normalize(1e-8f)) return FVector(0.0f, 0.0f, 0.0f);
    return V;
}

// Reads a rule's own fields from the file in the order of its layout row, counting the bytes.
class FRuleFieldReader {
public:
    // Only a reference to the row is kept, so the row must outlive the reader; the rows of the
    // static table do.
    FRuleFieldReader(int InFile, const FZQ_RecordLayout& InRow) : File(InFile), Row(InRow) {}
    void I32(int32_t& Out) {
        // The kind is checked before the read, so a rule whose field order differs from its layout
        // row stops at the first wrong field, before any bytes are taken for it.
        Next(ZQF_I32);
        Out = ZQ_FSMReadS32(File);
    }
    void F32(float& Out) {
        Next(ZQF_F32);
        Out = ZQ_FSMReadF32(File);
    }
    void U8(uint8_t& Out) {
        Next(ZQF_U8);
        Out = ZQ_FSMReadU8(File);
    }
    void Finish() const {
        // Next catches wrong or surplus fields; this catches missing ones, which would leave bytes
        // in the file to be misread as the rule's scores.
        QOR_ASSERT(Field == ZQ_FSMLayoutFieldCount(Row), "\"Field == ZQ_FSMLayoutFieldCount(Row)\"", kFile, __LINE__);
    }
    int Bytes = 0;

private:
    void Next(EZQ_FieldKind Kind) {
        // The bound is tested first so that Fields is not indexed past its end.
        QOR_ASSERT(Field < ZQ_MAX_RECORD_FIELDS && Row.Fields[Field].Kind == Kind, "\"Row.Fields[Field].Kind == Kind\"",
                   kFile, __LINE__);
        ++Field;
        Bytes += ZQ_FSMFieldBytes(Kind);
    }
    int File;
    const FZQ_RecordLayout& Row;
    int32_t Field = 0;
};

}  // namespace

const FZQ_RecordLayout* GameAITargetingRuleRow(int32_t Type) {
    // Negative and too large ids both give null, which lets the file reader test an untried id
    // with this call.
    return Type >= 0 && Type < GAIT_COUNT ? &GGameAITargetingRuleLayout[Type] : nullptr;
}

const FZQ_RecordLayout* GameAITargetingRuleFind(const char* Key) {
    // The match is exact, including case, and Key must not be null; an unknown key ends in null.
    for (const FZQ_RecordLayout& Row : GGameAITargetingRuleLayout)
        if (std::strcmp(Row.Key, Key) == 0) return &Row;
    return nullptr;
}

// The caller owns the new rule. An unknown type gives null and allocates nothing.
UGameAITargetingRule* GameAIMakeTargetingRule(int32_t Type) {
    UGameAITargetingRule* Rule = nullptr;
    switch (Type) {
        case GAIT_Aggro: Rule = new UGameAITargetingRule_Aggro; break;
        case GAIT_DistanceToOpponent: Rule = new UGameAITargetingRule_DistanceToOpponent; break;
        case GAIT_OpponentHasWeapon: Rule = new UGameAITargetingRule_OpponentHasWeapon; break;
        case GAIT_OpponentHealth: Rule = new UGameAITargetingRule_OpponentHealth; break;
        case GAIT_OpponentIsFacingMe: Rule = new UGameAITargetingRule_OpponentIsFacingMe; break;
        case GAIT_OpponentIsPlayer: Rule = new UGameAITargetingRule_OpponentIsPlayer; break;
        case GAIT_OpponentLocation: Rule = new UGameAITargetingRule_OpponentLocation; break;
        case GAIT_OpponentsTarget: Rule = new UGameAITargetingRule_OpponentsTarget; break;
        case GAIT_OpponentStatus: Rule = new UGameAITargetingRule_OpponentStatus; break;
        case GAIT_OpponentTargetedByAnother: Rule = new UGameAITargetingRule_OpponentTargetedByAnother; break;
        default: return nullptr;
    }
    // Set in one place for all kinds, so a rule made directly with new would not get its type from
    // here.
    Rule->RuleType = Type;
    return Rule;
}

// ---- the rules ----

int UGameAITargetingRule::Evaluate(AGamePawn*, AGamePawn*, FGameAIPawnTargetingInfo*, int) const { return 0; }

int UGameAITargetingRule_Aggro::Evaluate(AGamePawn*, AGamePawn*, FGameAIPawnTargetingInfo* Info, int) const {
    // Rounds to the nearest whole number: aggro 12.3 with multiplier 2 is 24.6, plus 0.5 is 25.1,
    // giving 25. The floor keeps negative products right as well, since -24.6 becomes -25 where
    // plain truncation would give -24. The two common scores play no part.
    return AISaturatingInt(std::floor(0.5f + Info->Aggro * AggroMultiplier));
}

int UGameAITargetingRule_DistanceToOpponent::Evaluate(AGamePawn* Me, AGamePawn* Opponent, FGameAIPawnTargetingInfo*,
                                                      int) const {
    const float dx = Opponent->Location.x - Me->Location.x;
    const float dz = Opponent->Location.z - Me->Location.z;
    // Both sides are squared, which avoids a root. The test is strict: an offset of 60 and 80 with
    // Distance 100 compares 10000 with 10000 and earns ScoreOnFalse.
    return Pick(dx * dx + dz * dz < Distance * Distance, *this);
}

int UGameAITargetingRule_OpponentHasWeapon::Evaluate(AGamePawn*, AGamePawn* Opponent, FGameAIPawnTargetingInfo*,
                                                     int) const {
    return Pick(Opponent->GameWeapon != nullptr, *this);
}

int UGameAITargetingRule_OpponentHealth::Evaluate(AGamePawn*, AGamePawn* Opponent, FGameAIPawnTargetingInfo*, int) const {
    const int Health = Opponent->GetHealthPercentage(EHealthPart_Body);
    // The tests run upwards, so each needs only its upper limit, and a boundary value belongs to
    // the higher band: 25 earns ScoreAt_25_50 and 75 earns ScoreAt_75_100.
    if (Health < 25) return ScoreAt_0_25;
    if (Health < 50) return ScoreAt_25_50;
    if (Health < 75) return ScoreAt_50_75;
    return ScoreAt_75_100;
}

int UGameAITargetingRule_OpponentIsFacingMe::Evaluate(AGamePawn* Me, AGamePawn* Opponent, FGameAIPawnTargetingInfo*,
                                                      int) const {
    // The direction runs from the opponent to the scorer, so an angle of 0 against the opponent's
    // facing means that he looks straight at the scorer. Height counts here, unlike in the
    // distance rule.
    const FVector ToMe = Normalised(FVector(Me->Location.x - Opponent->Location.x, Me->Location.y - Opponent->Location.y,
                                            Me->Location.z - Opponent->Location.z));
    const FVector Facing = Normalised(Opponent->Rotation.Vector());
    // Two wrestlers on one point have no direction between them: not facing.
    if (ToMe.SizeSquared() == 0.0f || Facing.SizeSquared() == 0.0f) return ScoreOnFalse;
    // The absolute value makes left and right alike. An opponent facing +x with the scorer at an
    // offset of (100, 0, 100) has an angle of 45 degrees, which passes a tolerance of 60 but not
    // one of 30.
    const float Angle = std::fabs(UZQ_CoreMath::AngleBetweenNormalizedVectors(Facing, ToMe)) * kDegreesPerRadian;
    return Pick(Angle < ToleranceInDegrees, *this);
}

int UGameAITargetingRule_OpponentIsPlayer::Evaluate(AGamePawn*, AGamePawn* Opponent, FGameAIPawnTargetingInfo*,
                                                    int) const {
    // The same test as the subsystem's ComputerControlled, negated: a wrestler flagged for the AI
    // but without a controller counts as a player.
    return Pick(!(Opponent->bIsAIControlled && Opponent->Controller != nullptr), *this);
}

int UGameAITargetingRule_OpponentLocation::Evaluate(AGamePawn*, AGamePawn* Opponent, FGameAIPawnTargetingInfo*,
                                                    int) const {
    return Opponent->IsPawnOutOfRing() ? ScoreOutsideRing : ScoreInsideRing;
}

int UGameAITargetingRule_OpponentsTarget::Evaluate(AGamePawn* Me, AGamePawn* Opponent, FGameAIPawnTargetingInfo*,
                                                   int) const {
    // An opponent without a target yields null, which does not equal the scorer and so earns
    // ScoreOnFalse.
    return Pick(Cast<AGamePawn>(Opponent->GetOpponentFromTargetEnum(ETargetSelector_Target)) == Me, *this);
}

int UGameAITargetingRule_OpponentStatus::Evaluate(AGamePawn* Me, AGamePawn*, FGameAIPawnTargetingInfo*, int) const {
    return Pick(Me->GetCurrentReactionSet() == ReactionState, *this);
}

int UGameAITargetingRule_OpponentTargetedByAnother::Evaluate(AGamePawn* Me, AGamePawn* Opponent,
                                                             FGameAIPawnTargetingInfo*, int) const {
    int Count = 0;
    // Only the opponent's own peers are searched, so his team-mates are not counted; an opponent
    // who is not a participant leaves the count at 0.
    if (FGameAIParticipantInfo* Record = UGameAISubsystem::GetSubsystem()->Participants.Find(Opponent))
        for (int32_t q = 0; q < Record->Peers.Num(); ++q) {
            AGamePawn* Other = Record->Peers.Pairs(q).Key;
            // The scorer is left out, otherwise his own earlier choice would change the score of
            // the target he already has.
            if (Other != Me && Other->BestTarget.TargetPawn == Opponent) ++Count;
        }
    // The score grows with the number of others: with ScoreOnTrue 10, two of them give 20. A
    // negative ScoreOnTrue therefore spreads wrestlers over different targets.
    return Count == 0 ? ScoreOnFalse : ScoreOnTrue * Count;
}

// ---- lists and the state logic ----

UGameAITargetingCriteriaList::~UGameAITargetingCriteriaList() {
    // Withdraws the list before its rules go, or the next scoring would run through freed rules.
    // The global is read directly because GetSubsystem would create a new subsystem during
    // teardown.
    if (g_GameAISubsystem && g_GameAISubsystem->pCurrentTargetingCriteriaList == this)
        g_GameAISubsystem->pCurrentTargetingCriteriaList = nullptr;
    // The list owns its rules, so a rule must not be shared between two lists.
    for (int32_t r = 0; r < Rules.Num(); ++r) delete Rules(r);
    Rules.Empty();
}

UGameAIStateLogic_SetTargetingCriteriaList::~UGameAIStateLogic_SetTargetingCriteriaList() {
    // The logic owns its list, and the list's destructor takes it out of force if necessary.
    delete AITargetingCriteriaList;
    AITargetingCriteriaList = nullptr;
}

void UGameAIStateLogic_SetTargetingCriteriaList::Process(LogicScriptContext* Context, float DeltaTime) {
    // One pointer serves all wrestlers, so the last logic processed decides for everyone. The list
    // stays in force afterwards, until another replaces it or it is destroyed; a null list makes
    // every score 0.
    UGameAISubsystem::GetSubsystem()->pCurrentTargetingCriteriaList = AITargetingCriteriaList;
    // Children run after the switch, so a target query made by one of them already uses this list.
    ProcessChildren(Context, DeltaTime);
}

int ReadTargetingCriteriaList(UGameAITargetingCriteriaList** Out, int File) {
    UGameAITargetingCriteriaList* List = new UGameAITargetingCriteriaList;
    *Out = List;
    // The count comes from the file and drives the loop below, so it is checked before anything is
    // allocated for it.
    const int32_t Count = ZQ_FSMReadS32(File);
    // Every rule is at least its type id and its two scores.
    ZQ_FSMCheckCount(File, Count, 12);
    int Bytes = 0;
    for (int32_t i = 0; i < Count; ++i) {
        const int32_t Type = ZQ_FSMReadS32(File);
        const FZQ_RecordLayout* Row = GameAITargetingRuleRow(Type);
        // An unknown kind has no known size: the rest of the file cannot be read.
        if (!Row) QorAssertFail("FALSE", kFile, __LINE__, "Invalid targeting rule type %d\n", Type);
        UGameAITargetingRule* Rule = GameAIMakeTargetingRule(Type);
        // The rule joins the list before its fields are read, so the list already owns it from
        // this point on.
        new (List->Rules) UGameAITargetingRule*(Rule);
        FRuleFieldReader Fields(File, *Row);
        GameAITargetingRuleFields(*Rule, Fields);
        Fields.Finish();
        // The file stores the false score first, and both follow the rule's own fields; changing
        // this order would swap the two without any check noticing.
        Rule->ScoreOnFalse = ZQ_FSMReadS32(File);
        Rule->ScoreOnTrue = ZQ_FSMReadS32(File);
        // Adds the rule's own fields and 8 for the two scores. The type ids and the leading count
        // are read as well but are not part of the returned number.
        Bytes += Fields.Bytes + 8;
    }
    return Bytes;
}

UZQ_StateLogic* ZQ_AIBuildSetTargetingCriteriaList(FZQ_RecordReader& R) {
    auto* L = new UGameAIStateLogic_SetTargetingCriteriaList;
    // The list is read straight into the logic's member, so it is destroyed together with the
    // logic.
    ZQ_AIReadTargetingList(R, L->AITargetingCriteriaList);
    return L;
}
