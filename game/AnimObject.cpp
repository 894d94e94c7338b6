// Animated arena objects: the model is loaded when the object is made, the animation started on the
// first frame and again whenever it ends, and the locals freed when the object goes.
#include "game/AnimObject.h"

#include "engine/HAnim.h"
#include "engine/HModel.h"
#include "engine/InstanceList.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "game/Object.h"

namespace {

s_hmodel* CurrentHModel(const s_object* object) {
    const s_object_data& d = object->data[object->currentData];
    return d.type == DATA_TYPE_HMODEL ? static_cast<s_hmodel*>(d.ptr) : nullptr;
}

}  // namespace

void AnimObjectStartup() {
    BaseObjects[BASE_OBJECT_ANIM_OBJECT].eventFunc = AnimObjectEvent;
    BaseObjects[BASE_OBJECT_ANIM_OBJECT].behaviorHandler = AnimBehavior;
}

int32_t AnimObjectEvent(s_object* thisObj, s_INSTANCE*, int32_t event, int32_t, void*) {
    switch (event) {
        case OBJECT_EVENT_Created: {
            thisObj->localVars = QorCalloc(1, uint32_t(sizeof(s_anim_object_locals)), "Calloc", "AnimObject", __LINE__);
            QOR_ASSERT_MSG(thisObj->localVars != nullptr, "(thisObj)->localVars", "AnimObject", __LINE__,
                           "Unable to allocate local vars!\n");
            thisObj->sysFlags &= ~(OSF_Auto_Remove | OSF_Remove_Off_Screen);
            thisObj->sysFlags |= OSF_Always_Draw;
            thisObj->eventMask |= OBJECT_MASK_Animate;
            if (thisObj->instance && thisObj->instance->type == INSTANCE_TYPE_INSTANCE_OBJECT) {
                const auto* placed = static_cast<const s_INSTANCE_ANIM_OBJECT*>(thisObj->instance);
                char name[sizeof placed->dataName + 1] = {};
                for (size_t i = 0; i < sizeof placed->dataName; ++i) name[i] = placed->dataName[i];
                ObjectDataLoad(thisObj, name, 0, DATA_TYPE_HMODEL, 0);
            }
            thisObj->cacheRadius = thisObj->radius + 0.5f;
            return 1;
        }
        case OBJECT_EVENT_Animate: {
            auto* locals = static_cast<s_anim_object_locals*>(thisObj->localVars);
            int32_t animIndex = 0;
            if (thisObj->instance && thisObj->instance->type == INSTANCE_TYPE_INSTANCE_OBJECT)
                animIndex = static_cast<const s_INSTANCE_ANIM_OBJECT*>(thisObj->instance)->animIndex;
            // A model that did not load plays nothing; the behaviour asks again next frame.
            s_hmodel* model = CurrentHModel(thisObj);
            if (locals) locals->hAnim = model ? HModelPlayAnim(model, uint32_t(animIndex), 1.0f, 0xC000, 0) : nullptr;
            return 0;
        }
        case OBJECT_EVENT_Removed:
            QorMallocFree(thisObj->localVars);
            thisObj->localVars = nullptr;
            return 1;
        default:
            return 0;
    }
}

void AnimBehavior(s_thread*, void* object) {
    auto* thisObj = static_cast<s_object*>(object);
    const auto* locals = static_cast<const s_anim_object_locals*>(thisObj->localVars);
    const s_hanim* hAnim = locals ? locals->hAnim : nullptr;
    // A repeating animation that wrapped round is still playing: only one that ended (or never started)
    // is started again.
    const bool wrapped = hAnim && (hAnim->sysFlags & ANIM_SYS_Looped) && !(hAnim->sysFlags & ANIM_SYS_Done);
    if (HAnimDone(hAnim) && !wrapped) ObjectSendEvent(thisObj, nullptr, OBJECT_EVENT_Animate, 0, nullptr);
    if (s_hmodel* model = CurrentHModel(thisObj)) HModelUpdateMatrix(model, &thisObj->matrix);
}
