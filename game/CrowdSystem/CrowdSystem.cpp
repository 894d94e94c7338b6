// The crowd: start-up from the level's crowd graphs, rows of people, the light map, the drawing order,
// the sprite groups and the per-frame animation, spotlights and black-out.
#include "game/CrowdSystem/CrowdSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/Draw.h"
#include "engine/GameData.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "engine/Texture.h"
#include "game/CrowdSystem/CrowdLightMapFormat.h"
#include "game/LevelMgr.h"
#include "platform/os/ByteOrder.h"

// Builds a match's audience once and then animates, lights and draws it every frame.
// CrowdSystemStartup creates the crowd, whose constructor loads the sprite sets, and turns pairs
// of level nodes into rows of people in one flat array. The array is then sorted, coloured from
// the light map and copied into sprite groups; sorting has to come before grouping, because a
// group is a run of neighbours with the same sector and texture. Each person keeps a pointer to
// its sprite inside a group, and Update writes frames and colours through it. Update does nothing
// until m_UpdateEnabled is set.
CrowdSystem* CrowdSys = nullptr;

namespace {

constexpr const char* kFile = "CrowdSystem";

// The spotlight colours of arena slots 1 to 6; only the first four lights have a colour.
const float VENUE_SPOTLIGHT_COLORS[6][CROWD_MAX_SPOTLIGHTS][3] = {
    {{1, 0.31f, 0.56f}, {1, 0.31f, 0.56f}, {1, 0.31f, 0.56f}, {1, 0.31f, 0.56f}},
    {{0, 0.35f, 1}, {0, 0.35f, 1}, {0, 0.35f, 1}, {0, 0.35f, 1}},
    {{0.13f, 0.27f, 1}, {1, 0, 0.61f}, {0.13f, 0.27f, 1}, {1, 0, 0.61f}},
    {{1, 0.3f, 0.27f}, {1, 0.3f, 0.27f}, {1, 0.3f, 0.27f}, {1, 0.3f, 0.27f}},
    {{1, 0.26f, 0}, {0, 0.31f, 1}, {1, 0.26f, 0}, {0, 0.31f, 1}},
    {{0, 0.49f, 1}, {0, 0.49f, 1}, {0, 0.49f, 1}, {0, 0.49f, 1}},
};

const s_Vector3 DefaultCrowdDrawPos = {0.0f, 0.1f, 0.0f, 0.0f};

const char* const kCrowdIds[] = {"TM", "JP", "MX", "CA", "HS", "CN", "FC"};
const struct {
    char letter;
    ECrowdSetType type;
} kSetTypes[] = {{'F', CROWD_SET_FRONT}, {'M', CROWD_SET_MIDDLE}, {'B', CROWD_SET_BACK}};

// A fraction in [0, 1) of the shared generator.
float RandUnit() { return float(double(QorRand()) / 2147483648.0); }

// Degrees into the cosine table's index.
int32_t TableIndex(float degrees) { return MathTableIndex(degrees * 16384.0f / 360.0f); }

// A size in world units as 16-bit fixed point; out of range it saturates.
uint16_t FixedSize(float size) {
    // BuildSpriteGroups divides by the same scale to get the world size back.
    const float f = size * CROWD_SIZE_FIXED_SCALE;
    // Written as a negated test so that NaN gives 0 as well as zero and negative sizes.
    if (!(f > 0.0f)) return 0;
    return f >= 65535.0f ? uint16_t(65535) : uint16_t(f);
}

// A light-map row or column: truncated toward zero, then held within the image.
int32_t MapIndex(float at, int32_t count) {
    // The range is tested before the cast because converting a float that does not fit an int32_t
    // is undefined. A huge value ends in the last row or column, a hugely negative one or NaN in
    // the first. The count must be at least 1, which CrowdTargaParse ensures by rejecting empty
    // images.
    const int32_t i = at > -2147483648.0f && at < 2147483648.0f ? int32_t(at) : (at > 0 ? INT32_MAX : 0);
    return std::clamp(i, 0, count - 1);
}

const s_texture_def* FirstTexture(const s_sprite_set* set) { return set->numTexture > 0 ? &set->textures[0] : nullptr; }
s_texture* FirstTexturePtr(const s_sprite_set* set) {
    const s_texture_def* def = FirstTexture(set);
    return def ? def->texture : nullptr;
}

// The arena slot whose spotlight colours light the crowd; 0 when no arena is loaded.
long ArenaSlot() {
    const s_arena_info* arena = GameLevelMgr && GameLevelMgr->m_ArenaIdx ? GameLevelMgr->GetArenaInfo() : nullptr;
    return arena ? long(arena->idx) : 0;
}

}  // namespace

// Splits the circle around the origin into eight sectors of 45 degrees, starting at the negative x
// axis. The point (1, 0) has angle 0, so s is 4 and the sector is 4. The constructor places the
// visibility spheres by the same numbering, so the two must change together.
uint32_t CrowdSectorOf(float x, float z) {
    const double s = (std::atan2(double(z), double(x)) + 3.14159265358979323846) * 4.0 / 3.14159265358979323846;
    // An angle of exactly pi gives s = 8, which would be a ninth sector; it is held at 7, and the
    // negated test sends NaN there too.
    if (!(s < 7.0)) return 7;
    return s > 0.0 ? uint32_t(s) : 0;
}

