/*
 * Writes solid vertical runs of one colour straight into a 32-bit image's pixel memory, clipping
 * away the one-pixel border. bridge walks the columns between two points and fills each one with
 * the rows the rounded, interpolated line covers.
 */
#include "bandfill.h"

#include <algorithm>
#include <cmath>

namespace tq::widgets {

BandFill::BandFill(QImage &image, QRgb color, int columns, int rows)
    : m_pixels(reinterpret_cast<QRgb *>(image.bits())),
      m_stride(static_cast<std::size_t>(image.bytesPerLine()) / sizeof(QRgb)), m_color(color),
      m_columns(columns), m_lastRow(rows - 2)
{}

void BandFill::fill(int c, int top, int bottom) const
{
    top = std::max(top, 1);
    bottom = std::min(bottom, m_lastRow);
    if (c < 1 || c >= m_columns - 1)
        return;
    // The stride is the line length in pixels, so each step down the column moves one image row.
    QRgb *pixel = m_pixels + static_cast<std::size_t>(top) * m_stride + c;
    for (int y = top; y <= bottom; ++y, pixel += m_stride)
        *pixel = m_color;
}

int BandFill::bridge(int from, int fromRow, int to, int toRow) const
{
    int row = fromRow;
    for (int k = from + 1; k < to; ++k) {
        const int next =
            fromRow + static_cast<int>(std::lround(static_cast<double>(toRow - fromRow) *
                                                   (k - from) / (to - from)));
        fill(k, std::min(row, next), std::max(row, next));
        row = next;
    }
    return row;
}

} // namespace tq::widgets
