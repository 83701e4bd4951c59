/*
 * Shows a highlighted passage with its note in a sheet, lets the person edit the note, and sends
 * the save or the deletion. Two constructors, for a saved highlight and for a fresh selection,
 * delegate to a third, which calls build() once; updateMode() then shows the widgets that fit
 * m_highlight and m_editing. Saving and deleting both go through run(), which locks the sheet with
 * m_busy while the request is under way. A failure unlocks it with an error text; a success
 * announces the change and closes the sheet.
 */
#include "UI/Reader/HighlightNoteController.h"

#include "Networking/APIClient.h"
#include "Platform/NotificationCenter.h"
#include "Support/AppIcon.h"
#include "Support/DetachedTask.h"
#include "Support/ErrorDescription.h"
#include "Support/NotificationNames.h"
#include "Support/Theme.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Foundation/SheetAlert.h"
#include "UI/Foundation/SheetFrame.h"
#include "UI/Foundation/TemplateIconEngine.h"
#include "UI/Foundation/ThemeColors.h"

#include <QAbstractTextDocumentLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int noteSheetWidth = 520;
constexpr int noteSheetInset = SheetFrame::sideMargin;
// The width between the side margins; the previews, the editor and the error text are all fixed to
// it.
constexpr int noteColumnWidth = noteSheetWidth - 2 * noteSheetInset;

// The display form wins only when it is present and not empty.
QString shownQuote(const QString& quote, const std::optional<QString>& display)
{
    return display && !display->isEmpty() ? *display : quote;
}

