// Cloth simulation: Verlet steps, constraint passes by type, collision against simple primitives (every
// particle, or down a sphere tree), normals, and drawing in strips of at most 94 vertices.
#include "engine/Cloth.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/QorMalloc.h"
#include "engine/Texture.h"

// Moves a grid of particles under gravity and forces, pulls them back into shape, pushes them out
// of primitives and draws them as strips. A cloth goes through ClothAlloc, then ClothInit, which
// lays out the grid, the constraint list and the sphere tree; owners append their own constraints
// after that. ClothSolve is the step: it integrates, relaxes the constraints, collides and
// recomputes normals, all in place on draw_vert, the same array the drawing functions submit. The
// previous positions in draw_vert_old_pos carry the velocity, so whatever moves a particle during
// one step also feeds its motion in the next.
int32_t solve_recusive = 0;

namespace {

// Returns zeroed memory on a 32-byte boundary, or null when count is not positive or the
// allocation fails. Callers have to test the result; ClothAlloc does so for its arrays in one
// place.
template <typename T>
T* ClothArray(int32_t count, const char* tag) {
    if (count <= 0) return nullptr;
    void* p = QorAlignedMalloc(uint32_t(count) * uint32_t(sizeof(T)), 32, tag, "Cloth", __LINE__);
    if (p) std::memset(p, 0, size_t(count) * sizeof(T));
    return static_cast<T*>(p);
}

// Takes the pointer by reference and nulls it, so releasing the same field twice does nothing the
// second time. ClothAlloc relies on the null test when it backs out with only some arrays made.
template <typename T>
void ClothRelease(T*& p) {
    if (p) QorMallocFree(p);
    p = nullptr;
}

inline float Dot(const s_Vector3& a, const s_Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline s_Vector3 Sub(const s_Vector4& a, const s_Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }
inline s_Vector3 Sub(const s_Vector4& a, const s_Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }
inline void AddScaled(s_Vector4& p, const s_Vector3& d, float m) {
    p.x += d.x * m;
    p.y += d.y * m;
    p.z += d.z * m;
}

// The node count of a sphere tree over a w x h grid: one per 2 x 2 block, level after level, halving
// with the odd block kept, until a single root.
int32_t HierNodeCount(int32_t w, int32_t h) {
    // Counting starts at 1, so the result is one more than BuildHierLevel writes: a 5 x 3 grid
    // gives 6 + 2 + 1 nodes and a count of 10. The do loop makes even a 1 x 1 grid get its one
    // leaf.
    int32_t count = 1;
    do {
        w = (w + 1) / 2;
        h = (h + 1) / 2;
        count += w * h;
    } while (w > 1 || h > 1);
    return count;
}

// The stretch rule of types 2 and 3 (a first-order correction, no square root).
inline void Stretch(s_Vector4& a, s_Vector4& b, float lengthsq) {
    const s_Vector3 d = Sub(a, b);
    const float D = Dot(d, d);
    if (D <= lengthsq) return;
    // Both ends move by the same share of d, and m is negative here because D exceeds lengthsq, so
    // they close in. With a length of 1 and a distance of 1.1, m = 1 / 2.21 - 0.5 = -0.0475 and
    // the new distance is about 0.995. The further the pair is stretched, the more it overshoots:
    // distance 2 becomes 0.8.
    const float m = lengthsq / (D + lengthsq) - 0.5f;
    AddScaled(a, d, m);
    AddScaled(b, d, -m);
}

// The mirror of Stretch: it acts only on pairs closer than their length, where m is positive and
// drives them apart. Two particles on one spot give d = 0 and stay where they are.
inline void Bend(s_Vector4& a, s_Vector4& b, float lengthsq, float bend) {
    const s_Vector3 d = Sub(a, b);
    const float D = Dot(d, d);
    if (D >= lengthsq) return;
    float m = lengthsq / (D + lengthsq) - 0.5f;
    // A mild fold is resisted weakly, a sharp one with full strength. With a length of 2 and bend
    // 0.05 the border is D = 0.2: at D = 1, m drops from 0.3 to 0.015, while at D = 0.1 it stays
    // at about 0.476.
    if (D > bend * lengthsq) m *= bend;
    AddScaled(a, d, m);
    AddScaled(b, d, -m);
}

// Applies one constraint straight to the current positions, so each constraint sees what those
// before it did and list order affects the result. Old positions are left alone, which turns every
// correction into velocity for the next step.
void ApplyConstraint(s_cloth* cloth, const s_constraint& k) {
    s_draw_vertex* v = cloth->draw_vert;
    s_Vector4& a = v[k.a].coord;
    switch (k.type) {
        case CLOTH_CONS_PIN:
            a.x = k.attached_point.x;
            a.y = k.attached_point.y;
            a.z = k.attached_point.z;
            break;
        case CLOTH_CONS_STRETCH:
        case CLOTH_CONS_VERTICAL: Stretch(a, v[k.b].coord, k.lengthsq); break;
        case CLOTH_CONS_BEND: Bend(a, v[k.b].coord, k.lengthsq, cloth->BEND_CONST_VALUE); break;
        case CLOTH_CONS_PIN_XY:
            a.x = k.attached_point.x;
            a.y = k.attached_point.y;
            break;
        case CLOTH_CONS_EXACT: {
            s_Vector4& b = v[k.b].coord;
            const s_Vector3 e = Sub(b, a);
            const float len = std::sqrt(Dot(e, e));
            if (len == 0.0f) break;  // two particles on one spot have no direction to part along
            // The two moves add up to the whole length error, 3 tenths for a and 7 tenths for b.
            // At length 2 and distance 3, a moves 0.3 towards b and b moves 0.7 towards a.
            // ClothInit makes b the lower particle, so the lower one gives way more.
            const float c = (len - k.length) / 10.0f / len;
            AddScaled(a, e, 3.0f * c);
            AddScaled(b, e, -7.0f * c);
            break;
        }
        case CLOTH_CONS_SPRING: {
            // A spring has no second particle: springK shares storage with b, so b must not be
            // used as an index for this type. The offset points away from attached_point, so a
            // negative factor pulls back (-0.5 halves the distance). Within 0.1 of the point
            // nothing happens.
            const s_Vector3 d = Sub(a, k.attached_point);
            if (Dot(d, d) > 0.01f) AddScaled(a, d, k.springK);
            break;
        }
        default: break;
    }
}

// The owner's pins (type 1) from VertAttachedConstraints on, up to the first constraint of another type.
void ApplyPins(s_cloth* cloth) {
    // Owner pins have to come directly after the constraints ClothInit built. A pin placed behind
    // another type is not reached here and acts only in the general passes of ClothSolve.
    for (int32_t k = cloth->VertAttachedConstraints;
         k < cloth->num_constraints && cloth->constraints[k].type == CLOTH_CONS_PIN; ++k)
        ApplyConstraint(cloth, cloth->constraints[k]);
}

// Appends a zeroed record and returns false once the list is full. ClothInit ignores the result,
// so with a small allocation the kinds it adds last are the ones left out. The zeroing also clears
// attached_point, which no caller here sets.
bool AddConstraint(s_cloth* cloth, int32_t type, int32_t a, int32_t b, float length) {
    if (cloth->num_constraints >= cloth->max_constraints) return false;
    s_constraint& k = cloth->constraints[cloth->num_constraints++];
    std::memset(&k, 0, sizeof k);
    k.type = type;
    k.a = a;
    k.b = b;
    k.length = length;
    k.lengthsq = length * length;
    return true;
}

// Pushes p out along e (|e|^2 = dd) to distance r from where e started when dd is below rsq; true when
// it was.
inline bool PushOut(s_Vector4& p, const s_Vector3& e, float dd, float rsq, float r) {
    if (dd >= rsq) return false;
    const float len = std::sqrt(dd);
    // e scaled by (r - len) / len is exactly the missing distance: at r = 2 and len = 1.5 the
    // factor is 1/3 and p moves 0.5. At the centre itself there is no direction, so p stays but
    // still counts as touched.
    if (len > 0.0f) AddScaled(p, e, (r - len) / len);
    return true;
}

// One primitive against one particle; true when the particle was pushed (for the texture capsule, found
// inside its base radius).
bool CollidePoint(const s_collisonsprim& prim, s_Vector4& p) {
    const s_clothcollisonsphere& s = prim.s;
    switch (prim.type) {
        case CLOTH_PRIM_SPHERE: {
            const s_Vector3 e = Sub(p, s.center);
            return PushOut(p, e, Dot(e, e), s.radius_sq, s.radius);
        }
        case CLOTH_PRIM_CAPSULE:
        case CLOTH_PRIM_TEXTURE_CAPSULE: {
            // A cheap height test first: outside the span from the bottom cap's lowest point to
            // the top cap's highest, no push is possible.
            if (!(s.center.y - s.radius < p.y && p.y < s.center.y + s.height + s.radius)) return false;
            s_Vector3 e = Sub(p, s.center);
            const bool body = s.center.y < p.y && p.y < s.center.y + s.height;
            if (prim.type == CLOTH_PRIM_CAPSULE || !body) {
                // Beside the body the push is purely horizontal, so the height difference is
                // dropped. Above the body, e is measured from the top cap's centre instead; below
                // it, e already starts at the bottom cap's centre.
                if (body) e.y = 0.0f;
                else if (p.y >= s.center.y + s.height) e.y -= s.height;
                // For the texture capsule radius_sq is the gate of the body test further down, so
                // its caps square the radius themselves rather than read it.
                const float rsq = prim.type == CLOTH_PRIM_CAPSULE ? s.radius_sq : s.radius * s.radius;
                return PushOut(p, e, Dot(e, e), rsq, s.radius);
            }
            // t runs from 0 at the bottom of the body to 1 at the top and is sampled as 1 - t,
            // which puts the texture's first row at the top. It has to be taken before e.y is
            // cleared.
            const float t = s.height != 0.0f ? e.y / s.height : 0.0f;
            e.y = 0.0f;
            const float dd = Dot(e, e);
            if (dd >= s.radius_sq) return false;
            const float len = std::sqrt(dd);
            if (len == 0.0f) return true;
            const float nx = e.x / len;
            // The column depends only on the x part of the direction: nx = -1 gives u = 0, nx = 0
            // gives 0.5 and nx = 1 gives 1, so points mirrored in z share a column. A texture
            // value of 255 adds the full tdepth, and a missing texture adds nothing.
            const float extra = ClothGetTextureValue((1.0f + nx) / 2.0f, 1.0f - t, s.texture) * s.tdepth / 255.0f;
            if (len < s.radius + extra) AddScaled(p, e, (s.radius + extra - len) / len);
            return true;
        }
        case CLOTH_PRIM_FLOOR:
            // The floor lifts the particle but reports false, so a sheet resting only on a floor
            // does not raise CLOTH_FLAG_COLLIDED.
            if (p.y < s.height) p.y = s.height;
            return false;
        default: return false;
    }
}

// Cuts every particle down to the height of particle 0, the first of the top row. Both collision
// passes end with it, so a push from a primitive cannot leave the sheet above that height.
void HangFromCeiling(s_cloth* cloth) {
    if (!(cloth->flags.word & CLOTH_FLAG_HANGING_FROM_CEILING) || cloth->num_particles == 0) return;
    const float top = cloth->draw_vert[0].coord.y;
    for (int32_t i = 0; i < cloth->num_particles; ++i)
        if (cloth->draw_vert[i].coord.y > top) cloth->draw_vert[i].coord.y = top;
}

// Builds the tree's nodes over a gw x gh grid of children (particles at level 0) from node index first;
// returns the index after the last node written.
int32_t BuildHierLevel(s_cloth* cloth, int32_t level, int32_t first, int32_t childFirst, int32_t gw, int32_t gh) {
    const int32_t nw = (gw + 1) / 2, nh = (gh + 1) / 2;
    for (int32_t by = 0; by < nh; ++by)
        for (int32_t bx = 0; bx < nw; ++bx) {
            s_hier_cspheres& n = cloth->HierCollisionSpheres[first + by * nw + bx];
            std::memset(&n, 0, sizeof n);
            n.leaf = level == 0;
            n.level = level;
            n.parent = -1;
            const int32_t x0 = 2 * bx, y0 = 2 * by;
            // On an odd edge the second column or row falls back to the first. With gw = 5 the
            // third block has x0 = x1 = 4, so its children repeat; code that walks them has to
            // skip the repeats.
            const int32_t x1 = x0 + 1 < gw ? x0 + 1 : x0, y1 = y0 + 1 < gh ? y0 + 1 : y0;
            const int32_t cells[4] = {y0 * gw + x0, y0 * gw + x1, y1 * gw + x0, y1 * gw + x1};
            for (int32_t c = 0; c < 4; ++c) {
                n.children[c] = childFirst + cells[c];
                // The children were written by the previous level's call, so their parent can be
                // filled in now without being overwritten later. At level 0 the children are
                // particles and have no such field. The root keeps -1.
                if (level > 0) cloth->HierCollisionSpheres[n.children[c]].parent = first + by * nw + bx;
            }
        }
    const int32_t next = first + nw * nh;
    if (nw == 1 && nh == 1) return next;
    // This level becomes the children of the next, hence first is passed as childFirst. Both
    // dimensions halve rounding up, so the recursion ends at 1 x 1, and every child node has a
    // lower index than its parent.
    return BuildHierLevel(cloth, level + 1, next, first, nw, nh);
}

// The strip drawing shared by the region and whole-sheet paths: rows y0 to y1 - 1 paired with the row
// below, columns x0 to x1, a strip restarted with its last two vertices once it holds the most it may.
void DrawStrips(const s_cloth* cloth, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    const int32_t w = cloth->cstrip_width;
    for (int32_t row = y0; row < y1; ++row) {
        DrawBegin(PRIM_TRIANGLE_STRIP);
        int32_t count = 0;
        for (int32_t col = x0; col <= x1; ++col) {
            DrawVertexArray(uint32_t(row * w + col));
            DrawVertexArray(uint32_t((row + 1) * w + col));
            count += 2;
            // Each column adds two vertices, so 94 are reached after 47 columns. A 60-column row
            // becomes columns 0 to 46 and then 46 to 59; repeating column 46 keeps the strips
            // joined. At the last column there is nothing left to join, so no restart happens.
            if (count >= CLOTH_STRIP_VERTICES_MAX && col < x1) {
                DrawEnd();
                DrawBegin(PRIM_TRIANGLE_STRIP);
                DrawVertexArray(uint32_t(row * w + col));
                DrawVertexArray(uint32_t((row + 1) * w + col));
                count = 2;
            }
        }
        DrawEnd();
    }
}

// A region cut to the grid: columns x0..x1 and rows y0..y1 inclusive; false when nothing is left.
bool RegionInGrid(const s_cloth* cloth, const s_Irect32& r, int32_t* x0, int32_t* x1, int32_t* y0, int32_t* y1) {
    *x0 = r.x < 0 ? 0 : r.x;
    *y0 = r.y < 0 ? 0 : r.y;
    *x1 = r.x + r.w < cloth->cstrip_width ? r.x + r.w : cloth->cstrip_width - 1;
    *y1 = r.y + r.h - 1 < cloth->cstrip_height ? r.y + r.h - 1 : cloth->cstrip_height - 1;
    return *x0 <= *x1 && *y0 <= *y1;
}

}  // namespace

// Prepares an empty set with room for max_collision records. It returns 0, with the capacity at 0,
// both for a failed allocation and for a size that is not positive. The old pointer is
// overwritten, so a set in use must be freed first.
int ClothCollisionAlloc(s_cloth_collision* col, int32_t max_collision) {
    col->num_collision_objs = 0;
    col->max_num_collision_objs = max_collision;
    col->collision_objs = nullptr;
    if (max_collision > 0)
        col->collision_objs = static_cast<s_collisonsprim*>(
            QorAlignedMalloc(uint32_t(max_collision) * CLOTH_PRIM_RECORD_SIZE, 32, "Malloc", "Cloth", __LINE__));
    if (!col->collision_objs) {
        col->max_num_collision_objs = 0;
        return 0;
    }
    std::memset(static_cast<void*>(col->collision_objs), 0, size_t(max_collision) * CLOTH_PRIM_RECORD_SIZE);
    return 1;
}

void ClothCollisionFree(s_cloth_collision* col) {
    ClothRelease(col->collision_objs);
    col->num_collision_objs = 0;
    col->max_num_collision_objs = 0;
}

int ClothAlloc(s_cloth* cloth, int32_t cstrip_width, int32_t cstrip_height, int32_t allocNumConstraints) {
    // Wipes the whole record, pointers included, so a cloth that still owns arrays has to go
    // through ClothFree before it is allocated again.
    std::memset(static_cast<void*>(cloth), 0, sizeof *cloth);
    if (cstrip_width <= 0 || cstrip_height <= 0) return 0;
    cloth->cstrip_width = cstrip_width;
    cloth->cstrip_height = cstrip_height;
    cloth->num_particles = cstrip_width * cstrip_height;
    cloth->num_iterations = 1;
    cloth->num_vertical_iterations = 3;
    cloth->BEND_CONST_VALUE = 0.05f;
    cloth->ParticleMass = 1.0f;
    cloth->uScale = cloth->vScale = 0.99f;
    cloth->VelocityDampValue = {0.99f, 0.99f, 0.99f, 0.0f};
    const int32_t n = cloth->num_particles;
    // allocNumConstraints is a count per particle. The default of 6 covers everything ClothInit
    // can add: one horizontal, one vertical, two straight bends and two diagonals. An 8 x 8 grid
    // has room for 384 and uses 256 with no flags set, which leaves 128 for the owner.
    cloth->max_constraints = n * (allocNumConstraints > 0 ? allocNumConstraints : 6);
    cloth->cverts = ClothArray<s_cvert>(n + 2, "MallocAligned");
    cloth->mass = ClothArray<float>(n, "MallocAligned");
    cloth->draw_vert_old_pos = ClothArray<s_Vector3>(n + 2, "MallocAligned");
    cloth->constraints = ClothArray<s_constraint>(cloth->max_constraints, "MallocAligned");
    cloth->draw_vert = ClothArray<s_draw_vertex>(n + 2, "MallocAligned");
    if (!cloth->cverts || !cloth->mass || !cloth->draw_vert_old_pos || !cloth->constraints || !cloth->draw_vert) {
        ClothFree(cloth);
        return 0;
    }
    ClothClearForce(cloth);
    cloth->max_hier_csphere = HierNodeCount(cstrip_width, cstrip_height);
    cloth->HierCollisionSpheres = ClothArray<s_hier_cspheres>(cloth->max_hier_csphere + 2, "MallocAligned");
    // The sphere tree is optional. Without it the allocation still succeeds, ClothInit stores a
    // root index of -1, and the recursive collision pass skips its primitives.
    if (!cloth->HierCollisionSpheres) cloth->max_hier_csphere = 0;
    return 1;
}

// Clears the arrays and their capacities but leaves the grid size and num_particles, so the cloth
// must not be solved or drawn again until another ClothAlloc.
void ClothFree(s_cloth* cloth) {
    ClothRelease(cloth->cverts);
    ClothRelease(cloth->mass);
    ClothRelease(cloth->draw_vert_old_pos);
    ClothRelease(cloth->constraints);
    ClothRelease(cloth->draw_vert);
    ClothRelease(cloth->HierCollisionSpheres);
    cloth->num_constraints = 0;
    cloth->max_constraints = 0;
    cloth->max_hier_csphere = 0;
}

// Needs a cloth that ClothAlloc accepted. Running it again resets texture, gravity and masses and
// drops every owner constraint, so those are set afterwards. uOffset, vOffset, uScale and vScale
// are read here and have to be set before. Returns the number of constraints built.
int32_t ClothInit(s_cloth* cloth, float width, float height, float time_step, uint32_t flags) {
    const int32_t W = cloth->cstrip_width, H = cloth->cstrip_height;
    cloth->texture = nullptr;
    cloth->rgb_color = 0xFFFFFFFF;
    cloth->time_step = time_step;
    cloth->time_step_sq = time_step * time_step;
    cloth->CellWidth = width;
    cloth->CellHeight = height;
    cloth->last_solve_timer = 0.0f;
    cloth->gravityDir = {0.0f, -1.0f, 0.0f, 0.0f};
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const int32_t i = y * W + x;
            s_draw_vertex& v = cloth->draw_vert[i];
            DrawInitVertex(&v);
            // Row 0 is the top and the last row sits one cell above zero: 4 rows of height 2 lie
            // at y = 8, 6, 4 and 2. The old position gets the same values, so the sheet starts at
            // rest.
            v.coord = {float(x) * width, float(H - y) * height, 0.0f, 0.0f};
            cloth->draw_vert_old_pos[i] = {v.coord.x, v.coord.y, 0.0f, 0.0f};
            // A single column or row sits at the offset.
            v.u = cloth->uOffset + (W > 1 ? cloth->uScale * float(x) / float(W - 1) : 0.0f);
            v.v = cloth->vOffset + (H > 1 ? cloth->vScale * float(y) / float(H - 1) : 0.0f);
            v.color = 0xFFFFFFFF;
            v.normal = {0.0f, 0.0f, 1.0f, 0.0f};
        }

