/*
 * Shows a table of figures for each trace: a column in the trace's unit when it has one, then a
 * column in codes, with the rows given by the figure rows. setSource stores a callback, and
 * refresh pulls a snapshot through it; showSnapshot rebuilds the whole table each time. It fits
 * the window to the table only when the column count changes, so a size the user chose survives
 * refreshes of the same traces.
 */
#include "statisticswindow.h"

#include "escapeclose.h"

#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tq::widgets {

namespace {

// Figures shown for a trace with no sample in the span: empty rows.
const text::Figures kNoFigures{};

// Right-aligned, and selectable but not editable.
QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

StatisticsWindow::StatisticsWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool), m_span(new QLabel(this)), m_table(new QTableWidget(this)),
      m_note(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Statistics"));
    m_span->setWordWrap(true);
    m_note->setWordWrap(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_span);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_note);
    resize(560, 330);
    closeWithEscape(*this);
}

void StatisticsWindow::setSource(Source source)
{
    m_source = std::move(source);
    refresh();
}

// Without a source, nothing changes.
void StatisticsWindow::refresh()
{
    if (m_source)
        showSnapshot(m_source());
}

void StatisticsWindow::showSnapshot(const StatisticsSnapshot &snapshot)
{
    m_span->setText(snapshot.span);
    m_note->setText(snapshot.note);
    m_note->setVisible(!snapshot.note.isEmpty());

    QStringList headings;
    std::vector<std::vector<text::FigureRow>> columns; // per trace
    std::vector<bool> withUnit;
    for (const TraceStatistics &trace : snapshot.traces) {
        const std::optional<text::Figures> figures = text::figures(trace.summary, trace.scale);
        std::vector<text::FigureRow> rows =
            text::figureRows(figures.value_or(kNoFigures), trace.scale);
        // A trace with no figures still gets the rows built from empty figures; "-" goes where a
        // value would be, except count, which reads "0", and the unit entries that are empty stay
        // empty.
        if (!figures) {
            for (text::FigureRow &row : rows) {
                row.inUnit = row.inUnit.empty() ? "" : "-";
                row.inCodes = row.key == "count" ? "0" : "-";
            }
        }
        const bool unit = !trace.unit.isEmpty();
        if (unit)
            headings << trace.name + QStringLiteral(" (") + trace.unit + QLatin1Char(')');
        headings << trace.name + QStringLiteral(" (codes)");
        columns.push_back(std::move(rows));
        withUnit.push_back(unit);
    }
    // Row count and row labels come from empty figures with a default scale; each trace's rows are
    // put against them by index.
    const std::vector<text::FigureRow> labels = text::figureRows(kNoFigures, text::CodeScale{});
    m_table->clear();
    m_table->setRowCount(static_cast<int>(labels.size()));
    m_table->setColumnCount(static_cast<int>(headings.size()));
    m_table->setHorizontalHeaderLabels(headings);
    QStringList rowLabels;
    for (const text::FigureRow &row : labels)
        rowLabels << QString::fromUtf8(row.label.data(), static_cast<int>(row.label.size()));
    m_table->setVerticalHeaderLabels(rowLabels);
    int column = 0;
    for (std::size_t t = 0; t < columns.size(); ++t) {
        for (std::size_t r = 0; r < columns[t].size(); ++r) {
            const text::FigureRow &row = columns[t][r];
            if (withUnit[t])
                m_table->setItem(static_cast<int>(r), column,
                                 cell(QString::fromStdString(row.inUnit)));
            // A trace's codes column follows its unit column: traces A (with unit) and B (without)
            // fill columns 0 and 1 for A, and column 2 for B.
            m_table->setItem(static_cast<int>(r), column + (withUnit[t] ? 1 : 0),
                             cell(QString::fromStdString(row.inCodes)));
        }
        column += withUnit[t] ? 2 : 1;
    }
    // Refitting only when the column count changes keeps repeated refreshes from resizing the
    // window again.
    if (m_table->columnCount() != m_fittedColumns) {
        m_fittedColumns = m_table->columnCount();
        fitTable();
    }
}

QSize StatisticsWindow::wholeTableSize() const
{
    QHeaderView *across = m_table->horizontalHeader();
    QHeaderView *down = m_table->verticalHeader();
    // The sections are sized to their contents first, so length() measures the full columns.
    across->resizeSections(QHeaderView::ResizeToContents);
    const int frame = 2 * m_table->frameWidth();
    const int rowHeads = down->isHidden() ? 0 : down->sizeHint().width();
    const int columnHeads = across->isHidden() ? 0 : across->sizeHint().height();
    const QSize table(rowHeads + across->length() + frame, columnHeads + down->length() + frame);

    const QMargins margins = layout()->contentsMargins();
    const int spacing = layout()->spacing();
    // The span label's height is taken at the table's width, as it wraps there; the note is
    // counted only while it is shown.
    int height = margins.top() + m_span->heightForWidth(table.width()) + spacing + table.height() +
                 margins.bottom();
    if (!m_note->isHidden()) {
        height += spacing + m_note->heightForWidth(table.width());
    }
    return QSize(margins.left() + table.width() + margins.right(), height);
}

void StatisticsWindow::fitTable()
{
    // The window is never made smaller than it is now, and never larger than the screen's free
    // area less the window manager's frame.
    QSize wanted = wholeTableSize().expandedTo(size());
    if (const QScreen *s = screen()) {
        // The window manager's border comes around it; leave it the room.
        const QSize border = frameGeometry().size() - size();
        wanted = wanted.boundedTo(s->availableGeometry().size() - border);
    }
    if (wanted != size()) {
        resize(wanted);
    }
}

QString StatisticsWindow::cellText(int row, int column) const
{
    const QTableWidgetItem *item = m_table->item(row, column);
    return item ? item->text() : QString();
}

QString StatisticsWindow::columnHeading(int column) const
{
    const QTableWidgetItem *item = m_table->horizontalHeaderItem(column);
    return item ? item->text() : QString();
}

int StatisticsWindow::columnCount() const
{
    return m_table->columnCount();
}

int StatisticsWindow::rowCount() const
{
    return m_table->rowCount();
}

QString StatisticsWindow::spanText() const
{
    return m_span->text();
}

QString StatisticsWindow::noteText() const
{
    return m_note->text();
}

} // namespace tq::widgets