void CrowdUpdateThread(s_thread*, void* record) { static_cast<CrowdSystem*>(record)->Update(); }

CrowdSystem::CrowdSystem(long maxSprites, long numSpotlights, float lightRadius) {
    // Zeroes every count and pointer, so the destructor also works on a crowd whose constructor
    // returned early for lack of sprite sets.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    QOR_ASSERT_MSG(numSpotlights <= CROWD_MAX_SPOTLIGHTS, "numSpotlights <= CROWD_MAX_SPOTLIGHTS", kFile, __LINE__,
                   "Too many spotlights requested.");
    // The record is this object, so the task must not outlive it; the destructor kills it through
    // the handle kept here.
    m_UpdateThread = ThreadInsertPriorityDebug("CrowdUpdateThread", nullptr, this, CrowdUpdateThread, nullptr, 6100);
    // The sprite sets: per crowd and type, indices 1, 2, ... up to the first that is not loaded.
    for (const char* id : kCrowdIds) {
        for (const auto& kind : kSetTypes) {
            for (int index = 1; index < 100; ++index) {
                char name[16];
                // Back sets differ from the others in the letter before the number: "TM" with
                // index 1 gives "CRD_TM_F_T01A" for the front and "CRD_TM_B_A01A" for the back.
                std::snprintf(name, sizeof name, kind.type == CROWD_SET_BACK ? "CRD_%s_%c_A%02dA" : "CRD_%s_%c_T%02dA",
                              id, kind.letter, index);
                s_sprite_set* set = SpriteLoad(name, nullptr);
                if (set == nullptr) break;
                // A set without sprites has no frame to show.
                if (set->numSprite <= 0) {
                    // An empty set is released but does not end the numbering, so the next index
                    // is still tried. This also guarantees a sprite 0 in every listed set and a
                    // nonzero divisor when AddRow draws a start frame.
                    SpriteFree(set);
                    continue;
                }
                QOR_ASSERT_MSG(m_NumSprSets < CROWD_MAX_SPRITE_SETS, "m_NumSprSets <= CROWD_MAX_SPRITE_SETS", kFile,
                               __LINE__, "Too many sprite sets; increase CROWD_MAX_SPRITE_SETS.");
                m_SprSetList[m_NumSprSets] = set;
                // A person's current frame, curSprIdx, is stored in one byte.
                QOR_ASSERT_MSG(m_SprSetList[m_NumSprSets]->numSprite <= 255,
                               "m_SprSetList[m_NumSprSets]->numSprite <= 255", kFile, __LINE__,
                               "Too many sprites for byte indices.");
                m_SprSetType[m_NumSprSets] = kind.type;
                ++m_NumSprSets;
            }
        }
    }
    // The element buffer stays null here, which makes AddRow and SortCrowdElements return at once
    // and leaves the crowd empty.
    if (m_NumSprSets == 0) return;
    if (maxSprites > 0)
        m_CrowdElemBuffer = static_cast<s_crowd_elem*>(
            QorAlignedMalloc(uint32_t(size_t(maxSprites) * sizeof(s_crowd_elem)), 32, "Malloc", kFile, __LINE__));
    if (m_CrowdElemBuffer) {
        std::memset(m_CrowdElemBuffer, 0, size_t(maxSprites) * sizeof(s_crowd_elem));
        // Set only once the buffer exists, so the limit never promises room that was not
        // allocated.
        m_CrowdMaxSprites = maxSprites;
    }
    m_GlobalAnimSpeed = 1.0f;
    m_ActivityPercentage = 100;
    m_LightingEnabled = 1;
    m_DarkenCrowdBlockingCamera = 1;
    m_UpdateEnabled = 0;
    // The spotlights: colour of the arena, a random place between radius 11 and the light radius, a
    // random reach and a slow turn either way.
    const long slot = ArenaSlot();
    m_NumSpotlights = numSpotlights > 0 ? numSpotlights : 0;
    for (long i = 0; i < m_NumSpotlights; ++i) {
        s_crowd_spotlight& light = m_Spotlights[i];
        // Any slot outside 1 to 6, including 0 for no arena, gives black lights, which add nothing
        // to a person's colour.
        const float* colour = slot >= 1 && slot <= 6 ? VENUE_SPOTLIGHT_COLORS[slot - 1][i] : nullptr;
        light.color = colour ? s_Vector3{colour[0], colour[1], colour[2], 0.0f} : s_Vector3{0, 0, 0, 0};
        const float angle = 360.0f * RandUnit();
        const float distance = 11.0f + (lightRadius - 11.0f) * RandUnit();
        const int32_t a = TableIndex(angle);
        // The lights live on the floor plane: the y of this two-part position is the world's z.
        light.position = {distance * MathTableCos(a), distance * MathTableSin(a)};
        light.rad = 5.0f + RandUnit();
        light.radSqr = light.rad * light.rad;
        light.radSqrRecip = 1.0f / light.radSqr;
        // The turn is 0.1 to 0.3 degrees for each unpaused Update and is not scaled by the frame
        // time. At 0.2 degrees a full circle takes about 1800 updates.
        float step = 0.1f + 0.2f * RandUnit();
        if (RandUnit() < 0.5f) step = -step;
        const int32_t s = TableIndex(step);
        light.cosine = MathTableCos(s);
        light.sine = MathTableSin(s);
    }
    // Each sector's visibility spheres, on the rows' inner and outer radius.
    const float sinEighth = float(std::sin(3.14159265358979323846 / 8.0));
    // A sphere centred in the middle of a sector at radius r touches both of its border lines when
    // its own radius is r times the sine of 22.5 degrees: about 4.6 at radius 12 and 7.7 at radius
    // 20.
    m_SectorSpheresRadiusInner = sinEighth * 12.0f;
    m_SectorSpheresRadiusOuter = sinEighth * 20.0f;
    for (int i = 0; i < CROWD_NUM_SECTORS; ++i) {
        // The middle angle of sector i. Sector 0 of CrowdSectorOf begins at pi, so its middle lies
        // another pi/8 further, at 9 pi/8.
        const double a = 9.0 * 3.14159265358979323846 / 8.0 + i * 3.14159265358979323846 / 4.0;
        const float c = float(std::cos(a)), s = float(std::sin(a));
        m_SectorSpheresPositions[2 * i] = {c * 12.0f, -1.0f, s * 12.0f, 0.0f};
        m_SectorSpheresPositions[2 * i + 1] = {c * 20.0f, -1.0f, s * 20.0f, 0.0f};
    }
}

