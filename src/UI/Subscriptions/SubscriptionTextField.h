#pragma once

#include <QLineEdit>

// The text field of the sheets.
class SubscriptionTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit SubscriptionTextField(const QString& placeholder, QWidget* parent = nullptr);
};

// The search field of the sheets: it submits (returnPressed) only on Return, keeps no list of
// earlier searches and has a clear button; typing is followed through its text changes.
QLineEdit* subscriptionSearchField(const QString& placeholder);
