#pragma once

#include "UI/Collections/CardText.h"

#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class AnimatedCollectionIllustration;
class AppState;
class CollectionEmptyButton;
class QAbstractButton;
class QLabel;

// What an empty collection shows. Unfiltered: a welcome with a big balanced title, the drawn
// demo of how to save the first item and, for bookmarks, the buttons to the browser
// extensions. Filtered to one site or source: an icon, a short message and a button that
// shows the whole collection again. Lays itself out for a width, everything centred.
class CollectionEmptyView : public QWidget {
    Q_OBJECT
public:
    enum class Kind { bookmarks, highlights };

    // `state` absent: the application's state, whose selection the filtered button widens.
    CollectionEmptyView(Kind kind, AppState* state = nullptr, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    const std::optional<bool>& filtered() const { return m_filtered; }
    void configure(bool filtered);
    // Places every visible part for `width`; returns the height the content needs.
    qreal arrange(qreal width);

    const CardText& title() const { return m_title; }
    const CardText& detail() const { return m_detail; }
    const CardText& hint() const { return m_hint; }
    AnimatedCollectionIllustration* preview() const { return m_preview; }
    QAbstractButton* actionButton() const;
    QAbstractButton* safariButton() const;
    QLabel* filterIcon() const { return m_filterIcon; }

    // The extensions' store pages; a button whose page is not configured is not shown, nor is
    // its browser named in the hint.
    struct StoreLinks {
        std::optional<QUrl> chrome;
        std::optional<QUrl> safari;
    };
    // The links of the build's configuration that are web addresses.
    static StoreLinks configuredStoreLinks();
    void setStoreLinks(StoreLinks links);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void performAction();
    void openStorePage(const std::optional<QUrl>& url);
    void updateButtons();
    void balanceTitle(qreal width);
    QString unfilteredTitle() const;
    QString hintText() const;

    AppState& m_state;
    Kind m_kind;
    std::optional<bool> m_filtered;
    std::optional<qreal> m_balancedTitleWidth;
    CardText m_title;
    CardText m_detail;
    CardText m_hint;
    AnimatedCollectionIllustration* m_preview;
    QLabel* m_filterIcon;
    CollectionEmptyButton* m_action;
    CollectionEmptyButton* m_safari;
    StoreLinks m_storeLinks;

public:
    // Opens the browser's page of a store link; QDesktopServices unless a test sets its own.
    std::function<void(const QUrl&)> openURL;
};
