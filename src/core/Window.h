#pragma once

#include "core/WindowType.h"

#include <QtGlobal>

#include <vector>

// Periodic window coefficients with their energy and amplitude corrections.
class Window
{
public:
    Window(WindowType type, quint32 count);

    // A type without coefficients of its own becomes the rectangle. With no
    // points the energy correction stays as it was and the amplitude
    // correction is NaN.
    void build(WindowType type, quint32 count);

    // Multiplies the first `count` values in place; data holds at least `count`.
    void apply(double* data) const;
    // Extends a shorter vector with zeros to `count`; later elements are untouched.
    void apply(std::vector<double>& data) const;
    std::vector<double> applied(const std::vector<double>& data) const;

    WindowType type = WindowRectangle;
    quint32 count = 0;
    std::vector<double> coefficients;
    double energyCorrection = 1.0;
    double amplitudeCorrection = 1.0;
};
