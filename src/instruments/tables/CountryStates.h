#pragma once

// The countries the system knows, with the codes of their states,
// provinces, parishes or districts.

#include <QMap>
#include <QString>
#include <QStringList>

// Country id -> country name (ids 0 to 11).
const QMap<int, QString>& countryNames();
// Country id -> the country's codes, in their fixed order.
const QMap<int, QStringList>& statesOfCountries();

// The codes of the named country (exact name); an unknown name gives the
// list of country 0, the United States.
QStringList getStatesOfCountry(const QString& countryName);
bool isStateOfCountry(const QString& countryName, const QString& state);
// An empty list for an id without an entry.
QStringList getStatesOfCountryId(int countryId);
// The twelve names in id order.
QStringList getCountryNames();
