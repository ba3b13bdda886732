#pragma once

#include "ui/sequences/SequenceEditorBase.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

// The row hooks of SequenceEditorBase for one row widget class (Row has
// the interface of u_SeqTestItem: getTestSetup, setTestSetup, setError,
// hasError, getWidgetElemDimensions and the signals editClicked, moveUp,
// moveDown, deleteClicked and, where rows duplicate, duplicateClicked).
// The family editor declares the slots editTestItem(TestSetup&) and, when
// Row duplicates, duplicateTestSetup(TestSetup).
template <class Row>
class SequenceRowEditor : public SequenceEditorBase
{
protected:
    using SequenceEditorBase::SequenceEditorBase;

    QWidget* createRow(const TestSetup& test) override
    {
        auto* row = new Row(test, this);
        // The row takes its test through a queued call; delivered now, the
        // row holds it from the start and nothing later overwrites a change.
        QCoreApplication::sendPostedEvents(row, QEvent::MetaCall);
        connect(row, SIGNAL(editClicked(TestSetup&, bool&)), this, SLOT(editTestItem(TestSetup&)));
        connect(row, &Row::moveUp, this, &SequenceEditorBase::moveTestSetupUp);
        connect(row, &Row::moveDown, this, &SequenceEditorBase::moveTestSetupDown);
        connect(row, &Row::deleteClicked, this, &SequenceEditorBase::deleteTestSetup);
        if (row->metaObject()->indexOfSignal("duplicateClicked(TestSetup)") >= 0)
            connect(row, SIGNAL(duplicateClicked(TestSetup)), this, SLOT(duplicateTestSetup(TestSetup)));
        return row;
    }

    QList<QWidget*> rowWidgets() const override
    {
        QList<QWidget*> rows;
        const QList<Row*> found = findChildren<Row*>();
        for (Row* row : found) {
            if (!row->property("kelmDeletedRow").toBool())
                rows.append(row);
        }
        return rows;
    }

    TestSetup rowTest(QWidget* row) const override { return static_cast<Row*>(row)->getTestSetup(); }
    void setRowTest(QWidget* row, const TestSetup& test) override { static_cast<Row*>(row)->setTestSetup(test); }
    void setRowError(QWidget* row, bool error, const QString& tooltip) override
    {
        static_cast<Row*>(row)->setError(error, tooltip);
    }
    bool rowHasError(QWidget* row) const override { return static_cast<Row*>(row)->hasError(); }
    QMap<QString, int> rowDimensions(QWidget* row) override
    {
        return static_cast<Row*>(row)->getWidgetElemDimensions();
    }
};
