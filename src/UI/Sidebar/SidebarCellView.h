#pragma once

#include "Support/AppIcon.h"
#include "UI/Sidebar/SidebarTitleLabel.h"

#include <QCoro/QCoroTask>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QUrl>
#include <optional>

class ImageLoader;
class QPainter;
class QPalette;

// The row of the navigation lists (the sidebar and the feed filter pane): an icon or favicon,
// a title, an optional lock or envelope badge, an optional right-aligned count and an
// optional unread dot; or a section header. Every use goes through configure() or
// configureGroup(), which reset whatever the other set. No widget: the list's delegate
// configures one cell for each row it paints and has the cell paint itself onto the list.
class SidebarCellView : public QObject {
    Q_OBJECT
public:
    // How the row behind the cell is drawn: emphasized is a selected row of the active window.
    enum class BackgroundStyle { normal, emphasized };

    // Where the parts of a cell go, from the cell's top left corner; a hidden part has an
    // empty rectangle. The title's text is already cut to its room.
    struct Layout {
        QRect icon;
        QRect title;
        QString titleText;
        QRect badge;
        QRect count;
        QRect indicator;
    };

    // The colours of the parts for one appearance and background.
    struct Colors {
        QColor icon;
        QColor title;
        QColor badge;
        QColor count;
        QColor indicator;
    };

    static constexpr int iconSize = 16;
    static constexpr int rowTitleLeading = 22;
    static constexpr int groupTitleLeading = 3;

    // `images` absent: the shared image loader, when a favicon is first needed.
    explicit SidebarCellView(ImageLoader* images = nullptr, QObject* parent = nullptr);

    void configure(const QString& title, AppIcon icon, const std::optional<QUrl>& faviconURL, bool isPublic,
        bool isPrivate, bool isNewsletter, std::optional<qint64> count, bool showsIndicator);
    void configureGroup(const QString& title);
    // Absent hides the count and gives its room back to the title.
    void updateCount(const std::optional<QString>& text);
    // The envelope for a newsletter, else the lock; the title's accessible name says which.
    void updatePrivateBadge(bool shown, bool isNewsletter);

    // The parts placed in a cell of `size`.
    Layout layout(QSize size) const;
    // Everything layout() depends on: two cells with equal keys are laid out alike.
    QString layoutKey(QSize size) const;
    Colors colors(const QPalette& palette, BackgroundStyle style) const;
    // Draws the cell with its top left corner at `origin`.
    void paint(QPainter& painter, QPoint origin, const Layout& layout, const Colors& colors) const;

    bool isGroup() const { return m_isGroup; }
    const SidebarTitleLabel& title() const { return m_title; }
    std::optional<QString> count() const { return m_count; }
    bool showsIcon() const { return !m_isGroup; }
    bool usesCircularCrop() const { return m_circular; }
    // Whether the favicon is on show instead of the symbol.
    bool showsFavicon() const { return !m_favicon.isNull(); }
    bool showsPrivateBadge() const { return m_showsBadge; }
    bool showsIndicator() const { return m_showsIndicator; }

    // The row's tooltip, as plain text, and what assistive technology reads for the row.
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString& text) { m_toolTip = text; }
    QString accessibleName() const { return m_accessibleName; }
    void setAccessibleName(const QString& name) { m_accessibleName = name; }

Q_SIGNALS:
    // A favicon this cell asked for has arrived, also when the cell shows another row by now.
    void faviconLoaded();

private:
    void showFavicon(const QUrl& url);
    QCoro::Task<void> loadFavicon(QUrl url);
    ImageLoader& images();

    SidebarTitleLabel m_title;
    QFont m_countFont;
    AppIcon m_symbol = AppIcon::hash;
    bool m_circular = true;
    bool m_showsBadge = false;
    bool m_isNewsletterBadge = false;
    std::optional<QString> m_count;
    bool m_showsIndicator = false;
    bool m_isGroup = false;
    int m_titleLeading = rowTitleLeading;
    QString m_toolTip;
    QString m_accessibleName;
    // The favicon on show instead of the symbol.
    QImage m_favicon;
    // The favicon of the current configuration; one that arrives for another is dropped.
    std::optional<QUrl> m_faviconURL;
    // Loads in flight, one per address however often the cell is reconfigured meanwhile.
    QSet<QUrl> m_loadingFavicons;
    // Addresses that gave no favicon: a cell is configured anew on every paint, and each would
    // ask again.
    QSet<QUrl> m_failedFavicons;
    ImageLoader* m_images;
};
