#pragma once

#include "remote/core/I_Jsonable.h"
#include "remote/documents/MetFdChan.h"
#include "remote/documents/MetFdPower.h"
#include "remote/documents/MetTdChan.h"
#include "remote/documents/MetTdPower.h"

#include <QJsonObject>

#include <array>

namespace kelmremote {

// Container of metrology results; its JSON form is the empty object.
class MetFinalResults : public I_Jsonable
{
public:
    MetFinalResults() = default;
    // Reads nothing: the result is the default container.
    explicit MetFinalResults(const QJsonObject& json);

    QJsonObject toJson() const override;

    std::array<MetTdChan, 10> tdChan;
    std::array<MetTdChan, 10> tdChan2;
    std::array<MetTdPower, 3> tdPower;
    std::array<MetFdChan, 10> fdChan;
    std::array<MetFdChan, 10> fdChan2;
    std::array<MetFdPower, 3> fdPower;
};

} // namespace kelmremote
