/*
 * Draws a code histogram and writes it as CSV. setData stores the counts and computes the figures
 * once. Each paint builds a Frame from the target rect, which holds the shown code range from
 * shownCodes and a rounded count for the plot's top. It then draws the title, bars, marks and
 * curve, and axes in that order, so the axes lie over the bars. Without figures only the title is
 * drawn. codeX gives callers the same bar geometry.
 */
#include "histogramview.h"

#include "axisscale.h"
#include "fonts.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tq::widgets {

namespace {

const QColor kBar(70, 110, 180);
const QColor kMissing(220, 0, 0);
const QColor kMark(0, 0, 0);
const QColor kCurve(200, 90, 0);

QString fromStd(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

// Example: mean 100, deviation 2, min 95 and max 104 give a spread of 7, so low = floor(min(95,
// 93)) - 1 = 92 and high = ceil(max(104, 107)) + 1 = 108, then both are clamped to the codes the
// counts hold.
std::optional<std::pair<int, int>> shownCodes(const HistogramData &data)
{
    const text::Summary summary = text::summaryOfCounts(data.counts, data.scale);
    const std::optional<text::Figures> f = text::figures(summary, data.scale);
    if (!f)
        return std::nullopt;
    const double spread = 3.5 * f->deviationCodes;
    const int last = static_cast<int>(data.counts.size()) - 1;
    const int low = static_cast<int>(std::floor(std::min(f->minCodes, f->meanCodes - spread))) - 1;
    const int high = static_cast<int>(std::ceil(std::max(f->maxCodes, f->meanCodes + spread))) + 1;
    return std::pair{std::clamp(low, 0, last), std::clamp(high, 0, last)};
}

QByteArray histogramCsv(const HistogramData &data)
{
    QByteArray csv = "code,value,count\r\n";
    // low starts past the end and high at 0, so when no code is counted low > high and only the
    // header is written.
    std::size_t low = data.counts.size(), high = 0;
    for (std::size_t c = 0; c < data.counts.size(); ++c) {
        if (data.counts[c] != 0) {
            low = std::min(low, c);
            high = c;
        }
    }
    const int decimals = text::unitDecimals(data.scale);
    // Example: counts {0,3,0,5} give rows for codes 1, 2 (count 0) and 3.
    for (std::size_t c = low; c <= high && c < data.counts.size(); ++c) {
        const double value = data.scale.valueOf(static_cast<double>(c));
        // Without a unit the value column repeats the code; with one, the value uses the unit's
        // decimals.
        csv += QByteArray::number(static_cast<qulonglong>(c)) + ',' +
               QByteArray::fromStdString(
                   data.unit.isEmpty() ? std::to_string(c) : text::fixedDecimals(value, decimals)) +
               ',' + QByteArray::number(static_cast<qulonglong>(data.counts[c])) + "\r\n";
    }
    return csv;
}

struct HistogramView::Frame {
    QRectF plot;
    int low = 0, high = 0; // codes shown
    double countTop = 1;   // count at the plot's top
};

HistogramView::HistogramView(QWidget *parent) : QWidget(parent)
{
    // paintHistogram fills its whole rect, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 220);
}

void HistogramView::setData(HistogramData data)
{
    m_data = std::move(data);
    m_figures = text::figures(text::summaryOfCounts(m_data.counts, m_data.scale), m_data.scale);
    update();
}

QString HistogramView::titleText() const
{
    if (!m_figures)
        return m_data.trace + QStringLiteral(": no samples\n") + m_data.source;
    const std::vector<text::FigureRow> rows = text::figureRows(*m_figures, m_data.scale);
    const auto figure = [&](std::size_t row) {
        QString text = fromStd(rows[row].inCodes) + QStringLiteral(" codes");
        if (!m_data.unit.isEmpty())
            text += QStringLiteral(" (") + fromStd(rows[row].inUnit) + QLatin1Char(' ') +
                    m_data.unit + QLatin1Char(')');
        return text;
    };
    return m_data.trace + QStringLiteral(": ") + fromStd(rows[0].inCodes) +
           QStringLiteral(" samples, mean ") + figure(1) + QStringLiteral(", \u03c3 ") + figure(2) +
           QStringLiteral(", p-p ") + fromStd(rows[3].inCodes) + QStringLiteral(" codes\n") +
           m_data.source;
}

HistogramView::Frame HistogramView::frame(const QRect &rect) const
{
    Frame f;
    // The margins leave room for the count labels on the left, the title and mark labels above,
    // and the two-line code and value labels below.
    f.plot = QRectF(rect).adjusted(56, 46, -16, -46);
    const auto codes = shownCodes(m_data);
    if (codes) {
        f.low = codes->first;
        f.high = codes->second;
    }
    // top starts at 1, so a shown range holding only zeros still gives a nonzero scale.
    double top = 1;
    for (int c = f.low; c <= f.high && c < static_cast<int>(m_data.counts.size()); ++c)
        top = std::max(top, static_cast<double>(m_data.counts[static_cast<std::size_t>(c)]));
    // The normal curve's height at the mean is included so the curve is not cut off when it rises
    // above every bar.
    if (m_figures && m_figures->deviationCodes > 0)
        top = std::max(top, text::normalCount(static_cast<double>(m_figures->count),
                                              m_figures->meanCodes, m_figures->deviationCodes,
                                              m_figures->meanCodes));
    const double step = niceStep(top / 5);
    // This leaves at least 5% headroom and lands on a whole step; if niceStep(46) gives 50, a top
    // of 230 becomes ceil(241.5 / 50) × 50 = 250.
    f.countTop = std::ceil(top * 1.05 / step) * step;
    return f;
}

double HistogramView::codeX(const QRect &rect, double code) const
{
    const Frame f = frame(rect);
    // Each shown code gets width / (high - low + 1); a 500 px plot showing codes 90 to 109 gives
    // 25 px per code, so code 95 starts 125 px from the left edge.
    return f.plot.left() + (code - f.low) * f.plot.width() / (f.high - f.low + 1);
}

void HistogramView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintHistogram(painter, rect());
}

void HistogramView::paintHistogram(QPainter &painter, const QRect &rect) const
{
    // Filled white because the widget is marked opaque and nothing else clears it.
    painter.fillRect(rect, Qt::white);
    painter.setFont(plotFont(9));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(rect).adjusted(8, 4, -8, 0), Qt::AlignLeft | Qt::AlignTop, titleText());
    if (!m_figures)
        return;
    const Frame f = frame(rect);
    paintBars(painter, f);
    paintMarksAndCurve(painter, f);
    paintAxes(painter, f);
}

