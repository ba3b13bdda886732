#include "instruments/ombrel3/Ombrel3TestPoint.h"

const QVector<Ombrel3TestPoint>& ombrel3TestPoints()
{
    using P = Ombrel3TestPoint;
    static const QVector<P> points{
        P(5.0, 5.0, 1, false, 20.0, 3),       P(10.0, 5.0, 1, false, 20.0, 8),
        P(15.0, 5.0, 1, false, 20.0, 11),     P(20.0, 5.0, 1, false, 20.0, 13),
        P(25.0, 5.0, 2, false, 20.0, 3),      P(30.0, 5.0, 2, false, 20.0, 4),
        P(40.0, 5.0, 2, false, 20.0, 6),      P(50.0, 5.0, 2, false, 20.0, 8),
        P(60.0, 5.0, 2, false, 20.0, 9),      P(75.0, 5.0, 2, false, 20.0, 11),
        P(80.0, 5.0, 2, false, 20.0, 12),     P(100.0, 5.0, 2, false, 20.0, 13),
        P(120.0, 5.0, 3, false, 20.0, 2),     P(125.0, 5.0, 3, false, 20.0, 3),
        P(150.0, 5.0, 3, false, 20.0, 4),     P(160.0, 5.0, 3, false, 20.0, 5),
        P(200.0, 5.0, 3, false, 20.0, 6),     P(250.0, 5.0, 3, false, 20.0, 8),
        P(300.0, 5.0, 3, false, 20.0, 9),     P(400.0, 5.0, 3, false, 20.0, 12),
        P(500.0, 5.0, 3, false, 20.0, 13),    P(600.0, 5.0, 4, false, 20.0, 2),
        P(750.0, 5.0, 4, false, 20.0, 4),     P(800.0, 5.0, 4, false, 20.0, 5),
        P(1000.0, 5.0, 4, false, 20.0, 6),    P(1200.0, 5.0, 4, false, 20.0, 7),
        P(1500.0, 5.0, 4, false, 20.0, 9),    P(1800.0, 5.0, 4, false, 20.0, 10),
        P(2000.0, 5.0, 4, false, 20.0, 12),   P(2500.0, 5.0, 4, false, 10.0, 13),
        P(3000.0, 5.0, 4, false, 10.0, 14),   P(4000.0, 5.0, 4, false, 10.0, 15),
        P(5000.0, 5.0, 4, false, 7.5, 16),    P(6000.0, 5.0, 4, false, 5.0, 17),
        P(7500.0, 5.0, 4, false, 5.0, 18),    P(8000.0, 5.0, 4, false, 5.0, 19),
        P(-120.0, -120.0, 0, true, 20.0, 20), P(-800.0, -800.0, 0, true, 20.0, 21)};
    return points;
}

Ombrel3TestPoint::Ombrel3TestPoint(double primaryValue, double secondaryValue, int rangeValue,
                                   bool specialRow, double limitValue, int tapValue)
    : primary(primaryValue)
    , secondary(secondaryValue)
    , range(rangeValue)
    , special(specialRow)
    , limit(limitValue)
    , tap(tapValue)
{
}

Ombrel3TestPoint::Ombrel3TestPoint(const Complex& key)
{
    for (const Ombrel3TestPoint& p : ombrel3TestPoints()) {
        if (p.ratio() == key) {
            *this = p;
            break;
        }
    }
}

bool Ombrel3TestPoint::operator==(const Ombrel3TestPoint& other) const
{
    return primary == other.primary && secondary == other.secondary && range == other.range
        && special == other.special && limit == other.limit && tap == other.tap;
}
