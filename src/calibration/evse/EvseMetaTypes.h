#pragma once

// Registers, once, the request and status records of the Dallix
// calibration and validation jobs under their own names, so queued
// connections can copy them. Safe from any thread and more than once.
void registerEvseMetaTypes();
