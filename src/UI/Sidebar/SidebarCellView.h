#pragma once

#include "Support/AppIcon.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QUrl>
#include <QWidget>
#include <optional>

class AntialiasedLabel;
class FeedIconView;
class ImageLoader;
class SidebarTitleLabel;
class UnreadDotView;

// The row of the navigation lists (the sidebar and the feed filter pane): an icon or favicon,
// a title, an optional lock or envelope badge, an optional right-aligned count and an
// optional unread dot; or a section header. Every use goes through configure() or
// configureGroup(), which reset whatever the other set.
class SidebarCellView : public QWidget {
    Q_OBJECT
public:
    // How the row behind the cell is drawn: emphasized is a selected row of the active window.
    enum class BackgroundStyle { normal, emphasized };

    static constexpr int iconSize = 16;
    static constexpr int rowTitleLeading = 22;
    static constexpr int groupTitleLeading = 3;

    // `images` absent: the shared image loader, when a favicon is first needed.
    explicit SidebarCellView(ImageLoader* images = nullptr, QWidget* parent = nullptr);

    void configure(const QString& title, AppIcon icon, const std::optional<QUrl>& faviconURL, bool isPublic,
        bool isPrivate, bool isNewsletter, std::optional<qint64> count, bool showsIndicator);
    void configureGroup(const QString& title);
    // Absent hides the count and gives its room back to the title.
    void updateCount(const std::optional<QString>& text);
    // The envelope for a newsletter, else the lock; the title's accessible name says which.
    void updatePrivateBadge(bool shown, bool isNewsletter);
    void updateTextColor();

    // Everything the cell's drawing depends on: two cells with equal keys look the same.
    QString drawingKey() const;

    BackgroundStyle backgroundStyle() const { return m_backgroundStyle; }
    void setBackgroundStyle(BackgroundStyle style);

    bool isGroup() const { return m_isGroup; }
    int titleLeading() const { return m_titleLeading; }
    FeedIconView* icon() const { return m_icon; }
    SidebarTitleLabel* title() const { return m_title; }
    FeedIconView* privateBadge() const { return m_privateBadge; }
    AntialiasedLabel* countLabel() const { return m_countLabel; }
    UnreadDotView* indicator() const { return m_indicator; }

Q_SIGNALS:
    // A favicon this cell asked for has arrived, also when the cell shows another row by now.
    void faviconLoaded();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void layoutParts();
    void showFavicon(const QUrl& url);
    QCoro::Task<void> loadFavicon(QUrl url);
    ImageLoader& images();

    FeedIconView* m_icon;
    SidebarTitleLabel* m_title;
    FeedIconView* m_privateBadge;
    AntialiasedLabel* m_countLabel;
    UnreadDotView* m_indicator;
    bool m_isNewsletterBadge = false;
    bool m_isGroup = false;
    int m_titleLeading = rowTitleLeading;
    BackgroundStyle m_backgroundStyle = BackgroundStyle::normal;
    // The symbol on show, kept so that a reused cell does not read its drawing again.
    std::optional<AppIcon> m_shownIcon;
    // The favicon on show instead of the symbol.
    std::optional<QUrl> m_shownFavicon;
    // The favicon of the current configuration; one that arrives for another is dropped.
    std::optional<QUrl> m_faviconURL;
    // Loads in flight, one per address however often the cell is reconfigured meanwhile.
    QSet<QUrl> m_loadingFavicons;
    // Addresses that gave no favicon: a cell is configured anew on every paint, and each would
    // ask again.
    QSet<QUrl> m_failedFavicons;
    ImageLoader* m_images;
};
