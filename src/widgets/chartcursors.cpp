/*
 * Keeps up to two cursors at slot positions on a strip chart, builds their text readout from each
 * shown trace's history and paints them with that readout over the plot. The readout calls valueAt
 * for each placed cursor and trace. valueAt reads raw slots one by one where they are kept, else
 * the mean of the kept bucket. paint takes the readout's lines and the slot range shown.
 */
#include "chartcursors.h"

#include "fonts.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tq::widgets {

namespace {

const QColor kCursorColor(30, 30, 30);
const char *const kNames[ChartCursors::kCursors] = {"A", "B"};

// Slot position times the sample interval gives seconds with three decimals: slot 247 at 0.05 s
// reads "12.350 s".
QString seconds(double sample, double interval)
{
    return QString::number(sample * interval, 'f', 3) + QStringLiteral(" s");
}

QString valueText(double value, const std::optional<text::CodeScale> &scale, const QString &unit)
{
    // With a code scale the number takes that scale's decimals; without one it takes six
    // significant digits.
    const QString number =
        scale ? QString::fromStdString(text::fixedDecimals(value, text::unitDecimals(*scale)))
              : QString::number(value, 'g', 6);
    return unit.isEmpty() ? number : number + QLatin1Char(' ') + unit;
}

} // namespace

std::optional<double> valueAt(const TraceHistory &history, double sample, std::int64_t joinSlots)
{
    // The fractional position is floored to its slot; a position past the last slot reads the last
    // slot, yet the join limit still counts from the cursor's own slot.
    const auto index = static_cast<std::int64_t>(std::floor(sample));
    if (index < 0 || history.count() == 0)
        return std::nullopt;
    const std::int64_t at = std::min(index, history.count() - 1);
    if (at >= history.firstRawIndex()) {
        // Back from the cursor to the first slot that is not empty, within the join limit.
        const std::int64_t stop = std::max(history.firstRawIndex(), index - joinSlots);
        for (std::int64_t i = at; i >= stop; --i) {
            const TraceHistory::Slot slot = history.slotAt(i);
            if (slot == TraceHistory::Slot::Value)
                return history.rawAt(i);
            if (slot == TraceHistory::Slot::Gap)
                return std::nullopt;
        }
        return std::nullopt;
    }
    // Older slots are kept in buckets: the mean of the bucket at the cursor when its values
    // reach the cursor within the join limit.
    const std::int64_t width = history.keptWidth(at);
    // The bucket starts at the position rounded down to a multiple of its width: slot 1234 in
    // buckets of 16 starts at 1232.
    const std::int64_t start = at - at % width;
    const SlotRun run = history.run(start, width);
    // No value when the bucket's first value lies after the cursor, or when the cursor lies past
    // its last value and a gap follows or the distance exceeds the join limit.
    if (!run.hasValue() || run.firstValue > index ||
        (index > run.lastValue && (run.gapAfter || index - run.lastValue > joinSlots)))
        return std::nullopt;
    const SpanSummary bucket = history.summary(start, start + width);
    if (bucket.summary.moments.count == 0)
        return std::nullopt;
    return bucket.summary.moments.mean;
}

std::optional<double> ChartCursors::position(int i) const
{
    if (i < 0 || i >= m_count)
        return std::nullopt;
    return m_positions[static_cast<std::size_t>(i)];
}

void ChartCursors::place(double sample)
{
    if (m_count < kCursors) {
        m_positions[static_cast<std::size_t>(m_count)] = sample;
        // The post-increment makes the cursor just placed the active one: A after the first place,
        // B after the second.
        m_active = m_count++;
        return;
    }
    m_positions[static_cast<std::size_t>(m_active)] = sample;
}

void ChartCursors::moveTo(int i, double sample)
{
    if (i < 0 || i >= m_count)
        return;
    m_positions[static_cast<std::size_t>(i)] = sample;
    m_active = i;
}

void ChartCursors::moveActive(double samples, double lowest, double highest)
{
    if (m_count == 0)
        return;
    double &p = m_positions[static_cast<std::size_t>(m_active)];
    // The upper bound is raised to lowest when highest falls below it, so std::clamp never gets an
    // inverted range.
    p = std::clamp(p + samples, lowest, std::max(lowest, highest));
}

