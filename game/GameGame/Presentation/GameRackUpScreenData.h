// The post-match rating: every player is rated in offense, defense and style, each a fraction from 0 to
// 1 made of capped terms over the combat histogram's counts and the pawn's state; each fraction becomes
// 0 to 5 stars and the total of the stars a medal. The tune values are compiled in and never change.
#pragma once

#include <cstdint>

// The values index m_MedalTypeStarCounts and must run from worst to best, because the medal search
// counts down from kGold.
enum eMedal : int32_t { kNoMedal = 0, kRusty = 1, kBronze = 2, kSilver = 3, kGold = 4, kNumMedalTypes = 5 };

struct PlayerRanking {
    enum { kOffense = 0, kDefense = 1, kStyle = 2, kNumCategories = 3 };

    PlayerRanking() { Reset(); }
    void Reset();

    // Fractions from 0 to 1, not percentages; the category constants above index this array and
    // m_StarCount.
    float m_Percentage[kNumCategories];
    uint32_t m_StarCount[kNumCategories];
    eMedal m_Medal;
};

struct GeneralTuneValues {
    float m_ComboTimeLimit = 1.0f;
    float m_GrappleComboTimeLimit = 2.0f;
    uint32_t m_MediumComboLength = 3;
    uint32_t m_LongComboLength = 5;
    uint32_t m_StarCount = 5;
    float m_StarCountRoundUpLimit = 0.5f;
    // Star totals needed for each medal, indexed by eMedal and ascending. Three categories of five
    // stars make 15 at most, so gold at 12 asks for an average of four stars per category.
    uint32_t m_MedalTypeStarCounts[kNumMedalTypes] = {0, 3, 6, 9, 12};
};

struct OffenseTuneValues {
    // The default member values are in place before a constructor's body runs, so NormalizeWeights
    // sees the final numbers.
    OffenseTuneValues() { NormalizeWeights(); }
    void NormalizeWeights();
    float ComputePoints(const float damageDealt, const float damageTaken, const unsigned int extremeMoveCount,
                        const unsigned int finisherCount, const unsigned int mediumComboCount,
                        const unsigned int longComboCount, const unsigned int missedAttacks,
                        const unsigned int successfulAttacks, const int matchWinner, const float matchDuration) const;

    // The divisor of the category's sum. The term maxima add up to more than this, so a full
    // rating does not need every term to be full.
    float m_MaxPoints = 50.0f;
    // Favours the attacker in an even trade: 400 dealt and 400 taken still leave 500 - 400 = 100
    // net damage.
    float m_DamageDealtScalar = 1.25f;
    // Reaches the cap of 20 points at a net damage of 1000.
    float m_PointsForDamageDealtVsTaken = 0.02f;
    float m_MaxPointsForDamageDealtVsTaken = 20.0f;
    float m_PointsPerExtremeMove = 1.0f;
    float m_PointsPerFinisher = 3.0f;
    float m_MaxPointsPerExtremeMoveOrFinisher = 10.0f;
    float m_PointsPerMediumCombo = 1.0f;
    float m_PointsPerLongCombo = 2.0f;
    float m_MaxPointsPerCombo = 10.0f;
    // The hit fraction that already earns all the accuracy points; anything above it adds no more.
    float m_MaxAccuracyPercentage = 0.8f;
    float m_MaxAccuracyPoints = 10.0f;
    uint32_t m_MinimumAccuracyHitCount = 20;
    // The plain limits and the FFW limits, which apply to a four-way match, must each ascend from
    // super fast to super slow, since the first one that fits is taken.
    float m_MatchDurationSuperFastTimeLimit = 150.0f, m_MatchDurationSuperFastTimeLimitFFW = 300.0f;
    // A factor on m_MaxPointsPerMatchDuration like the four percentages below, not a number of
    // points: 1.0 gives the full 10.
    float m_PointsPerMatchDurationSuperFast = 1.0f;
    float m_MatchDurationFastTimeLimit = 180.0f, m_MatchDurationFastTimeLimitFFW = 360.0f;
    float m_PointPercentagePerMatchDurationFast = 0.8f;
    float m_MatchDurationMediumTimeLimit = 210.0f, m_MatchDurationMediumTimeLimitFFW = 420.0f;
    float m_PointPercentagePerMatchDurationMedium = 0.6f;
    float m_MatchDurationSlowTimeLimit = 240.0f, m_MatchDurationSlowTimeLimitFFW = 480.0f;
    float m_PointPercentagePerMatchDurationSlow = 0.4f;
    float m_MatchDurationSuperSlowTimeLimit = 270.0f, m_MatchDurationSuperSlowTimeLimitFFW = 540.0f;
    float m_PointPercentagePerMatchDurationSuperSlow = 0.2f;
    float m_MaxPointsPerMatchDuration = 10.0f;
};

