/*
 * Turns one player's match into three category fractions, star counts and a medal.
 * GetPlayerRanking reads event counts from the combat histogram, damage and match time from the
 * pawn's stat tracker, and health, style points and the win from the pawn itself. It hands them to
 * the ComputePoints method of each category, then derives stars from the fractions and the medal
 * from the star total. The weights sit in one constant object whose constructors run
 * NormalizeWeights, so they are settled before any rating. Results live in a static slot per
 * player that each call for that player rewrites.
 */
#include "game/GameGame/Presentation/GameRackUpScreenData.h"

#include <cmath>

#include "engine/NGC/NGC_Debug.h"
#include "game/GameGame/Match/GameCombatHistogram.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnStatTracker.h"
#include "game/GameSettings.h"

namespace {
constexpr const char* kFile = "GameRackUpScreenData";

float Min(float a, float b) { return a < b ? a : b; }
float Max(float a, float b) { return a > b ? a : b; }

// Scales the term maxima up so that they add up to MaxPoints when they fall short of it.
void Normalize(float MaxPoints, float* const* Maxima, int Count) {
    // The sum is taken before anything is changed, so every maximum is scaled by the same factor.
    // Maxima adding up to 40 against a MaxPoints of 50 would each be multiplied by 1.25; a sum of
    // 50 or more is left alone.
    float Sum = 0.0f;
    for (int i = 0; i < Count; ++i) Sum += *Maxima[i];
    if (Sum >= MaxPoints) return;
    QOR_ASSERT(MaxPoints > 0.0f, "m_MaxPoints > 0.0f", kFile, __LINE__);
    for (int i = 0; i < Count; ++i) *Maxima[i] *= MaxPoints / Sum;
}

// A category's stars: the fraction of a full count, rounded up from the round-up limit.
uint32_t Stars(const GeneralTuneValues& General, float Percentage) {
    // With five stars and a limit of 0.5, a fraction of 0.68 gives 3.4 and so 3 stars, while 0.72
    // gives 3.6 and so 4. A fraction of 1 gives exactly 5 with no remainder, so the count is not
    // exceeded.
    const float s = float(General.m_StarCount) * Percentage;
    const float Whole = std::floor(s);
    return uint32_t(Whole) + (std::fmod(s, 1.0f) >= General.m_StarCountRoundUpLimit ? 1u : 0u);
}
}  // namespace

// Built during static initialisation, so a static initialiser in another source file must not ask
// for a ranking: it could run before these values exist.
const TuneValues GameRackUpScreenData::sm_TuneValues;
PlayerRanking GameRackUpScreenData::sm_PlayerRanking[GameRackUpScreenData::kMaxPlayers];

// The resting medal is kRusty, not kNoMedal, so a slot without a pawn still reports the lowest
// medal that is awarded.
void PlayerRanking::Reset() {
    for (int i = 0; i < kNumCategories; ++i) {
        m_Percentage[i] = 0.0f;
        m_StarCount[i] = 0;
    }
    m_Medal = kRusty;
}

// The list must name every term maximum of the category and the count must match it. The default
// maxima add up to 20 + 10 + 10 + 10 + 10 = 60, above the 50 of m_MaxPoints, so they stay as
// written.
void OffenseTuneValues::NormalizeWeights() {
    float* const Maxima[] = {&m_MaxPointsForDamageDealtVsTaken, &m_MaxPointsPerExtremeMoveOrFinisher,
                             &m_MaxPointsPerCombo, &m_MaxAccuracyPoints, &m_MaxPointsPerMatchDuration};
    Normalize(m_MaxPoints, Maxima, 5);
}

void DefenseTuneValues::NormalizeWeights() {
    float* const Maxima[] = {&m_MaxPointsPerRemainingHealth, &m_MaxPointsPerCounter, &m_MaxPointsPerBlock};
    Normalize(m_MaxPoints, Maxima, 3);
}

void StyleTuneValues::NormalizeWeights() {
    float* const Maxima[] = {&m_MaxPointsPerStylePoint, &m_MaxPointsPerExtremeMoveOrFinisher, &m_MaxPointsPerCombo,
                             &m_MaxPointsPerTurnBuckleMove, &m_MaxPointsPerChargedStrike};
    Normalize(m_MaxPoints, Maxima, 5);
}

