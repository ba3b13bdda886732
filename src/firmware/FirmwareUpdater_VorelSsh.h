#pragma once

#include "firmware/SshUpdateJob.h"

// The single-board SSH updater that logs in with the installation's
// password (setting KELM_FW_PASSWORD, no default) and always installs the
// Trennic package. The password reaches plink and psftp through a private
// file that is removed after the job; it is never logged or shown.
class FirmwareUpdater_VorelSsh : public SshUpdateJob
{
    Q_OBJECT

public:
    static QString packageResource() { return QStringLiteral(":/Trennic/build/release/TrennicSomPackage.tar.gz"); }
    static QString packageName() { return QStringLiteral("TrennicSomPackage"); }
    static constexpr int updateScriptTimeoutMs = 180000;

    explicit FirmwareUpdater_VorelSsh(const QString& ip, QObject* parent = nullptr);

protected:
    ErrorCodeString createTempFiles() override;
    ErrorCodeString finishSteps() override;
};
