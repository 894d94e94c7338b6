// End to end: the computer wrestler's turnbuckle climb and dive. A human walks into the corner nearest
// him and waits there, worn (held below three quarters of his body health), so the computer wrestler
// (wrestler 2) kicks him down near the corner again and again; pinned, he shakes his stick and kicks out.
// Each time he lies there the computer wrestler decides once whether to climb: now and then it walks to
// a free corner, climbs the turnbuckle ("TBClimb", perched in "TBIdle") and, once he stands again in
// front of it, dives at him ("TBDive"); the other times it pins him.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/GameSettings.h"
#include "tests/game/GamePawn/PadMatchFixture.h"

namespace {

constexpr int kMostFrames = 20000;
// The human's place: by the ropes of a side, 280 out from the centre and 150 short of its middle. The
// kicks drive him along the ropes toward +X; from the middle (where this match started before a wrestler
// up from the ground collided as a standing body again, which changed the fight) they drove him into the
// corner, and the only corner within a dive of him was then the one he lay in. From 50 short of the
// middle the fight changed again when the kick became a snap of the foot to the body and the fall a
// bend of hips and knees (the motions only: the fight is chaotic): in 20,000 frames he went down 6
// times and the computer never climbed.
constexpr float kSpotX = -150.0f, kSpotZ = 280.0f;
// The human's body health, in hundredths of his full health: below the fight's three quarters.
constexpr int kWorn = 70;
// How near the computer wrestler may stand before the human stops walking to his place.
constexpr float kKeepClear = 140.0f;

struct FClimbs {
    int Downs = 0, Pins = 0, Climbs = 0, Perches = 0, Dives = 0, DiveHits = 0;
};

class AIClimbMatch : public PadMatchTest {};

TEST_F(AIClimbMatch, AComputerWrestlerNowAndThenClimbsTheCornerAndDivesAtAFallenOpponent) {
    g_GameSettings.m_Current.playerIsAI[1] = 1;
    FClimbs Seen;
    std::string WasMe, WasIt;
    int Full = 0, DiveAt = -1;
    const bool Dived = RunMatchUntil(kMostFrames, [&](int Frame, ControllerHostRemote& Remote) {
        AGamePawn* Human = g_Pawns[0];
        AGamePawn* Computer = g_Pawns[1];
        if (Human == nullptr || Computer == nullptr) {
            ADD_FAILURE() << "no wrestlers at match frame " << Frame;
            return true;
        }
        if (Frame == 0) Full = Human->GetHealth(0);
        Human->SetHealth(0, Full * kWorn / 100);
        const std::string Me = StateOf(Human), It = StateOf(Computer);
        if (Me == "KnockedDown" && WasMe != Me) ++Seen.Downs;
        if (Me == "Pinned" && WasMe != Me) ++Seen.Pins;
        if (It == "TBClimb" && WasIt != It) ++Seen.Climbs;
        if (It == "TBIdle" && WasIt != It) ++Seen.Perches;
        if (It == "TBDive" && WasIt != It) {
            ++Seen.Dives;
            DiveAt = Frame;
        }
        if (DiveAt >= 0 && Frame < DiveAt + 60 && Me == "KnockedDown" && WasMe != Me) ++Seen.DiveHits;
        WasMe = Me;
        WasIt = It;
        Remote.buttons = 0;
        Remote.stickX = Remote.stickY = 0.0f;
        if (Me == "Pinned") {
            // Shakes the stick from side to side as fast as it counts.
            Remote.stickX = (Frame / 3) % 2 ? 1.0f : -1.0f;
        } else if (Me == "Idle" || Me == "Walk") {
            // His place by the ropes, unless the computer wrestler stands close by (he does not push into
            // it); while the computer wrestler perches, he goes for it.
            float dx = kSpotX - Human->Location.x, dz = kSpotZ - Human->Location.z;
            const bool Perched = It == "TBIdle" || It == "TBDive";
            if (Perched) {
                dx = Computer->Location.x - Human->Location.x;
                dz = Computer->Location.z - Human->Location.z;
            }
            if (std::hypot(dx, dz) > 30.0f && (Perched || ApartOnFloor(Human, Computer) > kKeepClear)) {
                const FViewStick Stick = StickThroughCurrentView(dx, dz, kWalkStick);
                Remote.stickX = Stick.x;
                Remote.stickY = Stick.y;
            }
        }
        // Enough once a dive has flown and he has stood up again.
        return DiveAt >= 0 && Frame > DiveAt + 120;
    });
    printf("downs %d, pins %d, climbs %d, perches %d, dives %d, dive hits %d\n", Seen.Downs, Seen.Pins, Seen.Climbs,
           Seen.Perches, Seen.Dives, Seen.DiveHits);
    ASSERT_TRUE(Dived) << "no dive in " << kMostFrames << " frames";
    EXPECT_GE(Seen.Climbs, 1);
    EXPECT_GE(Seen.Perches, 1);
    EXPECT_GE(Seen.Dives, 1);
    EXPECT_GE(Seen.DiveHits, 1) << "the dive knocks him down";
    // Not every time: he was pinned too.
    EXPECT_GE(Seen.Pins, 1);
    EXPECT_GT(Seen.Downs, Seen.Climbs);
}

}  // namespace
