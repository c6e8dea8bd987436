#pragma once

#include "sensorstorage.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QwtPlot;
class QwtPlotCurve;
class QwtPlotGrid;

// The plot of stored sensor values: one curve per value dimension over time, index or a chosen
// dimension, or the elements of one packet as dots. The full form has axes, a grid and a legend;
// the simple one none of them, or axes and grid only. Elements that are not finite numbers are
// left out of the curves.
class SensorViewGraphic final : public QWidget
{
    Q_OBJECT
public:
    SensorViewGraphic(bool simple, bool withGrid, QWidget *parent = nullptr);
    ~SensorViewGraphic() override;

    // Replaces the curves by one per dimension of the samples, which stay the caller's.
    void setValues(const PagedPointerArray<SensorValue> &values);
    // Replaces the curves by the elements of one packet value; null leaves no curves.
    void showPacket(const SensorValue *value);
    // The dimension giving X (-1: none) and the curve titles; the caller plots again.
    void setDimAsX(int dim) { m_dimAsX = dim; }
    void setLegend(const QStringList &legend)
    {
        if (legend != m_legend)
            m_legend = legend;
    }
    int dimAsX() const { return m_dimAsX; }
    const QStringList &legend() const { return m_legend; }

    QwtPlot *plot() const { return m_plot; }
    const QList<QwtPlotCurve *> &curves() const { return m_curves; }

    QSize sizeHint() const override { return QSize(300, 200); }
    QSize minimumSizeHint() const override { return QSize(300, 200); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void removeCurves();
    QwtPlotCurve *addCurve(const QString &title, int hue);
    void finishPlot(bool autoScale);
    void updateTicks();

    QwtPlot *m_plot;
    QwtPlotGrid *m_grid = nullptr;
    QList<QwtPlotCurve *> m_curves;
    bool m_showLegend;
    bool m_axesAndGrid;
    int m_dimAsX = -1;
    QStringList m_legend;
};
