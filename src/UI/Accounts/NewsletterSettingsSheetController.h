#pragma once

#include "Networking/Feed.h"
#include "Networking/NewsletterSender.h"

#include "UI/Foundation/BusyDialog.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

class APIClient;
class QDateTime;
class QLabel;
class QPushButton;
class SheetSpinner;
class SubscriptionLabel;

// The settings of one newsletter sender: who sends it, how many issues came and when the last
// one did; blocking its new issues, and unsubscribing, which the service does where it can and
// otherwise leaves to the sender's own link, opened in the browser or the mail application.
class NewsletterSettingsSheetController : public BusyDialog {
    Q_OBJECT
public:
    // Opens a link in the person's browser or mail application; false when that failed.
    using LinkOpener = std::function<bool(const QUrl&)>;

    // `api` none: the shared client. `openLink` absent: the desktop's default application.
    explicit NewsletterSettingsSheetController(const Feed& feed, APIClient* api = nullptr, QWidget* parent = nullptr,
        LinkOpener openLink = {});

    const std::optional<NewsletterSender>& sender() const { return m_sender; }
    QString statusText() const;
    bool statusIsError() const { return m_statusIsError; }
    QLabel* statusLabel() const;
    SubscriptionLabel* fromValue() const { return m_fromValue; }
    SubscriptionLabel* issuesValue() const { return m_issuesValue; }
    SubscriptionLabel* lastValue() const { return m_lastValue; }
    QPushButton* closeButton() const { return m_closeButton; }
    QPushButton* blockButton() const { return m_blockButton; }
    QPushButton* unsubscribeButton() const { return m_unsubscribeButton; }

    // An unsubscribe link the sheet may open: a web link, or a mail link for e-mail.
    static bool isOpenableLink(const QUrl& url);
    // `moment` in the locale's short date and time, without seconds.
    static QString shortDateTime(const QDateTime& moment);

public Q_SLOTS:
    void toggleBlock();
    void unsubscribe();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> runBlock(bool blocked);
    QCoro::Task<void> runUnsubscribe();
    void apply(const std::optional<NewsletterSender>& sender);
    void setBusy(bool busy);
    void showNotice(const QString& text, bool error);
    // What the sheet did with the returned sender's unsubscribe link, in words.
    QString unsubscribeOutcome(const NewsletterSender& sender);

    Feed m_feed;
    APIClient* m_api;
    LinkOpener m_openLink;
    std::optional<NewsletterSender> m_sender;
    bool m_statusIsError = false;
    SubscriptionLabel* m_titleLabel;
    SubscriptionLabel* m_subtitleLabel;
    SubscriptionLabel* m_fromValue;
    SubscriptionLabel* m_issuesValue;
    SubscriptionLabel* m_lastValue;
    QLabel* m_statusLabel;
    SheetSpinner* m_spinner;
    QPushButton* m_closeButton;
    QPushButton* m_blockButton;
    QPushButton* m_unsubscribeButton;
};
