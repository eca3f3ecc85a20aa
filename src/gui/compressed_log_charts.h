#pragma once
// The charts of the compressed-log window: the GSM signal level and the modem state flags over the time of
// the log, one above the other on the same time axis, and the number of events of each code. What a point
// is comes from the chart model (mlc/mlc_chart.h); these widgets only draw it.

#include "mlc/mlc_chart.h"

#include <optional>
#include <QWidget>
#include <vector>

class QChart;
class QChartView;
class QScrollArea;
class QLabel;

namespace qrl::gui {

class CompressedLogModemChart : public QWidget
{
public:
    explicit CompressedLogModemChart(QWidget* parent = nullptr);

    // Drawn at once while shown, else when the page is next shown.
    void Show(MlcModemChart chart);

    QChart* SignalChart() const { return signal_; }
    QChart* StateChart() const { return states_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void DrawPending();
    void AlignPlotAreas();

    std::optional<MlcModemChart> pending_;
    QChart* signal_;
    QChart* states_;
    QLabel* untimed_;
};

class CompressedLogCountChart : public QWidget
{
public:
    explicit CompressedLogCountChart(QWidget* parent = nullptr);

    void Show(std::vector<MlcEventCount> counts);

    QChart* Chart() const { return chart_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void DrawPending();

    std::optional<std::vector<MlcEventCount>> pending_;
    QChart* chart_;
    QScrollArea* scroll_;
    QChartView* view_;
};

} // namespace qrl::gui
