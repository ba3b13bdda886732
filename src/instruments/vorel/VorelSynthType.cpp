#include "instruments/vorel/VorelSynthType.h"

#include <QStringList>

namespace {

const QStringList& names()
{
    static const QStringList table{QStringLiteral("NoSynthesizer"), QStringLiteral("SinglePhaseUnit"),
                                   QStringLiteral("SeriesParallelUnit"),
                                   QStringLiteral("ThreePhaseUnit")};
    return table;
}

} // namespace

bool VorelSynthType::isValid(qint32 type)
{
    return type >= 0 && type < names().size();
}

QString VorelSynthType::toString(qint32 type)
{
    return isValid(type) ? names().at(type) : QString();
}

VR_SYNTH_TYPE VorelSynthType::fromString(const QString& name)
{
    const int index = names().indexOf(name);
    return index < 0 ? NoSynthesizer : static_cast<VR_SYNTH_TYPE>(index);
}
