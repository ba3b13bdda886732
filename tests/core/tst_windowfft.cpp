/*
 * Checks window functions, the scaled FFT and the JSON names of window types against values worked
 * out by hand, plus a direct transform for random input. Table-driven tests take their rows from
 * the slot with the same name and a _data ending, and the others build their input in place. Tests
 * share no state, so they can run alone or in any order. Results that rounding can touch are
 * compared with a small tolerance, while values that must stay unaltered are compared exactly.
 */
#include "core/Fft.h"
#include "core/JsonConverters.h"
#include "core/Window.h"
#include "core/WindowType.h"
#include "support/TestMain.h"

#include <QtTest>

#include <cmath>
#include <random>

using Doubles = std::vector<double>;
using Complexes = std::vector<Fft::Complex>;
// QTest::addColumn and QFETCH carry values through QVariant, so a type used as a column must be
// declared to the meta-type system.
Q_DECLARE_METATYPE(Doubles)
Q_DECLARE_METATYPE(WindowType)

namespace {

constexpr double kPi = 3.141592653589793;

bool near(double a, double b, double tolerance = 1e-12)
{
    // A NaN difference makes this false. Two equal infinities also fail, since inf - inf is NaN,
    // so callers must test infinite values separately.
    return std::fabs(a - b) <= tolerance;
}

bool near(const Fft::Complex& a, const Fft::Complex& b, double tolerance = 1e-12)
{
    return std::abs(a - b) <= tolerance;
}

// Straight O(N^2) evaluation of the scaled transform.
Complexes naiveDft(const Complexes& x)
{
    // An empty input skips both loops and gives an empty result, so the division by n is never
    // reached.
    const std::size_t n = x.size();
    Complexes out(n);
    // The product k * t is reduced modulo n before it becomes an angle. The factor has period n,
    // so the value is the same, but the angle stays below one turn and loses less precision: for n
    // = 32 and k = t = 31, 961 % 32 leaves 1.
    for (std::size_t k = 0; k < n; ++k) {
        Fft::Complex acc;
        for (std::size_t t = 0; t < n; ++t)
            acc += x[t] * std::polar(1.0, -2.0 * kPi * double(k * t % n) / double(n));
        // Dividing by n here is the scaling the FFT is expected to apply too, so the two can be
        // compared without a further factor.
        out[k] = acc / double(n);
    }
    return out;
}

} // namespace

class TestWindowFft : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test treats private slots as tests and calls a matching _data slot first to fill the
    // rows; a renamed test needs its _data slot renamed with it.
    void windowTypeToJson_data();
    void windowTypeToJson();
    void windowTypeFromJson_data();
    void windowTypeFromJson();
    void windowTypeThroughConverters();

    void windowCoefficients_data();
    void windowCoefficients();
    void windowWithoutPoints();
    void windowApply();

    void fftSize_data();
    void fftSize();
    void bitReverse_data();
    void bitReverse();
    void fftOfOnes();
    void fftOfSineAndCosine_data();
    void fftOfSineAndCosine();
    void fftMatchesNaiveTransform();
    void fftInputLengths();
};

void TestWindowFft::windowTypeToJson_data()
{
    // The type is a plain int column so that rows can hold numbers outside the enumeration, such
    // as 7 and -1. Those are expected to be written as "hanning".
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");

    QTest::newRow("0") << 0 << "rectangle";
    QTest::newRow("1") << 1 << "hanning";
    QTest::newRow("2") << 2 << "hamming";
    QTest::newRow("unknown 7") << 7 << "hanning";
    QTest::newRow("unknown -1") << -1 << "hanning";
}

void TestWindowFft::windowTypeToJson()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    // The leading :: is needed because the member slot of the same name hides the free function.
    const QJsonValue v = ::windowTypeToJson(static_cast<WindowType>(type));
    QVERIFY(v.isString());
    QCOMPARE(v.toString(), name);
}

void TestWindowFft::windowTypeFromJson_data()
{
    // The initial value differs from hanning in every row. A text that falls back to hanning is
    // thereby told apart from a value that leaves the target alone.
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<WindowType>("initial");
    QTest::addColumn<WindowType>("expected");

    QTest::newRow("hamming") << QJsonValue("hamming") << WindowRectangle << WindowHamming;
    QTest::newRow("rectangle") << QJsonValue("rectangle") << WindowHamming << WindowRectangle;
    QTest::newRow("hanning") << QJsonValue("hanning") << WindowRectangle << WindowHanning;
    // Names match case-sensitively, and a string that matches none sets hanning rather than
    // keeping the old value.
    QTest::newRow("capital letter") << QJsonValue("Hamming") << WindowRectangle << WindowHanning;
    QTest::newRow("empty text") << QJsonValue("") << WindowHamming << WindowHanning;
    // Values that are not strings leave the target unchanged. The number 2 does not select
    // hamming, although 2 is its integer value.
    QTest::newRow("number") << QJsonValue(2) << WindowRectangle << WindowRectangle;
    QTest::newRow("null") << QJsonValue() << WindowHamming << WindowHamming;
    QTest::newRow("bool") << QJsonValue(true) << WindowRectangle << WindowRectangle;
    QTest::newRow("array") << QJsonValue(QJsonArray{"hamming"}) << WindowRectangle
                           << WindowRectangle;
}

