#pragma once

#include "Networking/NewsletterAddress.h"
#include "Support/CancellationToken.h"
#include "UI/Settings/SettingsPaneController.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// The Newsletters pane: the person's own address for newsletters with a button that copies
// it, the channel new senders go to, and how to forward mail to it. The address is loaded each
// time the pane is shown and forgotten when the signed-in account changes.
class NewslettersSettingsController : public SettingsPaneController {
    Q_OBJECT
public:
    using Load = std::function<QCoro::Task<NewsletterAddress>()>;

    // `load` absent: the shared client asks the service. `isSignedIn` absent: whether the
    // authentication store holds a session.
    explicit NewslettersSettingsController(Load load = {}, std::function<bool()> isSignedIn = {}, QWidget* parent = nullptr);
    ~NewslettersSettingsController() override;

    void viewWillAppear() override;
    void resetSession() override;

    // How long "Copied" stays.
    void setCopiedNoticeDuration(std::chrono::milliseconds duration) { m_copiedDuration = duration; }

    const std::optional<NewsletterAddress>& address() const { return m_address; }
    QLabel* addressField() const { return m_addressField; }
    QPushButton* copyButton() const { return m_copyButton; }
    QLabel* destination() const { return m_destination; }

public Q_SLOTS:
    void copyAddress();

protected:
    void loadView() override;

private:
    void render();
    void refresh();
    QCoro::Task<void> runLoad(CancellationToken token);
    QCoro::Task<void> clearCopied(CancellationToken token);

    Load m_load;
    std::function<bool()> m_isSignedIn;
    QLabel* m_addressField;
    QPushButton* m_copyButton = nullptr;
    QLabel* m_destination;
    std::optional<NewsletterAddress> m_address;
    std::optional<CancellationToken> m_loadTask;
    std::optional<CancellationToken> m_statusReset;
    std::chrono::milliseconds m_copiedDuration;
};
