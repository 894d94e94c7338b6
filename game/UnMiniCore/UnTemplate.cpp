// The pointer-key hash.
#include "game/UnMiniCore/UnTemplate.h"

// Runs nine subtract-and-xor steps whose order matters, since later ones read words changed
// earlier; the subtractions rely on unsigned wrap-around.
uint32_t GetPointerHash(uint32_t Address) {
    uint32_t a = 0x9E3779B9u + Address;
    uint32_t b = 0x9E3779B9u;
    uint32_t c = 0;
    a -= b; a -= c; a ^= (c >> 13);
    b -= c; b -= a; b ^= (a << 8);
    c -= a; c -= b; c ^= (b >> 13);
    a -= b; a -= c; a ^= (c >> 12);
    b -= c; b -= a; b ^= (a << 16);
    c -= a; c -= b; c ^= (b >> 5);
    a -= b; a -= c; a ^= (c >> 3);
    b -= c; b -= a; b ^= (a << 10);
    c -= a; c -= b; c ^= (b >> 15);
    return c;
}
