// The recording script player of the animation-machine tests. Its class's tables live here alone, built
// as the game is, without run-time type information.
#include "tests/game/AnimFSM/AnimFSMFixture.h"

void AnimFSMTest::RecordingScriptPlayer::InitAnim(USkeletalMeshComponent*, UAnimNodeBlendBase*) { ++Starts; }
