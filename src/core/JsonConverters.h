#pragma once

#include <cmath>
#include <type_traits>

// Free readers and writers between QJsonValue and every member type of a
// document or record. Readers never fail: a value of the wrong JSON type
// leaves a scalar, vector or map target unchanged, while fixed arrays and
// class-typed targets are always replaced.
//
// Inside a member function of a class that has its own toJsonValue(), call
// these as ::toJsonValue(...) / ::fromJsonValue(...), since the member hides
// the free overloads.

#include "core/JArray.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <type_traits>
#include <utility>

// Scalars
QJsonValue toJsonValue(bool v);
QJsonValue toJsonValue(char v);
QJsonValue toJsonValue(qint8 v);
QJsonValue toJsonValue(quint8 v);
QJsonValue toJsonValue(qint16 v);
QJsonValue toJsonValue(quint16 v);
QJsonValue toJsonValue(int v);
QJsonValue toJsonValue(quint32 v);
QJsonValue toJsonValue(qint64 v);
QJsonValue toJsonValue(quint64 v);
QJsonValue toJsonValue(float v);
QJsonValue toJsonValue(double v);
QJsonValue toJsonValue(const QString& v);
QJsonValue toJsonValue(const QDateTime& v);
QJsonValue toJsonValue(const QByteArray& v);
QJsonValue toJsonValue(const QStringList& v);
QJsonValue toJsonValue(const QMap<QString, QString>& v);

void fromJsonValue(const QJsonValue& value, bool& target);
void fromJsonValue(const QJsonValue& value, char& target);
void fromJsonValue(const QJsonValue& value, qint8& target);
void fromJsonValue(const QJsonValue& value, quint8& target);
void fromJsonValue(const QJsonValue& value, qint16& target);
void fromJsonValue(const QJsonValue& value, quint16& target);
void fromJsonValue(const QJsonValue& value, int& target);
void fromJsonValue(const QJsonValue& value, quint32& target);
void fromJsonValue(const QJsonValue& value, qint64& target);
void fromJsonValue(const QJsonValue& value, quint64& target);
void fromJsonValue(const QJsonValue& value, float& target);
void fromJsonValue(const QJsonValue& value, double& target);
void fromJsonValue(const QJsonValue& value, QString& target);
void fromJsonValue(const QJsonValue& value, QDateTime& target);
void fromJsonValue(const QJsonValue& value, QByteArray& target);
void fromJsonValue(const QJsonValue& value, QStringList& target);
void fromJsonValue(const QJsonValue& value, QMap<QString, QString>& target);

// A JSON number as an integer of type I: the fraction dropped toward zero,
// then cut to I's width as two's complement (300 into 8 bits unsigned gives
// 44, -1 gives 255). NaN and infinities give 0.
template <typename I>
I narrowedInteger(double d)
{
    static_assert(std::is_integral<I>::value, "integer targets only");
    const double t = std::trunc(d);
    if (!std::isfinite(t))
        return 0;
    constexpr double two63 = 9223372036854775808.0;
    constexpr double two64 = 18446744073709551616.0;
    unsigned long long bits = 0;
    if (t >= -two63 && t < two63) {
        bits = static_cast<unsigned long long>(static_cast<long long>(t));
    } else {
        double low = std::fmod(t, two64);
        if (low < 0)
            low += two64;
        bits = low >= two64 ? 0ULL : static_cast<unsigned long long>(low);
    }
    return static_cast<I>(bits);
}

// The UTC text form of date-times: "yyyy-MM-dd HH:mm:ss.zzz".
QString dateTimeToUtcText(const QDateTime& v);
QDateTime dateTimeFromUtcText(const QString& text);

// The default of a freshly created element. Specialise for types whose
// default is not their value-initialised state (device types: -1).
template <typename T>
struct JsonElementDefault
{
    static T make() { return T(); }
};

