#pragma once

#include "text/statistics.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QTableWidget;

namespace tq::widgets {

// The samples of one trace over a span, as the statistics window shows them.
struct TraceStatistics {
    QString name;          // "Vin1"
    QString unit;          // "V"; empty: the figures are shown in codes only
    text::CodeScale scale; // how the trace's values read as codes
    text::Summary summary; // every sample of the span
};

// What the statistics window shows at one moment: the span and each shown trace.
struct StatisticsSnapshot {
    QString span; // "Between the cursors: 10:03:12.350 to 10:05:00.000 (107.650 s)"
    QString note; // where the figures are exact when an edge fell inside a kept bucket; or empty
    std::vector<TraceStatistics> traces;
};

// A small non-modal window with the figures of each trace over a span: samples, mean, standard
// deviation (rms), peak-to-peak, minimum and maximum in the trace's unit and in codes, and the
// noise-free and effective bits. It opens, and widens when the traces change, wide enough to
// show every column whole. It asks its source for a fresh snapshot whenever refresh() is
// called, so whoever owns the span calls it when the span or its samples change. Escape closes
// it.
class StatisticsWindow : public QWidget {
    Q_OBJECT
public:
    using Source = std::function<StatisticsSnapshot()>;

    explicit StatisticsWindow(QWidget *parent = nullptr);

    // Where the snapshots come from; shows the first one at once.
    void setSource(Source source);
    // The text of the table's cell (row: figure, column: one trace's unit or codes) as shown.
    QString cellText(int row, int column) const;
    // The heading of a column ("Vin1 (V)", "Vin1 (codes)").
    QString columnHeading(int column) const;
    // Columns and rows of the table.
    int columnCount() const;
    int rowCount() const;
    // The span and the note as shown.
    QString spanText() const;
    QString noteText() const;

public slots:
    // Asks the source again and shows what it gives.
    void refresh();

private:
    void showSnapshot(const StatisticsSnapshot &snapshot);
    // The window's size that shows the whole table, every heading and figure, unclipped.
    QSize wholeTableSize() const;
    // Widens (and heightens) the window to wholeTableSize, within its screen.
    void fitTable();

    Source m_source;
    QLabel *m_span;
    QTableWidget *m_table;
    QLabel *m_note;
    // The columns the window was last fitted to.
    int m_fittedColumns = -1;
};

} // namespace tq::widgets