float OffenseTuneValues::ComputePoints(const float damageDealt, const float damageTaken,
                                       const unsigned int extremeMoveCount, const unsigned int finisherCount,
                                       const unsigned int mediumComboCount, const unsigned int longComboCount,
                                       const unsigned int missedAttacks, const unsigned int successfulAttacks,
                                       const int matchWinner, const float matchDuration) const {
    // Net damage is floored at zero so that a beaten player does not lose points earned by the
    // other terms. Dealing 1000 and taking 800 leaves 1250 - 800 = 450, worth 9 points.
    const float NetDamage = Max(damageDealt * m_DamageDealtScalar - damageTaken, 0.0f);
    float Sum = Min(NetDamage * m_PointsForDamageDealtVsTaken, m_MaxPointsForDamageDealtVsTaken);
    Sum += Min(float(extremeMoveCount) * m_PointsPerExtremeMove + float(finisherCount) * m_PointsPerFinisher,
               m_MaxPointsPerExtremeMoveOrFinisher);
    Sum += Min(float(mediumComboCount) * m_PointsPerMediumCombo + float(longComboCount) * m_PointsPerLongCombo,
               m_MaxPointsPerCombo);
    const unsigned int Attempts = missedAttacks + successfulAttacks;
    if (Attempts != 0) {
        // The minimum attempt count keeps a few lucky hits from earning full accuracy: 5 hits in 5
        // attempts count as 5 / 20 = 0.25, and 0.25 / 0.8 of 10 points is about 3.1. With 16 hits
        // in 20 attempts the term is full.
        const float Denominator = float(Attempts > m_MinimumAccuracyHitCount ? Attempts : m_MinimumAccuracyHitCount);
        Sum += Min(float(successfulAttacks) / Denominator / m_MaxAccuracyPercentage, 1.0f) * m_MaxAccuracyPoints;
    }
    if (matchWinner) {
        const bool FourWay = UGameMatchManager::Singleton()->MatchType == EMatchType_FatalFourWay;
        const float Limits[] = {
            FourWay ? m_MatchDurationSuperFastTimeLimitFFW : m_MatchDurationSuperFastTimeLimit,
            FourWay ? m_MatchDurationFastTimeLimitFFW : m_MatchDurationFastTimeLimit,
            FourWay ? m_MatchDurationMediumTimeLimitFFW : m_MatchDurationMediumTimeLimit,
            FourWay ? m_MatchDurationSlowTimeLimitFFW : m_MatchDurationSlowTimeLimit,
            FourWay ? m_MatchDurationSuperSlowTimeLimitFFW : m_MatchDurationSuperSlowTimeLimit};
        const float Factors[] = {m_PointsPerMatchDurationSuperFast, m_PointPercentagePerMatchDurationFast,
                                 m_PointPercentagePerMatchDurationMedium, m_PointPercentagePerMatchDurationSlow,
                                 m_PointPercentagePerMatchDurationSuperSlow};
        // The first limit that covers the duration decides, so the limits must ascend. A winner at
        // 200 outside a four-way match passes 150 and 180, fits 210 and gets 0.6 * 10 = 6 points;
        // beyond the last limit nothing is added.
        for (int Band = 0; Band < 5; ++Band)
            if (Limits[Band] >= matchDuration) {
                Sum += Factors[Band] * m_MaxPointsPerMatchDuration;
                break;
            }
    }
    return Min(Sum / m_MaxPoints, 1.0f);
}

// With the default weights, 600 health, 5 counters and 8 blocks give 18 + 5 + 2 = 25 points, a
// fraction of 0.5, which Stars turns into 3.
float DefenseTuneValues::ComputePoints(unsigned int healthPoints, unsigned int counterCount,
                                       unsigned int blockCount) const {
    float Sum = Min(float(healthPoints) * m_PointsPerRemainingHealth, m_MaxPointsPerRemainingHealth);
    Sum += Min(float(counterCount) * m_PointsPerCounter, m_MaxPointsPerCounter);
    Sum += Min(float(blockCount) * m_PointsPerBlock, m_MaxPointsPerBlock);
    return Min(Sum / m_MaxPoints, 1.0f);
}

// Combos, extreme moves and finishers are rated here as well as in offense, so one event can raise
// two categories.
float StyleTuneValues::ComputePoints(const float stylePoints, const unsigned int mediumComboCount,
                                     const unsigned int longComboCount, const unsigned int extremeMoveCount,
                                     const unsigned int finisherCount, const unsigned int turnbuckleCount,
                                     const unsigned int chargedStrikeCount) const {
    float Sum = Min(stylePoints * m_PointsPerStylePoint, m_MaxPointsPerStylePoint);
    Sum += Min(float(mediumComboCount) * m_PointsPerMediumCombo + float(longComboCount) * m_PointsPerLongCombo,
               m_MaxPointsPerCombo);
    Sum += Min(float(extremeMoveCount) * m_PointsPerExtremeMove + float(finisherCount) * m_PointsPerFinisher,
               m_MaxPointsPerExtremeMoveOrFinisher);
    Sum += Min(float(turnbuckleCount) * m_PointsPerTurnBuckleMove, m_MaxPointsPerTurnBuckleMove);
    Sum += Min(float(chargedStrikeCount) * m_PointsPerChargedStrike, m_MaxPointsPerChargedStrike);
    return Min(Sum / m_MaxPoints, 1.0f);
}

