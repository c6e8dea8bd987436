#pragma once

#include "actionbutton.h"
#include "iconchangingbutton.h"

class QAction;

namespace QBrows {

// A panel button that swaps its picture on hover, press and check, from a picture path and
// the "_hover", "_pressed" and "_checked" variants beside it; without a picture it is a plain,
// unflat button of free size.
class QBrowsIconChangingButton final : public IconChangingButton
{
    Q_OBJECT
public:
    explicit QBrowsIconChangingButton(QWidget *parent = nullptr);

    void setIconPath(const QString &path);
};

// A panel button that mirrors a host's action, its icon too, and triggers it when clicked.
class QBrowsActionButton final : public ActionButton
{
    Q_OBJECT
public:
    explicit QBrowsActionButton(QAction *action, QWidget *parent = nullptr);

public slots:
    void updateButtonIconFromAction();
};

} // namespace QBrows
