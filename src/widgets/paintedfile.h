#pragma once

#include <QIODevice>
#include <QRect>
#include <QString>

#include <functional>

class QPainter;

namespace tq::widgets {

// Writes a file through write, whole or not at all: a temporary file renamed once complete, so
// an existing file is kept when writing fails. False with the reason in *error on failure.
bool writeWhole(const QString &path, const std::function<bool(QIODevice &)> &write, QString *error);

// Draws what paint draws into rect (origin 0, 0) into path: SVG (vectors, with title) when the
// name ends in ".svg", otherwise PNG at devicePixelRatio on white. Whole or not at all.
bool savePainted(const QString &path, QSize size, qreal devicePixelRatio, const QString &title,
                 const std::function<void(QPainter &, const QRect &)> &paint, QString *error);

} // namespace tq::widgets
