/*
 * Shows number series as Qwt plots and lets the user zoom, pan and export the visible X range.
 * Setting new curves first clears the old ones, then builds plots with addPlot and curves with
 * makeCurve, so the two lists match what is on screen. The buttons and the mouse wheel both end in
 * zoom, which changes all plots together, while a drag pans a single plot. The date-axis flag
 * outlives the plots, so it can be set before or after the curves.
 */
#include "graphicdataview.h"

#include "graphicstranslator.h"
#include "iconchangingbutton.h"
#include "mathresources.h"
#include "statepixmaps.h"
#include "verticalonlyscrollarea.h"

#include <qwt_date_scale_draw.h>
#include <qwt_date_scale_engine.h>
#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_panner.h>
#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_engine.h>
#include <qwt_symbol.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr double zoomStep = 0.8;

QPen curvePen(const QColor &colour)
{
    QPen pen(colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

} // namespace

GraphicDataView::GraphicDataView(QWidget *parent) : QWidget(parent)
{
    registerMathResources();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *side = new QVBoxLayout;
    m_zoomUp = new IconChangingButton(StatePixmaps(":/math/zoomup.png"), this);
    m_zoomDown = new IconChangingButton(StatePixmaps(":/math/zoomdown.png"), this);
    m_export = new IconChangingButton(StatePixmaps(":/math/save.png"), this);
    m_zoomUp->setObjectName(QStringLiteral("mathZoomUpButton"));
    m_zoomDown->setObjectName(QStringLiteral("mathZoomDownButton"));
    m_export->setObjectName(QStringLiteral("mathExportButton"));
    m_export->setToolTip(
        GraphicsTranslator::text("GraphicDataView", "Export selected to the end of document"));
    side->addWidget(m_zoomUp);
    side->addWidget(m_zoomDown);
    side->addWidget(m_export);
    side->addStretch();
    layout->addLayout(side);

    // The plots take the whole width; only the stack of plots scrolls.
    auto *scroll = new VerticalOnlyScrollArea(this);
    // Made without a parent because setWidget hands it to the scroll area.
    m_container = new QWidget;
    m_plotsLayout = new QVBoxLayout(m_container);
    scroll->setWidget(m_container);
    layout->addWidget(scroll, 1);

    connect(m_zoomUp, &QPushButton::clicked, this, &GraphicDataView::onZoomUpBtnClicked);
    connect(m_zoomDown, &QPushButton::clicked, this, &GraphicDataView::onZoomDownBtnClicked);
    connect(m_export, &QPushButton::clicked, this, &GraphicDataView::onExportSelectedClicked);
}

GraphicDataView::~GraphicDataView()
{
    removeAll();
}

QwtPlot *GraphicDataView::addPlot()
{
    auto *plot = new QwtPlot(m_container);
    plot->setCanvasBackground(QBrush(Qt::white));
    plot->setAxisAutoScale(QwtPlot::xBottom, true);
    plot->setAxisAutoScale(QwtPlot::yLeft, true);
    plot->setMinimumSize(300, 200);
    auto *panner = new QwtPlotPanner(plot->canvas());
    panner->setAxisEnabled(QwtPlot::xBottom, true);
    panner->setAxisEnabled(QwtPlot::yLeft, true);
    panner->setMouseButton(Qt::LeftButton, Qt::NoModifier);
    panner->setEnabled(true);
    plot->insertLegend(new QwtLegend, QwtPlot::BottomLegend);
    auto *grid = new QwtPlotGrid;
    grid->attach(plot);
    // The canvas receives the wheel events, so the filter sits there and not on the plot.
    plot->canvas()->installEventFilter(this);
    m_plotsLayout->addWidget(plot);
    m_plots.append(plot);
    // Gives a plot made after setXAxisDateTime(true) its date axis at once. The plot takes
    // ownership of both objects.
    if (m_dateAxis) {
        plot->setAxisScaleDraw(QwtPlot::xBottom, new QwtDateScaleDraw(Qt::LocalTime));
        plot->setAxisScaleEngine(QwtPlot::xBottom, new QwtDateScaleEngine(Qt::LocalTime));
    }
    // A layout leaves hidden widgets out of its size, and a new child stays hidden until shown, so
    // this comes before adjustSize.
    plot->show();
    m_container->adjustSize();
    return plot;
}

void GraphicDataView::removeAll()
{
    // Curves go before their plots. A plot deletes the items still attached to it, so in the other
    // order these pointers would dangle and be freed twice.
    for (QwtPlotCurve *curve : qAsConst(m_curves)) {
        curve->detach();
        delete curve;
    }
    m_curves.clear();
    qDeleteAll(m_plots);
    m_plots.clear();
}

// Returns the curve unattached but already listed in m_curves: the caller attaches it, removeAll
// frees it.
QwtPlotCurve *GraphicDataView::makeCurve(const Series &series, const QString &title,
                                         const QColor &colour)
{
    auto *curve = new QwtPlotCurve(title);
    curve->setPen(curvePen(colour));
    curve->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(colour), curvePen(colour), QSize(2, 2)));
    curve->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    curve->setSamples(series);
    m_curves.append(curve);
    return curve;
}