CrowdSystem::~CrowdSystem() {
    // The task goes first, since Update reads the sprite sets, people and groups released below.
    if (m_UpdateThread) ThreadKill(m_UpdateThread);
    m_UpdateThread = nullptr;
    for (long i = 0; i < m_NumSprSets; ++i) SpriteFree(m_SprSetList[i]);
    QorFree(m_CrowdElemBuffer);
    SpriteGroupFree(m_SpriteGroups ? &m_SpriteGroups->group : nullptr);
    QorFree(m_SpriteGroupSectors);
}

// Fills the line from startPos to endPos with people, left to right along t, until the next one no
// longer fits or the buffer is full. Each person gets a random set, size, gap and start frame.
// People are only appended, so rows may be added in any order before the sort.
void CrowdSystem::AddRow(const s_crowd_row_def* row) {
    // A buffer exists only if at least one sprite set was loaded, so the remainder by m_NumSprSets
    // below never divides by zero.
    if (m_CrowdElemBuffer == nullptr) return;
    if (m_CrowdElemCount >= m_CrowdMaxSprites) {
        DEBUG_PRINT("AddRow: Failed! - Out of Crowd Sprites!\n");
        return;
    }
    s_Vector3 span = {row->endPos.x - row->startPos.x, row->endPos.y - row->startPos.y,
                      row->endPos.z - row->startPos.z, 0.0f};
    s_Vector3 dir = {0, 0, 0, 0};
    const float length = Vect3Normal(&dir, &span);
    const s_Vector3 up = {0.0f, 1.0f, 0.0f, 0.0f};
    s_Vector3 forward;
    // A horizontal direction at right angles to the row, along which people are moved out of the
    // straight line.
    Vect3Cross(&forward, &dir, &up);
    const float rowDepth = 0.5f * row->depth;
    const float aspectX = DrawContext.screenAspectRatio.y;
    float t = 0.0f, lastOffset = 0.0f;
    uint32_t recentMask = 0, recentCount = 0;
    long prevSet = 0;
    while (t < length) {
        // A set of the row's type, unlike the last few where there is a choice.
        long set = 0;
        // After 31 failed draws the last one stands, even if it was used recently or has the wrong
        // type; the loop below then corrects only the type.
        for (int tries = 0; tries < 31; ++tries) {
            set = long(QorRand() % uint32_t(m_NumSprSets));
            if (m_SprSetType[set] == row->type && !(recentMask & (1u << set)) && set != prevSet) break;
        }
        // Walks on from the drawn set, wrapping round, to the nearest one of the right type. The
        // step limit ends the row when no loaded set has that type; otherwise the search would
        // never stop.
        for (int steps = 0; m_SprSetType[set] != row->type; ++steps) {
            if (steps >= CROWD_MAX_SPRITE_SETS) {
                DEBUG_PRINT("No sprite set found for this row type (%d).\n", int(row->type));
                return;
            }
            set = (set + 1) % m_NumSprSets;
        }
        recentMask |= 1u << set;
        prevSet = set;
        // The memory of used sets is cleared after every six people so that choices do not run
        // out; prevSet survives and still discourages an immediate repeat.
        if (++recentCount >= 6) recentMask = recentCount = 0;
        const s_sprite_set* spr = m_SprSetList[set];
        float sizeX = row->minScaleX + (row->maxScaleX - row->minScaleX) * RandUnit();
        float sizeY = row->minScaleY + (row->maxScaleY - row->minScaleY) * RandUnit();
        s_Vector2 pixels = {0, 0};
        SpriteGetSize(spr, 0, &pixels);
        // Makes the height follow the picture's proportions. Sets other than back ones count only
        // half the picture's width: a 64 by 64 picture gives a factor of 2 there and 1 for a back
        // set. A width of 0 leaves the height alone instead of dividing by it.
        if (pixels.x > 0.0f) sizeY *= m_SprSetType[set] == CROWD_SET_BACK ? pixels.y / pixels.x : pixels.y / (0.5f * pixels.x);
        sizeX *= aspectX;
        const float spacing = row->spacingScale * RandUnit() * sizeX;
        t += spacing;
        // A gap that would push the person past the end is dropped before the row is given up.
        // With length 10, t = 9.0, gap 0.3 and width 0.8, the person would end at 10.1; without
        // the gap it ends at 9.8 and is still placed.
        if (t + sizeX > length) t -= spacing;
        if (t + sizeX > length) return;
        // From here t is the person's centre; the second half of the width is added further down,
        // so that t again marks the edge where the next person may begin.
        t += sizeX * 0.5f;
        const float along = t / length;
        // The position is the sprite's centre, so half the height lifts the person to stand on the
        // row's line.
        s_Vector3 pos = {row->startPos.x + along * span.x, row->startPos.y + along * span.y + sizeY * 0.5f,
                         row->startPos.z + along * span.z, 0.0f};
        // The shift swings along the row between plus and minus half the depth: at t = 0.4 the
        // angle is 60 degrees, which gives half of rowDepth.
        float offset = rowDepth * MathTableCos(TableIndex(150.0f * t));
        // Neighbours almost level with each other are forced to opposite sides, so they always
        // differ by at least 0.1, even in a row with less depth. After a shift of 0.05, a new one
        // of 0.02 becomes -0.1.
        if (std::fabs(offset - lastOffset) < 0.1f) offset = lastOffset >= 0.0f ? -0.1f : 0.1f;
        pos.x += forward.x * offset;
        pos.y += forward.y * offset;
        pos.z += forward.z * offset;
        lastOffset = offset;
        t += sizeX * 0.5f;
        s_crowd_elem& e = m_CrowdElemBuffer[m_CrowdElemCount++];
        e.x = pos.x, e.y = pos.y, e.z = pos.z;
        e.color = 0xFFFFFFFFu;
        // The time one frame stays on, so a larger value means a slower person.
        e.animSpeed = row->minAnimSpeed + (row->maxAnimSpeed - row->minAnimSpeed) * RandUnit();
        e.animTimer = 0.0f;
        e.curSprIdx = uint8_t(QorRand() % uint32_t(spr->numSprite));
        // The direction of the animation: 1 forward, -1 back, 0 at rest.
        e.sprIdxAdd = 1;
        e.loopCounter = 0;
        e.SetSectorSet(CrowdSectorOf(pos.x, pos.z), uint32_t(set));
        e.sizeX = FixedSize(sizeX);
        e.sizeY = FixedSize(sizeY);
        // Stays null until BuildSpriteGroups assigns a slot; Update skips people without one.
        e.sprite = nullptr;
        if (m_CrowdElemCount >= m_CrowdMaxSprites) {
            DEBUG_PRINT("AddRow: Out of Crowd Sprites!\n");
            return;
        }
    }
}

