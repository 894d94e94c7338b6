// Script variables: range checks per scope, type-punned access, entity lookup by name, blocks.
#include "game/FSM/Src/ZQ_FSMScriptContext.h"

#include <gtest/gtest.h>

#include "tests/game/FSM/FSMTestSupport.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// Checks how a script context turns a variable's scope, type, offset and name into storage. State
// and machine variables are checked against the size of their own block, and an access that
// doesn't fit aborts. Entity variables are looked up by name in the asset; an unknown one, like a
// global one, resolves to nothing, so reads give 0 and writes are dropped. A block has to be
// allocated or attached before it is used.
TEST(FSMScriptContext, AccessesMustFitTheStateBlock) {
    BareContext c(16, 0);
    // An int at 12 ends at 12 + 4 = 16, exactly the block size, and is allowed. The vector below
    // takes 16 bytes from 4 and would end at 20.
    FZQ_FSMVariable AtTwelve = MakeVar("Last", fsm_vs_State, fsm_vtype_Int, 12);
    c.Context.SetIntVariable(AtTwelve, 7);
    EXPECT_EQ(c.Context.GetIntVariable(AtTwelve), 7);
    FZQ_FSMVariable Vector = MakeVar("Wide", fsm_vs_State, fsm_vtype_Vector, 4);
    EXPECT_DEATH(c.Context.GetVectorVariable(Vector),
                 BareAssert("(VarOffset+GetVarTypeSize(VarType)) <= (UINT)StateContextDataSize", "ZQ_FSMScriptContext",
                            "State variable Wide access out of range (offset: 4 size: 16 context data table size: 16"));
}

// Looking at the end of an access is not enough: -4 + 4 = 0 lies within the state block, and -8 +
// 16 = 8 just fits the machine block. The start has to be refused as well.
TEST(FSMScriptContext, NegativeOffsetsFailTheRangeCheck) {
    BareContext c(16, 8);
    FZQ_FSMVariable Before = MakeVar("Before", fsm_vs_State, fsm_vtype_Int, -4);
    EXPECT_DEATH(c.Context.GetIntVariable(Before), "State variable Before access out of range \\(offset: -4 size: 4");
    FZQ_FSMVariable MachineBefore = MakeVar("Early", fsm_vs_Machine, fsm_vtype_Vector, -8);
    EXPECT_DEATH(c.Context.GetVectorVariable(MachineBefore), "Machine variable Early access out of range");
}

TEST(FSMScriptContext, AFloatReadOfAnIntSlotReadsItsBits) {
    BareContext c(8, 0);
    FZQ_FSMVariable Slot = MakeVar("Slot", fsm_vs_State, fsm_vtype_Int, 4);
    // 1065353216 is 0x3F800000, the bit pattern of 1.0f. A converting read would give 1065353216.0
    // instead.
    c.Context.SetIntVariable(Slot, 1065353216);
    EXPECT_EQ(c.Context.GetFloatVariable(Slot), 1.0f);
}

TEST(FSMScriptContext, UnknownEntityAndGlobalVariablesHaveNoAddress) {
    UZQ_FSM Asset;
    Asset.EntityVarsStorageSize = 8;
    Asset.EntityVariables.Add(FName("Known"), 4);
    uint8_t Block[8] = {};
    UZQ_FSMScriptContext Context;
    Context.FSMAsset = &Asset;
    Context.SetEntityContextData(Block, 8);
    // Offset 0 would fit the 8-byte block, so it is the missing name that leaves this variable
    // without storage.
    FZQ_FSMVariable Unknown = MakeVar("Unknown", fsm_vs_Entity, fsm_vtype_Int, 0);
    Context.SetIntVariable(Unknown, 5);
    EXPECT_EQ(Context.GetIntVariable(Unknown), 0);
    EXPECT_EQ(Context.VariableExists(Unknown), 0);
    FZQ_FSMVariable Known = MakeVar("Known", fsm_vs_Entity, fsm_vtype_Float, 0);
    Context.SetFloatVariable(Known, 2.5f);
    EXPECT_EQ(Context.VariableExists(Known), 1);
    EXPECT_EQ(Context.GetFloatVariable(Known), 2.5f);
    // The name is one the asset knows, but the scope decides first, and the global scope has no
    // storage here.
    FZQ_FSMVariable Global = MakeVar("Known", fsm_vs_Global, fsm_vtype_Int, 0);
    Context.SetIntVariable(Global, 3);
    EXPECT_EQ(Context.GetIntVariable(Global), 0);
    EXPECT_EQ(Context.VariableExists(Global), 0);
    // Writes are checked before the variable is resolved.
    EXPECT_DEATH(Context.SetFloatVariable(Unknown, INFINITY), QuotedAssert("appIsFinite(Value)", "ZQ_FSMScriptContext"));
}

TEST(FSMScriptContext, AllocatingTwiceLeavesOneZeroedBlockOfTheSecondSize) {
    BareContext c(8, 0);
    FZQ_FSMVariable v = MakeVar("v", fsm_vs_State, fsm_vtype_Int, 4);
    c.Context.SetIntVariable(v, 9);
    // The 9 written at offset 4 must not survive: the second call replaces the block, it doesn't
    // extend it.
    c.Context.AllocateStateContextData(12);
    EXPECT_EQ(c.Context.StateContextDataSize, 12);
    EXPECT_EQ(c.Context.GetIntVariable(v), 0);
}

// A missing block is reported by an assert on the block itself, not as an out-of-range access.
TEST(FSMScriptContext, AMissingBlockIsFatal) {
    UZQ_FSMScriptContext Context;
    FZQ_FSMVariable v = MakeVar("v", fsm_vs_Machine, fsm_vtype_Int, 0);
    EXPECT_DEATH(Context.GetIntVariable(v), QuotedAssert("MachineContextData", "ZQ_FSMScriptContext"));
}

}  // namespace
