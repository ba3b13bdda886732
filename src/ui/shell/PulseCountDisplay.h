#pragma once

// The pulse count a pulse alignment dialog shows, and when its lamp flashes:
// a count that differs from the one shown flashes the lamp and is shown,
// kept within 0 to 65535.
class PulseCountDisplay
{
public:
    static constexpr int Maximum = 65535;

    // True when the lamp is to flash; the shown count follows.
    bool update(int count);
    int shown() const { return shownCount; }

private:
    int shownCount = 0;
};
