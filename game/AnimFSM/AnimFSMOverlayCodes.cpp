// The roster's overlay codes. Stand-in until the roster manifest generates the table: each wrestler's
// code is the first three letters of its surname, its character bit follows its roster slot and its
// fighting style cycles through the four styles.
#include <cstddef>

#include "game/AnimFSM/AnimFSMLoad.h"

const FAnimFSMOverlayCode GAnimFSMOverlayCodes[30] = {
    {0x1u, 1, "VAL", 0x10u},  // Brannoch Vale
    {0x2u, 2, "MAN", 0x20u},  // Kestrel Mane
    {0x4u, 3, "THU", 0x40u},  // Oskar Thune
    {0x8u, 4, "CAL", 0x80u},  // Dray Calloway
    {0x10u, 5, "MAR", 0x10u},  // Ilse Marrow
    {0x20u, 6, "CRA", 0x20u},  // Tobiah Crane
    {0x40u, 7, "ASH", 0x40u},  // Red Ashgrove
    {0x80u, 8, "STR", 0x80u},  // Fenwick Stroud
    {0x100u, 9, "SOL", 0x10u},  // Marta Sollen
    {0x200u, 10, "BAR", 0x20u},  // Juno Barrack
    {0x400u, 11, "HAL", 0x40u},  // Corvin Hale
    {0x800u, 12, "OTH", 0x80u},  // Big Otho
    {0x1000u, 13, "IVE", 0x10u},  // Saska Iveny
    {0x2000u, 14, "DUR", 0x20u},  // Grell Duran
    {0x4000u, 15, "PAL", 0x40u},  // Wyn Palliser
    {0x8000u, 16, "TAR", 0x80u},  // Hollis Tarn
    {0x10000u, 17, "KER", 0x10u},  // Nadia Kerrow
    {0x20000u, 18, "ABE", 0x20u},  // Rook Abernathy
    {0x40000u, 19, "MOR", 0x40u},  // Teague Morrow
    {0x80000u, 20, "CAS", 0x80u},  // Lio Castellane
    {0x100000u, 21, "HAR", 0x10u},  // Quill Hartigan
    {0x200000u, 22, "VAR", 0x20u},  // Esk Varga
    {0x400000u, 23, "STO", 0x40u},  // Mabry Stone
    {0x800000u, 24, "ORM", 0x80u},  // Pell Ormsby
    {0x1000000u, 25, "DUN", 0x10u},  // Vasha Dunmere
    {0x2000000u, 26, "LAR", 0x20u},  // Cobb Larkin
    {0x4000000u, 27, "TEN", 0x40u},  // Yara Teneth
    {0x8000000u, 28, "BRI", 0x80u},  // Arlo Brisk
    {0x10000000u, 29, "QUA", 0x10u},  // Seren Quayle
    {0x20000000u, 30, "BLA", 0x20u},  // Hugo Blackwater
};

const FAnimFSMOverlayCode* AnimFSMOverlayCodeForType(uint32_t playerType) {
    for (const FAnimFSMOverlayCode& Row : GAnimFSMOverlayCodes)
        if (Row.playerType == playerType) return &Row;
    return nullptr;
}

const FAnimFSMOverlayCode* AnimFSMOverlayCodeForPlayer(int32_t player) {
    for (const FAnimFSMOverlayCode& Row : GAnimFSMOverlayCodes)
        if (Row.player == player) return &Row;
    return nullptr;
}