// Gives each person the colour of the image point below its x and z, with the image covering the
// square from -radius to radius on both axes. The image is needed only during this call, as the
// result is kept in each person's colour. If the file can't be loaded, people keep the white set
// by AddRow.
void CrowdSystem::LightWithMap(const char* lightMap, float radius) {
    char name[32];
    std::snprintf(name, sizeof name, "CRWD/%s.TGA", lightMap);
    // Without a positive radius no person maps onto the image.
    uint32_t size = 0;
    uint8_t* file = radius > 0.0f ? static_cast<uint8_t*>(FileLoad(name, &size)) : nullptr;
    if (file == nullptr) {
        DEBUG_PRINT("Failed to load file: %s.", name);
        return;
    }
    FCrowdTargaImage image = {};
    const ECrowdTargaResult result = CrowdTargaParse(file, size, &image);
    QOR_ASSERT_MSG(result != CROWD_TARGA_COLOUR_MAPPED, "mapType == 0", kFile, __LINE__,
                   "Color-mapped Targas are not supported (raw RGBs only).");
    QOR_ASSERT_MSG(result != CROWD_TARGA_NOT_RGB, "imageType == 2 && depth == 3", kFile, __LINE__,
                   "Targa must be uncompressed RGB.");
    if (result != CROWD_TARGA_OK) {
        DEBUG_PRINT("Failed to load file: %s.", name);
        QorMallocFree(file);
        return;
    }
    const int32_t width = image.width, height = image.height;
    // 64 bits are needed: two 16-bit sizes and three bytes a pixel can reach almost 13 billion.
    const uint64_t pixelBytes = uint64_t(width) * uint64_t(height) * 3u;
    uint8_t* pixels = file + image.pixelOffset;
    // Swaps blue and red in place, so the lookup below can read each pixel as red, green, blue.
    for (uint64_t i = 0; i < pixelBytes; i += 3) std::swap(pixels[i], pixels[i + 2]);
    const float halfWidth = float(width) * 0.5f, halfHeight = float(height) * 0.5f;
    for (long i = 0; i < m_CrowdElemCount; ++i) {
        s_crowd_elem& e = m_CrowdElemBuffer[i];
        // Both axes run against the image: x = radius falls on column 0 and x = -radius on the
        // last one. With width 64 and radius 20, x = 10 gives 32 - 10 * 32 / 20 = 16. People
        // outside the radius take the border colour.
        const int32_t column = MapIndex(halfWidth - e.x * halfWidth / radius, width);
        const int32_t row = MapIndex(halfHeight - e.z * halfHeight / radius, height);
        const uint8_t* rgb = pixels + (size_t(row) * size_t(width) + size_t(column)) * 3;
        e.color = (uint32_t(rgb[0]) << 24) | (uint32_t(rgb[1]) << 16) | (uint32_t(rgb[2]) << 8) | 0xFFu;
    }
    QorMallocFree(file);
}