    cloth->num_constraints = 0;
    cloth->VerticalConsIndexStart = cloth->VerticalConsIndexEnd = 0;
    if (!(flags & CLOTH_INIT_NO_HORIZONTAL))
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x + 1 < W; ++x) AddConstraint(cloth, CLOTH_CONS_STRETCH, y * W + x, y * W + x + 1, width);
    // The range has to be one unbroken run holding only vertical constraints, because ClothSolve
    // relaxes everything between the two marks as a stretch. Nothing else may be added between
    // them.
    if (flags & CLOTH_INIT_VERTICAL_RANGE) cloth->VerticalConsIndexStart = cloth->num_constraints;
    // The range flag wins when both vertical flags are given.
    const int32_t vertical = (flags & CLOTH_INIT_VERTICAL_RANGE)   ? CLOTH_CONS_VERTICAL
                             : (flags & CLOTH_INIT_EXACT_VERTICAL) ? CLOTH_CONS_EXACT
                                                                   : CLOTH_CONS_STRETCH;
    // Links are added column by column from the top, so within one pass a correction at the top is
    // already seen by the link below it.
    for (int32_t x = 0; x < W; ++x)
        for (int32_t y = 0; y + 1 < H; ++y) AddConstraint(cloth, vertical, y * W + x, (y + 1) * W + x, height);
    if (flags & CLOTH_INIT_VERTICAL_RANGE) cloth->VerticalConsIndexEnd = cloth->num_constraints;
    if (!(flags & CLOTH_INIT_NO_BEND)) {
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x + 2 < W; ++x) AddConstraint(cloth, CLOTH_CONS_BEND, y * W + x, y * W + x + 2, 2.0f * width);
        for (int32_t x = 0; x < W; ++x)
            for (int32_t y = 0; y + 2 < H; ++y)
                AddConstraint(cloth, CLOTH_CONS_BEND, y * W + x, (y + 2) * W + x, 2.0f * height);
    }
    // Joins each particle to the two that lie two rows down and two columns to either side. x
    // stays between 2 and W - 3 to keep both in the grid, so fewer than 5 columns or 3 rows give
    // none. Rest lengths are measured from the positions laid out above; cells of 1 x 1 give about
    // 2.83.
    if (!(flags & CLOTH_INIT_NO_DIAGONALS))
        for (int32_t y = 0; y + 2 < H; ++y)
            for (int32_t x = 2; x + 2 < W; ++x) {
                const int32_t i = y * W + x;
                for (const int32_t j : {i + 2 * W + 2, i + 2 * W - 2}) {
                    const s_Vector3 d = Sub(cloth->draw_vert[i].coord, cloth->draw_vert[j].coord);
                    AddConstraint(cloth, CLOTH_CONS_BEND, i, j, std::sqrt(Dot(d, d)));
                }
            }
    // Marks where the owner's constraints begin; ApplyPins starts here.
    cloth->VertAttachedConstraints = cloth->num_constraints;
    cloth->HierSphereRootIndex = ClothInitHierSpheres(cloth);
    ClothSetParticleMass(cloth, 1.0f);
    return cloth->num_constraints;
}

