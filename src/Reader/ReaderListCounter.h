#pragma once

#include <QString>

struct ReaderNode;

// The markers of one "ol" or "ul": bullets by depth, or numbers that follow the list's
// "start" and "reversed" and each item's "value". Numbers stop at the 64-bit limits instead
// of wrapping, so a list that starts near a limit keeps counting sensibly.
class ReaderListCounter {
public:
    // `depth`: 1 for a top-level list.
    ReaderListCounter(const ReaderNode& list, qint64 itemCount, int depth);

    // The marker of the next item (without the tab that follows it); moves on to the next number.
    QString nextMarker(const ReaderNode& item);

private:
    bool m_ordered;
    int m_depth;
    qint64 m_number;
    qint64 m_step;
};
