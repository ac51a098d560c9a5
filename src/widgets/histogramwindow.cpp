/*
 * A top-level window holding a HistogramView, a combo box that chooses between the span and the
 * whole run, and buttons to save an image or export CSV. A source callback is asked for fresh
 * data, with the current choice, whenever the source is set or the choice changes, and the window
 * title follows the trace. Files are chosen and warnings shown through an injected ChartFileDialog
 * and ChartMessages when set. Otherwise the window creates Qt-backed ones on first use and owns
 * them.
 */
#include "histogramwindow.h"

#include "chartexport.h"
#include "escapeclose.h"
#include "paintedfile.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tq::widgets {

bool saveHistogramImage(const HistogramView &view, const QString &path, QString *error)
{
    // A view not yet laid out has an empty size and is rendered at its size hint, 640×400.
    const QSize size = view.size().isEmpty() ? view.sizeHint() : view.size();
    return savePainted(
        path, size, view.devicePixelRatioF(), view.data().trace,
        [&](QPainter &painter, const QRect &rect) { view.paintHistogram(painter, rect); }, error);
}

bool saveHistogramData(const HistogramData &data, const QString &path, QString *error)
{
    const QByteArray csv = histogramCsv(data);
    // The write counts as done only if every byte of the CSV was written.
    return writeWhole(
        path, [&](QIODevice &device) { return device.write(csv) == csv.size(); }, error);
}

HistogramWindow::HistogramWindow(QWidget *parent)
    : QWidget(parent, Qt::Window), m_view(new HistogramView(this)), m_choice(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Histogram"));
    m_choice->addItem(QStringLiteral("Span, point by point"));
    m_choice->addItem(QStringLiteral("Whole run (exact)"));
    m_choice->setAccessibleName(QStringLiteral("Histogram of"));
    // The combo's signal fires only on a real change, so choosing the current entry again does not
    // ask the source anew.
    connect(m_choice, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    auto *save = new QPushButton(QStringLiteral("Save Image\u2026"), this);
    auto *exportCsv = new QPushButton(QStringLiteral("Export Data\u2026"), this);
    connect(save, &QPushButton::clicked, this, &HistogramWindow::saveImage);
    connect(exportCsv, &QPushButton::clicked, this, &HistogramWindow::exportData);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_choice);
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(exportCsv);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
    resize(720, 480);
    closeWithEscape(*this);
}

HistogramWindow::~HistogramWindow() = default;

void HistogramWindow::setData(HistogramData data)
{
    setWindowTitle(QStringLiteral("Histogram of ") + data.trace);
    m_view->setData(std::move(data));
}

void HistogramWindow::setSource(std::function<HistogramData(bool)> source)
{
    m_source = std::move(source);
    refresh();
}

void HistogramWindow::setWholeRun(bool wholeRun)
{
    // Index 1 is "Whole run (exact)", following the order the items were added; setting the index
    // already shown does not refresh.
    m_choice->setCurrentIndex(wholeRun ? 1 : 0);
}

bool HistogramWindow::isWholeRun() const
{
    return m_choice->currentIndex() == 1;
}

void HistogramWindow::refresh()
{
    // Without a source, a change of choice leaves the shown data as it is.
    if (m_source)
        setData(m_source(isWholeRun()));
}

void HistogramWindow::setFileDialog(ChartFileDialog *dialog)
{
    // The window keeps the pointer without owning it; a null pointer falls back to the Qt-backed
    // dialog.
    m_fileDialog = dialog;
}

void HistogramWindow::setMessages(ChartMessages *messages)
{
    m_messages = messages;
}

ChartFileDialog &HistogramWindow::fileDialog()
{
    if (m_fileDialog)
        return *m_fileDialog;
    // Created on first use and kept for the window's lifetime.
    if (!m_qtDialog)
        m_qtDialog = std::make_unique<QtChartFileDialog>();
    return *m_qtDialog;
}

ChartMessages &HistogramWindow::messages()
{
    if (m_messages)
        return *m_messages;
    if (!m_qtMessages)
        m_qtMessages = std::make_unique<QtChartMessages>();
    return *m_qtMessages;
}

void HistogramWindow::saveImage()
{
    const std::optional<QString> path = fileDialog().chooseSaveFile(
        this, QStringLiteral("Save Image"), QStringLiteral("PNG image (*.png);;SVG image (*.svg)"));
    QString error;
    // A cancelled dialog gives no path, and then nothing is written or reported.
    if (path && !saveHistogramImage(*m_view, *path, &error))
        messages().show(QMessageBox::Warning, QStringLiteral("Save Image"),
                        QStringLiteral("%1 could not be written: %2").arg(*path, error));
}

void HistogramWindow::exportData()
{
    const std::optional<QString> path = fileDialog().chooseSaveFile(
        this, QStringLiteral("Export Data"), QStringLiteral("CSV file (*.csv)"));
    QString error;
    // Exports the data the view holds, which is what the last refresh or setData gave it.
    if (path && !saveHistogramData(m_view->data(), *path, &error))
        messages().show(QMessageBox::Warning, QStringLiteral("Export Data"),
                        QStringLiteral("%1 could not be written: %2").arg(*path, error));
}

} // namespace tq::widgets
