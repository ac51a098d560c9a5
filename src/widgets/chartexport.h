#pragma once

#include <QByteArray>
#include <QMessageBox>
#include <QString>

#include <optional>
#include <utility>

class QWidget;

namespace tq::widgets {

class StripChart;

// Asks the user where to save what the strip chart exports.
class ChartFileDialog {
public:
    virtual ~ChartFileDialog() = default;
    // Shows a save dialog over parent with the caption and name filters ("PNG image (*.png)");
    // the name chosen, or nullopt when the user cancelled.
    virtual std::optional<QString> chooseSaveFile(QWidget *parent, const QString &caption,
                                                  const QString &filters) = 0;
};

// The chart's save dialog: a QFileDialog that asks before replacing a file.
class QtChartFileDialog : public ChartFileDialog {
public:
    // Runs a modal QFileDialog; nullopt on Cancel.
    std::optional<QString> chooseSaveFile(QWidget *parent, const QString &caption,
                                          const QString &filters) override;
};

// Tells the user why an export failed.
class ChartMessages {
public:
    virtual ~ChartMessages() = default;
    // Shows text under title with icon and returns once the user has read it.
    virtual void show(QMessageBox::Icon icon, const QString &title, const QString &text) = 0;
};

// The chart's messages as modal message boxes over the active window.
class QtChartMessages : public ChartMessages {
public:
    // Runs a modal QMessageBox holding text as plain text.
    void show(QMessageBox::Icon icon, const QString &title, const QString &text) override;
};

// The points of the chart's shown traces in its visible time range as comma-separated text:
// a header row ("Time (s)", then each trace's legend name and unit, the traces in the legend's
// order and unnamed ones after them by number), then one row per slot that holds a value of a
// trace, at the slot's time in seconds since the origin; a trace without a value in that slot
// leaves its cell empty. Where the range reaches back to where the history keeps only min/max
// buckets, one row per bucket that holds a value, at the time of its first value, with each
// trace's min and max in two columns (every row then has both; a value kept as it is has the
// same number in each). Lines end in CR LF; the text is UTF-8.
QByteArray chartDataCsv(const StripChart &chart);
// The same for the slots [range.first, range.second) instead of the visible ones.
QByteArray chartDataCsv(const StripChart &chart, std::pair<double, double> range);

// Writes the chart as shown (its size, zoom and traces, and the cursors with their readout when
// placed) to path: SVG when the name ends in ".svg", PNG otherwise. The file appears only when it
// was written whole. False with the reason in *error on failure.
bool saveChartImage(const StripChart &chart, const QString &path, QString *error);

// Writes the chart's data (chartDataCsv) to path, whole or not at all. False with the reason
// in *error on failure.
bool saveChartData(const StripChart &chart, const QString &path, QString *error);
// Writes chartDataCsv(chart, range) to path, whole or not at all.
bool saveChartData(const StripChart &chart, std::pair<double, double> range, const QString &path,
                   QString *error);

} // namespace tq::widgets
