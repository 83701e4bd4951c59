#pragma once

#include <QVBoxLayout>
#include <vector>

class QDialog;

// The layout every sheet is built in: a header (the title over its subtitle, with an icon
// before them where the sheet has one), the body, the error line under the body, and the
// bottom row of leading controls, free room and the buttons, inside the sheet's margins; the
// sheet's edge is drawn in a dark appearance. A hidden error line, subtitle or button takes no
// room.
class SheetFrame final : public QVBoxLayout {
    Q_OBJECT
public:
    struct Parts {
        QWidget* title = nullptr;
        QWidget* subtitle = nullptr;
        QWidget* icon = nullptr;
        QWidget* body = nullptr;
        QWidget* error = nullptr;
        // At the start of the bottom row, such as a spinner.
        std::vector<QWidget*> leading = {};
        // At the end of the bottom row, in this order.
        std::vector<QWidget*> buttons = {};
    };

    struct Metrics {
        // The sheet's width; the body and error line are as wide as the sheet inside its
        // margins at least.
        int width = 0;
        // A fixed height, or 0 when the sheet's height follows its content.
        int height = 0;
        int underTitle = 6;
        int aboveBody = 20;
        int aboveError = 12;
        int aboveButtons = 24;
        int bottomMargin = 20;
        // A rule parts the content from the bottom row, `aboveButtons` from each.
        bool ruled = false;
    };

    static constexpr int sideMargin = 24;

    // Lays `sheet` out from `parts`; `sheet` owns the frame.
    SheetFrame(QDialog* sheet, const Parts& parts, const Metrics& metrics);
};
