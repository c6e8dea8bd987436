#pragma once

#include "ielementhistory.h"

#include <QStringList>

namespace QBrows {

class IBrowsableElement;

// A history of addresses for elements that have no history of their own (file-system and
// FTP browsers, internal pages): it sends its element back and forth through goToAddress.
class SimpleElementHistory final : public IElementHistory
{
    Q_OBJECT
public:
    // Stream version of the saved form; an element history always writes this one.
    static constexpr int StreamVersion = 13;

    SimpleElementHistory(IBrowsableElement *element, QObject *parent = nullptr);

    bool canGoBack() const override { return !m_backList.isEmpty(); }
    bool canGoForward() const override { return !m_forwardList.isEmpty(); }
    void back() override;
    void forward() override;
    void onAddressChanged(const QString &address) override;
    void save(QByteArray &bytes) const override;
    void restore(const QByteArray &bytes) override;
    void clearForward() override { m_forwardList.clear(); }

    QStringList backList() const { return m_backList; }
    QStringList forwardList() const { return m_forwardList; }
    QString current() const { return m_current; }

signals:
    void clearForwardHistory();

private:
    void goToCurrent();

    IBrowsableElement *m_element;
    QStringList m_backList;      // oldest first
    QStringList m_forwardList;   // nearest first
    QString m_current;
    bool m_navigating = false;
};

} // namespace QBrows
