#pragma once

#include <QWidget>

namespace QBrows {

class IToolbarsDataProvider;

// The rows of fast-access buttons under the address line, built once from the provider; a
// click emits the button's address.
class FastAccessToolbars final : public QWidget
{
    Q_OBJECT
public:
    explicit FastAccessToolbars(IToolbarsDataProvider *provider, QWidget *parent = nullptr);

signals:
    void goToUrl(const QString &url);

private slots:
    void onClicked();

private:
    IToolbarsDataProvider *m_provider;
};

} // namespace QBrows
