/*
 * Keeps QSplitter's state as Base64 text in the user defaults; the constructor restores it before
 * it listens for moves, and a timer then leads each move to save().
 */
#include "UI/MainWindow/SplitterAutosave.h"

#include "Support/AppConfig.h"
#include "Platform/UserDefaults.h"

#include <QSplitter>
#include <QTimer>

namespace {

constexpr int splitterAutosaveDelayMs = 300;

} // namespace

SplitterAutosave::SplitterAutosave(QSplitter* splitter, QString name)
    : QObject(splitter)
    , m_splitter(splitter)
    , m_name(std::move(name))
    , m_saveSoon(new QTimer(this))
{
    if (const std::optional<QString> saved = AppConfig::defaults().string(m_name))
        splitter->restoreState(QByteArray::fromBase64(saved->toLatin1()));
    m_saveSoon->setSingleShot(true);
    m_saveSoon->setInterval(splitterAutosaveDelayMs);
    connect(m_saveSoon, &QTimer::timeout, this, &SplitterAutosave::save);
    // Starting a running timer restarts it, so a drag writes once, 300 ms after its last move.
    connect(splitter, &QSplitter::splitterMoved, m_saveSoon, qOverload<>(&QTimer::start));
}

void SplitterAutosave::save()
{
    // A direct call also covers the pending save.
    m_saveSoon->stop();
    AppConfig::defaults().setValue(m_name, QString::fromLatin1(m_splitter->saveState().toBase64()));
}
