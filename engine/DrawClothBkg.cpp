// The cloth background of the full-screen picture.
#include "engine/DrawClothBkg.h"

#include "engine/QorMaterial.h"
#include "engine/QorThread.h"

// Simulates and draws a 50 by 35 grid of particles whose border is held in x and y, with six
// textures spread over it. DrawScreenClothStart builds the cloth and its pins, each run of
// DrawScreenClothThread solves and draws it, and DrawScreenClothFree gives the memory back, so the
// calls must come in that order. Random drops write a z force to one particle at a time, and a
// weak spring towards z 0 calms the surface. Forces written after one solve are there for the
// next.
s_cloth Cloth;
s_cloth_collision ClothCollision;
int32_t LastConstraintId = 0;
float ClothButtonTimer = 0.0f;

namespace {

constexpr int32_t CLOTH_COLUMNS = 50, CLOTH_ROWS = 35;
const s_Vector3 DrwOffPos = {-24.5f, 17.0f, 0.0f, 0.0f};
const s_Vector3 clothCameraPos = {0.0f, 0.0f, 27.0f, 0.0f};
const s_Vector3 clothCameraTarget = {0.0f, 0.0f, 0.0f, 0.0f};
const float clothCameraAngle = 60.0f;
const uint32_t ClothMode = CLOTH_INIT_NO_BEND | CLOTH_INIT_NO_DIAGONALS;
const float ClothBkgButtonForwardZ = 3.0f;
const float ClothBkgButtonSpringFac = -20.0f;
const float ClothBkgWaterSpringFac = -0.03f;

// Start particle and size in cells of the patch for each texture, left to right and top to bottom:
// 40 + 9 = 49 and 19 + 15 = 34 end on the last column and row.
const s_Irect32 vertCoord[6] = {{0, 0, 20, 20}, {20, 0, 20, 20}, {40, 0, 9, 20},
                                {0, 19, 20, 15}, {20, 19, 20, 15}, {40, 19, 9, 15}};
const s_Frect32 uvCoord[6] = {
    {0.0025391f, 0.0025391f, 0.9941406f, 0.9941406f}, {0.0025391f, 0.0025391f, 0.9941406f, 0.9941406f},
    {0.0025391f, 0.0025391f, 0.9941406f, 0.9941406f}, {0.0025391f, 0.0025391f, 0.9941406f, 0.7441406f},
    {0.0025391f, 0.0025391f, 0.9941406f, 0.7441406f}, {0.0025391f, 0.0025391f, 0.9941406f, 0.7441406f}};

s_draw_light MakeShellLight(float d, float dx, float dy, float dz) {
    s_draw_light l = {};
    l.flags = LF_light_diffuse | LF_light_specular | LF_light_directional;
    l.diffuse = {d, d, d, 1.0f};
    l.specular = {1.0f, 1.0f, 1.0f, 1.0f};
    l.direction = {dx, dy, dz, 0.0f};
    l.intensity = 1.0f;
    return l;
}

s_draw_light* ShellLights() {
    static s_draw_light lights[3];
    static bool made = false;
    if (!made) {
        lights[0] = MakeShellLight(1.0f, 0.2f, -0.9f, -0.3f);
        lights[1] = MakeShellLight(0.5f, -0.1f, -0.7f, -0.5f);
        lights[2] = MakeShellLight(1.0f, 0.2f, 0.7f, -0.5f);
        lights[2].position = {0.0f, 0.0f, 19.0f, 0.0f};
        lights[2].distance = 10.0f;
        made = true;
    }
    return lights;
}

// The drop state lives across cloth starts.
float dropTime = 0.0f, dropTimeStart = 2.0f, dropTimeEnd = -1.0f;
float dropCoord[2] = {10.0f, 10.0f};

// The largest masked values round up when made a float, so 1.0 itself can come out. The drop
// position allows for it: 1 + 48 = 49 and 1 + 33 = 34 give particle 49 + 50 * 34 = 1749, the last
// one.
float RandomUnit() { return float(QorRand() & 0x7FFFFFFFu) / 2147483648.0f; }

// Holds a border particle's x and y; its z stays free.
void Pin(int32_t particle, float x, float y) {
    // A full constraint table leaves the particle unpinned without a message.
    if (Cloth.num_constraints >= Cloth.max_constraints) return;
    s_constraint& c = Cloth.constraints[Cloth.num_constraints++];
    c = {};
    c.type = CLOTH_CONS_PIN_XY;
    c.a = particle;
    c.attached_point = {x, y, 0.0f, 0.0f};
}

}  // namespace

// Rest positions lie one unit apart, centred on the origin: particle 0 at (-24.5, 17) and particle
// 1749 at (24.5, -17).
void ResetClothPosition(s_cloth* cloth) {
    for (int32_t r = 0; r < cloth->cstrip_height; ++r)
        for (int32_t c = 0; c < cloth->cstrip_width; ++c) {
            const int32_t i = r * cloth->cstrip_width + c;
            const s_Vector4 rest = {DrwOffPos.x + float(c), DrwOffPos.y - float(r), 0.0f, 0.0f};
            cloth->draw_vert[i].coord = rest;
            // Equal old and current positions leave no movement between the two.
            cloth->draw_vert_old_pos[i] = {rest.x, rest.y, rest.z, 0.0f};
        }
    ClothClearForce(cloth);
}