// Runs one step, in an order that matters: integrate, pin, relax, collide, pin again, then
// normals. col may be null, and first_row_normals is either null or holds one normal per column.
void ClothSolve(s_cloth* cloth, s_cloth_collision* col, const s_Vector3* first_row_normals) {
    // The step length comes from RealDeltaTime, not from the time_step stored by ClothInit.
    // Gravity becomes a displacement: at 1/60 of a second it is 9.8 / 3600, about 0.0027 per step
    // for a mass of 1.
    const float dt2 = RealDeltaTime * RealDeltaTime;
    const s_Vector3 g = {cloth->gravityDir.x * 9.8f * dt2, cloth->gravityDir.y * 9.8f * dt2,
                         cloth->gravityDir.z * 9.8f * dt2, 0.0f};
    const s_Vector3& damp = cloth->VelocityDampValue;
    for (int32_t i = 0; i < cloth->num_particles; ++i) {
        s_Vector4& p = cloth->draw_vert[i].coord;
        s_Vector3& o = cloth->draw_vert_old_pos[i];
        const s_Vector3& f = cloth->cverts[i].force;
        const float m = cloth->mass[i];
        // Velocity is the difference from the old position, damped per step rather than per
        // second. Mass scales gravity only. The force is added as a plain displacement and is not
        // cleared here, so it acts on each step until ClothClearForce or a new value.
        const float sx = (p.x - o.x) * damp.x + g.x * m + f.x;
        const float sy = (p.y - o.y) * damp.y + g.y * m + f.y;
        const float sz = (p.z - o.z) * damp.z + g.z * m + f.z;
        // Has to come after the displacement is worked out and before p moves; otherwise the
        // velocity would be lost or the next step would start from the wrong place.
        o = {p.x, p.y, p.z, 0.0f};
        p.x += sx;
        p.y += sy;
        p.z += sz;
    }
    ApplyPins(cloth);
    for (int32_t it = 0; it < cloth->num_iterations; ++it)
        for (int32_t k = 0; k < cloth->num_constraints; ++k) ApplyConstraint(cloth, cloth->constraints[k]);
    // Extra passes over the vertical links alone. Pins are put back before each pass, so the links
    // settle against the fixed points and not against places they dragged them to.
    if (cloth->VerticalConsIndexEnd > cloth->VerticalConsIndexStart)
        for (int32_t it = 0; it < cloth->num_vertical_iterations; ++it) {
            ApplyPins(cloth);
            for (int32_t k = cloth->VerticalConsIndexStart; k < cloth->VerticalConsIndexEnd; ++k) {
                const s_constraint& c = cloth->constraints[k];
                Stretch(cloth->draw_vert[c.a].coord, cloth->draw_vert[c.b].coord, c.lengthsq);
            }
        }
    if (solve_recusive) {
        // The spheres still describe the positions before this step, and the descent would skip
        // particles that have moved into a primitive.
        ClothUpdateHierSpheres(cloth);
        ClothSolveCollisionPrimitivesRecursive(cloth, col);
    } else {
        ClothSolveCollisionPrimitives(cloth, col);
    }
    // Collision may have pushed pinned particles away. This puts them back before the normals are
    // taken from the final positions.
    ApplyPins(cloth);
    ClothCalcNormals(cloth, first_row_normals);
}