namespace kelm_json_detail {

template <typename T, typename = void>
struct HasMemberToJsonValue : std::false_type {};
template <typename T>
struct HasMemberToJsonValue<T, std::void_t<decltype(std::declval<const T&>().toJsonValue())>>
    : std::true_type {};

template <typename T>
struct IsReadableClass
    : std::integral_constant<bool, std::is_class<T>::value
                                        && std::is_constructible<T, const QJsonValue&>::value> {};

} // namespace kelm_json_detail

// Class types: their own JSON form.
template <typename T>
std::enable_if_t<kelm_json_detail::HasMemberToJsonValue<T>::value, QJsonValue>
toJsonValue(const T& v)
{
    return v.toJsonValue();
}

// Class types: always replaced by what the class makes of the value.
template <typename T>
std::enable_if_t<kelm_json_detail::IsReadableClass<T>::value>
fromJsonValue(const QJsonValue& value, T& target)
{
    target = T(value);
}

template <typename T>
QJsonValue toJsonValue(const QVector<T>& v);
template <typename T, int N>
QJsonValue toJsonValue(const JArray<T, N>& v);
template <typename T, std::size_t N>
QJsonValue toJsonValue(const T (&v)[N]);
template <typename T>
void fromJsonValue(const QJsonValue& value, QVector<T>& target);
template <typename T, int N>
void fromJsonValue(const QJsonValue& value, JArray<T, N>& target);
template <typename T, std::size_t N>
void fromJsonValue(const QJsonValue& value, T (&target)[N]);

namespace kelm_json_detail {

template <typename Range>
QJsonArray writeRange(const Range& range)
{
    QJsonArray out;
    for (const auto& element : range)
        out.append(toJsonValue(element));
    return out;
}

template <typename T, typename Target>
void readFixed(const QJsonValue& value, Target& target, int n)
{
    const bool usable = value.isArray() && value.toArray().size() == n;
    const QJsonArray array = usable ? value.toArray() : QJsonArray();
    for (int i = 0; i < n; ++i) {
        T element = JsonElementDefault<T>::make();
        if (usable)
            fromJsonValue(array.at(i), element);
        target[i] = std::move(element);
    }
}

QString compactArrayText(const QJsonArray& array);
QJsonArray arrayFromText(const QString& text);

} // namespace kelm_json_detail

template <typename T>
QJsonValue toJsonValue(const QVector<T>& v)
{
    return kelm_json_detail::writeRange(v);
}

template <typename T, int N>
QJsonValue toJsonValue(const JArray<T, N>& v)
{
    return kelm_json_detail::writeRange(v);
}

template <typename T, std::size_t N>
QJsonValue toJsonValue(const T (&v)[N])
{
    return kelm_json_detail::writeRange(v);
}

template <typename T>
void fromJsonValue(const QJsonValue& value, QVector<T>& target)
{
    if (!value.isArray())
        return;
    const QJsonArray array = value.toArray();
    QVector<T> result;
    result.reserve(array.size());
    for (const QJsonValue& entry : array) {
        T element = JsonElementDefault<T>::make();
        fromJsonValue(entry, element);
        result.append(std::move(element));
    }
    target = std::move(result);
}

template <typename T, int N>
void fromJsonValue(const QJsonValue& value, JArray<T, N>& target)
{
    kelm_json_detail::readFixed<T>(value, target, N);
}

template <typename T, std::size_t N>
void fromJsonValue(const QJsonValue& value, T (&target)[N])
{
    kelm_json_detail::readFixed<T>(value, target, static_cast<int>(N));
}

// A vector or fixed array kept in a database column as compact JSON text.
template <typename T>
QString toJsonString(const T& v)
{
    return kelm_json_detail::compactArrayText(toJsonValue(v).toArray());
}

template <typename T>
void fromJsonString(const QString& text, T& target)
{
    fromJsonValue(QJsonValue(kelm_json_detail::arrayFromText(text)), target);
}
