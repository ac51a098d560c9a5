#pragma once

#include <QFont>

namespace tq::widgets {

// The window's type faces. "Arial" is drawn with Liberation Sans (metric-compatible);
// "MS Sans Serif", a narrow bitmap face, with the closest installed sans-serif.

// The "Arial" face at a point size, bold or not.
QFont arialFont(qreal pointSize, bool bold = false);
// The "MS Sans Serif" face at a point size, bold or not.
QFont msSansSerifFont(qreal pointSize, bool bold = false);
// Liberation Sans alone at a point size, bold or not: the face the strip chart and the linear
// gauge draw their scales, captions and legends with.
QFont plotFont(qreal pointSize, bool bold = false);

} // namespace tq::widgets
