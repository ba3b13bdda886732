/*
 * Fills a table of window coefficients, derives from it the factors that make up for the window's
 * loss of level, and multiplies data by the table.
 */
#include "core/Window.h"

#include <cmath>
#include <limits>

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHammingA0 = 0.5434782608695652; // 25/46
constexpr double kHammingA1 = 0.4565217391304348; // 1 - 25/46
}

Window::Window(WindowType type, quint32 count)
{
    build(type, count);
}

void Window::build(WindowType type, quint32 count)
{
    if (type != WindowRectangle && type != WindowHanning && type != WindowHamming)
        type = WindowRectangle;
    // The parameters hide the fields of the same names; apply() later relies on the stored count
    // matching the table's length.
    this->type = type;
    this->count = count;
    coefficients.assign(count, 0.0);

    const double n = count;
    double* c = coefficients.data();
    for (quint32 i = 0; i < count; ++i) {
        // Dividing by n, not n - 1, makes the window periodic: four hanning points are 0, 0.5, 1,
        // 0.5.
        const double x = kTwoPi * i / n;
        switch (type) {
        case WindowHanning:
            c[i] = 0.5 - 0.5 * std::cos(x);
            break;
        case WindowHamming:
            c[i] = kHammingA0 - kHammingA1 * std::cos(x);
            break;
        default:
            c[i] = 1.0;
            break;
        }
    }

    if (count == 0) {
        amplitudeCorrection = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    double sum = 0.0;
    double sumOfSquares = 0.0;
    for (quint32 i = 0; i < count; ++i) {
        sum += c[i];
        sumOfSquares += c[i] * c[i];
    }
    // Those four points have a mean square of 0.375 and a mean of 0.5, giving corrections of about
    // 1.633 and 2.
    energyCorrection = 1.0 / std::sqrt(sumOfSquares / n);
    amplitudeCorrection = 1.0 / (sum / n);
}

void Window::apply(double* data) const
{
    const double* c = coefficients.data();
    for (quint32 i = 0; i < count; ++i)
        data[i] *= c[i];
}

void Window::apply(std::vector<double>& data) const
{
    if (data.size() < count)
        data.resize(count, 0.0);
    apply(data.data());
}

std::vector<double> Window::applied(const std::vector<double>& data) const
{
    std::vector<double> out = data;
    apply(out);
    return out;
}
