/*
 * Gives QProgressBar an empty 0 to 0 range, which Qt draws as an endless bar.
 */
#include "UI/Subscriptions/SheetSpinner.h"

SheetSpinner::SheetSpinner(QWidget* parent)
    : QProgressBar(parent)
{
    setRange(0, 0);
    setTextVisible(false);
    setFixedSize(48, 6);
    hide();
}

void SheetSpinner::setRunning(bool running)
{
    m_running = running;
    setVisible(running);
}
