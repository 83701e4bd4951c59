/*
 * Sets up a fixed-height, word-wrapping text field that scrolls only vertically, and only when the
 * text overflows.
 */
#include "UI/Subscriptions/ChannelDescriptionEditor.h"

ChannelDescriptionEditor::ChannelDescriptionEditor(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setPlaceholderText(tr("Optional description"));
    setFixedHeight(76);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}