struct DefenseTuneValues {
    DefenseTuneValues() { NormalizeWeights(); }
    void NormalizeWeights();
    float ComputePoints(unsigned int healthPoints, unsigned int counterCount, unsigned int blockCount) const;

    float m_MaxPoints = 50.0f;
    // At this rate 1000 remaining health fills the term's 30 points.
    float m_PointsPerRemainingHealth = 0.03f;
    float m_MaxPointsPerRemainingHealth = 30.0f;
    float m_PointsPerCounter = 1.0f;
    float m_MaxPointsPerCounter = 20.0f;
    // Four blocks are worth one counter, and 40 blocks fill the term.
    float m_PointsPerBlock = 0.25f;
    float m_MaxPointsPerBlock = 10.0f;
};

struct StyleTuneValues {
    StyleTuneValues() { NormalizeWeights(); }
    void NormalizeWeights();
    float ComputePoints(const float stylePoints, const unsigned int mediumComboCount, const unsigned int longComboCount,
                        const unsigned int extremeMoveCount, const unsigned int finisherCount,
                        const unsigned int turnbuckleCount, const unsigned int chargedStrikeCount) const;

    float m_MaxPoints = 50.0f;
    // The cap of 20 points is reached at 2000 style points.
    float m_PointsPerStylePoint = 0.01f;
    float m_MaxPointsPerStylePoint = 20.0f;
    float m_PointsPerMediumCombo = 1.0f;
    float m_PointsPerLongCombo = 2.0f;
    float m_MaxPointsPerCombo = 10.0f;
    float m_PointsPerExtremeMove = 1.0f;
    float m_PointsPerFinisher = 3.0f;
    float m_MaxPointsPerExtremeMoveOrFinisher = 10.0f;
    float m_PointsPerTurnBuckleMove = 1.0f;
    float m_MaxPointsPerTurnBuckleMove = 10.0f;
    float m_PointsPerChargedStrike = 1.0f;
    float m_MaxPointsPerChargedStrike = 10.0f;
};

struct DebugTuneValues {
    int32_t m_DebugDrawStatValues = 0;
};

// Each category's constructor normalises its own maxima, so an instance is ready to rate with as
// soon as it is built.
struct TuneValues {
    GeneralTuneValues m_GeneralTuneValues;
    OffenseTuneValues m_OffenseTuneValues;
    DefenseTuneValues m_DefenseTuneValues;
    StyleTuneValues m_StyleTuneValues;
    DebugTuneValues m_DebugTuneValues;
    int32_t m_IniFileProcessed = 0;
};

// Holds only static state, with one ranking slot per player index. The slots have no lock, so
// calls for the same player must not overlap.
class GameRackUpScreenData {
public:
    static constexpr unsigned int kMaxPlayers = 4;

    // Rates the player of that slot and returns the slot's ranking; the second argument has no effect.
    static PlayerRanking& GetPlayerRanking(const unsigned int index, int);

    static const TuneValues sm_TuneValues;
    static PlayerRanking sm_PlayerRanking[kMaxPlayers];
};
