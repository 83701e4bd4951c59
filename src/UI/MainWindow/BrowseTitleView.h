#pragma once

#include "Support/AppIcon.h"
#include "Support/DynamicColor.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <optional>

class AntialiasedLabel;
class FeedIconView;
class ImageLoader;

// What the window shows, as an 18-pixel icon (a feed's favicon or a symbol) and a one-line
// title, optionally followed by a dimmer detail. Icon and text take at most 260 pixels, beside
// the view's contents margins; a longer title ends in an ellipsis.
class BrowseTitleView : public QWidget {
    Q_OBJECT
public:
    static constexpr int widthLimit = 260;
    static constexpr int iconSize = 18;

    // `loader` absent: the application's image loader.
    explicit BrowseTitleView(QWidget* parent = nullptr, ImageLoader* loader = nullptr);

    // A feed shows `faviconURL` in a circle, the `rss` icon until it arrives; any other title
    // shows `symbol`, or no icon without one. `titleColor` absent: the default of the kind.
    void configure(const QString& title, bool isFeed, const std::optional<QUrl>& faviconURL,
        std::optional<AppIcon> symbol, std::optional<DynamicColor> titleColor, const std::optional<QString>& detail);

    FeedIconView* icon() const { return m_icon; }
    AntialiasedLabel* title() const { return m_title; }
    const std::optional<QUrl>& iconURL() const { return m_iconURL; }
    std::optional<AppIcon> symbol() const { return m_symbol; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Sets the label's text for its current width, elided at the end.
    void renderTitle();
    static QCoro::Task<void> loadFavicon(QPointer<BrowseTitleView> view, ImageLoader* loader, QUrl url,
        quint64 generation);

    ImageLoader& m_loader;
    FeedIconView* m_icon;
    AntialiasedLabel* m_title;
    QString m_titleText;
    std::optional<QString> m_detail;
    DynamicColor m_titleColor;
    std::optional<QUrl> m_iconURL;
    std::optional<AppIcon> m_symbol;
    // Raised whenever the icon changes; a favicon load of an older value is dropped.
    quint64 m_iconGeneration = 0;
};
