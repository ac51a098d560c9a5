#pragma once

#include <QImage>

#include <cstddef>

namespace tq::widgets {

// Fills columns of a plot's image in one colour, straight into its pixels: the way a dense band
// (a day of a noisy input) costs one store per pixel. The outermost rows and columns (under the
// plot's border) are left alone.
class BandFill {
public:
    // Fills into image (32 bits a pixel), columns wide and rows high, in color.
    BandFill(QImage &image, QRgb color, int columns, int rows);

    // Fills the rows top to bottom of column c.
    void fill(int c, int top, int bottom) const;
    // Fills the columns between from and to along the straight line from row fromRow to row
    // toRow, each with the rows from where the line enters it to where it leaves; returns the
    // row at which the line reaches column to.
    int bridge(int from, int fromRow, int to, int toRow) const;

private:
    QRgb *m_pixels;
    std::size_t m_stride;
    QRgb m_color;
    int m_columns;
    int m_lastRow;
};

} // namespace tq::widgets
