#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The line at the top of a paged collection that says what went wrong or what the person
// should know, with a retry button beside a failure. Hidden while it has nothing to say.
class CollectionStatusBar : public QWidget {
    Q_OBJECT
public:
    // `retryTitle` empty: "Retry".
    explicit CollectionStatusBar(int fontSize, const QString& retryTitle = QString(), QWidget* parent = nullptr);

    // `text` alone; empty hides the bar.
    void showMessage(const QString& text);
    // `text` with the retry button.
    void showFailure(const QString& text);

    QString text() const;
    QLabel* label() const { return m_label; }
    QPushButton* retryButton() const { return m_retry; }

Q_SIGNALS:
    void retryRequested();

private:
    QLabel* m_label;
    QPushButton* m_retry;
};
