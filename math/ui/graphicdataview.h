#pragma once

#include <QList>
#include <QPointF>
#include <QStringList>
#include <QVector>
#include <QWidget>

class IconChangingButton;
class QVBoxLayout;
class QwtPlot;
class QwtPlotCurve;

// The plots of a table: one plot with every curve or one plot per curve, stacked in a
// scroll area, with zoom and export buttons beside them.
class GraphicDataView final : public QWidget
{
    Q_OBJECT
public:
    using Series = QVector<QPointF>;

    explicit GraphicDataView(QWidget *parent = nullptr);
    ~GraphicDataView() override;

    QwtPlot *addPlot();
    void setMultiCurves(const QList<Series> &series, const QStringList &titles);
    void setSingleCurves(const QList<Series> &series, const QStringList &titles);
    void setXAxisDateTime(bool dateTime);

    QList<QwtPlot *> plots() const { return m_plots; }
    QList<QwtPlotCurve *> curves() const { return m_curves; }

signals:
    // The X interval (axis units, bounds included) to export.
    void exportSelection(double x1, double x2);

public slots:
    void onZoomUpBtnClicked();
    void onZoomDownBtnClicked();
    void onExportSelectedClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void removeAll();
    void zoom(double factor);
    QwtPlotCurve *makeCurve(const Series &series, const QString &title, const QColor &colour);

    QList<QwtPlot *> m_plots;
    QList<QwtPlotCurve *> m_curves;
    QWidget *m_container;
    QVBoxLayout *m_plotsLayout;
    IconChangingButton *m_zoomUp;
    IconChangingButton *m_zoomDown;
    IconChangingButton *m_export;
    bool m_dateAxis = false;
};
