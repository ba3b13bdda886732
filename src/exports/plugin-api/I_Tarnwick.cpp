#include "I_Tarnwick.h"

I_Tarnwick::I_Tarnwick()
    : QObject(nullptr)
{
}

I_Tarnwick::~I_Tarnwick() = default;

void I_Tarnwick::initCreator()
{
}

QVector<QMap<QString, QString>> I_Tarnwick::dbQuery(QString query, QString& error)
{
    QVector<QMap<QString, QString>> rows;
    emit dbQuerySig(query, rows, error);
    return rows;
}
