/*
 * Draws charts from the compressed log in two widgets. The modem widget has a GSM level chart and
 * a state chart with one high/low lane per flag, both on the same time span. The count widget is a
 * horizontal bar chart of events per code. Each widget keeps the newest data in pending_ and draws
 * it only while visible: at once from Show when already visible, otherwise from showEvent. Each
 * draw consumes the pending data and first removes every old series and axis. The modem widget
 * re-aligns its two charts' left margins whenever either plot area changes.
 */
#include "gui/compressed_log_charts.h"

#include "gui/lang_adapter.h"
#include "gui/widget_helpers.h"

#include <algorithm>
#include <cmath>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QScrollArea>
#include <QValueAxis>
#include <QVBoxLayout>

namespace qrl::gui {
namespace {

// A lane of the modem state chart: the line is low while the flag is clear and high while it is set.
constexpr double kLaneLow = 0.2;
constexpr double kLaneHigh = 0.75;
// The level axis reaches at least 5, so a weak signal is not stretched to fill the chart.
constexpr int kMinLevelAxis = 5;
constexpr int kChartMargin = 4;
// Qt Charts elides an axis label that is higher than its share of the axis (less some padding), so every
// category of the count chart gets this much height, and the chart scrolls when they do not all fit.
constexpr int kCountRowHeight = 24;
constexpr int kCountChartFrame = 70;
constexpr int kLabelPixels = 10;

QChartView* MakeView(QChart* chart, QWidget* parent)
{
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFocusPolicy(Qt::NoFocus);
    return view;
}

void SetLeftMargin(QChart* chart, qreal left)
{
    QMargins margins = chart->margins();
    // Margins are set only when the rounded value differs. A new margin moves the plot area, and
    // the resulting plotAreaChanged calls AlignPlotAreas again; an equal value ends that cycle.
    const int wanted = static_cast<int>(std::lround(left));
    if (margins.left() != wanted) {
        margins.setLeft(wanted);
        chart->setMargins(margins);
    }
}

QChart* MakeChart()
{
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setMargins(QMargins(kChartMargin, kChartMargin, kChartMargin, kChartMargin));
    chart->setBackgroundRoundness(0);
    return chart;
}

void ClearChart(QChart* chart)
{
    // removeAllSeries deletes the series. removeAxis only detaches an axis and hands it back, so
    // each axis is deleted here.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

// The module's clock as a point of the local time line (the clock knows no zone, so its wall time is kept).
qreal ChartMs(std::int64_t seconds)
{
    // The module's seconds are split into date and time fields and rebuilt as a local QDateTime.
    const MlcDateTime t = MlcClockDateTime(seconds);
    return static_cast<qreal>(
        QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second)).toMSecsSinceEpoch());
}

QDateTimeAxis* TimeAxis(const MlcModemChart& chart)
{
    auto* axis = new QDateTimeAxis;
    // A log of a single moment still gets a readable span around it.
    const std::int64_t start = chart.start;
    // Start equal to end would give an empty axis; the end is pushed at least 60 s past the start.
    const std::int64_t end = std::max(chart.end, chart.start + 60);
    axis->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ChartMs(start))),
                   QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ChartMs(end))));
    constexpr std::int64_t kDay = 86400;
    // The date is added to the labels only when the span is longer than one day.
    axis->setFormat(end - start > kDay ? "dd.MM HH:mm" : "HH:mm");
    axis->setTickCount(9);
    return axis;
}

QLineSeries* StepSeries(const std::vector<MlcChartPoint>& points, double base, double scale)
{
    auto* series = new QLineSeries;
    QList<QPointF> corners;
    corners.reserve(static_cast<qsizetype>(points.size()));
    for (const MlcChartPoint& p : points)
        corners.append(QPointF(ChartMs(p.seconds), base + scale * p.value));
    series->replace(corners);
    return series;
}

