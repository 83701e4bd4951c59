#include "UI/Reader/PinnedVideoController.h"

#include <QWidget>

PinnedVideoController::PinnedVideoController(QObject* parent)
    : QObject(parent)
    , m_overlay(new QWidget)
{
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_overlay->hide();
}

PinnedVideoController::~PinnedVideoController()
{
    // Still unplaced: nobody else owns it.
    if (m_overlay && !m_overlay->parent())
        delete m_overlay;
}

void PinnedVideoController::close()
{
    if (m_overlay)
        m_overlay->hide();
}
