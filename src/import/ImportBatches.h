#pragma once

#include "core/ErrorCodeString.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVector>

// Saves `items` through `save` in batches of 1000. Each failing batch adds
// "Error encountered while saving: " and its text (translated in `context`)
// to `errorList`; `result` becomes the result of the last batch saved and
// stays as it was when there is nothing to save.
template <typename T, typename Save>
void saveInBatches(const QVector<T>& items, Save save, const char* context, QStringList& errorList,
                   ErrorCodeString& result)
{
    for (int from = 0; from < items.size(); from += 1000) {
        result = save(items.mid(from, 1000));
        if (result.errorCode != 0)
            errorList.append(QCoreApplication::translate(context, "Error encountered while saving: ")
                             + result.errorString);
    }
}