void GraphicDataView::setMultiCurves(const QList<Series> &series, const QStringList &titles)
{
    removeAll();
    // The old plots are gone by now, so empty or mismatched lists leave the view with no plot.
    if (series.isEmpty() || series.size() != titles.size())
        return;
    for (int i = 0; i < series.size(); ++i) {
        QwtPlot *plot = addPlot();
        makeCurve(series.at(i), titles.at(i), Qt::black)->attach(plot);
        plot->updateAxes();
    }
}

void GraphicDataView::setSingleCurves(const QList<Series> &series, const QStringList &titles)
{
    removeAll();
    // Made before the check, so empty or mismatched lists leave one blank plot here.
    QwtPlot *plot = addPlot();
    if (series.isEmpty() || series.size() != titles.size())
        return;
    const int n = series.size();
    // Hues are spread evenly round the colour circle: three curves get 0, 120 and 240. As i stays
    // below n, the hue stays below 360.
    for (int i = 0; i < n; ++i)
        makeCurve(series.at(i), titles.at(i), QColor::fromHsv(360 * i / n, 255, 255, 255))->attach(plot);
    plot->updateAxes();
}

void GraphicDataView::setXAxisDateTime(bool dateTime)
{
    m_dateAxis = dateTime;
    for (QwtPlot *plot : qAsConst(m_plots)) {
        // Plots made since the last call already have the axis asked for.
        if (bool(dynamic_cast<const QwtDateScaleDraw *>(plot->axisScaleDraw(QwtPlot::xBottom))) == dateTime)
            continue;
        if (dateTime) {
            // Qwt's date classes read X as milliseconds since 1970 in UTC; the labels are written
            // in local time. The engine places the ticks and the draw object labels them, so the
            // two are changed as a pair.
            plot->setAxisScaleDraw(QwtPlot::xBottom, new QwtDateScaleDraw(Qt::LocalTime));
            plot->setAxisScaleEngine(QwtPlot::xBottom, new QwtDateScaleEngine(Qt::LocalTime));
        } else {
            plot->setAxisScaleDraw(QwtPlot::xBottom, new QwtScaleDraw);
            plot->setAxisScaleEngine(QwtPlot::xBottom, new QwtLinearScaleEngine);
        }
        plot->replot();
    }
}

// Each plot's axes shrink or grow about their centre; the plots no longer scale themselves
// until new data arrives.
void GraphicDataView::zoom(double factor)
{
    for (QwtPlot *plot : qAsConst(m_plots)) {
        for (const int axis : {int(QwtPlot::xBottom), int(QwtPlot::yLeft)}) {
            const QwtScaleDiv &div = plot->axisScaleDiv(axis);
            // For 100..200 and a factor of 1.25 the centre is 150 and half is 62.5, which gives
            // 87.5..212.5.
            const double centre = (div.lowerBound() + div.upperBound()) / 2;
            const double half = (div.upperBound() - div.lowerBound()) / 2 * factor;
            plot->setAxisScale(axis, centre - half, centre + half);
        }
        plot->replot();
    }
}

void GraphicDataView::onZoomUpBtnClicked()
{
    zoom(zoomStep);
}

void GraphicDataView::onZoomDownBtnClicked()
{
    zoom(1 / zoomStep);
}

void GraphicDataView::onExportSelectedClicked()
{
    if (m_plots.isEmpty())
        return;
    // With one plot per curve, the first plot's visible range stands for all. On an inverted axis
    // the lower bound is the larger number, hence qMin and qMax.
    const QwtScaleDiv &div = m_plots.first()->axisScaleDiv(QwtPlot::xBottom);
    emit exportSelection(qMin(div.lowerBound(), div.upperBound()),
                         qMax(div.lowerBound(), div.upperBound()));
}

bool GraphicDataView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // Returning true stops the event, so the scroll area does not scroll while the plots zoom.
        // A purely sideways turn has a y of 0 and is handled as usual.
        if (wheel->angleDelta().y() != 0) {
            zoom(wheel->angleDelta().y() > 0 ? zoomStep : 1 / zoomStep);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
