#pragma once

// The status-loop half of the scan benchmark: 100 fake test boards polled by
// the core's status loop, beside the same status requests sent by bare
// protocol clients with no core. Prints the figures; returns 0 when both
// runs completed.
int runStatusLoopBench();
