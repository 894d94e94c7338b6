// The ring's world points and their index by type, compiled in.
#include "game/GamePawn/GameWorldPoints.h"

namespace {

// Keeps 101 fixed places, each with a facing and a type number, and lets a caller reach them by
// index or by type. Three tables work together: the points, an array of pointers that groups them
// by type, and the first and last position in that array for each type. To walk type 8, take {36,
// 37} from the third table; positions 36 and 37 of the second lead to points 66 and 68. The data
// is constant-initialised, so no start-up call is needed. Adding, removing or retyping a point
// means changing the tables together.
constexpr AGameWorldPoint Point(float X, float Y, float Z, float Pitch, float Yaw, float Roll, int32_t Type) {
    // The coordinates and the type pass straight through, while the three angles go through
    // MakeConstRotator. The call has to stay a constant expression because g_WorldPoints is
    // constinit: a helper here that could only run at start-up would stop the build. The fields
    // are filled by position, so the order of Location, Rotation and ThisPointType in the class
    // matters. Row 14, for example, gives Location (420, 155, -344), a yaw argument of 177.995 and
    // type 6.
    return AGameWorldPoint{FVector(X, Y, Z), MakeConstRotator(Pitch, Yaw, Roll), Type};
}

}  // namespace

// The number after each row is its index. g_SortedWorldPoints refers to rows by it, so a row
// inserted in the middle would shift every later reference. Rows are not grouped by type: type 6
// sits at 1, 14, 23 and 41. A type must stay within 0 to 35, because it is the row number in
// g_SortedWorldPointsStartEnd. Yaws are not kept in one range (row 2 has -90, row 34 has 270), so
// comparing the raw numbers does not compare headings.
constinit AGameWorldPoint g_WorldPoints[MAX_WORLD_POINTS] = {
    Point(355.0f, 185.0f, 355.0f, 0.0f, 45.0f, 0.0f, 0),             // 0
    Point(-270.0f, 146.0f, -418.0f, 0.0f, 90.0f, 0.0f, 6),           // 1
    Point(250.0f, 170.0f, 362.0f, 0.0f, -90.0f, 0.0f, 3),            // 2
    Point(140.0f, 170.0f, -362.0f, 0.0f, 90.0f, 0.0f, 3),            // 3
    Point(146.0f, 170.0f, 362.0f, 0.0f, -90.0f, 0.0f, 3),            // 4
    Point(-68.0f, 170.0f, -362.0f, 0.0f, 90.0f, 0.0f, 3),            // 5
    Point(-73.0f, 170.0f, 362.0f, 0.0f, -90.0f, 0.0f, 3),            // 6
    Point(-254.0f, 170.0f, -362.0f, 0.0f, 90.0f, 0.0f, 3),           // 7
    Point(-259.0f, 170.0f, 362.0f, 0.0f, -90.0f, 0.0f, 3),           // 8
    Point(362.5f, 170.0f, 151.0f, 0.0f, 180.0f, 0.0f, 3),            // 9
    Point(-362.5f, 170.0f, 146.0f, 0.0f, 0.0f, 0.0f, 3),             // 10
    Point(363.0f, 170.0f, -253.0f, 0.0f, 180.0f, 0.0f, 3),           // 11
    Point(0.0f, 0.0f, -1050.0f, 0.0f, -90.0f, 0.0f, 10),             // 12
    Point(-362.70203f, 170.0f, -252.0f, 0.0f, 0.0f, 0.0f, 3),        // 13
    Point(420.0f, 155.0f, -344.0f, 0.0f, 177.995f, 0.0f, 6),         // 14
    Point(37.0f, 170.0f, 362.0f, 0.0f, -90.0f, 0.0f, 3),             // 15
    Point(362.5f, 170.0f, 255.0f, 0.0f, 180.0f, 0.0f, 3),            // 16
    Point(-362.5f, 170.0f, 250.0f, 0.0f, 0.0f, 0.0f, 3),             // 17
    Point(363.0f, 170.0f, 53.0f, 0.0f, 180.0f, 0.0f, 3),             // 18
    Point(-362.5f, 170.0f, 52.0f, 0.0f, 0.0f, 0.0f, 3),              // 19
    Point(363.0f, 170.0f, -45.0f, 0.0f, 180.0f, 0.0f, 3),            // 20
    Point(-362.5f, 170.0f, -46.0f, 0.0f, 0.0f, 0.0f, 3),             // 21
    Point(363.0f, 170.0f, -149.0f, 0.0f, 180.0f, 0.0f, 3),           // 22
    Point(-434.0f, 146.0f, 321.0f, 0.0f, 0.0f, 0.0f, 6),             // 23
    Point(-362.5f, 170.0f, -150.0f, 0.0f, 0.0f, 0.0f, 3),            // 24
    Point(0.0f, 98.0f, 0.0f, 0.0f, 0.0f, 0.0f, 11),                  // 25
    Point(326.0f, 146.0f, -410.0f, 0.0f, 90.0f, 0.0f, 7),            // 26
    Point(-161.0f, 170.0f, 363.0f, 0.0f, -90.0f, 0.0f, 3),           // 27
    Point(32.0f, 170.0f, -362.0f, 0.0f, 90.0f, 0.0f, 3),             // 28
    Point(-353.0f, 177.0f, -353.0f, 0.0f, 225.0f, 0.0f, 0),          // 29
    Point(-354.0f, 183.0f, 354.0f, 0.0f, 135.0f, 0.0f, 0),           // 30
    Point(355.0f, 177.0f, -354.0f, 0.0f, -45.0f, 0.0f, 0),           // 31
    Point(300.0f, 105.0f, -300.0f, 0.0f, -45.0f, 0.0f, 9),           // 32
    Point(300.0f, 105.0f, 300.0f, 0.0f, 45.0f, 0.0f, 9),             // 33
    Point(-332.0f, 146.0f, 426.0f, 0.0f, 270.0f, 0.0f, 7),           // 34
    Point(-300.0f, 105.0f, 300.0f, 0.0f, 135.0f, 0.0f, 9),           // 35
    Point(-431.0f, 145.0f, -278.0f, 0.0f, 0.0f, 0.0f, 7),            // 36
    Point(200.0f, 200.0f, 150.0f, 0.0f, 0.0f, 0.0f, 21),             // 37
    Point(-200.0f, 200.0f, 150.0f, 0.0f, 0.0f, 0.0f, 22),            // 38
    Point(-275.0f, 200.0f, -275.0f, 0.0f, 0.0f, 0.0f, 23),           // 39
    Point(275.0f, 200.0f, -275.0f, 0.0f, 0.0f, 0.0f, 24),            // 40
    Point(274.0f, 148.0f, 428.0f, 0.0f, 270.0f, 0.0f, 6),            // 41
    Point(423.0f, 157.0f, 308.0f, 0.0f, -180.0f, 0.0f, 7),           // 42
    Point(-300.0f, 105.0f, -300.0f, 0.0f, -135.0f, 0.0f, 9),         // 43
    Point(-156.0f, 170.0f, -362.0f, 0.0f, 90.0f, 0.0f, 3),           // 44
    Point(250.0f, 170.0f, -362.0f, 0.0f, 90.0f, 0.0f, 3),            // 45
    Point(-1.0f, 101.0f, 448.0f, 0.0f, -90.0f, 0.0f, 18),            // 46
    Point(-630.0f, 0.0f, 600.0f, 0.0f, 0.0f, 0.0f, 35),              // 47
    Point(630.0f, 0.0f, 600.0f, 0.0f, 0.0f, 0.0f, 35),               // 48
    Point(-630.0f, 0.0f, -600.0f, 0.0f, 0.0f, 0.0f, 35),             // 49
    Point(-300.0f, 0.0f, 600.0f, 0.0f, 0.0f, 0.0f, 35),              // 50
    Point(0.0f, 0.0f, 600.0f, 0.0f, 0.0f, 0.0f, 35),                 // 51
    Point(0.0f, 0.0f, -600.0f, 0.0f, 0.0f, 0.0f, 35),                // 52
    Point(300.0f, 0.0f, -600.0f, 0.0f, 0.0f, 0.0f, 35),              // 53
    Point(-300.0f, 0.0f, -600.0f, 0.0f, 0.0f, 0.0f, 35),             // 54
    Point(300.0f, 0.0f, 600.0f, 0.0f, 0.0f, 0.0f, 35),               // 55
    Point(-630.0f, 0.0f, -300.0f, 0.0f, 0.0f, 0.0f, 35),             // 56
    Point(0.0f, 101.0f, -419.0f, 0.0f, 90.0f, 0.0f, 17),             // 57
    Point(-630.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 35),                // 58
    Point(-630.0f, 0.0f, 300.0f, 0.0f, 0.0f, 0.0f, 35),              // 59
    Point(630.0f, 0.0f, -600.0f, 0.0f, 0.0f, 0.0f, 35),              // 60
    Point(630.0f, 0.0f, -300.0f, 0.0f, 0.0f, 0.0f, 35),              // 61
    Point(630.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 35),                 // 62
    Point(630.0f, 0.0f, 300.0f, 0.0f, 0.0f, 0.0f, 35),               // 63
    Point(-265.0f, 130.0f, -303.0f, 0.0f, -90.0f, 0.0f, 14),         // 64
    Point(266.0f, 130.0f, 302.0f, 0.0f, 90.0f, 0.0f, 13),            // 65
    Point(266.0f, 180.0f, 429.0f, 0.0f, 270.0f, 0.0f, 8),            // 66
    Point(-267.0f, 130.0f, -504.0f, 0.0f, 90.0f, 0.0f, 16),          // 67
    Point(-260.0f, 180.0f, -419.0f, 0.0f, 90.0f, 0.0f, 8),           // 68
    Point(273.0f, 130.0f, 516.0f, 0.0f, -90.0f, 0.0f, 15),           // 69
    Point(7.772f, 0.0f, 752.0f, 0.0f, 0.0f, 0.0f, 28),               // 70
    Point(0.0f, 0.0f, 395.0f, 0.0f, 90.0f, 0.0f, 26),                // 71
    Point(395.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 26),                 // 72
    Point(-395.0f, 0.0f, 10.0f, 0.0f, 180.0f, 0.0f, 26),             // 73
    Point(0.0f, 0.0f, -395.0f, 0.0f, -90.0f, 0.0f, 26),              // 74
    Point(180.0f, 0.0f, 570.0f, 0.0f, -270.0f, 0.0f, 21),            // 75
    Point(220.0f, 0.0f, 400.0f, 0.0f, -270.0f, 0.0f, 27),            // 76
    Point(-700.0f, 50.0f, -720.0f, 0.0f, 142.89368f, 0.0f, 9),       // 77
    Point(660.0f, 50.0f, 700.0f, 0.0f, -86.500854f, 0.0f, 9),        // 78
    Point(-640.0f, 430.0f, 0.0f, 0.0f, 0.0f, 0.0f, 9),               // 79
    Point(-630.0f, 50.0f, 0.0f, 0.0f, 180.0f, 0.0f, 34),             // 80
    Point(-10.0f, 425.0f, 720.0f, 0.0f, 0.0f, 0.0f, 9),              // 81
    Point(660.0f, 50.0f, -720.0f, 0.0f, 115.999146f, 0.0f, 9),       // 82
    Point(640.0f, 430.0f, 0.0f, 0.0f, 0.0f, 0.0f, 9),                // 83
    Point(-10.0f, 50.0f, 710.0f, 0.0f, 90.0f, 0.0f, 27),             // 84
    Point(0.0f, 120.0f, 0.0f, 90.0f, 0.0f, 0.0f, 34),                // 85
    Point(-650.0f, 50.0f, 690.0f, 0.0f, 156.6925f, 0.0f, 9),         // 86
    Point(630.0f, 50.0f, 0.0f, 0.0f, 0.0f, 0.0f, 34),                // 87
    Point(-730.0f, 50.0f, -750.0f, 0.0f, 135.0f, 0.0f, 9),           // 88
    Point(730.0f, 50.0f, -750.0f, -0.008746f, 45.0f, 0.017838f, 9),  // 89
    Point(730.0f, 50.0f, 750.0f, 0.0f, 135.0f, 0.0f, 9),             // 90
    Point(0.0f, 120.0f, 200.0f, 0.0f, 0.0f, 0.0f, 9),                // 91
    Point(-730.0f, 50.0f, 740.0f, 0.0f, 45.0f, 0.0f, 9),             // 92
    Point(640.0f, 50.0f, -290.0f, 0.0f, 45.0f, 180.0f, 9),           // 93
    Point(-466.28f, 159.0f, -479.866f, 0.0f, 0.0f, 0.0f, 33),        // 94
    Point(700.0f, 50.0f, 690.0f, 0.0f, 45.0f, 180.0f, 9),            // 95
    Point(340.0f, 50.0f, -540.0f, 0.0f, 45.0f, 180.0f, 9),           // 96
    Point(450.0f, 25.0f, 0.0f, 0.0f, 0.0f, 0.0f, 9),                 // 97
    Point(0.0f, 25.0f, -450.0f, 0.0f, -90.0f, 0.0f, 9),              // 98
    Point(-450.0f, 25.0f, 0.0f, 0.0f, 180.0f, 0.0f, 9),              // 99
    Point(0.0f, 30.0f, 450.0f, 0.0f, 90.0f, 0.0f, 9),                // 100
};