void ClothClearForce(s_cloth* cloth) {
    for (int32_t i = 0; i < cloth->num_particles; ++i) {
        cloth->cverts[i].age = 0;
        cloth->cverts[i].force = {0.0f, 0.0f, 0.0f, 0.0f};
    }
}

// A mass of 0 makes particles ignore gravity; it does not hold them in place. The ParticleMass
// field is left unchanged.
void ClothSetParticleMass(s_cloth* cloth, float fmass) {
    for (int32_t i = 0; i < cloth->num_particles; ++i) cloth->mass[i] = fmass;
}

void ClothSetGravity(s_cloth* cloth, const s_Vector3* dir) { cloth->gravityDir = *dir; }

// Each normal is the cross product of the edge down and the edge right, which gives +z for the
// flat sheet ClothInit lays out. When first_row_normals is given, row 0 takes those values and is
// not computed.
void ClothCalcNormals(s_cloth* cloth, const s_Vector3* first_row_normals) {
    const int32_t W = cloth->cstrip_width, H = cloth->cstrip_height;
    s_draw_vertex* v = cloth->draw_vert;
    int32_t first = 0;
    if (first_row_normals) {
        for (int32_t x = 0; x < W; ++x) v[x].normal = first_row_normals[x];
        first = 1;
    }
    for (int32_t y = first; y + 1 < H; ++y) {
        for (int32_t x = 0; x + 1 < W; ++x) {
            const int32_t i = y * W + x;
            const s_Vector3 down = Sub(v[i + W].coord, v[i].coord);
            const s_Vector3 right = Sub(v[i + 1].coord, v[i].coord);
            const s_Vector3 n = {down.y * right.z - down.z * right.y, down.z * right.x - down.x * right.z,
                                 down.x * right.y - down.y * right.x, 0.0f};
            const float len = std::sqrt(Dot(n, n));
            // Collapsed edges give a zero cross product; the vertex then keeps its earlier normal
            // and no division by zero occurs.
            if (len > 0.0f) v[i].normal = {n.x / len, n.y / len, n.z / len, 0.0f};
        }
        // The last column has no right neighbour and the last row nothing below, so they copy the
        // normal to their left and the one above.
        if (W > 1) v[y * W + W - 1].normal = v[y * W + W - 2].normal;
    }
    if (H > 1 && H - 1 >= first)
        for (int32_t x = 0; x < W; ++x) v[(H - 1) * W + x].normal = v[(H - 2) * W + x].normal;
}

