#pragma once

#include "text/statistics.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

namespace tq::widgets {

// The code histogram of one trace and what it was made from.
struct HistogramData {
    QString trace;                     // "Vin1"
    QString unit;                      // "V"; empty: codes only
    text::CodeScale scale;             // how codes read in the unit
    std::vector<std::uint64_t> counts; // samples of each code, one entry per code
    QString source; // "Span kept sample by sample: ..." or "Whole run since the chart was cleared"
};

// The codes a histogram shows: from the lowest to the highest code counted, widened to three and
// a half standard deviations either side of the mean and by one code, within the converter's
// codes. nullopt when nothing is counted.
std::optional<std::pair<int, int>> shownCodes(const HistogramData &data);

// "code,value,count" then one row per code from the lowest to the highest counted (empty codes
// between included; value in the unit, or the code without one), lines ending in CR LF.
QByteArray histogramCsv(const HistogramData &data);

// One bar per code with its count; the codes between the lowest and the highest counted that
// hold nothing are marked in red under the axis (a missing code); vertical marks at the mean,
// +-1 and +-3 standard deviations; the normal curve of that mean and deviation over the bars;
// a title with the figures and the source.
class HistogramView : public QWidget {
    Q_OBJECT
public:
    explicit HistogramView(QWidget *parent = nullptr);

    // Shows data; repaints.
    void setData(HistogramData data);
    const HistogramData &data() const { return m_data; }
    // The title's two lines: the trace with its figures, then the source.
    QString titleText() const;
    // Draws the histogram into rect (used by paintEvent and by the image export).
    void paintHistogram(QPainter &painter, const QRect &rect) const;
    // Left edge of code's bar in a view of rect (for tests and the screenshots).
    double codeX(const QRect &rect, double code) const;

    QSize sizeHint() const override { return {640, 400}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Frame; // the plot's geometry for one paint
    Frame frame(const QRect &rect) const;
    void paintAxes(QPainter &painter, const Frame &f) const;
    void paintBars(QPainter &painter, const Frame &f) const;
    void paintMarksAndCurve(QPainter &painter, const Frame &f) const;

    HistogramData m_data;
    std::optional<text::Figures> m_figures;
};

} // namespace tq::widgets
