// Class bits and Cast: the masks the constructor chains build from the class-bit table, and the
// casts that test them. The game classes come later; small stand-ins here carry the same bits along
// the same inheritance chains, with a virtual table in front of the BaseClass part as the game's
// classes have.
#include <gtest/gtest.h>

#include "game/UnMiniCore/BaseClass.h"

namespace {

class TestActor : public BaseClass {
public:
    TestActor() { AddClass(TClassBit<AActor>::Bit); }
    virtual ~TestActor() = default;
};
class TestPawn : public TestActor {
public:
    TestPawn() { AddClass(TClassBit<APawn>::Bit); }
};
class TestZQPawn : public TestPawn {
public:
    TestZQPawn() { AddClass(TClassBit<AZQ_Pawn>::Bit); }
};
class TestGamePawn : public TestZQPawn {
public:
    TestGamePawn() { AddClass(TClassBit<AGamePawn>::Bit); }
};
class TestBreakable : public TestGamePawn {
public:
    TestBreakable() { AddClass(TClassBit<AGameBreakable>::Bit); }
};
class TestWeapon : public TestBreakable {
public:
    TestWeapon() { AddClass(TClassBit<AGameWeapon>::Bit); }
};
class TestAIController : public TestActor {};  // no bit of its own

class TestAnimNode : public BaseClass {
public:
    TestAnimNode() { AddClass(TClassBit<UAnimNode>::Bit); }
    virtual ~TestAnimNode() = default;
};
class TestSequence : public TestAnimNode {
public:
    TestSequence() { AddClass(TClassBit<UAnimNodeSequence>::Bit); }
};
class TestPlayAnimation : public TestSequence {
public:
    TestPlayAnimation() { AddClass(TClassBit<UZQ_AnimNodePlayAnimation>::Bit); }
};
class TestBlendBase : public TestAnimNode {
public:
    TestBlendBase() { AddClass(TClassBit<UAnimNodeBlendBase>::Bit); }
};
class TestBlendList : public TestBlendBase {
public:
    TestBlendList() { AddClass(TClassBit<UAnimNodeBlendList>::Bit); }
};
class TestScriptPlayer : public TestBlendList {
public:
    TestScriptPlayer() { AddClass(TClassBit<UZQ_AnimNodeScriptPlayer>::Bit); }
};
class TestAimGrid : public TestBlendBase {};  // never made

}  // namespace

// The stand-ins cast with the bits of the classes they stand for.
#define TEST_CAST_AS(Stand, Class)                                  \
    template <>                                                     \
    struct TCastBit<Stand> {                                        \
        static constexpr uint64_t Bit = TCastBit<Class>::Bit;       \
    };
TEST_CAST_AS(TestGamePawn, AGamePawn)
TEST_CAST_AS(TestZQPawn, AZQ_Pawn)
TEST_CAST_AS(TestPawn, APawn)
TEST_CAST_AS(TestWeapon, AGameWeapon)
TEST_CAST_AS(TestAIController, AGameAIController)
TEST_CAST_AS(TestSequence, UAnimNodeSequence)
TEST_CAST_AS(TestPlayAnimation, UZQ_AnimNodePlayAnimation)
TEST_CAST_AS(TestAimGrid, UGameAnimNodeBlendAimGrid)
TEST_CAST_AS(TestScriptPlayer, UZQ_AnimNodeScriptPlayer)
#undef TEST_CAST_AS

namespace {

// Casts Object to T; a successful cast must hand back the very object.
template <class T, class Base>
bool Casts(Base* Object) {
    T* Result = Cast<T>(Object);
    if (Result != nullptr) {
        EXPECT_EQ(static_cast<Base*>(Result), Object);
    }
    return Result != nullptr;
}

}  // namespace

TEST(ClassBits, ConstructorChainsBuildTheMasks) {
    EXPECT_EQ(TestWeapon().castMask, 0x7E00u);
    EXPECT_EQ(TestGamePawn().castMask, 0x1E00u);
    EXPECT_EQ(TestAIController().castMask, 0x200u);
    EXPECT_EQ(TestPlayAnimation().castMask, 0x7u);
    EXPECT_EQ(TestScriptPlayer().castMask, 0x119u);
}

TEST(ClassBits, AddingABitAlreadyPresentChangesNothing) {
    TestGamePawn pawn;
    pawn.AddClass(TClassBit<AGamePawn>::Bit);
    EXPECT_EQ(pawn.castMask, 0x1E00u);
    pawn.AddClass(uint64_t(1) << 40);
    EXPECT_EQ(pawn.castMask, 0x1E00u | (uint64_t(1) << 40));
}

TEST(Cast, ActorsPassTheCastsOfEveryClassTheyCarry) {
    TestWeapon weapon;
    TestGamePawn pawn;
    TestAIController controller;
    struct Case {
        const char* name;
        TestActor* object;
        bool gamePawn, zqPawn, pawn, weapon;
    };
    const Case cases[] = {
        {"weapon", &weapon, true, true, true, true},
        {"pawn", &pawn, true, true, true, false},
        {"controller", &controller, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Casts<TestGamePawn>(c.object), c.gamePawn);
        EXPECT_EQ(Casts<TestZQPawn>(c.object), c.zqPawn);
        EXPECT_EQ(Casts<TestPawn>(c.object), c.pawn);
        EXPECT_EQ(Casts<TestWeapon>(c.object), c.weapon);
        // The controller cast tests the actor bit, so every actor carries what it asks for. Only a
        // real controller may actually be cast that way: a pawn cast to a controller is not one.
        EXPECT_NE(c.object->castMask & TCastBit<TestAIController>::Bit, 0u);
    }
    EXPECT_EQ(Cast<TestAIController>(static_cast<TestActor*>(&controller)), &controller);
}

TEST(Cast, NodesPassOnlyTheirOwnChainsCasts) {
    TestPlayAnimation play;
    TestScriptPlayer script;
    TestBlendList blend;
    struct Case {
        const char* name;
        TestAnimNode* object;
        bool sequence, playAnimation, scriptPlayer;
    };
    const Case cases[] = {
        {"play animation", &play, true, true, false},
        {"script player", &script, false, false, true},
        {"blend list", &blend, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Casts<TestSequence>(c.object), c.sequence);
        EXPECT_EQ(Casts<TestPlayAnimation>(c.object), c.playAnimation);
        EXPECT_EQ(Casts<TestScriptPlayer>(c.object), c.scriptPlayer);
        EXPECT_FALSE(Casts<TestAimGrid>(c.object));  // no object carries its bit
    }
}

TEST(Cast, NullGivesNullAndTheObjectPointerIsAdjusted) {
    EXPECT_EQ(Cast<TestGamePawn>(static_cast<TestActor*>(nullptr)), nullptr);
    EXPECT_EQ(Cast<TestSequence>(static_cast<BaseClass*>(nullptr)), nullptr);

    // From the BaseClass part, which sits behind the virtual table, back to the whole object.
    TestWeapon weapon;
    BaseClass* base = &weapon;
    ASSERT_NE(static_cast<void*>(base), static_cast<void*>(&weapon));
    EXPECT_EQ(Cast<TestGamePawn>(base), &weapon);
    EXPECT_EQ(Cast<TestWeapon>(base), &weapon);
}
