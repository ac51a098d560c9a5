#include "chartexport.h"

#include "axisscale.h"
#include "paintedfile.h"
#include "stripchart.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <vector>

namespace tq::widgets {

namespace {

// One row of the export: the slots [start, start + width), written at the time of slot time.
struct Row {
    std::int64_t start;
    std::int64_t width;
    std::int64_t time;
};

// A field quoted when it holds a comma, a quote or a line break.
QByteArray csvField(const QString &text)
{
    QByteArray field = text.toUtf8();
    if (field.contains(',') || field.contains('"') || field.contains('\n') ||
        field.contains('\r')) {
        field.replace("\"", "\"\"");
        field = '"' + field + '"';
    }
    return field;
}

// The shortest text that reads back as the same single-precision value.
QByteArray floatText(float value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return QByteArray(buffer, static_cast<int>(end - buffer));
}

// The traces the export writes, shown and holding at least one point: those the legend names
// in its order, then any unnamed ones by number.
std::vector<int> exportedTraces(const StripChart &chart)
{
    std::vector<int> order = chart.model().legendOrder();
    for (int t = 0; t < StripChart::kTraceCount; ++t) {
        if (std::find(order.begin(), order.end(), t) == order.end())
            order.push_back(t);
    }
    std::vector<int> traces;
    for (int t : order) {
        if (chart.isTraceVisible(t) && chart.pointCount(t) > 0)
            traces.push_back(t);
    }
    return traces;
}

// The rows of the slots [first, last) that hold a value of a trace: one per slot where the
// slots are kept one by one, else each as wide as the coarsest of the traces keeps it, so every
// trace's buckets fall wholly inside one row. A row's time is that of its first value.
std::vector<Row> exportedRows(const StripChart &chart, const std::vector<int> &traces, double first,
                              double last)
{
    std::int64_t count = 0;
    for (int t : traces)
        count = std::max(count, chart.history(t).count());
    const std::int64_t end =
        std::min(count, static_cast<std::int64_t>(std::ceil(std::max(last, 0.0))));
    std::vector<Row> rows;
    std::int64_t index = static_cast<std::int64_t>(std::ceil(std::max(first, 0.0)));
    while (index < end) {
        std::int64_t width = 1;
        for (int t : traces)
            width = std::max(width, chart.history(t).keptWidth(index));
        index -= index % width;
        std::int64_t time = -1;
        for (int t : traces) {
            const SlotRun run = chart.history(t).run(index, width);
            if (run.hasValue() && (time < 0 || run.firstValue < time))
                time = run.firstValue;
        }
        if (time >= 0)
            rows.push_back({index, width, time});
        index += width;
    }
    return rows;
}

QString traceHeading(const StripChart &chart, int trace, const char *part)
{
    QString name = chart.legendName(trace);
    if (name.isEmpty())
        name = QStringLiteral("Trace %1").arg(trace);
    if (part != nullptr)
        name += QLatin1Char(' ') + QLatin1String(part);
    const QString unit = chart.axisUnit(chart.traceAxis(trace));
    return unit.isEmpty() ? name : name + QStringLiteral(" (") + unit + QLatin1Char(')');
}

} // namespace

std::optional<QString> QtChartFileDialog::chooseSaveFile(QWidget *parent, const QString &caption,
                                                         const QString &filters)
{
    QFileDialog dialog(parent, caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    QString file = dialog.selectedFiles().first();
    // A name typed without a suffix takes the one of the filter chosen.
    const QRegularExpressionMatch suffix =
        QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(dialog.selectedNameFilter());
    if (QFileInfo(file).suffix().isEmpty() && suffix.hasMatch())
        file += QLatin1Char('.') + suffix.captured(1);
    return file;
}

void QtChartMessages::show(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QByteArray chartDataCsv(const StripChart &chart)
{
    return chartDataCsv(chart, chart.visibleTimeRange());
}

QByteArray chartDataCsv(const StripChart &chart, std::pair<double, double> range)
{
    const std::vector<int> traces = exportedTraces(chart);
    const std::vector<Row> rows = exportedRows(chart, traces, range.first, range.second);
    const bool pairs = !rows.empty() && rows.front().width > 1;

    QByteArray csv = "Time (s)";
    for (int t : traces) {
        if (pairs) {
            csv += ',' + csvField(traceHeading(chart, t, "min"));
            csv += ',' + csvField(traceHeading(chart, t, "max"));
        } else {
            csv += ',' + csvField(traceHeading(chart, t, nullptr));
        }
    }
    csv += "\r\n";

    const int decimals = decimalsFor(chart.sampleInterval());
    for (const Row &row : rows) {
        csv += QByteArray::number(static_cast<double>(row.time) * chart.sampleInterval(), 'f',
                                  decimals);
        for (int t : traces) {
            const MinMax m = chart.history(t).stretch(row.start, row.width);
            csv += ',';
            if (m.valid())
                csv += floatText(m.min);
            if (pairs) {
                csv += ',';
                if (m.valid())
                    csv += floatText(m.max);
            }
        }
        csv += "\r\n";
    }
    return csv;
}

bool saveChartImage(const StripChart &chart, const QString &path, QString *error)
{
    return savePainted(
        path, chart.size(), chart.devicePixelRatioF(), chart.caption(0),
        [&](QPainter &painter, const QRect &rect) {
            chart.paintChart(painter, rect);
            chart.paintImageOverlay(painter, rect);
        },
        error);
}

bool saveChartData(const StripChart &chart, const QString &path, QString *error)
{
    return saveChartData(chart, chart.visibleTimeRange(), path, error);
}

bool saveChartData(const StripChart &chart, std::pair<double, double> range, const QString &path,
                   QString *error)
{
    const QByteArray csv = chartDataCsv(chart, range);
    return writeWhole(
        path, [&](QIODevice &device) { return device.write(csv) == csv.size(); }, error);
}

} // namespace tq::widgets
