#pragma once

#include "widgets/chartexport.h"

#include <QString>

#include <deque>
#include <optional>

namespace tq::widgets {

// Answers each save dialog with the next name given, or Cancel when none is left.
class Answers : public ChartFileDialog {
public:
    std::optional<QString> chooseSaveFile(QWidget *, const QString &, const QString &) override
    {
        if (names.empty())
            return std::nullopt;
        const QString name = names.front();
        names.pop_front();
        return name;
    }
    std::deque<QString> names;
};

} // namespace tq::widgets
