/*
 * Keeps row heights and their running sum, so that a position turns into a row by binary search.
 * Inserting and removing rebuild the sum from the first changed row on, while measuring shifts the
 * rows below by the difference. The sum and count of measured heights follow along and supply the
 * guess for new rows.
 */
#include "UI/Articles/RowStack.h"

#include <algorithm>

RowStack::RowStack(int firstGuess)
    : m_firstGuess(firstGuess)
{
}

int RowStack::guess() const
{
    return m_measuredCount > 0 ? int(m_measuredSum / m_measuredCount) : m_firstGuess;
}

int RowStack::rowAt(int y) const
{
    if (y < 0 || y >= total())
        return -1;
    // Finds the first start past `y` and steps back one. With starts 0, 100 and 250, a `y` of 100
    // gives row 1, since a row owns its top edge but not its bottom.
    return int(std::upper_bound(m_tops.begin(), m_tops.end(), y) - m_tops.begin()) - 1;
}

void RowStack::reset(int count)
{
    // Must come before the sums are cleared, or the mean of the old rows would be lost.
    m_firstGuess = guess();
    m_heights.assign(size_t(count), m_firstGuess);
    m_measured.assign(size_t(count), false);
    m_measuredSum = 0;
    m_measuredCount = 0;
    m_tops.resize(size_t(count) + 1);
    restack(0);
}

void RowStack::insert(int first, int count)
{
    m_heights.insert(m_heights.begin() + first, size_t(count), guess());
    m_measured.insert(m_measured.begin() + first, size_t(count), false);
    m_tops.resize(m_heights.size() + 1);
    // The start of row `first` depends on the rows above alone, so it still holds and the rest is
    // built from it.
    restack(first);
}

void RowStack::remove(int first, int count)
{
    // Runs before the erasing, while the heights and flags of the leaving rows can still be read.
    for (int row = first; row < first + count; ++row) {
        if (isMeasured(row)) {
            m_measuredSum -= height(row);
            --m_measuredCount;
        }
    }
    m_heights.erase(m_heights.begin() + first, m_heights.begin() + first + count);
    m_measured.erase(m_measured.begin() + first, m_measured.begin() + first + count);
    m_tops.resize(m_heights.size() + 1);
    restack(first);
}

void RowStack::forgetMeasures()
{
    // Rows that come in before any is measured again are guessed like the ones measured.
    m_firstGuess = guess();
    std::fill(m_measured.begin(), m_measured.end(), false);
    m_measuredSum = 0;
    m_measuredCount = 0;
}

int RowStack::measure(int row, int newHeight)
{
    const int grown = newHeight - height(row);
    if (!isMeasured(row)) {
        m_measured[size_t(row)] = true;
        ++m_measuredCount;
    } else {
        // A row measured again replaces its old share of the mean and is not counted twice.
        m_measuredSum -= height(row);
    }
    m_measuredSum += newHeight;
    m_heights[size_t(row)] = newHeight;
    if (grown != 0) {
        for (size_t next = size_t(row) + 1; next < m_tops.size(); ++next)
            m_tops[next] += grown;
    }
    return grown;
}

void RowStack::restack(int row)
{
    for (size_t next = size_t(row); next < m_heights.size(); ++next)
        m_tops[next + 1] = m_tops[next] + m_heights[next];
}
