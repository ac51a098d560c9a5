#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QString>

namespace tq::ui {

// A panel with a bevelled face with an optional caption along its top edge. Mouse movement
// over the panel (and over children that ignore it) stops here, so the window's pointer
// setting stays as it was.
class BevelPanel : public QFrame {
    Q_OBJECT
public:
    enum class Bevel { Raised, Inset };

    // A raised panel with caption drawn in captionFont (no caption when empty).
    explicit BevelPanel(const QString &caption = QString(), QWidget *parent = nullptr);

    // The caption along the top edge.
    QString caption() const { return m_caption; }
    // Changes the caption.
    void setCaption(const QString &caption);
    // The caption's font.
    void setCaptionFont(const QFont &font);
    // Raised (the default) or sunk into its parent.
    void setBevel(Bevel bevel);
    // Whether a raised panel draws the thin line a step inside its bevel (it does unless told):
    // off where the panel's own controls sit close to its edge and the line would frame them
    // a second time.
    void setInnerLine(bool shown);
    bool innerLine() const { return m_innerLine; }
    // The colour of the panel's face (the window colour unless set).
    void setFaceColour(const QColor &colour);
    // The colour of the caption text (the window text colour unless set).
    void setCaptionColour(const QColor &colour);
    // Extra horizontal lines drawn on the face, in pixels (the connectors of the bit names).
    void setLines(const QVector<QLine> &lines);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QString m_caption;
    QFont m_captionFont;
    Bevel m_bevel = Bevel::Raised;
    bool m_innerLine = true;
    QColor m_faceColour;
    QColor m_captionColour;
    QVector<QLine> m_lines;
};

} // namespace tq::ui