// A step of 1, 2 or 5 times a power of ten that divides 0..most into at most about ten parts.
qreal RoundStep(int most)
{
    // For most = 37: 10 and 20 are too small and 50 covers it, so the step is 5. For most = 120
    // the step is 20, and for most = 0 it is 1.
    for (long long power = 1;; power *= 10) {
        for (long long factor : {1, 2, 5}) {
            if (most <= factor * power * 10)
                return static_cast<qreal>(factor * power);
        }
    }
}

void AddTitledChart(QVBoxLayout* layout, QLabel* title, QChart* chart, int stretch)
{
    layout->addWidget(title);
    // The view is parented to the title's parent, the widget that owns the layout.
    layout->addWidget(MakeView(chart, title->parentWidget()), stretch);
}

} // namespace

CompressedLogModemChart::CompressedLogModemChart(QWidget* parent)
    : QWidget(parent), signal_(MakeChart()), states_(MakeChart())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    untimed_ = new QLabel(this);
    untimed_->setWordWrap(true);
    untimed_->hide();
    layout->addWidget(untimed_);
    AddTitledChart(layout, MakeCaption(this, "SignalChartLabel", "GSM signal level"), signal_, 1);
    // Stretch 2 gives the state chart twice the spare height of the signal chart.
    AddTitledChart(layout, MakeCaption(this, "ModemStateChartLabel", "Modem state"), states_, 2);
    for (QChart* chart : {signal_, states_})
        connect(chart, &QChart::plotAreaChanged, this, [this] { AlignPlotAreas(); });
}

void CompressedLogModemChart::AlignPlotAreas()
{
    // One moment is at the same x in both charts: the chart with the narrower axis labels on the left gets
    // the difference as margin.
    const qreal signalLabels = signal_->plotArea().left() - signal_->margins().left();
    const qreal stateLabels = states_->plotArea().left() - states_->margins().left();
    const qreal left = std::max(signalLabels, stateLabels) + kChartMargin;
    SetLeftMargin(signal_, left - signalLabels);
    SetLeftMargin(states_, left - stateLabels);
}

void CompressedLogModemChart::Show(MlcModemChart chart)
{
    // Replaces any data not yet drawn; only the newest is ever drawn.
    pending_ = std::move(chart);
    if (isVisible())
        DrawPending();
}

void CompressedLogModemChart::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    DrawPending();
}

void CompressedLogModemChart::DrawPending()
{
    if (!pending_)
        return;
    // The data is moved out and reset before drawing, so a later showEvent finds nothing and does
    // not draw twice.
    const MlcModemChart chart = std::move(*pending_);
    pending_.reset();
    ClearChart(signal_);
    ClearChart(states_);
    const QString note = ToQString(MlcChartNote(chart));
    untimed_->setText(note);
    untimed_->setVisible(!note.isEmpty());
    // Without times, both charts stay cleared and only the note is shown.
    if (!chart.hasTime)
        return;

    QLineSeries* level = StepSeries(chart.level, 0, 1);
    level->setName("GSM");
    level->setPen(QPen(QColor(0x2E, 0x7D, 0x32), 2));
    signal_->addSeries(level);
    QDateTimeAxis* signalTime = TimeAxis(chart);
    signal_->addAxis(signalTime, Qt::AlignBottom);
    auto* levels = new QValueAxis;
    // A highest level of 3 gives an axis of 0 to 5.5; the extra half keeps the top line off the
    // edge.
    const int top = std::max(kMinLevelAxis, chart.maxLevel);
    levels->setRange(0, top + 0.5);
    levels->setTickType(QValueAxis::TicksDynamic);
    levels->setTickAnchor(0);
    // Ticks are anchored at 0 with an interval of 1, so every whole level is labelled.
    levels->setTickInterval(1);
    levels->setLabelFormat("%d");
    QFont small = levels->labelsFont();
    small.setPixelSize(kLabelPixels);
    levels->setLabelsFont(small);
    signal_->addAxis(levels, Qt::AlignLeft);
    level->attachAxis(signalTime);
    level->attachAxis(levels);

    QDateTimeAxis* stateTime = TimeAxis(chart);
    states_->addAxis(stateTime, Qt::AlignBottom);
    auto* lanes = new QCategoryAxis;
    lanes->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    lanes->setStartValue(0);
    for (std::size_t i = 0; i < chart.lanes.size(); ++i) {
        const MlcStateLane& lane = chart.lanes[i];
        const QString name = QString::fromLatin1(lane.name.data(), static_cast<qsizetype>(lane.name.size()));
        // Category i ends at i + 1 with a centred label, so lane i spans i to i + 1 and its line
        // runs between i + 0.2 and i + 0.75.
        lanes->append(name, static_cast<qreal>(i + 1));
        QLineSeries* series = StepSeries(lane.points, static_cast<double>(i) + kLaneLow, kLaneHigh - kLaneLow);
        series->setName(name);
        states_->addSeries(series);
        QPen pen = series->pen(); // the theme's colour of the lane
        pen.setWidth(2);
        series->setPen(pen);
    }
    // At least 1, so a chart with no lanes still gets a non-empty range.
    lanes->setRange(0, static_cast<qreal>(std::max<std::size_t>(1, chart.lanes.size())));
    states_->addAxis(lanes, Qt::AlignLeft);
    // The series are attached only after the chart holds both axes; attaching requires the axis to
    // be on the chart.
    for (QAbstractSeries* series : states_->series()) {
        series->attachAxis(stateTime);
        series->attachAxis(lanes);
    }
}

