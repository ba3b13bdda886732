#include "ui/testing/BoardRequestChain.h"

#include "ui/shell/PromptService.h"

#include <QWidget>

BoardRequestChain::BoardRequestChain(QWidget* page)
    : QObject(page)
    , m_page(page)
{
}

bool BoardRequestChain::start(const QVector<Step>& steps)
{
    if (m_inFlight || steps.isEmpty())
        return false;
    m_steps = steps;
    m_inFlight = true;
    ++m_generation;
    send(0);
    return true;
}

void BoardRequestChain::abandon()
{
    ++m_generation;
    m_inFlight = false;
    m_steps.clear();
}

void BoardRequestChain::send(int index)
{
    const QPointer<BoardRequestChain> chain(this);
    const quint64 generation = m_generation;
    const Request request = m_steps.at(index).send;
    request([chain, generation, index](ErrorCodeString result) {
        if (chain)
            chain->replied(generation, index, result);
    });
}

void BoardRequestChain::replied(quint64 generation, int index, const ErrorCodeString& result)
{
    if (generation != m_generation || !m_inFlight || index >= m_steps.size())
        return;
    const Step step = m_steps.at(index);
    if (result.errorCode != 0) {
        m_inFlight = false;
        m_steps.clear();
        emit finished(false);
        if (m_page) {
            const QString text = step.failureText ? step.failureText(result) : step.failurePrefix + result.toString();
            PromptService::instance().showWarning(
                m_page, step.failureTitle.isEmpty() ? tr("Error") : step.failureTitle, text);
        }
        return;
    }
    if (step.onSuccess)
        step.onSuccess();
    // onSuccess may have abandoned the chain or started another.
    if (generation != m_generation)
        return;
    if (index + 1 < m_steps.size()) {
        send(index + 1);
        return;
    }
    m_inFlight = false;
    m_steps.clear();
    emit finished(true);
}
