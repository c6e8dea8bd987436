#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// The back and forward history of one browsable element. The tab chains the histories of the
// elements it has shown and keeps a gone element's history as the bytes of `save`.
class IElementHistory : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    // The element reports that it now shows `address`.
    virtual void onAddressChanged(const QString &address) = 0;
    // The whole history into `bytes` (previous contents dropped).
    virtual void save(QByteArray &bytes) const = 0;
    // Replaces the history with the one in `bytes` and shows its current address.
    virtual void restore(const QByteArray &bytes) = 0;
    virtual void clearForward() = 0;
};