// Positions 0 to 3 hold the type 0 points 0, 29, 30 and 31, positions 4 to 27 the type 3 points,
// and so on up to type 35 at 85 to 100. Within a type the indices rise: type 21 is 37, then 75.
// Each point appears exactly once, which fills the 101 slots; an entry dropped from the list would
// leave a null pointer at the end without a compile error. The pointers are const but the points
// are not, so a write through one changes g_WorldPoints itself.
AGameWorldPoint* const g_SortedWorldPoints[MAX_WORLD_POINTS] = {
    &g_WorldPoints[0],   &g_WorldPoints[29], &g_WorldPoints[30], &g_WorldPoints[31], &g_WorldPoints[2],
    &g_WorldPoints[3],   &g_WorldPoints[4],  &g_WorldPoints[5],  &g_WorldPoints[6],  &g_WorldPoints[7],
    &g_WorldPoints[8],   &g_WorldPoints[9],  &g_WorldPoints[10], &g_WorldPoints[11], &g_WorldPoints[13],
    &g_WorldPoints[15],  &g_WorldPoints[16], &g_WorldPoints[17], &g_WorldPoints[18], &g_WorldPoints[19],
    &g_WorldPoints[20],  &g_WorldPoints[21], &g_WorldPoints[22], &g_WorldPoints[24], &g_WorldPoints[27],
    &g_WorldPoints[28],  &g_WorldPoints[44], &g_WorldPoints[45], &g_WorldPoints[1],  &g_WorldPoints[14],
    &g_WorldPoints[23],  &g_WorldPoints[41], &g_WorldPoints[26], &g_WorldPoints[34], &g_WorldPoints[36],
    &g_WorldPoints[42],  &g_WorldPoints[66], &g_WorldPoints[68], &g_WorldPoints[32], &g_WorldPoints[33],
    &g_WorldPoints[35],  &g_WorldPoints[43], &g_WorldPoints[77], &g_WorldPoints[78], &g_WorldPoints[79],
    &g_WorldPoints[81],  &g_WorldPoints[82], &g_WorldPoints[83], &g_WorldPoints[86], &g_WorldPoints[88],
    &g_WorldPoints[89],  &g_WorldPoints[90], &g_WorldPoints[91], &g_WorldPoints[92], &g_WorldPoints[93],
    &g_WorldPoints[95],  &g_WorldPoints[96], &g_WorldPoints[97], &g_WorldPoints[98], &g_WorldPoints[99],
    &g_WorldPoints[100], &g_WorldPoints[12], &g_WorldPoints[25], &g_WorldPoints[65], &g_WorldPoints[64],
    &g_WorldPoints[69],  &g_WorldPoints[67], &g_WorldPoints[57], &g_WorldPoints[46], &g_WorldPoints[37],
    &g_WorldPoints[75],  &g_WorldPoints[38], &g_WorldPoints[39], &g_WorldPoints[40], &g_WorldPoints[71],
    &g_WorldPoints[72],  &g_WorldPoints[73], &g_WorldPoints[74], &g_WorldPoints[76], &g_WorldPoints[84],
    &g_WorldPoints[70],  &g_WorldPoints[94], &g_WorldPoints[80], &g_WorldPoints[85], &g_WorldPoints[87],
    &g_WorldPoints[47],  &g_WorldPoints[48], &g_WorldPoints[49], &g_WorldPoints[50], &g_WorldPoints[51],
    &g_WorldPoints[52],  &g_WorldPoints[53], &g_WorldPoints[54], &g_WorldPoints[55], &g_WorldPoints[56],
    &g_WorldPoints[58],  &g_WorldPoints[59], &g_WorldPoints[60], &g_WorldPoints[61], &g_WorldPoints[62],
    &g_WorldPoints[63],
};

// The row number is the type and both ends count, so a type has last - first + 1 points: type 3
// has 27 - 4 + 1 = 24. The twelve types without points hold {62, 62}, the same as type 11. A loop
// over such a row therefore runs once and yields a type 11 point; comparing ThisPointType with the
// type asked for tells the two cases apart. Retyping a point shifts positions: moving one from
// type 0 to type 3 turns {0, 3} into {0, 2} and {4, 27} into {3, 27}.
constexpr int32_t g_SortedWorldPointsStartEnd[WORLD_POINT_TYPE_COUNT][2] = {
    {0, 3},   {62, 62}, {62, 62}, {4, 27},  {62, 62}, {62, 62}, {28, 31}, {32, 35}, {36, 37},
    {38, 60}, {61, 61}, {62, 62}, {62, 62}, {63, 63}, {64, 64}, {65, 65}, {66, 66}, {67, 67},
    {68, 68}, {62, 62}, {62, 62}, {69, 70}, {71, 71}, {72, 72}, {73, 73}, {62, 62}, {74, 77},
    {78, 79}, {80, 80}, {62, 62}, {62, 62}, {62, 62}, {62, 62}, {81, 81}, {82, 84}, {85, 100},
};
