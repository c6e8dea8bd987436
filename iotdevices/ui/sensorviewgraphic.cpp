/*
 * Draws sensor values as Qwt curves. setValues() and showPacket() drop the old curves, build one
 * per dimension and hand over to finishPlot(), which replots so that Qwt brings the axis ranges up
 * to date and then has updateTicks() divide them into even steps that suit the size of the plot. A
 * resize repeats only that last part. The curves are attached to the plot but deleted here,
 * through m_curves.
 */
#include "sensorviewgraphic.h"

#include <qwt_date_scale_draw.h>
#include <qwt_legend.h>
#include <qwt_picker.h>
#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>

#include <QLayout>
#include <QPen>
#include <QVBoxLayout>
#include <QVector>

#include <cmath>

// The legend depends on simple alone, axes and grid on both flags: simple together with withGrid
// gives axes and grid but no legend. Without a grid m_grid stays null, which is why updateTicks()
// tests m_axesAndGrid first.
SensorViewGraphic::SensorViewGraphic(bool simple, bool withGrid, QWidget *parent)
    : QWidget(parent)
    , m_showLegend(!simple)
    , m_axesAndGrid(!simple || withGrid)
{
    m_plot = new QwtPlot(this);
    m_plot->setCanvasBackground(QBrush(Qt::white));
    m_plot->setAxisAutoScale(QwtPlot::xBottom, true);
    m_plot->setAxisAutoScale(QwtPlot::yLeft, true);
    if (m_axesAndGrid) {
        m_grid = new QwtPlotGrid;
        m_grid->attach(m_plot);
        m_plot->setMinimumSize(300, 200);
    } else {
        m_plot->enableAxis(QwtPlot::xBottom, false);
        m_plot->enableAxis(QwtPlot::yLeft, false);
        m_plot->setMinimumSize(50, 20);
    }
    if (m_showLegend)
        m_plot->insertLegend(new QwtLegend, QwtPlot::BottomLegend);
    auto *picker = new QwtPicker(m_plot->canvas());
    picker->setStateMachine(new QwtPickerClickPointMachine);
    picker->setTrackerMode(QwtPicker::AlwaysOn);
    picker->setRubberBand(QwtPicker::CrossRubberBand);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_plot);
}

SensorViewGraphic::~SensorViewGraphic()
{
    removeCurves();
}

// The destructor calls this while the child plot still exists. A QwtPlot by default deletes the
// items attached to it, so curves left on it would be deleted there, behind the back of m_curves.
void SensorViewGraphic::removeCurves()
{
    for (QwtPlotCurve *curve : qAsConst(m_curves)) {
        curve->detach();
        delete curve;
    }
    m_curves.clear();
}

QwtPlotCurve *SensorViewGraphic::addCurve(const QString &title, int hue)
{
    auto *curve = new QwtPlotCurve(title);
    curve->setPen(QPen(QBrush(QColor::fromHsv(hue, 200, 230, 255)), 2, Qt::SolidLine, Qt::SquareCap,
                       Qt::BevelJoin));
    curve->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    m_curves.append(curve);
    return curve;
}

void SensorViewGraphic::setValues(const PagedPointerArray<SensorValue> &values)
{
    removeCurves();
    if (values.count() == 0)
        return;
    const SensorDef::Type type = values.at(0)->type();
    // The cap keeps the cast and the hue product in the range of int: 360 * 1048576 is about 377
    // million.
    const int dim = int(qMin<quint32>(type.dim, 1u << 20));
    const bool useX = m_dimAsX >= 0 && m_dimAsX < dim;
    // Nothing is left to draw when there is no dimension, or when the only one serves as X.
    if (dim - (useX ? 1 : 0) <= 0)
        return;
    // k counts curves and i dimensions: with three dimensions and X taken from dimension 1,
    // dimensions 0 and 2 get the titles 0 and 1 and the hues 0 and 120.
    int k = 0;
    for (int i = 0; i < dim; ++i) {
        if (useX && i == m_dimAsX)
            continue;
        QwtPlotCurve *curve = addCurve(k < m_legend.size() ? m_legend.at(k) : QString(), 360 * k / dim);
        curve->setStyle(QwtPlotCurve::Lines);
        QVector<QPointF> points;
        points.reserve(int(values.count()));
        for (quint64 j = 0; j < values.count(); ++j) {
            const SensorValue *value = values.at(j);
            // A value of another type (a storage that changed under the view) has no such element.
            if (value->type().dim != type.dim)
                continue;
            double x;
            if (useX)
                x = value->elementToDouble(m_dimAsX, 0);
            else if (type.tsType == SensorDef::NO_TIME)
                x = double(j);
            else
                // The date scale counts milliseconds since the epoch, as the global time does.
                x = double(value->timestamp());
            const double y = value->elementToDouble(i, 0);
            if (std::isfinite(x) && std::isfinite(y))
                points.append(QPointF(x, y));
        }
        curve->setSamples(points);
        curve->attach(m_plot);
        ++k;
    }
    // The plot takes over the scale draw and deletes the former one. Setting it on each call keeps
    // date labels from staying behind when the values change their time stamp kind.
    if (m_axesAndGrid) {
        if (type.tsType == SensorDef::GLOBAL_TIME)
            m_plot->setAxisScaleDraw(QwtPlot::xBottom, new QwtDateScaleDraw(Qt::LocalTime));
        else
            m_plot->setAxisScaleDraw(QwtPlot::xBottom, new QwtScaleDraw);
    }
    finishPlot(true);
}