// The returned reference points into the shared slot: a later call for the same index changes what
// an earlier caller still holds.
PlayerRanking& GameRackUpScreenData::GetPlayerRanking(const unsigned int index, int) {
    QOR_ASSERT(index < kMaxPlayers, "index < kMaxPlayers", kFile, __LINE__);
    PlayerRanking& Ranking = sm_PlayerRanking[index];
    // Clearing first means the early return below hands back an empty ranking, not the one of an
    // earlier match.
    Ranking.Reset();

    const int32_t NumPlayers = g_GameSettings.m_Current.iNumPlayers;
    unsigned int Present = 0;
    for (int32_t i = 0; i < int32_t(kMaxPlayers) && i < NumPlayers; ++i)
        if (g_Pawns[i]) ++Present;
    // Comparing the index with the number of pawns present relies on the occupied slots coming
    // first, without gaps.
    AGamePawn* Pawn = (index < Present && int32_t(index) < NumPlayers) ? g_Pawns[index] : nullptr;
    if (!Pawn) return Ranking;

    const CombatHistogram* H = CombatHistogram::GetInstance();
    const unsigned int p = index;
    auto Count = [&](ECombatEvent Kind) { return unsigned(H->GetCombatEventCount(p, Kind)); };
    const unsigned int Medium = unsigned(H->GetMediumComboCount(p));
    const unsigned int Long = unsigned(H->GetLongComboCount(p));
    const UGamePawnStatTracker* Stats = Pawn->StatTracker;
    const float DamageDealt = Stats ? float(Stats->GetDamageDealt()) : 0.0f;
    const float DamageTaken = Stats ? float(Stats->GetDamageTaken()) : 0.0f;
    const float MatchTime = Stats ? Stats->MatchTime : 0.0f;

    const TuneValues& Tune = sm_TuneValues;
    Ranking.m_Percentage[PlayerRanking::kOffense] = Tune.m_OffenseTuneValues.ComputePoints(
        DamageDealt, DamageTaken, Count(ECombatEvent_SignatureAttack), Count(ECombatEvent_Finisher), Medium, Long,
        unsigned(H->GetCombatMissCount(p)), unsigned(H->GetCombatSuccessCount(p)), Pawn->GetIsWinner(), MatchTime);
    const int Health = Pawn->GetHealth(EHealthPart_Body);
    // Negative health is raised to zero before the conversion; as an unsigned number it would be
    // huge and fill the health term. Reversals and counters are added together as one count.
    Ranking.m_Percentage[PlayerRanking::kDefense] = Tune.m_DefenseTuneValues.ComputePoints(
        unsigned(Health < 0 ? 0 : Health), Count(ECombatEvent_Reversal) + Count(ECombatEvent_Counter),
        Count(ECombatEvent_Block));
    Ranking.m_Percentage[PlayerRanking::kStyle] = Tune.m_StyleTuneValues.ComputePoints(
        float(Pawn->m_PawnStylePointAmount), Medium, Long, Count(ECombatEvent_SignatureAttack),
        Count(ECombatEvent_Finisher), Count(ECombatEvent_Aeiral), Count(ECombatEvent_ChargedAttack));

    uint32_t Total = 0;
    for (int i = 0; i < PlayerRanking::kNumCategories; ++i) {
        Ranking.m_StarCount[i] = Stars(Tune.m_GeneralTuneValues, Ranking.m_Percentage[i]);
        Total += Ranking.m_StarCount[i];
    }
    int32_t Medal = kNoMedal;
    // Searches from the best medal down, so the highest threshold reached wins: 10 stars miss gold
    // at 12 and take silver at 9. The threshold of kNoMedal is 0, so the search always ends with a
    // match.
    for (int32_t m = kGold; m >= kNoMedal; --m)
        if (Tune.m_GeneralTuneValues.m_MedalTypeStarCounts[m] <= Total) {
            Medal = m;
            break;
        }
    // Totals of 0 to 2 stars land on kNoMedal and are raised to kRusty here.
    Ranking.m_Medal = eMedal(Medal < kRusty ? kRusty : Medal);
    return Ranking;
}
