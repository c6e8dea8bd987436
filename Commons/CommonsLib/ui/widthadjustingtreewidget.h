#pragma once

#include <QList>
#include <QTreeWidget>

// A tree that shares its width among its columns: fixed columns keep their widths, the
// others divide what is left, never narrower than minColumnWidth.
class WidthAdjustingTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    explicit WidthAdjustingTreeWidget(QWidget *parent = nullptr);

    // -1 lets a fixed column share the free width again.
    void setColumnFixedWidth(int column, int width);
    void adjustColumns();
    int minColumnWidth() const { return m_minColumnWidth; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<int> m_fixedColumns;
    QList<int> m_fixedWidths;
    int m_minColumnWidth = 10;
};
