#include "simpleelementhistory.h"

#include "ibrowsableelement.h"

#include <QDataStream>

namespace QBrows {

SimpleElementHistory::SimpleElementHistory(IBrowsableElement *element, QObject *parent)
    : IElementHistory(parent), m_element(element)
{
}

void SimpleElementHistory::back()
{
    if (m_backList.isEmpty())
        return;
    if (!m_current.isEmpty())
        m_forwardList.prepend(m_current);
    m_current = m_backList.takeLast();
    goToCurrent();
}

void SimpleElementHistory::forward()
{
    if (m_forwardList.isEmpty())
        return;
    if (!m_current.isEmpty())
        m_backList.append(m_current);
    m_current = m_forwardList.takeFirst();
    goToCurrent();
}

void SimpleElementHistory::goToCurrent()
{
    // The element's report of the address it is sent to must not cut the forward list.
    m_navigating = true;
    if (m_element)
        m_element->goToAddress(m_current);
    m_navigating = false;
}

void SimpleElementHistory::onAddressChanged(const QString &address)
{
    if (address == m_current)
        return;
    if (m_navigating) {
        m_current = address;
        return;
    }
    if (!m_current.isEmpty())
        m_backList.append(m_current);
    m_current = address;
    m_forwardList.clear();
    emit clearForwardHistory();
}

void SimpleElementHistory::save(QByteArray &bytes) const
{
    bytes.clear();
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(StreamVersion);
    stream << m_backList << m_forwardList << m_current;
}

void SimpleElementHistory::restore(const QByteArray &bytes)
{
    QDataStream stream(bytes);
    QStringList backList;
    QStringList forwardList;
    QString current;
    stream >> backList >> forwardList >> current;
    // Damaged bytes leave the history as it was rather than half replaced.
    if (stream.status() != QDataStream::Ok)
        return;
    m_backList = backList;
    m_forwardList = forwardList;
    m_current = current;
    if (!m_current.isEmpty() && m_element)
        m_element->goToAddress(m_current);
}

} // namespace QBrows
