#pragma once

#include "Networking/ArticleSearchFilters.h"
#include "Support/CancellationToken.h"

#include <QDialog>
#include <QPoint>
#include <functional>
#include <memory>
#include <optional>

class AppState;
class ArticleSearchState;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class SearchRowDelegate;
class SearchRowsModel;
class SearchTable;

// The search sheet of the main window: a fixed-size window-modal panel with the search field,
// a filter panel the person opens and closes, and one list of the person's channels and feeds
// that match what is typed, then the service's posts, highlights and bookmarks (the front page
// while nothing is typed). Opens what is chosen where it belongs, and saves the search to the
// sidebar. Everything it shows comes from its search state, redrawn by render().
class ArticleSearchViewController : public QDialog {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 588;
    static constexpr int sheetHeight = 540;
    // Scrolling this close to the end asks for the next page.
    static constexpr int loadMoreDistance = 200;

    // `state` absent: a new one over the application state's service client.
    explicit ArticleSearchViewController(AppState& app, std::unique_ptr<ArticleSearchState> state = nullptr,
        QWidget* parent = nullptr);
    ~ArticleSearchViewController() override;

    // Called once when the sheet goes away: true when the person closed it, false when a row
    // was opened or the search was saved.
    std::function<void(bool)> onClose;
    // Tells assistive technology a status text; by default an alert on the search field.
    std::function<void(const QString&)> announce;

    // Stops every request and the opening of a result; the sheet's keys stop with it. Shown
    // again, the sheet starts again what was cut short.
    void stop();
    // Closing by the person.
    void reject() override;

    ArticleSearchState& state() const { return *m_state; }
    QLineEdit* searchField() const { return m_search; }
    SearchTable* table() const { return m_table; }
    SearchRowsModel& rows() const { return *m_rows; }
    QPushButton* saveButton() const { return m_saveButton; }
    // Beside "Save Search" while a time filter or sort is set that a saved search does not keep.
    QLabel* saveNote() const { return m_saveNote; }
    QToolButton* filtersButton() const { return m_filtersButton; }
    QComboBox* scopeFilter() const { return m_scope; }
    QComboBox* channelFilter() const { return m_channel; }
    QComboBox* feedFilter() const { return m_feed; }
    QComboBox* periodFilter() const { return m_period; }
    QComboBox* sortFilter() const { return m_sort; }
    QWidget* statusRow() const;
    // What the status row says; none while loading or when there is nothing to say.
    std::optional<QString> statusMessage() const;

    // Opens the selected content row; the list's click and Return.
    void openSelectedResult();
    void saveSearch();
    // The status row's "Try again".
    void retry();
    void toggleFilters();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader(QHBoxLayout& header);
    QWidget* buildFilters();
    void begin();
    void watchEvents(bool on);
    void dismiss(bool byUser);
    void render();
    static void fillFilterMenu(QComboBox& menu, const QString& allTitle,
        const std::vector<std::pair<qint64, QString>>& entries);
    // Shows the entry carrying `selected`, or the first ("All …") without one or when none does.
    static void selectInFilterMenu(QComboBox& menu, std::optional<qint64> selected);
    void filterChanged(QComboBox* sender);
    void textChanged();
    void fitPrompt();
    void cancelOpening();
    // Moves the selection by `step` rows (1 down, -1 up), from the keyboard.
    void steer(int step);
    void loadMoreIfNear();
    void showStatusRow();
    QCoro::Task<void> openResult(int row, CancellationToken token);
    QCoro::Task<void> save(QString query, ArticleSearchFilters filters);

    AppState& m_app;
    std::unique_ptr<ArticleSearchState> m_state;
    QLineEdit* m_search;
    SearchTable* m_table;
    SearchRowsModel* m_rows;
    SearchRowDelegate* m_delegate;
    QToolButton* m_filtersButton;
    QPushButton* m_saveButton;
    QLabel* m_saveNote;
    QWidget* m_filtersPanel;
    QWidget* m_filterRow;
    QComboBox* m_scope;
    QComboBox* m_channel;
    QComboBox* m_feed;
    QComboBox* m_period;
    QComboBox* m_sort;
    std::optional<CancellationToken> m_opening;
    std::optional<QString> m_openingError;
    QString m_previousQuery;
    ArticleSearchFilters m_previousFilters;
    std::optional<bool> m_previousLoading;
    std::optional<QString> m_previousStatus;
    std::optional<int> m_menusRevision;
    bool m_isSaving = false;
    bool m_hasBegun = false;
    bool m_watching = false;
    bool m_closed = false;
    QPoint m_lastPointer;
};
