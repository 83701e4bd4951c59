#pragma once

#include <QDialog>

class QLineEdit;

// Asks for new keywords of a saved search: a sheet with the current query in a field and the
// buttons "Save" and "Cancel".
class SavedSearchEditDialog : public QDialog {
    Q_OBJECT
public:
    SavedSearchEditDialog(const QString& query, QWidget* parent);

    QLineEdit* field() const { return m_field; }
    // The field's text without white space at either end.
    QString keywords() const;

private:
    QLineEdit* m_field;
};