void HistogramView::paintAxes(QPainter &painter, const Frame &f) const
{
    painter.setPen(QPen(Qt::black, 0));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawLine(f.plot.bottomLeft(), f.plot.bottomRight());
    painter.drawLine(f.plot.bottomLeft(), f.plot.topLeft());
    const double perCode = f.plot.width() / (f.high - f.low + 1);
    // Labels are spaced about 70 px apart and never closer than one code; at 3.5 px per code
    // niceStep is asked for a step of about 20 codes.
    const double codeStep = niceStep(std::max(1.0, 70.0 / perCode));
    const int decimals = text::unitDecimals(m_data.scale);
    // The first tick is the first multiple of codeStep at or above low; ticks sit at bar centres
    // (+0.5).
    for (double c = std::ceil(f.low / codeStep) * codeStep; c <= f.high; c += codeStep) {
        const double x = f.plot.left() + (c - f.low + 0.5) * perCode;
        painter.drawLine(QPointF(x, f.plot.bottom()), QPointF(x, f.plot.bottom() + 4));
        QString label = QString::number(static_cast<int>(c));
        if (!m_data.unit.isEmpty())
            label += QLatin1Char('\n') +
                     fromStd(text::fixedDecimals(m_data.scale.valueOf(c), decimals)) +
                     QLatin1Char(' ') + m_data.unit;
        painter.drawText(QRectF(x - 50, f.plot.bottom() + 8, 100, 34),
                         Qt::AlignHCenter | Qt::AlignTop, label);
    }
    const double countStep = niceStep(f.countTop / 5);
    // The half-step slack stops floating-point rounding from dropping the tick at countTop itself.
    for (double n = 0; n <= f.countTop + countStep / 2; n += countStep) {
        const double y = f.plot.bottom() - n / f.countTop * f.plot.height();
        painter.drawLine(QPointF(f.plot.left() - 4, y), QPointF(f.plot.left(), y));
        painter.drawText(QRectF(0, y - 8, f.plot.left() - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(n, 'g', 10));
    }
}

void HistogramView::paintBars(QPainter &painter, const Frame &f) const
{
    const double perCode = f.plot.width() / (f.high - f.low + 1);
    // A one-pixel gap separates bars only when each is at least 4 px wide; a bar or missing mark
    // never gets narrower than 1 or 2 px.
    const double gap = perCode >= 4 ? 1 : 0;
    const auto [lowest, highest] = std::pair{m_figures->minCodes, m_figures->maxCodes};
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int c = f.low; c <= f.high; ++c) {
        const double x = f.plot.left() + (c - f.low) * perCode;
        const auto count = static_cast<double>(m_data.counts[static_cast<std::size_t>(c)]);
        if (count > 0) {
            const double h = count / f.countTop * f.plot.height();
            painter.fillRect(QRectF(x, f.plot.bottom() - h, std::max(perCode - gap, 1.0), h), kBar);
        } else if (c > lowest && c < highest) {
            // A missing code inside the filled range: a red mark under the axis.
            painter.fillRect(QRectF(x, f.plot.bottom() + 1, std::max(perCode - gap, 2.0), 5),
                             kMissing);
        }
    }
}