QPushButton* noteSheetButton(const QString& title)
{
    auto* button = new QPushButton(title);
    button->setFont(Theme::ui(Theme::controlFontSize));
    // Push buttons in a dialog are auto-default otherwise, and Return would press the focused one;
    // here the default is only what updateMode() sets.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// An absent `highlight` means that the passage is not saved yet. The members must be set before
// build(), which fills the widgets from them.
HighlightNoteController::HighlightNoteController(std::optional<Highlight> highlight, QString quote, QString initialNote,
    SaveNote save, bool editing, QWidget* parent)
    : QDialog(parent)
    , m_highlight(std::move(highlight))
    , m_quote(std::move(quote))
    , m_initialNote(std::move(initialNote))
    , m_saveNote(std::move(save))
    , m_editing(editing)
{
    build();
    // The window under the sheet is active again when it closes, whatever the window manager
    // does: its menus and shortcuts answer at once, not only after a click into it.
    connect(this, &QDialog::finished, this, [this] {
        if (QWidget* owner = parentWidget())
            owner->window()->activateWindow();
    });
}

HighlightNoteController::HighlightNoteController(const Highlight& highlight, QWidget* parent, APIClient* api)
    : HighlightNoteController(highlight, shownQuote(highlight.quote, highlight.quoteDisplay), highlight.note, {}, false, parent)
{
    m_api = api ? api : &APIClient::shared();
    // The delegated constructor got an empty save function; it is filled in here, before anyone
    // can press Save. The function copies the highlight but only points to the client, which has
    // to outlive the request.
    m_saveNote = [api = m_api, highlight](QString note) { return api->updateHighlight(highlight, std::move(note)); };
}

// A new highlight opens in editing mode with an empty note, and saving is left to the caller's
// function.
HighlightNoteController::HighlightNoteController(const HighlightSelection& selection, SaveNote save, QWidget* parent)
    : HighlightNoteController(std::nullopt, shownQuote(selection.quote, selection.quoteDisplay), QString(), std::move(save),
        true, parent)
{
}

// Creates the widgets of both modes at once; changing mode later only shows, hides and renames
// them.
void HighlightNoteController::build()
{
    setWindowModality(Qt::WindowModal);
    resize(noteSheetWidth, 400);

    m_titleLabel = new AntialiasedLabel(tr("Highlight note"));
    m_titleLabel->setFont(Theme::font(QStringLiteral("DieGrotesk-B-Bold"), 20));
    m_subtitle = new AntialiasedLabel(tr("Only visible to you."));
    m_subtitle->setFont(Theme::ui(Theme::controlFontSize));
    ThemeColors::setText(m_subtitle, Theme::gray(11));

    auto* bar = new QFrame;
    bar->setFixedWidth(2);
    bar->setAutoFillBackground(true);
    ThemeColors::set(bar, QPalette::Window, Theme::highlightTabPressed());
    // The 18 taken off is the bar's width of 2 plus the row's spacing of 16.
    m_quotePreview = preview(m_quote, Theme::serif(17), noteColumnWidth - 18, quoteMaxHeight, tr("Highlighted passage"));
    // preview() fixed the height, so its maximum is its actual height and the bar ends level with
    // the quote.
    bar->setFixedHeight(m_quotePreview->maximumHeight());
    auto* quoteRow = new QHBoxLayout;
    quoteRow->setSpacing(16);
    quoteRow->addWidget(bar, 0, Qt::AlignTop);
    quoteRow->addWidget(m_quotePreview, 1, Qt::AlignTop);

    auto* noteHeading = new AntialiasedLabel(tr("Your note"));
    noteHeading->setFont(Theme::ui(12, QFont::Medium));
    ThemeColors::setText(noteHeading, Theme::gray(11));
    // The placeholder goes only into the preview; the editor below gets the real, possibly empty
    // note, so the placeholder is never saved.
    m_notePreview = preview(m_initialNote.isEmpty() ? tr("No note added.") : m_initialNote, Theme::ui(16),
        noteColumnWidth, noteMaxHeight, tr("Your note"));

    m_editor = new QPlainTextEdit;
    m_editor->setFont(Theme::ui(16));
    m_editor->setPlainText(m_initialNote);
    m_editor->setFixedHeight(150);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_editor->document()->setDocumentMargin(8);
    m_editor->setAccessibleName(tr("Highlight note"));
    // Tab moves on to the buttons instead of typing a tab into the note.
    m_editor->setTabChangesFocus(true);

    m_errorLabel = AntialiasedLabel::wrapping(QString());
    ThemeColors::set(m_errorLabel, QPalette::WindowText, DynamicColor::fixed(Qt::red));
    m_errorLabel->setFixedWidth(noteColumnWidth);
    m_errorLabel->setMaximumHeight(m_errorLabel->fontMetrics().lineSpacing() * 3);

    m_cancelButton = noteSheetButton(tr("Close"));
    m_deleteButton = noteSheetButton(tr("Delete Highlight…"));
    ThemeColors::set(m_deleteButton, QPalette::ButtonText, DynamicColor::fixed(Qt::red));
    m_editButton = noteSheetButton(tr("Edit"));
    m_editButton->setIcon(TemplateIconEngine::icon(AppIcon::pencil, Theme::gray(12)));
    m_editButton->setIconSize(QSize(14, 14));
    m_saveButton = noteSheetButton(tr("Save Note"));
    connect(m_cancelButton, &QPushButton::clicked, this, &HighlightNoteController::cancel);
    connect(m_deleteButton, &QPushButton::clicked, this, &HighlightNoteController::deleteHighlight);
    connect(m_editButton, &QPushButton::clicked, this, &HighlightNoteController::edit);
    connect(m_saveButton, &QPushButton::clicked, this, &HighlightNoteController::save);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addLayout(quoteRow);
    // Adds to the column's own spacing of 14, so the gap is 24 in all; the negative one below is
    // reckoned the same way, towards 8.
    column->addSpacing(24 - 14);
    column->addWidget(noteHeading);
    column->addSpacing(8 - 14);
    column->addWidget(m_notePreview);
    column->addWidget(m_editor);
    m_editor->setFixedWidth(noteColumnWidth);
    new SheetFrame(this,
        { .title = m_titleLabel, .subtitle = m_subtitle, .body = body, .error = m_errorLabel,
            .leading = { m_deleteButton }, .buttons = { m_cancelButton, m_editButton, m_saveButton } },
        { .width = noteSheetWidth, .underTitle = 14, .aboveBody = 24, .aboveError = 14, .aboveButtons = 14,
            .bottomMargin = noteSheetInset, .ruled = true });

    // Both calls touch the buttons and the editor, so they come after everything has been created.
    setBusy(false);
    updateMode();
}

// Makes a read-only text box as tall as its text, at least 24 and at most `maxHeight`. With a
// `maxHeight` of 200, text 61.2 high gives 62, text 10 high gives 24, and text 900 high gives 200
// with a scroll bar.
QTextEdit* HighlightNoteController::preview(
    const QString& text, const QFont& font, int width, int maxHeight, const QString& accessibilityLabel)
{
    auto* view = new QTextEdit;
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setFrameShape(QFrame::NoFrame);
    view->viewport()->setAutoFillBackground(false);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setAccessibleName(accessibilityLabel);
    view->setFont(font);
    ThemeColors::setText(view, Theme::gray(12));
    view->document()->setDocumentMargin(0);
    view->setPlainText(text);
    QTextBlockFormat spacing;
    spacing.setLineHeight(4, QTextBlockFormat::LineDistanceHeight);
    // The line distance is merged into blocks that already exist, so this has to follow
    // setPlainText().
    QTextCursor all(view->document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(spacing);
    view->setFixedWidth(width);
    // The height depends on where lines wrap, so the width is set before measuring.
    view->document()->setTextWidth(width);
    const int height = std::max(24, int(std::ceil(view->document()->documentLayout()->documentSize().height())));
    view->setFixedHeight(std::min(height, maxHeight));
    return view;
}

// Sets everything that depends on the mode; call it after each change of m_editing. Delete appears
// only while editing a saved highlight.
void HighlightNoteController::updateMode()
{
    const bool isNew = !m_highlight;
    if (isNew) {
        m_titleLabel->setText(tr("New highlight"));
        m_subtitle->setText(tr("Add a note, or save just the highlighted passage."));
    } else if (m_editing) {
        m_titleLabel->setText(tr("Edit highlight"));
        m_subtitle->setText(tr("Update your note about this passage."));
    } else {
        m_titleLabel->setText(tr("Highlight note"));
        m_subtitle->setText(tr("Only visible to you."));
    }
    m_notePreview->setVisible(!m_editing);
    m_editor->setVisible(m_editing);
    m_errorLabel->setVisible(m_editing);
    // The same condition as in setBusy(), so the two can be called in either order.
    m_editor->setReadOnly(!m_editing || m_busy);
    m_saveButton->setText(isNew ? tr("Save Highlight") : tr("Save Note"));
    m_saveButton->setVisible(m_editing);
    // The default moves with the visible button: Save while editing, Edit while reading.
    m_saveButton->setDefault(m_editing);
    m_editButton->setVisible(!m_editing);
    m_editButton->setDefault(!m_editing);
    m_deleteButton->setVisible(!isNew && m_editing);
    m_cancelButton->setText(!isNew && !m_editing ? tr("Close") : tr("Cancel"));
    // The preview and the editor differ in height, so the sheet is fitted again after the switch.
    adjustSize();
}

void HighlightNoteController::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    focusControl();
}

void HighlightNoteController::focusControl()
{
    if (m_editing)
        m_editor->setFocus();
    else
        m_editButton->setFocus();
}

// Cancel is locked as well: the sheet stays until the request has been answered.
void HighlightNoteController::setBusy(bool busy)
{
    m_busy = busy;
    for (QPushButton* button : {m_saveButton, m_deleteButton, m_cancelButton, m_editButton})
        button->setEnabled(!busy);
    m_editor->setReadOnly(busy || !m_editing);
}

void HighlightNoteController::showError(const QString& text)
{
    m_errorLabel->setText(text);
}

void HighlightNoteController::edit()
{
    if (m_busy)
        return;
    m_editing = true;
    updateMode();
    // Comes after updateMode(), which makes the editor visible and hides the Edit button that may
    // have had the focus.
    focusControl();
}

void HighlightNoteController::cancel()
{
    if (!m_busy)
        QDialog::reject();
}

// QDialog sends Escape and the window's close button here, so they too are ignored while a request
// runs.
void HighlightNoteController::reject()
{
    cancel();
}

void HighlightNoteController::save()
{
    if (!m_editing || m_busy)
        return;
    const QString note = m_editor->toPlainText();
    // Counts code points, not the UTF-16 units of QString: an emoji stored as a surrogate pair
    // counts once. A note that is too long stays in the editor and nothing is sent.
    if (note.toUcs4().size() > noteLimit) {
        showError(tr("Notes can contain up to 5,000 characters."));
        return;
    }
    // The function and the text are copied, so the request does not depend on the sheet staying
    // alive.
    SaveNote saveNote = m_saveNote;
    detach(run([saveNote, note]() { return saveNote(note); }));
}

void HighlightNoteController::deleteHighlight()
{
    if (!m_editing || m_busy || !m_highlight)
        return;
    // The answer comes later, when the sheet may already be gone.
    QPointer<HighlightNoteController> self(this);
    QMessageBox* alert = SheetAlert::confirm(this, tr("Delete this highlight?"),
        tr("The saved passage and its note will be removed from your account."), tr("Delete Highlight"), [self] {
            if (self)
                self->confirmedDelete();
        });
    Q_EMIT deleteConfirmationShown(alert);
}

// Reached only through deleteHighlight(), which made sure that m_highlight is set. Busy is checked
// again because time passes between the question and the answer.
void HighlightNoteController::confirmedDelete()
{
    if (m_busy)
        return;
    APIClient* api = m_api;
    Highlight highlight = *m_highlight;
    detach(run([api, highlight]() { return api->deleteHighlight(highlight); }));
}

// Runs detached, so the sheet can be destroyed during the wait; after it, members are touched only
// once `self` has been checked. `request` is taken by value and thus lives as long as the
// coroutine.
QCoro::Task<void> HighlightNoteController::run(std::function<QCoro::Task<void>()> request)
{
    QPointer<HighlightNoteController> self(this);
    // Set before the wait, so a second click finds the sheet busy.
    setBusy(true);
    showError(QString());
    try {
        co_await request();
    } catch (const std::exception& error) {
        if (!self)
            co_return;
        // The sheet stays open with the person's text, and unlocking it allows another try.
        showError(errorDescription(error));
        setBusy(false);
        co_return;
    }
    // Posted before looking at `self`: the highlights did change, even when the sheet has gone.
    NotificationCenter::shared().post(NotificationName::highlightsChanged);
    if (self)
        self->accept();
}
