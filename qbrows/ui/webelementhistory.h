#pragma once

#include "ielementhistory.h"

namespace QBrows {
class MultiTabWebView;
}

// The history of a web view: the web engine's own, saved and restored in its own form.
class WebElementHistory final : public IElementHistory
{
    Q_OBJECT
public:
    static constexpr int StreamVersion = 13;

    WebElementHistory(QBrows::MultiTabWebView *view, QObject *parent = nullptr);

    bool canGoBack() const override;
    bool canGoForward() const override;
    void back() override;
    void forward() override;
    void onAddressChanged(const QString &) override {}
    void save(QByteArray &bytes) const override;
    void restore(const QByteArray &bytes) override;
    void clearForward() override {}

private:
    QBrows::MultiTabWebView *m_view;   // not owned
};
