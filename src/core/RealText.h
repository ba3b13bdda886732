#pragma once

// Room for the longest text writeRealText gives.
constexpr int kRealTextChars = 32;

// Writes to `out` the shortest text that reads back to the same double
// (120 -> "120", 0.1 -> "0.1"; "nan", "inf" and "-inf" for the others) and
// returns its length.
int writeRealText(double value, char* out);
