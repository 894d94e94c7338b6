// The base of the game's AI action nodes: it reaches the game's AI controller that runs it.
#pragma once

#include "game/AI/Src/GameAIController.h"
#include "game/AI/Src/ZQ_AIStateLogic.h"

class UGameAIStateLogic : public UZQ_AIStateLogic {
public:
    ~UGameAIStateLogic() override {}
    AGameAIController* GetAIController(UZQ_AIFSMScriptContext* Context) {
        return static_cast<AGameAIController*>(UZQ_AIStateLogic::GetAIController(Context));
    }
};
