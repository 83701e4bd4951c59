#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;

// The search sheet as it stands for now: the field and a way out; results and saved searches
// come with the full sheet.
class ArticleSearchViewController : public QDialog {
    Q_OBJECT
public:
    explicit ArticleSearchViewController(QWidget* parent = nullptr);

    // Called once when the sheet goes away: true when the person closed it, false when a result
    // was opened or the search was saved.
    std::function<void(bool)> onClose;

    // Stops the search's work.
    void stop();
    // Closing by the person: hides the sheet, then reports it.
    void reject() override;

private:
    QLineEdit* m_field;
};
