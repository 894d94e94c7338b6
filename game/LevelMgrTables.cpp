// Local roster and arena records: the four mannequin wrestlers repeated over the 30 roster slots, each
// with one fighting style and a type bit of its own, and seven arenas on one archive layout.
#include "game/LevelMgrTables.h"

namespace {

// Picked by (i - 1) % 4, so wrestlers 1 to 4 get 0x20, 0x40, 0x10 and 0x80, and wrestler 5 starts
// again at 0x20.
constexpr uint32_t kStyles[4] = {0x20, 0x40, 0x10, 0x80};

// Builds the record of wrestler i, counted from 1; 0 would index before kStyles and shift by -1.
// Wrestler(6) has remainder 1: name MANB, short name MB, style 0x40, type bit 1 << 5 = 0x20 and
// last number 206. The type bit limits i to 32.
constexpr s_player_info Wrestler(int32_t i) {
    return s_player_info{i,
                         (i - 1) % 4 == 0   ? "MANA"
                         : (i - 1) % 4 == 1 ? "MANB"
                         : (i - 1) % 4 == 2 ? "MANC"
                                            : "MAND",
                         (i - 1) % 4 == 0   ? "MANA"
                         : (i - 1) % 4 == 1 ? "MANB"
                         : (i - 1) % 4 == 2 ? "MANC"
                                            : "MAND",
                         2,
                         {'M', char('A' + (i - 1) % 4), 0},
                         i,
                         kStyles[(i - 1) % 4],
                         1u << (i - 1),
                         uint32_t(200 + i)};
}

}  // namespace

// Wrestler i stands at index i - 1, and an empty record with id 0 closes the table after the
// thirtieth.
const s_player_info LevelMgrPlayerTable[NUM_ROSTER_PLAYERS + 1] = {
    Wrestler(1),  Wrestler(2),  Wrestler(3),  Wrestler(4),  Wrestler(5),  Wrestler(6),  Wrestler(7),  Wrestler(8),
    Wrestler(9),  Wrestler(10), Wrestler(11), Wrestler(12), Wrestler(13), Wrestler(14), Wrestler(15), Wrestler(16),
    Wrestler(17), Wrestler(18), Wrestler(19), Wrestler(20), Wrestler(21), Wrestler(22), Wrestler(23), Wrestler(24),
    Wrestler(25), Wrestler(26), Wrestler(27), Wrestler(28), Wrestler(29), Wrestler(30),
    s_player_info{0, "", "", 0, {0, 0, 0}, 0, 0, 0, 0},
};

// Fills in what the arenas share, so that an entry gives just its number, archive and model name.
#define ARENA(i, Wad, Model)                                                                                   \
    s_arena_info {                                                                                             \
        i, Wad, Model, nullptr, "MOVIES", nullptr, "CRWDLMAP", 20.0f, 4, {"ROPE1", "ROPE2", "ROPE3"}, "TURN1", 3, \
            4, true                                                                                            \
    }

// Index 0 holds an empty record with null names, which makes an arena's number its index as well.
const s_arena_info LevelMgrArenaTable[NUM_ARENAS] = {
    s_arena_info{0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0.0f, 0, {nullptr, nullptr, nullptr},
                 nullptr, 0, 0, false},
    ARENA(1, "LEVELS/ARENA1.WAD", "ARENA1"), ARENA(2, "LEVELS/ARENA2.WAD", "ARENA2"),
    ARENA(3, "LEVELS/ARENA3.WAD", "ARENA3"), ARENA(4, "LEVELS/ARENA4.WAD", "ARENA4"),
    ARENA(5, "LEVELS/ARENA5.WAD", "ARENA5"), ARENA(6, "LEVELS/ARENA6.WAD", "ARENA6"),
    ARENA(7, "LEVELS/CAPTURE.WAD", "CAPTURE"),
};
