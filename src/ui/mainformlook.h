#pragma once

#include <QColor>
#include <QString>

#include <string_view>

// The colours, places and text helper that the main window's tabs and its messages share.
namespace tq::ui::look {

// A text of the device description as a QString.
inline QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline const QColor kTitleGreen(0, 64, 0);
inline const QColor kDeviceRed(192, 0, 0);
inline const QColor kBoardGrey(96, 96, 96);

// The board label's place on the "Main" tab, twips; it gives up its right part to the bench
// button when there is one.
constexpr int kBoardLabelLeft = 3840;
constexpr int kBoardLabelTop = 4740;
constexpr int kBoardLabelHeight = 255;
constexpr int kBoardLabelWidth = 3855;
constexpr int kBoardLabelWidthBesideBench = 2040;

} // namespace tq::ui::look