// Blends four neighbouring texels of the first map, reading the first of the four values stored
// per pixel. Without a usable image it returns 0, which CollidePoint turns into no displacement.
float ClothGetTextureValue(float u, float v, const s_texture* t) {
    if (!t || t->file.numMaps == 0 || !t->file.maps) return 0.0f;
    const s_texture_map& map = t->file.maps[0];
    const int32_t W = int32_t(map.width), H = int32_t(map.height);
    if (!map.image || W < 2 || H < 2 || map.imageSize < uint32_t(W * H * 4)) return 0.0f;
    u = u < 0.0f ? 0.0f : u > 1.0f ? 1.0f : u;
    v = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
    // Scaling by W - 2 keeps the right-hand texel in range: with W = 4, u = 1 gives 2 and reads
    // columns 2 and 3, and u = 0.75 gives 1.5, an even mix of columns 1 and 2. This is also why
    // maps under 2 x 2 are refused.
    const float fu = u * float(W - 2), fv = v * float(H - 2);
    const int32_t i = int32_t(fu), j = int32_t(fv);
    const float s = fu - float(i), r = fv - float(j);
    auto T = [&](int32_t x, int32_t y) { return float(map.image[(y * W + x) * 4]); };
    return (1.0f - s) * (1.0f - r) * T(i, j) + s * (1.0f - r) * T(i + 1, j) + (1.0f - s) * r * T(i, j + 1) +
           s * r * T(i + 1, j + 1);
}

