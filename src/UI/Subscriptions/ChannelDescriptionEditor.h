#pragma once

#include <QPlainTextEdit>

// The channel description: plain text with a placeholder while empty; Tab and Shift-Tab
// move the focus on instead of inserting a tab.
class ChannelDescriptionEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ChannelDescriptionEditor(QWidget* parent = nullptr);
};