// Checks a light map's header and length before any pixel is touched. The output is written only
// for CROWD_TARGA_OK, so a caller must look at the result first.
ECrowdTargaResult CrowdTargaParse(const uint8_t* file, uint32_t size, FCrowdTargaImage* out) {
    if (file == nullptr || size < CROWD_TARGA_HEADER_SIZE) return CROWD_TARGA_SHORT;
    const FCrowdTargaHeader& h = CrowdTargaHeader;
    if (file[h.mapType.offset] != 0) return CROWD_TARGA_COLOUR_MAPPED;
    if (file[h.imageType.offset] != CROWD_TARGA_TRUE_COLOUR || file[h.bits.offset] / 8 != 3) return CROWD_TARGA_NOT_RGB;
    const uint32_t idLength = file[h.idLength.offset];
    const int32_t width = LeRead16(file + h.width.offset), height = LeRead16(file + h.height.offset);
    // The first byte after the pixels, in 64 bits so that large sizes cannot wrap round and pass
    // the test. A 64 by 64 image without ID bytes needs 18 + 12288 = 12306 bytes; extra bytes
    // behind it are accepted.
    const uint64_t end = uint64_t(CROWD_TARGA_HEADER_SIZE) + idLength + uint64_t(width) * uint64_t(height) * 3u;
    if (width == 0 || height == 0 || end > size) return CROWD_TARGA_SHORT;
    *out = {width, height, CROWD_TARGA_HEADER_SIZE + idLength};
    return CROWD_TARGA_OK;
}

// Orders people by set type, then texture, sector and distance from the origin, which puts those
// that can share a sprite group side by side. It looks the sets up through CrowdSys, which must
// point to the crowd that owns both people.
int CompareCrowdElements(const void* pa, const void* pb) {
    const s_crowd_elem& a = *static_cast<const s_crowd_elem*>(pa);
    const s_crowd_elem& b = *static_cast<const s_crowd_elem*>(pb);
    const CrowdSystem& crowd = *CrowdSys;
    const uint8_t typeA = crowd.m_SprSetType[a.SprSet()], typeB = crowd.m_SprSetType[b.SprSet()];
    if (typeA != typeB) return typeA < typeB ? -1 : 1;
    const s_texture_def* texA = FirstTexture(crowd.m_SprSetList[a.SprSet()]);
    const s_texture_def* texB = FirstTexture(crowd.m_SprSetList[b.SprSet()]);
    if (texA && texB && texA->texture != texB->texture) {
        // Pointers only tell whether the textures differ; the order comes from the names, since
        // addresses can change from run to run. The size limit keeps the comparison inside the
        // name field.
        const int byName = std::strncmp(texA->name, texB->name, sizeof texA->name);
        if (byName != 0) return byName;
    }
    if (a.Sector() != b.Sector()) return a.Sector() < b.Sector() ? -1 : 1;
    const float da = a.x * a.x + a.z * a.z, db = b.x * b.x + b.z * b.z;
    if (da == db) return 0;
    const bool farFirst = typeA == CROWD_SET_BACK;
    // Back people go farthest first, the others nearest first. With squared distances 144 and 400,
    // the nearer person comes first in front and middle sets and last in back sets.
    return (da < db) != farFirst ? -1 : 1;
}

void CrowdSystem::SortCrowdElements() {
    if (m_CrowdElemBuffer == nullptr) return;
    // The comparison reads the sets through CrowdSys: sort as the match's crowd.
    CrowdSystem* const previous = CrowdSys;
    CrowdSys = this;
    // Equal people keep their order, so the drawing order is the same on every machine.
    std::stable_sort(m_CrowdElemBuffer, m_CrowdElemBuffer + m_CrowdElemCount,
                     [](const s_crowd_elem& a, const s_crowd_elem& b) { return CompareCrowdElements(&a, &b) < 0; });
    CrowdSys = previous;
}

