#pragma once

#include "bench/OldVrMcSerialBppController.h"

// The pulse processor of the standards validation, at address 0xBA.
class PulseProcessorController : public OldVrMcSerialBppController
{
public:
    static constexpr quint8 boardAddress = 0xBA;

    explicit PulseProcessorController(SerialBppController* controller);
};
