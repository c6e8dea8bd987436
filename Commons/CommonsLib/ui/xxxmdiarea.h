#pragma once

#include <QMdiArea>

// The editor tab widgets' multiple-document area, with a grid tiling that lets the first
// windows of a row take two rows instead of leaving holes, and that never shrinks a window
// below its minimum size (the viewport grows instead).
class XXXMdiArea : public QMdiArea
{
    Q_OBJECT
public:
    explicit XXXMdiArea(QWidget *parent = nullptr);
    ~XXXMdiArea() override;

    // Arranges the shown, not minimised sub-windows in a grid, in activation order.
    void tileSubWindows();
};
