#pragma once

#include <QMetaType>
#include <QString>

// What one device sync moved: the records saved into kelm.db by kind, and
// the records written into the instrument's database (for an upload of
// picked records: the picked sequences and items and the items' results).
class SyncCounts
{
public:
    int itemsReceived = 0;
    int resultsReceived = 0;
    // Sequences, libraries and waveforms.
    int othersReceived = 0;
    int sent = 0;

    bool operator==(const SyncCounts& o) const
    {
        return itemsReceived == o.itemsReceived && resultsReceived == o.resultsReceived
               && othersReceived == o.othersReceived && sent == o.sent;
    }
    bool operator!=(const SyncCounts& o) const { return !(*this == o); }
    // Both steps of a full sync, the download and the upload of the picked
    // records, in one summary.
    SyncCounts& operator+=(const SyncCounts& o)
    {
        itemsReceived += o.itemsReceived;
        resultsReceived += o.resultsReceived;
        othersReceived += o.othersReceived;
        sent += o.sent;
        return *this;
    }

    // "Synced: 12 items and 40 results received, 3 sent".
    QString summary() const;
};

Q_DECLARE_METATYPE(SyncCounts)
