#include "database/sqlite/WriterWaits.h"

#include "database/sqlite/FileTraffic.h"

WriterWaits::WriterWaits(const QByteArray* file)
    : file_(file)
{
    if (file_)
        FileTraffic::instance().beginWaiting(*file_);
}

WriterWaits::~WriterWaits()
{
    if (file_)
        FileTraffic::instance().endWaiting(*file_);
}
