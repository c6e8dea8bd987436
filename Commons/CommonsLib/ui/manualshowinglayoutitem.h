#pragma once

#include <QRect>
#include <QSize>
#include <QWidgetItem>

class BlockAllEventsFilter;

// A layout item that shows or hides its widget on request. A hidden widget takes no room, is
// disabled and gets no input or paint events; shown again, it gets back the sizes and the
// geometry it had when it was hidden. The item starts hidden.
class ManualShowingLayoutItem : public QWidgetItem
{
public:
    explicit ManualShowingLayoutItem(QWidget *widget);
    ~ManualShowingLayoutItem() override;

    bool isShown() const { return m_shown; }
    void setVisible(bool visible);
    void setInvalidateOnChange(bool on) { m_invalidateOnChange = on; }

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;
    bool isEmpty() const override;
    void setGeometry(const QRect &rect) override;
    QRect geometry() const override;

private:
    Q_DISABLE_COPY(ManualShowingLayoutItem)

    bool m_shown = false;
    bool m_invalidateOnChange = true;
    BlockAllEventsFilter *m_filter;
    QSize m_savedMinimumSize;
    QSize m_savedMaximumSize;
    QRect m_savedGeometry;
};