void TestWindowFft::windowTypeFromJson()
{
    QFETCH(QJsonValue, value);
    QFETCH(WindowType, initial);
    QFETCH(WindowType, expected);
    WindowType target = initial;
    ::windowTypeFromJson(value, target);
    QCOMPARE(target, expected);
}

void TestWindowFft::windowTypeThroughConverters()
{
    // A member of a document is written as its name, not as an integer.
    QCOMPARE(toJsonValue(WindowHamming), QJsonValue("hamming"));
    // The unknown 9 is written as "hanning", so a list containing it does not come back with the
    // same value.
    const QVector<WindowType> list{WindowRectangle, static_cast<WindowType>(9)};
    QCOMPARE(toJsonValue(list), QJsonValue(QJsonArray{"rectangle", "hanning"}));

    QVector<WindowType> read;
    fromJsonValue(QJsonValue(QJsonArray{"hamming", "nothing"}), read);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(read, (QVector<WindowType>{WindowHamming, WindowHanning}));

    QCOMPARE(windowTypeNames().size(), 3);
    QCOMPARE(windowTypeNames().firstKey(), 0);
}

void TestWindowFft::windowCoefficients_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("builtType");
    QTest::addColumn<Doubles>("coefficients");
    QTest::addColumn<double>("amplitude");
    QTest::addColumn<double>("energy");

    // Hamming here uses 25/46 - 21/46 * cos(2 * pi * i / count). For four points that gives 4/46,
    // 25/46, 1 and 25/46.
    const double a0 = 25.0 / 46.0;
    // Amplitude correction is count / sum and energy correction is sqrt(count / sum of squares).
    // For hanning with 4 points the sum is 2, giving 4 / 2 = 2, and the squares add up to 1.5,
    // giving sqrt(4 / 1.5) = sqrt(8 / 3).
    QTest::newRow("hanning 4") << 1 << 4 << 1 << Doubles{0.0, 0.5, 1.0, 0.5} << 2.0
                               << std::sqrt(8.0 / 3.0);
    QTest::newRow("hamming 4") << 2 << 4 << 2 << Doubles{4.0 / 46.0, a0, 1.0, a0} << 46.0 / 25.0
                               << 92.0 / std::sqrt(3382.0);
    QTest::newRow("rectangle 3") << 0 << 3 << 0 << Doubles{1.0, 1.0, 1.0} << 1.0 << 1.0;
    // An unknown type builds a rectangle window and reports type 0, unlike the JSON names, where
    // an unknown type becomes hanning.
    QTest::newRow("unknown 5") << 5 << 3 << 0 << Doubles{1.0, 1.0, 1.0} << 1.0 << 1.0;
    QTest::newRow("unknown -1") << -1 << 2 << 0 << Doubles{1.0, 1.0} << 1.0 << 1.0;
    // The only coefficient is 0, so both corrections divide 1 by zero and become infinite.
    QTest::newRow("hanning 1") << 1 << 1 << 1 << Doubles{0.0} << qInf() << qInf();
}

void TestWindowFft::windowCoefficients()
{
    QFETCH(int, type);
    QFETCH(int, count);
    QFETCH(int, builtType);
    QFETCH(Doubles, coefficients);
    QFETCH(double, amplitude);
    QFETCH(double, energy);

    const Window w(static_cast<WindowType>(type), static_cast<quint32>(count));
    QCOMPARE(int(w.type), builtType);
    QCOMPARE(w.count, quint32(count));
    QCOMPARE(w.coefficients.size(), coefficients.size());
    for (std::size_t i = 0; i < coefficients.size(); ++i)
        QVERIFY2(near(w.coefficients[i], coefficients[i], 1e-15),
                 qPrintable(QString::number(w.coefficients[i], 'g', 17)));
    // near() cannot accept two infinities, so infinite corrections take their own branch.
    if (std::isinf(amplitude)) {
        QVERIFY(std::isinf(w.amplitudeCorrection));
        QVERIFY(std::isinf(w.energyCorrection));
    } else {
        QVERIFY(near(w.amplitudeCorrection, amplitude));
        QVERIFY(near(w.energyCorrection, energy));
    }
}