// Copies the sorted people into linked sprite groups in two passes, the first counting groups and
// the second filling them. Both use startsGroup, so the count and the filling always agree on
// where a group begins.
void CrowdSystem::BuildSpriteGroups() {
    if (m_CrowdElemCount <= 0) return;
    auto startsGroup = [this](long i, long inGroup) {
        if (i == 0 || inGroup == SPRITE_GROUP_BLOCK) return true;
        const s_crowd_elem& a = m_CrowdElemBuffer[i - 1];
        const s_crowd_elem& b = m_CrowdElemBuffer[i];
        return a.Sector() != b.Sector() ||
               FirstTexturePtr(m_SprSetList[a.SprSet()]) != FirstTexturePtr(m_SprSetList[b.SprSet()]);
    };
    long groups = 0;
    for (long i = 0, inGroup = 0; i < m_CrowdElemCount; ++i, ++inGroup) {
        if (!startsGroup(i, inGroup)) continue;
        ++groups;
        inGroup = 0;
    }
    // One group more than counted is requested, and the sector table gets a matching entry, which
    // the memset leaves at 0.
    ++groups;
    m_SpriteGroups = reinterpret_cast<s_crowd_sprite_group*>(
        SpriteAllocCrowdSpriteGroup(int32_t(groups * SPRITE_GROUP_BLOCK)));
    m_SpriteGroupSectors = static_cast<uint8_t*>(QorAlignedMalloc(uint32_t(groups), 32, "Malloc", kFile, __LINE__));
    if (m_SpriteGroupSectors) std::memset(m_SpriteGroupSectors, 0, size_t(groups));
    const bool interlaced = VideoModeInterlace(DrawContext.videoMode) == 2;
    s_crowd_sprite_group* group = nullptr;
    long groupIndex = -1;
    for (long i = 0, inGroup = 0; i < m_CrowdElemCount; ++i, ++inGroup) {
        s_crowd_elem& e = m_CrowdElemBuffer[i];
        const s_sprite_set* set = m_SprSetList[e.SprSet()];
        const bool back = m_SprSetType[e.SprSet()] == CROWD_SET_BACK;
        if (startsGroup(i, inGroup)) {
            // The list is entered only if the sector table was allocated, because every group
            // started here writes its entry there.
            group = group ? reinterpret_cast<s_crowd_sprite_group*>(group->group.next)
                          : (m_SpriteGroupSectors ? m_SpriteGroups : nullptr);
            QOR_ASSERT_MSG(group != nullptr, "group", kFile, __LINE__, "Too few sprite groups!");
            ++groupIndex;
            inGroup = 0;
            group->group.texture = FirstTexturePtr(set);
            group->group.flags = back ? 0x217 : 0x207;
            group->group.combineMode = back ? DC_COMBINE_ALPHA : DC_COMBINE_STENCIL;
            // The share of the quad's height that goes to its upper part: half for front and
            // middle people, none for back people.
            group->header.topRatio = back ? 0.0f : 0.5f;
            m_SpriteGroupSectors[groupIndex] = uint8_t(e.Sector());
        }
        s_crowd_sprite& slot = group->elements[inGroup];
        slot.coord = {e.x, e.y, e.z, 0.0f};
        slot.size = {float(e.sizeX) / CROWD_SIZE_FIXED_SCALE, float(e.sizeY) / CROWD_SIZE_FIXED_SCALE};
        // Only the drawn height is halved; the person's own sizeY keeps the full value.
        if (interlaced) slot.size.y *= 0.5f;
        // Everyone begins with the picture of sprite 0, whatever curSprIdx says; the first
        // animation step in Update puts in the person's own frame. Corners 0 and 2 are opposite,
        // so they describe the whole rectangle.
        const s_sprite_uv& first = *set->sprites[0];
        slot.u0 = first.uv[0].u, slot.v0 = first.uv[0].v;
        slot.u1 = first.uv[2].u, slot.v1 = first.uv[2].v;
        // A back person is drawn whole from the lower part of its group's quad, so it takes the
        // sprite's rows as well.
        slot.bottomv0 = first.uv[0].v;
        slot.bottomv1 = first.uv[2].v;
        e.sprite = &slot;
    }
}