void SensorViewGraphic::showPacket(const SensorValue *value)
{
    removeCurves();
    if (!value)
        return;
    const int dim = int(qMin<quint32>(value->type().dim, 1u << 20));
    const int n = int(qMin<quint32>(value->packetCount(), 1u << 30));
    for (int i = 0; i < dim; ++i) {
        QwtPlotCurve *curve = addCurve(QString(), 360 * i / dim);
        curve->setStyle(QwtPlotCurve::Dots);
        QVector<QPointF> points;
        points.reserve(n);
        // The element's index is its X, so an element that is left out shows as a gap and does not
        // shift the later ones.
        for (int j = 0; j < n; ++j) {
            const double y = value->elementToDouble(i, j);
            if (std::isfinite(y))
                points.append(QPointF(j, y));
        }
        curve->setSamples(points);
        curve->attach(m_plot);
    }
    if (m_axesAndGrid)
        m_plot->setAxisScaleDraw(QwtPlot::xBottom, new QwtScaleDraw);
    finishPlot(false);
}

// The fixed divisions that updateTicks() sets end Qwt's autoscaling, so it is turned on again
// before a replot that must fit new data. The replot comes before updateTicks(), which reads the
// ranges that the replot passed to the grid.
void SensorViewGraphic::finishPlot(bool autoScale)
{
    if (autoScale) {
        m_plot->setAxisAutoScale(QwtPlot::xBottom, true);
        m_plot->setAxisAutoScale(QwtPlot::yLeft, true);
    }
    m_plot->replot();
    updateTicks();
    adjustSize();
    if (parentWidget() && parentWidget()->layout())
        parentWidget()->layout()->invalidate();
}

void SensorViewGraphic::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateTicks();
}

void SensorViewGraphic::updateTicks()
{
    if (!m_axesAndGrid)
        return;
    // The number of steps is one more than the full 200 pixel widths or 150 pixel heights that
    // fit, and at least two: a plot 650 wide and 100 high gets 4 and 2.
    const int w = m_plot->width();
    const int h = m_plot->height();
    const int nx = w / 200 == 0 ? 2 : w / 200 + 1;
    const int ny = h / 150 == 0 ? 2 : h / 150 + 1;
    // 0 to 100 in 4 steps gives major ticks at 0, 25, 50, 75 and 100. An empty range such as 5 to
    // 5 becomes 5 to 6, so that the ticks do not fall on one point.
    auto divOf = [](QwtInterval interval, int n) {
        double lower = interval.minValue();
        double upper = interval.maxValue();
        if (!std::isfinite(lower) || !std::isfinite(upper)) {
            lower = 0;
            upper = 1;
        }
        if (upper <= lower)
            upper = lower + 1;
        QList<double> ticks;
        for (int m = 0; m <= n; ++m)
            ticks.append(lower + m * (upper - lower) / n);
        return QwtScaleDiv(lower, upper, QList<double>(), QList<double>(), ticks);
    };
    const QwtScaleDiv xDiv = divOf(m_grid->xScaleDiv().interval(), nx);
    const QwtScaleDiv yDiv = divOf(m_grid->yScaleDiv().interval(), ny);
    m_grid->updateScaleDiv(xDiv, yDiv);
    m_plot->setAxisScaleDiv(QwtPlot::xBottom, xDiv);
    m_plot->setAxisScaleDiv(QwtPlot::yLeft, yDiv);
    m_plot->replot();
}