// Tests every particle against each primitive in list order, so where primitives overlap the later
// one has the final say. The flag is cleared first and therefore describes this pass alone.
void ClothSolveCollisionPrimitives(s_cloth* cloth, s_cloth_collision* col) {
    cloth->flags.word &= ~CLOTH_FLAG_COLLIDED;
    if (col && col->collision_objs)
        for (int32_t k = 0; k < col->num_collision_objs && k < col->max_num_collision_objs; ++k)
            for (int32_t i = 0; i < cloth->num_particles; ++i)
                if (CollidePoint(col->collision_objs[k], cloth->draw_vert[i].coord))
                    cloth->flags.word |= CLOTH_FLAG_COLLIDED;
    HangFromCeiling(cloth);
}

int32_t ClothInitHierSpheres(s_cloth* cloth) {
    if (!cloth->HierCollisionSpheres) return -1;
    // The root is the last node written.
    const int32_t end = BuildHierLevel(cloth, 0, 0, 0, cloth->cstrip_width, cloth->cstrip_height);
    // Has to be stored before the update, which uses it as the end of its loop.
    cloth->HierSphereRootIndex = end - 1;
    ClothUpdateHierSpheres(cloth);
    return cloth->HierSphereRootIndex;
}

void ClothUpdateHierSpheres(s_cloth* cloth) {
    s_hier_cspheres* nodes = cloth->HierCollisionSpheres;
    if (!nodes) return;
    const int32_t root = cloth->HierSphereRootIndex > 0 ? cloth->HierSphereRootIndex : 0;
    // Children come before their parents, so one pass in order refreshes the tree bottom up.
    for (int32_t n = 0; n <= root && n < cloth->max_hier_csphere; ++n) {
        s_hier_cspheres& node = nodes[n];
        s_Vector3 c = {0.0f, 0.0f, 0.0f, 0.0f};
        for (const int32_t k : node.children) {
            const s_Vector3 p = node.leaf ? s_Vector3{cloth->draw_vert[k].coord.x, cloth->draw_vert[k].coord.y,
                                                      cloth->draw_vert[k].coord.z, 0.0f}
                                          : nodes[k].center;
            // A plain average of the four children; one repeated at an odd edge counts twice and
            // draws the centre towards it. The radius is measured from this centre afterwards, so
            // the sphere still covers them all.
            c = {c.x + p.x / 4.0f, c.y + p.y / 4.0f, c.z + p.z / 4.0f, 0.0f};
        }
        float r = 0.0f;
        for (const int32_t k : node.children) {
            s_Vector3 d;
            float extra = 0.0f;
            if (node.leaf) {
                d = Sub(cloth->draw_vert[k].coord, c);
            } else {
                d = {nodes[k].center.x - c.x, nodes[k].center.y - c.y, nodes[k].center.z - c.z, 0.0f};
                extra = nodes[k].radius;
            }
            // For higher nodes the child's own radius is added: a child 2 away with radius 1 needs
            // a reach of 3. A parent therefore encloses its children's spheres, which lets a miss
            // on it rule out the whole branch.
            const float reach = std::sqrt(Dot(d, d)) + extra;
            if (reach > r) r = reach;
        }
        node.center = c;
        node.radius = r;
        node.radius_sq = r * r;
    }
}