// Turns the lights, finds the visible sectors and their lights, then animates and colours the
// people there, and finally draws the groups. During a pause only the drawing runs, with the
// sector flags, frames and colours of the last unpaused update.
void CrowdSystem::Update() {
    if (!m_UpdateEnabled) return;
    auto* const groupsList = m_SpriteGroups;
    if (!GamePaused()) {
        if (m_LightingEnabled) {
            for (long i = 0; i < m_NumSpotlights; ++i) {
                s_crowd_spotlight& l = m_Spotlights[i];
                // Both old coordinates are kept, since the new y needs the x from before the turn.
                const float x = l.position.x, y = l.position.y;
                l.position.x = x * l.cosine + y * l.sine;
                l.position.y = -x * l.sine + y * l.cosine;
            }
        }
        for (int s = 0; s < CROWD_NUM_SECTORS; ++s) {
            const s_Vector3& inner = m_SectorSpheresPositions[2 * s];
            const s_Vector3& outer = m_SectorSpheresPositions[2 * s + 1];
            m_SectorsOn[s] = DrawClipSphere(&inner, m_SectorSpheresRadiusInner) == 0 ||
                             DrawClipSphere(&outer, m_SectorSpheresRadiusOuter) == 0;
            // A hidden sector keeps an outdated light list, which does no harm because its people
            // are skipped below.
            if (!m_LightingEnabled || !m_SectorsOn[s]) continue;
            // Each sector owns a fixed stretch of the array, one entry longer than the number of
            // lights so that the closing null always fits.
            s_crowd_spotlight** list = &m_SectorLights[s * (CROWD_MAX_SPOTLIGHTS + 1)];
            for (long i = 0; i < m_NumSpotlights; ++i) {
                s_crowd_spotlight& l = m_Spotlights[i];
                const float ix = l.position.x - inner.x, iz = l.position.y - inner.z;
                const float ox = l.position.x - outer.x, oz = l.position.y - outer.z;
                const float reachIn = l.rad + m_SectorSpheresRadiusInner, reachOut = l.rad + m_SectorSpheresRadiusOuter;
                // A light belongs to the sector if its circle overlaps either sphere in plan.
                // Comparing squares saves the square roots.
                if (ix * ix + iz * iz < reachIn * reachIn || ox * ox + oz * oz < reachOut * reachOut) *list++ = &l;
            }
            *list = nullptr;
        }
        s_Vector3 railing = {0, 0, 0, 0}, forward = {0, 0, 0, 0}, target = {0, 0, 0, 0};
        if (m_DarkenCrowdBlockingCamera) {
            s_Matrix4 camera;
            s_Vector3 position;
            DrawGetCamera(&camera, &position);
            DrawGetCameraForward(&forward);
            DrawGetCameraTarget(&target);
            forward.y = target.y = 0.0f;
            s_Vector3 flat = forward;
            Vect3Normal(&forward, &flat);
            // Follows the camera's flat heading to estimate where the view passes the railing.
            // From z = -12, looking straight along +z, reach is 3.085 and railing.z is -8.915;
            // people with a smaller z may then stand in the way.
            const float reach = std::fabs(position.z) - 8.915f;
            railing = {forward.x * reach, 0.0f, position.z + forward.z * reach, 0.0f};
        }
        const float timeInc = m_GlobalAnimSpeed * RealDeltaTime;
        for (long i = 0; i < m_CrowdElemCount; ++i) {
            s_crowd_elem& e = m_CrowdElemBuffer[i];
            if (!m_SectorsOn[e.Sector()] || e.sprite == nullptr) continue;
            const s_sprite_set* set = m_SprSetList[e.SprSet()];
            // Time passes only for people in visible sectors; the others freeze and resume from
            // the same frame.
            e.animTimer += timeInc;
            // A resting person may start again on each update. At an activity of 100 the chance is
            // 100 in 101, at 0 it never happens. The activity also sets how many extra rounds the
            // loop counter can hold.
            if (e.sprIdxAdd == 0 && (QorRand() % 101) < m_ActivityPercentage) {
                e.sprIdxAdd = 1;
                e.loopCounter = uint8_t(MIN_LOOP_COUNT + QorRand() % (m_ActivityPercentage + 1));
            }
            if (e.animTimer > e.animSpeed && e.sprIdxAdd != 0) {
                e.animTimer = 0.0f;
                const int32_t last = set->numSprite - 1;
                // A round climbs to the last frame and comes back. With eight sprites it runs 0 to
                // 7, down to 3, then up again as long as loops are left, and at last down to 0,
                // where it rests. Sets of four sprites or fewer never loop, because frame 3 is
                // then the last or does not exist.
                if (e.curSprIdx >= last) {
                    e.sprIdxAdd = -1;
                } else if (e.sprIdxAdd < 0 && e.curSprIdx == 3 && e.loopCounter > 0) {
                    e.sprIdxAdd = 1;
                    --e.loopCounter;
                }
                // Going back from the first frame it rests (a one-frame set turns and rests at once).
                if (e.sprIdxAdd < 0 && e.curSprIdx == 0) e.sprIdxAdd = 0;
                e.curSprIdx = uint8_t(e.curSprIdx + e.sprIdxAdd);
                SpriteGroupSetElementSprite(e.sprite, SPRITE_TYPE_CROWD_SPRITE, set, e.curSprIdx);
            }
            s_Vector4 colour = {float(e.color >> 24) / 255.0f, float((e.color >> 16) & 0xFF) / 255.0f,
                                float((e.color >> 8) & 0xFF) / 255.0f, float(e.color & 0xFF) / 255.0f};
            bool lit = m_LightingEnabled != 0;
            if (m_DarkenCrowdBlockingCamera) {
                s_Vector3 toTarget = {target.x - e.x, 0.0f, target.z - e.z, 0.0f}, unit = toTarget;
                Vect3Normal(&unit, &toTarget);
                // Blackens people on the camera's side of the railing whose direction to the
                // camera target is within about 37 degrees of the camera's heading (cosine 0.8).
                // Clearing lit keeps the spotlights from brightening them again.
                if (forward.x * unit.x + forward.z * unit.z >= 0.8f && e.z < railing.z) {
                    colour = {0.0f, 0.0f, 0.0f, 1.0f};
                    lit = false;
                }
            }
            // Only red is tested: people whose stored red is 12 or less of 255 stay as dark as the
            // light map made them.
            if (lit && colour.x > 0.05f) {
                for (s_crowd_spotlight* const* l = &m_SectorLights[e.Sector() * (CROWD_MAX_SPOTLIGHTS + 1)]; *l; ++l) {
                    const float dx = e.x - (*l)->position.x, dz = e.z - (*l)->position.y;
                    const float d2 = dx * dx + dz * dz;
                    if (d2 >= (*l)->radSqr) continue;
                    // The light is full at its centre and fades to 0 at its radius: with radius 5
                    // and distance 3 the factor is 1 - 9 / 25 = 0.64.
                    const float k = 1.0f - d2 * (*l)->radSqrRecip;
                    colour.x += (*l)->color.x * k;
                    colour.y += (*l)->color.y * k;
                    colour.z += (*l)->color.z * k;
                }
                colour.x = std::min(colour.x, 1.0f);
                colour.y = std::min(colour.y, 1.0f);
                colour.z = std::min(colour.z, 1.0f);
            }
            // The lit colour goes only to the sprite; e.color stays as it was, so light does not
            // build up from frame to frame.
            e.sprite->rgba = colour;
        }
    }
    // The index moves in step with the linked list, as BuildSpriteGroups filled the sector table
    // in the same order. Drawing along the list keeps the sorted order.
    long index = 0;
    for (s_crowd_sprite_group* g = groupsList; g && m_SpriteGroupSectors;
         g = reinterpret_cast<s_crowd_sprite_group*>(g->group.next), ++index)
        if (m_SectorsOn[m_SpriteGroupSectors[index]]) SpriteGroupDraw(&g->group, &DefaultCrowdDrawPos);
}

