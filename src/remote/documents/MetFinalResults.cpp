#include "remote/documents/MetFinalResults.h"

namespace kelmremote {

MetFinalResults::MetFinalResults(const QJsonObject&)
{
}

QJsonObject MetFinalResults::toJson() const
{
    return QJsonObject();
}

} // namespace kelmremote