void TestWindowFft::windowWithoutPoints()
{
    // With no points the amplitude correction is NaN, while the energy correction is expected to
    // be exactly 1.
    const Window w(WindowHanning, 0);
    QVERIFY(w.coefficients.empty());
    QCOMPARE(w.energyCorrection, 1.0);
    QVERIFY(std::isnan(w.amplitudeCorrection));
    QCOMPARE(w.type, WindowHanning);
}

void TestWindowFft::windowApply()
{
    const Window w(WindowHanning, 4);

    // The array has one element more than the window has points; the 7 must come through
    // untouched.
    double raw[5] = {2, 2, 2, 2, 7};
    w.apply(raw);
    QVERIFY(near(raw[0], 0.0, 1e-15));
    QVERIFY(near(raw[1], 1.0));
    QVERIFY(near(raw[2], 2.0));
    QVERIFY(near(raw[3], 1.0));
    QCOMPARE(raw[4], 7.0);

    // A vector shorter than the window grows to the window's length with zeros. The second value
    // becomes 4 * 0.5 = 2.
    Doubles shorter{4, 4};
    w.apply(shorter);
    QCOMPARE(shorter.size(), std::size_t(4));
    QVERIFY(near(shorter[1], 2.0));
    QCOMPARE(shorter[2], 0.0);
    QCOMPARE(shorter[3], 0.0);

    const Doubles longer{1, 1, 1, 1, 9, 9};
    // applied() returns a changed copy and leaves its argument as it was. Elements past the fourth
    // are copied without weighting.
    const Doubles out = w.applied(longer);
    QCOMPARE(longer, (Doubles{1, 1, 1, 1, 9, 9}));
    QCOMPARE(out.size(), longer.size());
    QVERIFY(near(out[2], 1.0));
    QCOMPARE(out[4], 9.0);
    QCOMPARE(out[5], 9.0);
}

void TestWindowFft::fftSize_data()
{
    QTest::addColumn<uint>("points");
    QTest::addColumn<int>("bits");
    QTest::addColumn<uint>("size");

    // The size is the smallest power of two that holds the points: 1000 needs 10 bits and 1025
    // needs 11. Zero points still give a transform of size 1.
    QTest::newRow("0") << 0u << 0 << 1u;
    QTest::newRow("1") << 1u << 0 << 1u;
    QTest::newRow("2") << 2u << 1 << 2u;
    QTest::newRow("3") << 3u << 2 << 4u;
    QTest::newRow("1000") << 1000u << 10 << 1024u;
    QTest::newRow("1024") << 1024u << 10 << 1024u;
    QTest::newRow("1025") << 1025u << 11 << 2048u;
}

void TestWindowFft::fftSize()
{
    QFETCH(uint, points);
    QFETCH(int, bits);
    QFETCH(uint, size);
    const Fft fft(points);
    QCOMPARE(int(fft.bits), bits);
    QCOMPARE(fft.size, size);
    // Half as many twiddles as points; for size 1 the integer division gives 0, so the table is
    // empty.
    QCOMPARE(fft.twiddles.size(), std::size_t(size / 2));
    QCOMPARE(fft.bitReversal.size(), std::size_t(size));
    for (quint32 i = 0; i < size; ++i)
        QCOMPARE(quint32(fft.bitReversal[i]), Fft::bitReverse(i, fft.bits));
    // The entry a quarter of the way round must be +i. Sizes 1 and 2 have no such entry.
    if (size >= 4)
        QVERIFY(near(fft.twiddles[size / 4], Fft::Complex(0.0, 1.0), 1e-15));
}

void TestWindowFft::bitReverse_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("bits");
    QTest::addColumn<uint>("expected");

    // Bits are mirrored within the given width: 001 becomes 100, which is 4, and 110 becomes 011,
    // which is 3.
    QTest::newRow("1 in 3 bits") << 1u << 3 << 4u;
    QTest::newRow("6 in 3 bits") << 6u << 3 << 3u;
    QTest::newRow("1 in 10 bits") << 1u << 10 << 512u;
    // Only the low four bits of 0xF1 count: 0001 mirrored is 1000, which is 8.
    QTest::newRow("high bits ignored") << 0xF1u << 4 << 8u;
    QTest::newRow("no bits") << 5u << 0 << 0u;
    QTest::newRow("31 bits") << 1u << 31 << 0x40000000u;
}

void TestWindowFft::bitReverse()
{
    QFETCH(uint, value);
    QFETCH(int, bits);
    QFETCH(uint, expected);
    QCOMPARE(Fft::bitReverse(value, quint8(bits)), expected);
}