void HistogramView::paintMarksAndCurve(QPainter &painter, const Frame &f) const
{
    const double perCode = f.plot.width() / (f.high - f.low + 1);
    // xOf puts a code at the centre of its bar, matching the ticks in paintAxes.
    const auto xOf = [&](double code) { return f.plot.left() + (code - f.low + 0.5) * perCode; };
    const double mean = m_figures->meanCodes;
    const double sigma = m_figures->deviationCodes;
    const struct {
        double at;
        Qt::PenStyle style;
        const char *label;
    } marks[] = {{mean, Qt::SolidLine, "mean"},
                 {mean - sigma, Qt::DashLine, "-1\u03c3"},
                 {mean + sigma, Qt::DashLine, "+1\u03c3"},
                 {mean - 3 * sigma, Qt::DotLine, "-3\u03c3"},
                 {mean + 3 * sigma, Qt::DotLine, "+3\u03c3"}};
    for (const auto &mark : marks) {
        // Marks beyond the outer edges of the first and last bars are skipped, and with zero
        // deviation the σ marks would all sit on the mean, so only the mean is drawn.
        if (mark.at < f.low - 0.5 || mark.at > f.high + 0.5 || (sigma <= 0 && mark.at != mean))
            continue;
        const double x = xOf(mark.at);
        painter.setPen(QPen(kMark, 1, mark.style));
        painter.drawLine(QPointF(x, f.plot.top()), QPointF(x, f.plot.bottom()));
        painter.drawText(QRectF(x - 30, f.plot.top() - 14, 60, 14), Qt::AlignCenter,
                         QString::fromUtf8(mark.label));
    }
    if (sigma <= 0)
        return;
    // The expected count per code of a normal distribution with the same mean and deviation.
    QPainterPath curve;
    const double n = static_cast<double>(m_figures->count);
    // One curve point per 2 px of plot width, with at least two segments.
    const int steps = static_cast<int>(std::max(2.0, f.plot.width() / 2));
    for (int i = 0; i <= steps; ++i) {
        // The curve runs from the left edge of the first bar (low - 0.5) to the right edge of the
        // last (high + 0.5).
        const double code = f.low - 0.5 + (f.high - f.low + 1) * static_cast<double>(i) / steps;
        const double y = f.plot.bottom() -
                         text::normalCount(n, mean, sigma, code) / f.countTop * f.plot.height();
        i == 0 ? curve.moveTo(xOf(code), y) : curve.lineTo(xOf(code), y);
    }
    // Antialiasing is used only for the curve; paintAxes turns it off again, so the axes stay on
    // whole pixels.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(kCurve, 2));
    painter.drawPath(curve);
}

} // namespace tq::widgets