CompressedLogCountChart::CompressedLogCountChart(QWidget* parent) : QWidget(parent), chart_(MakeChart())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(MakeCaption(this, "EventCountsLabel", "Number of events of each code"));
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("EventCountsScroll");
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    view_ = MakeView(chart_, scroll_);
    scroll_->setWidget(view_);
    layout->addWidget(scroll_, 1);
}

void CompressedLogCountChart::Show(std::vector<MlcEventCount> counts)
{
    pending_ = std::move(counts);
    if (isVisible())
        DrawPending();
}

void CompressedLogCountChart::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    DrawPending();
}

void CompressedLogCountChart::DrawPending()
{
    if (!pending_)
        return;
    const std::vector<MlcEventCount> counts = std::move(*pending_);
    pending_.reset();
    ClearChart(chart_);
    // No counts leave the chart cleared and empty.
    if (counts.empty())
        return;
    // The first code at the top: a horizontal bar chart draws its first category at the bottom.
    auto* set = new QBarSet("Events");
    QStringList categories;
    int most = 0;
    for (auto it = counts.rbegin(); it != counts.rend(); ++it) {
        *set << it->count;
        categories << QString::number(it->code) + " " + ToQString(it->name);
        most = std::max(most, it->count);
    }
    set->setColor(QColor(0x8A, 0x8A, 0xD0));
    // Bar labels use the window text colour so they stay readable with the current palette.
    set->setLabelColor(palette().color(QPalette::WindowText));
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    series->setBarWidth(0.8);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart_->addSeries(series);
    auto* names = new QBarCategoryAxis;
    names->append(categories);
    chart_->addAxis(names, Qt::AlignLeft);
    auto* values = new QValueAxis;
    // Room for the count written after the longest bar.
    values->setRange(0, most * 1.12 + 1);
    values->setTickType(QValueAxis::TicksDynamic);
    values->setTickAnchor(0);
    values->setTickInterval(RoundStep(most));
    values->setLabelFormat("%d");
    chart_->addAxis(values, Qt::AlignBottom);
    series->attachAxis(names);
    series->attachAxis(values);
    // Ten codes need at least 310 px. The resizable scroll area scrolls when that is taller than
    // the room available.
    view_->setMinimumHeight(static_cast<int>(counts.size()) * kCountRowHeight + kCountChartFrame);
}

} // namespace qrl::gui
