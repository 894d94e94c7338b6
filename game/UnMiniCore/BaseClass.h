// Class bits: every object of the hierarchies that are cast at run time (actors, pawns, weapons,
// animation nodes, controllers) derives from BaseClass, whose 64-bit mask gains one bit per class
// of its chain as the constructors run. Cast<T> tests T's bit instead of run-time type information.
#pragma once

#include <cstdint>

// The class bits, one per class; a class's constructor ORs in its own bit (AddClass). 0x80 is
// assigned but no object of its class is ever made.
#define BASECLASS_BITS(X)                 \
    X(UAnimNode, 0x1)                     \
    X(UAnimNodeSequence, 0x2)             \
    X(UZQ_AnimNodePlayAnimation, 0x4)     \
    X(UAnimNodeBlendBase, 0x8)            \
    X(UAnimNodeBlendList, 0x10)           \
    X(UGameAnimNodeBlendAimGrid, 0x80)    \
    X(UZQ_AnimNodeScriptPlayer, 0x100)    \
    X(AActor, 0x200)                      \
    X(APawn, 0x400)                       \
    X(AZQ_Pawn, 0x800)                    \
    X(AGamePawn, 0x1000)                  \
    X(AGameBreakable, 0x2000)             \
    X(AGameWeapon, 0x4000)

// The casts and the class whose bit each tests. AGameAIController has no bit of its own and tests
// the actor bit, so it accepts every actor: apply it only where the pointer can hold nothing but
// null or an AI controller (a pawn's controller field).
#define BASECLASS_CASTS(X)                                   \
    X(AGamePawn, AGamePawn)                                  \
    X(AZQ_Pawn, AZQ_Pawn)                                    \
    X(APawn, APawn)                                          \
    X(AGameWeapon, AGameWeapon)                              \
    X(AGameAIController, AActor)                             \
    X(UAnimNodeSequence, UAnimNodeSequence)                  \
    X(UZQ_AnimNodePlayAnimation, UZQ_AnimNodePlayAnimation)  \
    X(UGameAnimNodeBlendAimGrid, UGameAnimNodeBlendAimGrid)  \
    X(UZQ_AnimNodeScriptPlayer, UZQ_AnimNodeScriptPlayer)

// TClassBit<T>::Bit: the bit a class's constructor adds.
template <class T>
struct TClassBit;
// TCastBit<T>::Bit: the bit Cast<T> tests. Only the casts listed above exist.
template <class T>
struct TCastBit;

#define BASECLASS_DECLARE_BIT(Class, Value)                 \
    class Class;                                            \
    template <>                                             \
    struct TClassBit<Class> {                               \
        static constexpr uint64_t Bit = uint64_t(Value);    \
    };
BASECLASS_BITS(BASECLASS_DECLARE_BIT)
#undef BASECLASS_DECLARE_BIT

class AGameAIController;

#define BASECLASS_DECLARE_CAST(Class, BitOf)                          \
    template <>                                                       \
    struct TCastBit<Class> {                                          \
        static constexpr uint64_t Bit = TClassBit<BitOf>::Bit;        \
    };
BASECLASS_CASTS(BASECLASS_DECLARE_CAST)
#undef BASECLASS_DECLARE_CAST

class BaseClass {
public:
    BaseClass() : castMask(0) {}

    void AddClass(uint64_t Bit) { castMask |= Bit; }

    uint64_t castMask;
};

// Object as a T when it carries T's bit, else null. The pointer is converted by the language, so
// it stays right whatever lies in front of the BaseClass part of the object.
template <class T, class U>
T* Cast(U* Object) {
    const BaseClass* Base = Object;
    if (Base == nullptr || (Base->castMask & TCastBit<T>::Bit) == 0) return nullptr;
    return static_cast<T*>(Object);
}
