#include "ui/shell/MeterServiceCheck.h"

#include "instruments/tables/MeterFormPreset.h"

#include <QCoreApplication>

bool MeterServiceCheck::suits(const Meter& meter, const Service& service)
{
    // A form outside 0..255 has no preset; it must not wrap onto another one.
    const MeterFormPreset preset = meter.meterForm >= 0 && meter.meterForm <= 255
                                       ? getMeterFormPreset(static_cast<quint8>(meter.meterForm))
                                       : MeterFormPreset();
    const bool fits = service.isSpService() ? preset.service == service : preset.services.contains(service);
    return fits || service == Service::universal();
}

QString MeterServiceCheck::incompatibleText(const QString& serviceName)
{
    const QString name = serviceName.startsWith(QLatin1String("SP")) ? serviceName.mid(3) : serviceName;
    return QCoreApplication::translate("u_BulkTestMeterDiff",
                                       "The selected meter information is not compatible for the service: ")
           + name;
}