void ChartCursors::switchActive()
{
    if (m_count == kCursors)
        m_active = 1 - m_active;
}

void ChartCursors::remove()
{
    // The positions stay as they were; the count alone decides which cursors exist.
    m_count = 0;
    m_active = 0;
}

std::optional<std::pair<double, double>> ChartCursors::span() const
{
    if (m_count < kCursors)
        return std::nullopt;
    return std::pair{std::min(m_positions[0], m_positions[1]),
                     std::max(m_positions[0], m_positions[1])};
}

QStringList ChartCursors::readout(const ChartModel &model, const TraceScales &scales) const
{
    QStringList lines;
    if (m_count == 0)
        return lines;
    const double interval = model.sampleInterval();
    QString times;
    for (int i = 0; i < m_count; ++i)
        times += QLatin1String(kNames[i]) + QLatin1Char(' ') +
                 seconds(m_positions[static_cast<std::size_t>(i)], interval) +
                 QStringLiteral("   ");
    if (m_count == kCursors)
        times += QStringLiteral("\u0394t ") + seconds(m_positions[1] - m_positions[0], interval);
    lines << times.trimmed();
    for (int t = 0; t < ChartModel::kTraceCount; ++t) {
        const ChartModel::Trace &trace = model.trace(t);
        if (!trace.visible || trace.history.count() == 0)
            continue;
        const auto &scale = scales[static_cast<std::size_t>(t)];
        const QString unit = model.axisUnit(trace.axis);
        QString line =
            model.legendName(t).isEmpty() ? QStringLiteral("Trace %1").arg(t) : model.legendName(t);
        std::array<std::optional<double>, kCursors> values;
        for (int i = 0; i < m_count; ++i) {
            values[static_cast<std::size_t>(i)] =
                valueAt(trace.history, m_positions[static_cast<std::size_t>(i)], model.joinSlots());
            const auto &v = values[static_cast<std::size_t>(i)];
            line += QStringLiteral("   ") + QLatin1String(kNames[i]) + QLatin1Char(' ') +
                    (v ? valueText(*v, scale, unit) : QStringLiteral("-"));
        }
        // The difference needs a value at both cursors; a "-" at either one leaves it out.
        if (m_count == kCursors && values[0] && values[1])
            line += QStringLiteral("   \u0394 ") + valueText(*values[1] - *values[0], scale, unit);
        lines << line;
    }
    return lines;
}

void ChartCursors::paint(QPainter &painter, const QRect &plot, std::pair<double, double> shown,
                         const QStringList &readout) const
{
    // An empty or inverted shown range would make the x mapping below divide by zero or flip, so
    // nothing is drawn then.
    if (m_count == 0 || !(shown.second > shown.first))
        return;
    painter.save();
    painter.setFont(plotFont(8));
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < m_count; ++i) {
        const double p = m_positions[static_cast<std::size_t>(i)];
        if (p < shown.first || p > shown.second)
            continue;
        const double x =
            plot.left() + (p - shown.first) / (shown.second - shown.first) * (plot.width() - 1);
        painter.setPen(
            QPen(kCursorColor, i == m_active ? 2 : 1, i == 0 ? Qt::SolidLine : Qt::DashLine));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.drawText(QPointF(x + 3, plot.bottom() - 4), QLatin1String(kNames[i]));
    }
    const QFontMetrics metrics(painter.font());
    int width = 0;
    for (const QString &line : readout)
        width = std::max(width, metrics.horizontalAdvance(line));
    const QRect box(plot.left() + 4, plot.top() + 4, width + 8,
                    static_cast<int>(readout.size()) * metrics.height() + 6);
    painter.fillRect(box, QColor(255, 255, 255, 225));
    painter.setPen(QPen(kCursorColor, 1));
    painter.drawRect(box);
    for (int l = 0; l < readout.size(); ++l)
        painter.drawText(box.left() + 4, box.top() + 3 + metrics.ascent() + l * metrics.height(),
                         readout[l]);
    painter.restore();
}

} // namespace tq::widgets