// Expects spheres refreshed for the current positions, as ClothSolve does just before. The ceiling
// clamp runs even when there is no primitive or no tree.
void ClothSolveCollisionPrimitivesRecursive(s_cloth* cloth, s_cloth_collision* col) {
    cloth->flags.word &= ~CLOTH_FLAG_COLLIDED;
    if (col && col->collision_objs && cloth->HierCollisionSpheres)
        for (int32_t k = 0; k < col->num_collision_objs && k < col->max_num_collision_objs; ++k)
            CollidePrimitiveHier(cloth, &col->collision_objs[k], cloth->HierSphereRootIndex);
    HangFromCeiling(cloth);
}

void CollidePrimitiveHier(s_cloth* cloth, s_collisonsprim* prim, int32_t node) {
    const s_hier_cspheres& n = cloth->HierCollisionSpheres[node];
    // A miss drops everything beneath this node, which is where the tree saves work over testing
    // each particle.
    if (!CollidePrimitiveSphere(prim, &n)) return;
    if (n.leaf) {
        // A block at an odd edge names a particle twice; it is pushed once.
        for (int32_t c = 0; c < 4; ++c) {
            bool seen = false;
            for (int32_t d = 0; d < c; ++d) seen = seen || n.children[d] == n.children[c];
            if (!seen) CollidePrimitivePoint(cloth, prim, n.children[c]);
        }
        return;
    }
    for (int32_t c = 0; c < 4; ++c) {
        bool seen = false;
        // Higher nodes repeat children at odd edges too; each distinct branch is descended once.
        for (int32_t d = 0; d < c; ++d) seen = seen || n.children[d] == n.children[c];
        if (!seen) CollidePrimitiveHier(cloth, prim, n.children[c]);
    }
}