void TestWindowFft::fftOfOnes()
{
    // A constant signal has all its content in bin 0. The scaling by 1/1024 turns the sum of 1024
    // ones into 1.
    const Fft fft(1024);
    Complexes x(1024, Fft::Complex(1.0, 0.0));
    fft.transform(x);
    QCOMPARE(x.size(), std::size_t(1024));
    QVERIFY(near(x[0], Fft::Complex(1.0, 0.0)));
    for (std::size_t k = 1; k < x.size(); ++k)
        QVERIFY2(near(x[k], Fft::Complex(), 1e-12), qPrintable(QString::number(k)));
}

void TestWindowFft::fftOfSineAndCosine_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("bin");
    QTest::addColumn<bool>("sine");

    // Bins must lie strictly between 0 and n/2. At either end k and n - k fall on the same bin or
    // wrap round, and the two half-size peaks expected below would not exist.
    QTest::newRow("sine 64/5") << 64 << 5 << true;
    QTest::newRow("sine 1024/37") << 1024 << 37 << true;
    QTest::newRow("cosine 256/1") << 256 << 1 << false;
    QTest::newRow("cosine 8/3") << 8 << 3 << false;
}

void TestWindowFft::fftOfSineAndCosine()
{
    QFETCH(int, n);
    QFETCH(int, bin);
    QFETCH(bool, sine);

    Doubles x(n);
    for (int t = 0; t < n; ++t) {
        const double phase = 2.0 * kPi * bin * t / n;
        x[t] = sine ? std::sin(phase) : std::cos(phase);
    }
    const Fft fft(n);
    const Complexes X = fft.transform(x);
    QCOMPARE(X.size(), std::size_t(n));
    // sin -> -0.5i at k and +0.5i at N-k; cos -> 0.5 at both.
    const Fft::Complex atK = sine ? Fft::Complex(0.0, -0.5) : Fft::Complex(0.5, 0.0);
    QVERIFY(near(X[bin], atK, 1e-12));
    QVERIFY(near(X[n - bin], std::conj(atK), 1e-12));
    for (int k = 0; k < n; ++k) {
        if (k != bin && k != n - bin)
            QVERIFY2(std::abs(X[k]) < 1e-12, qPrintable(QString::number(k)));
    }
}

void TestWindowFft::fftMatchesNaiveTransform()
{
    // The fixed seed repeats the same input on each run, so a failing bin can be reproduced.
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    for (quint32 n : {1u, 2u, 8u, 32u}) {
        Complexes x(n);
        for (auto& v : x)
            v = Fft::Complex(dist(gen), dist(gen));
        const Complexes expected = naiveDft(x);
        const Fft fft(n);
        // The cast selects the overload that returns its result; with a non-const vector the call
        // would transform x in place.
        const Complexes got = fft.transform(static_cast<const Complexes&>(x));
        QCOMPARE(got.size(), expected.size());
        for (std::size_t k = 0; k < n; ++k)
            QVERIFY2(near(got[k], expected[k], 1e-12),
                     qPrintable(QStringLiteral("n %1 bin %2").arg(n).arg(k)));
    }
}

void TestWindowFft::fftInputLengths()
{
    const Fft fft(8);

    // Shorter input is zero-extended: 3 ones in 8 points.
    Complexes shorter(3, Fft::Complex(1.0, 0.0));
    fft.transform(shorter);
    QCOMPARE(shorter.size(), std::size_t(8));
    QVERIFY(near(shorter[0], Fft::Complex(3.0 / 8.0, 0.0)));

    // Elements beyond size take no part and stay as they were.
    Complexes longer(10, Fft::Complex(1.0, 0.0));
    longer[8] = Fft::Complex(5.0, -2.0);
    // These two values differ from the ones before them, so bin 0 would move away from 1 if they
    // were summed in.
    longer[9] = Fft::Complex(-7.0, 1.0);
    fft.transform(longer);
    QCOMPARE(longer.size(), std::size_t(10));
    QVERIFY(near(longer[0], Fft::Complex(1.0, 0.0)));
    QVERIFY(near(longer[1], Fft::Complex()));
    QCOMPARE(longer[8], Fft::Complex(5.0, -2.0));
    QCOMPARE(longer[9], Fft::Complex(-7.0, 1.0));

    // The real form equals the complex form with zero imaginary parts.
    const Doubles real{1, -2, 3, 0.5};
    const Complexes fromReal = fft.transform(real);
    Complexes asComplex{{1, 0}, {-2, 0}, {3, 0}, {0.5, 0}};
    fft.transform(asComplex);
    QCOMPARE(fromReal.size(), std::size_t(8));
    for (std::size_t k = 0; k < 8; ++k)
        QCOMPARE(fromReal[k], asComplex[k]);
}

KELM_TEST_GUILESS_MAIN(TestWindowFft)
#include "tst_windowfft.moc"
