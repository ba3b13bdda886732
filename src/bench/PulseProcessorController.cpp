#include "bench/PulseProcessorController.h"

PulseProcessorController::PulseProcessorController(SerialBppController* controller)
    : OldVrMcSerialBppController(boardAddress, controller)
{
}
