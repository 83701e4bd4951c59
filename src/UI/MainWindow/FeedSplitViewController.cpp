/*
 * Wraps one splitter in a plain widget whose layout has no margins, so the splitter fills it.
 */
#include "UI/MainWindow/FeedSplitViewController.h"

#include "UI/MainWindow/FeedContentSplitView.h"

#include <QVBoxLayout>

FeedSplitViewController::FeedSplitViewController(QWidget* parent)
    : QWidget(parent)
    , m_splitView(new FeedContentSplitView)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitView);
}
