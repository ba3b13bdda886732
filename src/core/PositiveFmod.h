#pragma once

// Remainder of a by b wrapped into [0, b) for b > 0 (angles into 0..360).
double positiveFmod(double a, double b);