// Decides only whether the node's sphere could touch the primitive and moves nothing. Types it
// does not know return false, matching CollidePoint, which leaves particles alone for them.
bool CollidePrimitiveSphere(const s_collisonsprim* prim, const s_hier_cspheres* node) {
    const s_clothcollisonsphere& s = prim->s;
    switch (prim->type) {
        case CLOTH_PRIM_SPHERE: {
            const s_Vector3 d = {node->center.x - s.center.x, node->center.y - s.center.y, node->center.z - s.center.z, 0.0f};
            const float reach = node->radius + s.radius;
            return Dot(d, d) < reach * reach;
        }
        case CLOTH_PRIM_CAPSULE:
        case CLOTH_PRIM_TEXTURE_CAPSULE: {
            // Against the capsule's axis, widened by the most a texture can push.
            float y = node->center.y;
            // Clamping finds the nearest point of the axis. With the centre at y = 0 and a height
            // of 10, a node at y = 12 is measured from y = 10, the centre of the top cap.
            if (y < s.center.y) y = s.center.y;
            if (y > s.center.y + s.height) y = s.center.y + s.height;
            const s_Vector3 d = {node->center.x - s.center.x, node->center.y - y, node->center.z - s.center.z, 0.0f};
            const float extra = prim->type == CLOTH_PRIM_TEXTURE_CAPSULE ? std::fabs(s.tdepth) : 0.0f;
            const float reach = node->radius + s.radius + extra;
            return Dot(d, d) < reach * reach;
        }
        case CLOTH_PRIM_FLOOR: return node->center.y - node->radius < s.height;
        default: return false;
    }
}

void CollidePrimitivePoint(s_cloth* cloth, s_collisonsprim* prim, int32_t particle) {
    if (CollidePoint(*prim, cloth->draw_vert[particle].coord)) cloth->flags.word |= CLOTH_FLAG_COLLIDED;
}

// Spreads each region's texture range over its vertices; cells outside the grid are skipped. m
// stops at r.w - 1, so the full extent is not reached here: with w = 8 and an extent of 0.5,
// column 4 gets 0.25 and column 7 gets 0.4375. ClothDrawPartialFixUV sets the far edges.
void ClothDrawMultiTextureSetUV(s_cloth* cloth, const s_Irect32* vertCoord, const s_Frect32* uvCoord, int32_t texNum) {
    for (int32_t t = 0; t < texNum; ++t) {
        const s_Irect32& r = vertCoord[t];
        const s_Frect32& uv = uvCoord[t];
        for (int32_t k = 0; k < r.h; ++k)
            for (int32_t m = 0; m < r.w; ++m) {
                const int32_t x = r.x + m, y = r.y + k;
                if (x < 0 || y < 0 || x >= cloth->cstrip_width || y >= cloth->cstrip_height) continue;
                s_draw_vertex& v = cloth->draw_vert[y * cloth->cstrip_width + x];
                v.u = uv.x + uv.w * float(m) / float(r.w);
                v.v = uv.y + uv.h * float(k) / float(r.h);
            }
    }
}

void ClothDrawMultiTexture(s_cloth* cloth, s_texture* const* textureTable, const s_Irect32* vertCoord,
                           const s_Frect32* uvCoord, int32_t texNum) {
    // The sheet is seen from both sides, so culling is off while it is drawn and the caller's mode
    // is put back at the end.
    const uint32_t cull = DrawSetCullMode(DC_CULL_NONE);
    DrawSetVertexArray(cloth->draw_vert);
    // Only a count of exactly 6 draws by region. Any other count ignores the tables and draws the
    // whole sheet with the cloth's own texture and the coordinates already in its vertices.
    if (texNum == 6) {
        for (int32_t t = 0; t < texNum; ++t) {
            DrawSetTexture(textureTable[t], 0);
            // Neighbouring regions can share a column of vertices but need different coordinates
            // on it, so the edges are rewritten just before each region is drawn. With w = 8,
            // column 8 ends the region at 0 and starts the one at 8.
            ClothDrawPartialFixUV(cloth, &vertCoord[t], &uvCoord[t]);
            ClothDrawPartial(cloth, &vertCoord[t], &uvCoord[t]);
        }
    } else {
        DrawSetTexture(cloth->texture, 0);
        DrawStrips(cloth, 0, cloth->cstrip_width - 1, 0, cloth->cstrip_height - 1);
    }
    DrawSetCullMode(cull);
    DrawSetFlatColor(0xFFFFFFFF);
}

void ClothDrawPartialFixUV(s_cloth* cloth, const s_Irect32* vertCoord, const s_Frect32* uvCoord) {
    int32_t x0, x1, y0, y1;
    if (!RegionInGrid(cloth, *vertCoord, &x0, &x1, &y0, &y1)) return;
    const int32_t W = cloth->cstrip_width;
    const s_Irect32& r = *vertCoord;
    for (int32_t y = y0; y <= y1; ++y) {
        // An edge is written only if it lies inside the grid; one that was cut off has no
        // vertices. The early return above guarantees that the region overlaps the grid, so the
        // remaining indices are valid.
        if (r.x >= 0) cloth->draw_vert[y * W + r.x].u = uvCoord->x;
        if (r.x + r.w < W) cloth->draw_vert[y * W + r.x + r.w].u = uvCoord->x + uvCoord->w;
    }
    for (int32_t x = x0; x <= x1; ++x) {
        if (r.y >= 0) cloth->draw_vert[r.y * W + x].v = uvCoord->y;
        if (r.y + r.h - 1 < cloth->cstrip_height) cloth->draw_vert[(r.y + r.h - 1) * W + x].v = uvCoord->y + uvCoord->h;
    }
}

// Draws one region with whatever texture is currently set. The texture coordinates come from the
// vertices, so the last parameter is not read.
void ClothDrawPartial(s_cloth* cloth, const s_Irect32* vertCoord, const s_Frect32*) {
    int32_t x0, x1, y0, y1;
    if (!RegionInGrid(cloth, *vertCoord, &x0, &x1, &y0, &y1)) return;
    DrawSetVertexArray(cloth->draw_vert);
    DrawStrips(cloth, x0, x1, y0, y1);
}
