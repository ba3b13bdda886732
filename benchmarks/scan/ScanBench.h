#pragma once

// The scan half of the scan benchmark: the core's scan of a loopback /24 that
// holds 20 fake instruments, beside a plain connect sweep of the same /24.
// Prints the figures.
void runScanBench();