void DrawScreenClothStart() {
    ClothCollisionAlloc(&ClothCollision, 20);
    if (!ClothAlloc(&Cloth, CLOTH_COLUMNS, CLOTH_ROWS, 0)) return;
    ClothInit(&Cloth, 1.0f, 1.0f, 1.0f / 60.0f, ClothMode);
    ClothDrawMultiTextureSetUV(&Cloth, vertCoord, uvCoord, 6);
    ResetClothPosition(&Cloth);
    Cloth.num_iterations = 2;
    Cloth.num_vertical_iterations = 0;
    const s_Vector3 gravity = {0.0f, 0.0f, 0.0f, 0.0f};
    ClothSetGravity(&Cloth, &gravity);
    // Particles are numbered row * 50 + column. The four passes ask for 2 * 50 + 2 * 35 = 170
    // pins, as a corner is in both a row and a column pass.
    for (int32_t c = 0; c < CLOTH_COLUMNS; ++c) Pin(c, DrwOffPos.x + float(c), DrwOffPos.y);
    for (int32_t c = 0; c < CLOTH_COLUMNS; ++c)
        Pin((CLOTH_ROWS - 1) * CLOTH_COLUMNS + c, DrwOffPos.x + float(c), DrwOffPos.y - 36.0f);
    for (int32_t r = 0; r < CLOTH_ROWS; ++r) Pin(CLOTH_COLUMNS * r, DrwOffPos.x, DrwOffPos.y - float(r));
    for (int32_t r = 0; r < CLOTH_ROWS; ++r)
        Pin(CLOTH_COLUMNS * r + CLOTH_COLUMNS - 1, DrwOffPos.x + 50.0f, DrwOffPos.y - float(r));
    // Marks where the border pins end. The task cuts the list back to this count after drawing,
    // which drops constraints added since.
    LastConstraintId = Cloth.num_constraints;
    ClothButtonTimer = 0.0f;
}

void DrawScreenClothThread(s_thread*, void* record) {
    if (!Cloth.draw_vert) return;
    s_texture** textures = static_cast<s_texture**>(record);
    ClothCollision.num_collision_objs = 0;
    dropTime += RealDeltaTime;
    if (dropTimeStart <= dropTime && dropTime <= dropTimeEnd) {
        const int32_t i = int32_t(dropCoord[0]) + CLOTH_COLUMNS * int32_t(dropCoord[1]);
        // Replaces the spring force left by the previous run, for this solve. At z 0 and 1/60
        // second it is 3 * -20 / 60 * 3 = -3, away from the camera.
        Cloth.cverts[i].force.z =
            3.0f * ClothBkgButtonSpringFac * RealDeltaTime * (ClothBkgButtonForwardZ - Cloth.draw_vert[i].coord.z);
    }
    // The initial end of -1 makes the first run come here and plan a window. The next one opens
    // 0.5 to 2.1 seconds later and lasts 1/60 to 1/15 second; a longer frame can step over it, and
    // a new one is then planned.
    if (dropTime > dropTimeEnd) {
        dropTimeStart = dropTime + 0.5f + 1.6f * RandomUnit();
        dropTimeEnd = dropTimeStart + 1.0f / 60.0f + 0.05f * RandomUnit();
        dropCoord[0] = 1.0f + 48.0f * RandomUnit();
        dropCoord[1] = 1.0f + 33.0f * RandomUnit();
    }
    ClothSolve(&Cloth, &ClothCollision, nullptr);
    // Must follow the solve, as it needs the new z: a particle at z 2 is pulled back with -0.06
    // times the frame time.
    for (int32_t i = 0; i < Cloth.num_particles; ++i)
        Cloth.cverts[i].force.z = ClothBkgWaterSpringFac * RealDeltaTime * Cloth.draw_vert[i].coord.z;

    const float fov = DrawSetFOV(clothCameraAngle);
    DrawSetProjection(DC_PROJ_3D);
    const uint32_t aspect = DrawSetScreenAspectMode(DC_SCREEN_ASPECT_4x3);
    s_Matrix4 camera;
    Matrix4LookAt(&camera, &clothCameraPos, &clothCameraTarget);
    DrawSetCamera(&camera, &clothCameraPos, &clothCameraTarget);

    DrawSetLights(ShellLights(), 3);
    DrawEnableLight(1);
    DrawLightsOn();
    DrawSetFlatColor(0xFFFFFFFF);
    QorMaterial.Lock(*QorMaterial.GetMaterialModePtr(MATERIAL_MODE_DEFAULT));
    ClothDrawMultiTexture(&Cloth, textures, vertCoord, uvCoord, 6);
    QorMaterial.Unlock();
    DrawLightsOff();

    Cloth.num_constraints = LastConstraintId;
    ClothButtonTimer += DeltaTime;
    DrawSetFOV(fov);
    DrawSetScreenAspectMode(aspect);
}

void DrawScreenClothFree() {
    ClothFree(&Cloth);
    ClothCollisionFree(&ClothCollision);
}

// Test access to the drop window.
void DrawClothBkgGetDrop(float* start, float* end) {
    *start = dropTimeStart;
    *end = dropTimeEnd;
}
