#pragma once

#include "firmware/SshUpdateJob.h"

// The firmware update of one instrument (one board, or both boards of a
// two-board Vorel unit) over SSH with the installation's key file.
class FirmwareUpdater : public SshUpdateJob
{
    Q_OBJECT

public:
    FirmwareUpdater(const QString& ipMaster, const QString& ipSlave, const QString& resourcePath,
                    const QString& somPackageName, const QString& workingDir, QObject* parent = nullptr);

protected:
    ErrorCodeString createTempFiles() override;
    ErrorCodeString finishSteps() override;
};
