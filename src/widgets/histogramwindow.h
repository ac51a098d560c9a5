#pragma once

#include "histogramview.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace tq::widgets {

class ChartFileDialog;
class ChartMessages;

// Writes the histogram as view draws it to path at the view's size: SVG when the name ends in
// ".svg", PNG otherwise; whole or not at all. False with the reason in *error.
bool saveHistogramImage(const HistogramView &view, const QString &path, QString *error);
// Writes histogramCsv(data) to path, whole or not at all. False with the reason in *error.
bool saveHistogramData(const HistogramData &data, const QString &path, QString *error);

// A resizable window with the code histogram of one trace and two buttons: "Save Image…" (PNG
// or SVG) and "Export Data…" (CSV: code, value, count). Not modal; Escape closes it.
class HistogramWindow : public QWidget {
    Q_OBJECT
public:
    explicit HistogramWindow(QWidget *parent = nullptr);
    ~HistogramWindow() override;

    // Shows data.
    void setData(HistogramData data);
    // Where the histogram comes from: source(false) the span's, point by point, source(true)
    // the trace's whole run (exact); the window shows the one the user chose, now.
    void setSource(std::function<HistogramData(bool wholeRun)> source);
    // Chooses the whole run (true) or the span (false), as the window's list does.
    void setWholeRun(bool wholeRun);
    bool isWholeRun() const;
    HistogramView &view() { return *m_view; }
    // Replaces the save dialog and the message boxes (tests); nullptr restores the Qt ones.
    void setFileDialog(ChartFileDialog *dialog);
    void setMessages(ChartMessages *messages);

public slots:
    // Asks for a file name and writes the image there; a failure gets a message.
    void saveImage();
    // Asks for a file name and writes the CSV there; a failure gets a message.
    void exportData();

private:
    ChartFileDialog &fileDialog();
    ChartMessages &messages();

    void refresh();

    HistogramView *m_view;
    QComboBox *m_choice;
    std::function<HistogramData(bool)> m_source;
    ChartFileDialog *m_fileDialog = nullptr;
    ChartMessages *m_messages = nullptr;
    std::unique_ptr<ChartFileDialog> m_qtDialog;
    std::unique_ptr<ChartMessages> m_qtMessages;
};

} // namespace tq::widgets
