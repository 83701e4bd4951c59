/*
 * Sets up line edits that differ in one point: the search field has a clear button. It comes
 * without a parent, so the caller has to place it.
 */
#include "UI/Subscriptions/SubscriptionTextField.h"

SubscriptionTextField::SubscriptionTextField(const QString& placeholder, QWidget* parent)
    : QLineEdit(parent)
{
    setPlaceholderText(placeholder);
}

QLineEdit* subscriptionSearchField(const QString& placeholder)
{
    auto* field = new QLineEdit;
    field->setPlaceholderText(placeholder);
    field->setClearButtonEnabled(true);
    return field;
}
