/*
 * Starts a background job for a request unless one of its kind already runs or the caller's
 * refusal check objects, and answers the request in each case. The caller's pointer to the running
 * job doubles as the busy mark, and the caller's slots receive the job's status and its end.
 */
#pragma once

#include "app/KelmCore.h"

#include <QDebug>

template <class Handler, class Params, class Status>
void KelmCore::startBlockingJob(const char* function, Handler*& running, BlockingJobWorker::Handle& control,
                                const Params& params, const QString& dutIp, const QString& alreadyRunning,
                                const std::function<ErrorCodeString()>& refusal,
                                void (KelmCore::*statusSlot)(Status), void (KelmCore::*endedSlot)(QObject*),
                                const eLambda& retLambda)
{
    if (running) {
        qInfo().noquote() << function << "refused: the job runs";
        returnResult(ErrorCodeString(7, alreadyRunning), retLambda);
        return;
    }
    const ErrorCodeString refused = refusal();
    if (!refused.isOk()) {
        qInfo().noquote() << function << "refused:" << dutIp << refused.toString();
        returnResult(refused, retLambda);
        return;
    }
    auto* handler = new Handler(params, this);
    /* Both are set before startWorker(), so the caller's fields already name this job when its
       first status arrives. */
    running = handler;
    control = handler->handle();
    connect(handler, &Handler::statusChanged, this, statusSlot);
    connect(handler, &QObject::destroyed, this, endedSlot);
    qInfo().noquote() << function << "started:" << dutIp;
    handler->startWorker(false);
    returnResult(ErrorCodeString(), retLambda);
}