void CrowdSystemStartup(long maxSprites, CGameData* gameData, const char* lightMap, float lightRadius,
                        long numSpotlights) {
    QOR_ASSERT_MSG(gameData != nullptr, "gameData", kFile, __LINE__, "NULL gameData.");
    // Created before the graphs are checked, so a level without them still has a crowd object,
    // only without people or groups.
    CrowdSys = new CrowdSystem(maxSprites, numSpotlights, lightRadius);
    const s_GAME_DATA& header = gameData->m_Header;
    if (header.numGraphs <= 0 || header.graphList == nullptr) {
        DEBUG_PRINT("No crowd (graphs) found in game data.\n");
        return;
    }
    for (int32_t g = 0; g < header.numGraphs; ++g) {
        const s_GRAPH& graph = header.graphList[g];
        if (graph.numNodes < 2) {
            DEBUG_PRINT("Insufficient nodes found in crowd graph \"%.16s\".\n", graph.name);
            continue;
        }
        DEBUG_PRINT("Crowd graph \"%.16s\" has %u nodes, type %u, spacingScale %.2f, depth %.2f, scaleX[%.2f-%.2f], "
                    "scaleY[%.2f-%.2f]\n",
                    graph.name, unsigned(graph.numNodes), unsigned(graph.crowdType), double(graph.crowdSpacingScale),
                    double(graph.crowdDepth), double(graph.crowdMinScaleX), double(graph.crowdMaxScaleX),
                    double(graph.crowdMinScaleY), double(graph.crowdMaxScaleY));
        // Nodes are taken in separate pairs, 0 with 1 and 2 with 3, each making one row. With five
        // nodes there are two rows and the last node is ignored.
        for (int32_t n = 0; n < graph.numNodes - 1; n += 2) {
            const s_PLACEHOLDER* from = graph.nodeList[n].data;
            const s_PLACEHOLDER* to = graph.nodeList[n + 1].data;
            // A node without its waypoint gives no row end.
            if (from == nullptr || to == nullptr) continue;
            s_crowd_row_def row = {};
            row.startPos = {from->pos.x, from->pos.y, from->pos.z, 0.0f};
            row.endPos = {to->pos.x, to->pos.y, to->pos.z, 0.0f};
            row.minAnimSpeed = 0.04f;
            row.maxAnimSpeed = 0.06f;
            row.type = graph.crowdType;
            row.spacingScale = graph.crowdSpacingScale;
            row.depth = graph.crowdDepth;
            row.minScaleX = graph.crowdMinScaleX;
            row.maxScaleX = graph.crowdMaxScaleX;
            row.minScaleY = graph.crowdMinScaleY;
            row.maxScaleY = graph.crowdMaxScaleY;
            CrowdSys->AddRow(&row);
        }
    }
    // All rows must be in the buffer by now, because the groups built below are not extended by
    // later rows.
    CrowdSys->SortCrowdElements();
    if (lightMap) CrowdSys->LightWithMap(lightMap, lightRadius);
    CrowdSys->BuildSpriteGroups();
}

void CrowdSystemShutdown() {
    // Deleting null does nothing, so a shutdown without a crowd, or a second one, has no effect.
    delete CrowdSys;
    CrowdSys = nullptr;
}
